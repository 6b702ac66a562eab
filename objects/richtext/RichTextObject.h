#pragma once
// The RichText object (kind 14): a formatted document on a page or dialog, scrollable,
// read-only or editable, with links and a small context menu. Its window, a CKTRichEditCtrl,
// is made on the first Draw from the object's settings and stored text; while it lives, every
// change of its content is copied back into the object as RTF, so the library, the record and a
// window made again later all see the current document.
//
// Events of the window: "On Key" (every key, after the window handled it), "On Focus",
// "On Link" (a left press on a link) and "On Selection Changed". Whatever the window reports
// while the object makes it (inside the paint pass) is held and runs after the paint, in the
// order it came.

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <string>

#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectKind.h"
#include "platform/ui/controls/rich_edit_control.h"

namespace lvx::base {
class AtomicFile;
}

class CLumivexRichTextObject;

// The window's own messages: the deferred key and focus events, and the events held while the
// window was being made.
inline constexpr ui::UINT WM_KT_RICHEDITHELDEVENT = WM_USER + 158;

class CKTRichEditCtrl : public ui::RichEditControl {
 public:
  explicit CKTRichEditCtrl(CLumivexRichTextObject* owner) : m_pOwner(owner) {}
  CLumivexRichTextObject* GetOwner() const { return m_pOwner; }

  // The whole content as RTF, in and out (loading notifies nothing).
  void SetRTFText(const std::string& rtf) { SetRTF(rtf); }
  std::string GetRTFText() const { return GetRTF(); }
  // The content from a file, as RTF (text that is not RTF reads as plain). Only a regular file of
  // at most kMaxFileBytes is read, and only a document the window can lay out replaces the
  // content; otherwise the content stays.
  enum class StreamIn { kLoaded, kMissing, kRefused };
  static constexpr std::uint64_t kMaxFileBytes = std::uint64_t{16} << 20;
  StreamIn StreamInFromFile(const std::string& nativePath);
  // The content as RTF into a file; 0 or an errno value.
  int StreamOutToFile(lvx::base::AtomicFile& out) const;
  void SetShowContextMenu(bool on) { ui::RichEditControl::SetShowContextMenu(on); }

  // While on, events are held and posted to the window, one message each, instead of running.
  void HoldEvents(bool hold) { m_holdEvents = hold; }

 protected:
  void OnKeyDown(ui::UINT vk, ui::UINT repeat, ui::UINT flags) override;
  void OnSetFocus() override;
  void OnChange() override;
  void OnSelChange(int start, int end) override;
  void OnLink(int start, int end, const std::string& text) override;
  ui::LRESULT OnMessage(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  void Fire(const char* event, std::string prefix);
  void OnDeferredKey(ui::WPARAM key);
  void OnDeferredFocus();

  struct HeldEvent {
    const char* event;
    std::string prefix;
  };
  CLumivexRichTextObject* m_pOwner;
  bool m_holdEvents = false;
  std::deque<HeldEvent> m_held;
};

class CLumivexRichTextObject : public CLumivexBaseObject {
  DECLARE_SERIAL(CLumivexRichTextObject)
 public:
  CLumivexRichTextObject();
  ~CLumivexRichTextObject() override;

  void Serialize(CArchive& ar) override;
  void Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip* pToolTips, int notUsed) override;
  void ReleaseResources() override;
  ui::Window* GetControlWnd(bool onlyIfValid) override;
  void OnParentResize(int newWidth, int newHeight) override;

  // "On Key", "On Focus", "On Link", "On Selection Changed", each when missing.
  static void AddDefaultEvents(EventList& events);
  // The document the constructor gives a new object.
  static const char* PlaceholderRTF();

  // The window while it exists as a window; null otherwise.
  CKTRichEditCtrl* GetRichEditWindow() const;
  // The stored text and its mark. SetContent also puts it into a live window (RTF streamed in,
  // plain text as text) and then keeps what the window holds; false when the window refused the
  // document (it could not lay it out), or would refuse it once made, which leaves the window and
  // the stored text as they were.
  const ui::RichTextContent& GetContent() const { return m_content; }
  bool SetContent(const std::string& text, bool isRtf);
  // The window's content copied back: RTF, marked as RTF.
  void StoreWindowContent();
  // The document as RTF: the window's while there is one, else the stored one.
  std::string GetDocumentRTF() const;
  // The window's plain text; empty before the window is made.
  std::string GetPlainText() const;
  // Streams a file into the live window and keeps what it took (the content stays on a refusal);
  // kMissing without a window as without a file.
  CKTRichEditCtrl::StreamIn LoadFile(const std::string& nativePath);
  // The read-only flag, reaching a live window at once.
  void SetReadOnly(bool on);
  int GetControlId() const { return m_controlId; }

  int m_transparent = 1;
  COLORREF m_backgroundColor = 0xFFFFFF;
  int m_readOnly = 1;
  int m_autoWordSelection = 1;
  int m_vScrollbar = 1;
  int m_hScrollbar = 0;
  int m_autoDetectURL = 0;
  int m_border = 2;
  int m_readOrder = 0;
  int m_showContextMenu = 1;

 protected:
  // The new window is made and filled and not shown yet; a derived kind may prepare it here.
  // What the window reports from here on is held until after the paint.
  virtual void OnControlCreated(CKTRichEditCtrl& window) {}

 private:
  bool CreateControl(ui::Window* pageWnd);
  // The window's style from the settings.
  ui::RichEditStyle ControlStyle() const;

  ui::RichTextContent m_content;
  std::unique_ptr<CKTRichEditCtrl> m_window;
  int m_controlId = 0;
};

// The RichText kind as the kind list enters it.
ObjectKind DescribeRichTextKind();
