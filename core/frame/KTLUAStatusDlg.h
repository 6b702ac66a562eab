#pragma once
// The status window: a small modeless progress window with a caption, a message beside an
// optional icon, a one-line status text, a progress meter and an optional cancel button. The
// status window service owns at most one and drives it (StatusWindowService.h); the cancel
// button and Escape only set a flag that the running operation polls.
//
// The parts are drawn by the window itself; each keeps a rectangle in client coordinates, a
// shown flag and the text it shows, so that the layout rules work on rectangles as they stand.

#include <string>

#include "platform/ui/windows/window.h"

class CKTLUAStatusDlg : public ui::Window {
 public:
  // The parts, by the control ids the window has always used.
  enum Part : int { kIcon = 1019, kMeter = 1020, kStatusText = 1021, kMessage = 1022, kCancel = 1023 };
  // Icon styles: 16 error, 32 question, 48 warning, 64 information; 10 counts as 16.
  enum IconStyle : int {
    kIconNone = 0,
    kIconErrorOld = 10,
    kIconError = 16,
    kIconQuestion = 32,
    kIconWarning = 48,
    kIconInformation = 64
  };
  // Client size and part rectangles of the window as first laid out (dialog units of the
  // original 8-point dialog font turned into pixels).
  static constexpr int kClientWidth = 363;
  static constexpr int kClientHeight = 132;

  explicit CKTLUAStatusDlg(ui::Window* parent);
  ~CKTLUAStatusDlg() override;

  // Creates the window hidden, owned by the parent given at construction, and initialises
  // its parts. False when the window cannot be made.
  bool Create();

  void UpdateIcon();
  void RecalcLayout();
  void ShowCancelButton();
  void HideCancelButton();
  void ShowProgressMeter();
  void HideProgressMeter();
  // The rectangle that text needs from rect's top left: the longest line's width plus 5, the
  // line height times the number of lines, in the message's font (control 1) or the status
  // text's. Lines end at CR LF, and at a lone LF or CR (texts from this platform's controls).
  lvx::base::Rect MeasureText(const std::string& text, const lvx::base::Rect& rect, int control) const;

  // The meter: each bound keeps its low 16 bits, as the progress control does.
  void SetMeterRange(int low, int high);
  void SetMeterPos(int position);
  int GetMeterPos() const { return m_meterPos; }
  int GetMeterLow() const { return m_meterLow; }
  int GetMeterHigh() const { return m_meterHigh; }

  // The parts as they stand.
  const lvx::base::Rect& GetPartRect(int part) const { return PartOf(part).rect; }
  bool IsPartShown(int part) const { return PartOf(part).shown; }
  const std::string& GetPartText(int part) const { return PartOf(part).text; }
  void SetPartText(int part, const std::string& text);
  void ShowPart(int part, bool show);
  void MovePart(int part, const lvx::base::Rect& rect, bool redraw = true);
  // Paints the part now.
  void RedrawPart(int part);
  // How often parts were painted at once (RedrawPart); tests read it.
  int GetImmediateRedrawCount() const { return m_immediateRedraws; }

  // Fields the status window service sets.
  int m_iconStyle = kIconNone;
  std::string m_statusText;
  std::string m_captionText;
  std::string m_messageText;
  int m_bottomMargin = 0;
  lvx::base::Rect m_meterRect0;
  bool m_messageInIconColumn = false;
  bool m_cancelButton = false;
  bool m_cancelled = false;
  std::string m_cancelText = "Cancel";
  lvx::base::Rect m_iconRect0;
  bool m_autoSize = false;
  bool m_meterShown = true;

 protected:
  void OnPaint(ui::DC& dc) override;
  void OnLButtonDown(ui::UINT flags, lvx::base::Point p) override;
  void OnLButtonUp(ui::UINT flags, lvx::base::Point p) override;
  void OnShowWindow(bool shown) override;
  void OnClose() override {}  // closed only by the document
  bool PreTranslateMessage(const ui::Message& msg) override;

 private:
  struct PartState {
    lvx::base::Rect rect;
    bool shown = true;
    std::string text;
  };
  static int Index(int part) { return part - kIcon; }
  PartState& PartOf(int part) { return m_parts[Index(part)]; }
  const PartState& PartOf(int part) const { return m_parts[Index(part)]; }
  void OnInitDialog();
  void DrawIcon(ui::DC& dc, const lvx::base::Rect& r) const;
  // Grows or shrinks the window's client area by dw, dh, its top left kept.
  void ResizeBy(int dw, int dh);

  ui::Window* m_parent = nullptr;
  PartState m_parts[5];
  int m_meterLow = 0;
  int m_meterHigh = 100;
  int m_meterPos = 0;
  bool m_buttonDown = false;
  int m_immediateRedraws = 0;
};
