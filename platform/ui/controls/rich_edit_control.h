#pragma once
// The rich-edit control: a child window showing a formatted document (ui::rtf::Document),
// streamed in and out as RTF (platform/ui/richtext), editable or read-only, with links, its own
// address detection, a six-item context menu, find, line access and scrolling.
//
// Positions are 0-based and count UTF-16 units (a paragraph end and a line break count one
// each), as the system's rich edit control counts them. Plain text joins paragraphs with '\n'.
//
// Keys reach the window's own handlers first (OnKeyDown, OnSysKeyDown, OnChar, OnKeyUp); the
// control edits only when a handler calls the base version, so a derived class can drop a key
// (Escape, Tab) and still report it. Notifications:
//   OnChange     every change of the content except the loading ones (SetRTF, SetText,
//                SetDocument, LoadContent): typing, the edit commands, undo, format changes;
//   OnSelChange  every change of the selection or caret, the program's SetSel included, none
//                while loading;
//   OnLink       a left press on a link (from a HYPERLINK field or, with address detection, an
//                address in the text): the link's range is selected first, then OnLink runs
//                with it and its text; the press does nothing else.
//
// The content as the owner keeps it is a RichTextContent: the text and whether it is RTF. The
// control writes it back only through StoreContent, which always stores RTF and says so, so an
// owner that copies the content back after every change (OnChange -> StoreContent) can never
// keep RTF marked as plain text, and a rebuilt window never shows RTF codes as text.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/richtext/rtf_document.h"
#include "platform/ui/windows/window.h"

namespace ui {

// The context menu's commands.
constexpr UINT ID_RICHEDIT_CUT = 7100;
constexpr UINT ID_RICHEDIT_COPY = 7110;
constexpr UINT ID_RICHEDIT_PASTE = 7120;
constexpr UINT ID_RICHEDIT_DELETE = 7130;
constexpr UINT ID_RICHEDIT_UNDO = 7140;
constexpr UINT ID_RICHEDIT_SELECTALL = 7150;

struct RichEditStyle {
  bool readOnly = true;
  bool vscroll = true;        // vertical scroll bar when needed
  bool hscroll = false;       // horizontal scroll bar when needed; lines do not wrap
  bool transparent = true;    // the parent shows through the background
  COLORREF background = 0xFFFFFF;
  bool autoUrlDetect = false;
  int border = 2;             // 0 none, else a sunken edge
  bool showContextMenu = true;
  bool disabled = false;
};

// A document as its owner keeps it: the text, and whether the text is RTF (else plain text).
struct RichTextContent {
  std::string text;
  bool isRtf = true;
};

// Which character attributes a format holds: those that are the same over the whole selection
// (reading) or those to change (writing).
enum CharFormatMask : std::uint32_t {
  kCfmBold = 1u << 0,
  kCfmItalic = 1u << 1,
  kCfmUnderline = 1u << 2,      // on or off
  kCfmUnderlineType = 1u << 3,  // the kind (rtf::Underline)
  kCfmStrike = 1u << 4,
  kCfmSize = 1u << 5,
  kCfmFace = 1u << 6,
  kCfmCharset = 1u << 7,
  kCfmColour = 1u << 8,         // colour and automatic colour
  kCfmBackColour = 1u << 9,     // background and automatic background
  kCfmSuperSub = 1u << 10,      // superscript and subscript together
  kCfmOffset = 1u << 11,
  kCfmAllCaps = 1u << 12,
  kCfmSmallCaps = 1u << 13,
  kCfmHidden = 1u << 14,
  kCfmLink = 1u << 15,
  kCfmProtected = 1u << 16,
  kCfmOutline = 1u << 17,
  kCfmShadow = 1u << 18,
  kCfmEmboss = 1u << 19,
  kCfmImprint = 1u << 20,
  kCfmRevised = 1u << 21,
  kCfmSpacing = 1u << 22,
  kCfmKerning = 1u << 23,
  kCfmLanguage = 1u << 24,
  kCfmAll = (1u << 25) - 1,
};

struct CharFormatInfo {
  std::uint32_t mask = 0;
  rtf::CharFormat format;  // its font and link fields are not used: see face, charset and link
  std::string face;
  int charset = 0;
  std::string link;  // the link target ("" none); kCfmLink
};

enum ParaFormatMask : std::uint32_t {
  kPfmAlign = 1u << 0,
  kPfmLeftIndent = 1u << 1,
  kPfmRightIndent = 1u << 2,
  kPfmFirstIndent = 1u << 3,
  kPfmSpaceBefore = 1u << 4,
  kPfmSpaceAfter = 1u << 5,
  kPfmLineSpacing = 1u << 6,  // lineSpacing and lineMultiple
  kPfmTabs = 1u << 7,
  kPfmNumbering = 1u << 8,
  kPfmAll = (1u << 9) - 1,
};

struct ParaFormatInfo {
  std::uint32_t mask = 0;
  rtf::ParagraphFormat format;
};

// The items of the context menu that are enabled now.
struct RichEditMenuState {
  bool undo = false, cut = false, copy = false, paste = false, del = false, selectAll = false;
  bool operator==(const RichEditMenuState&) const = default;
};

class RichEditControl : public Window {
 public:
  RichEditControl();
  ~RichEditControl() override;

  // Creates the control shown at `rect` of the parent.
  bool Create(Window* parent, const Rect& rect, int controlId, const RichEditStyle& style);
  const RichEditStyle& GetRichEditStyle() const { return m_style; }

  // ---- content (loading notifies nothing) ----
  // Replaces the content by an RTF document (text that is not RTF is read as plain text). A
  // document that Qt could not lay out at the control's width (rtf::qt::LayoutProfile) is
  // refused: false, and the content stays. A box made narrower than its document allows keeps
  // wrapping its lines at the narrowest width that does and scrolls sideways.
  //
  // Every other change is held to the same bound, at the width the lines wrap at now: an
  // insertion (ReplaceSel, a paste, a drop, a typed key) or a format change (SetSelectionCharFormat,
  // SetParagraphFormat) that would make the document too tall is not made (false; the key or the
  // paste does nothing). An edit no check precedes (a deletion that joins paragraphs, an undo)
  // makes the lines keep a wider width when the document needs one, and is undone when none fits.
  bool SetRTF(std::string_view rtf);
  std::string GetRTF() const;
  bool SetDocument(const rtf::Document& doc);
  rtf::Document GetDocument() const;
  bool SetText(const std::string& plain);
  std::string GetText() const;
  int GetTextLength() const;
  // The owner's content: RTF streamed in, plain text set as text.
  bool LoadContent(const RichTextContent& content);
  // Whether a control made at `rect` with `style` would take the content (an owner without its
  // window yet keeps only what its window will take).
  static bool WouldTake(const RichTextContent& content, const Rect& rect, const RichEditStyle& style);
  // The content as RTF, marked as RTF.
  void StoreContent(RichTextContent& content) const;

  // ---- selection ----
  // Start -1 removes the selection (the caret stays); end -1 (or past the end) is the end.
  void SetSel(int start, int end);
  void GetSel(int& start, int& end) const;
  std::string GetSelText() const;
  // Replaces the selection by plain text in the format at the caret (an edit: notifies); false
  // when the layout bound refuses it.
  bool ReplaceSel(const std::string& text);

  // ---- formats ----
  CharFormatInfo GetSelectionCharFormat() const;
  // With wholeWords, the words the selection touches (the word at the caret without one).
  bool SetSelectionCharFormat(const CharFormatInfo& format, bool wholeWords = false);
  ParaFormatInfo GetParagraphFormat() const;
  bool SetParagraphFormat(const ParaFormatInfo& format);

  // ---- edit commands ----
  bool CanUndo() const;
  void Undo();
  void EmptyUndoBuffer();
  bool CanPaste() const;
  void Cut();
  void Copy();
  void Paste();
  void Clear();  // deletes the selection
  void SelectAll();
  // The Delete key as pressed: the selection, else the character after the caret.
  void PressDelete();
  // The context menu's commands (ID_RICHEDIT_...), with its rules.
  void DoCommand(UINT id);
  RichEditMenuState GetMenuState() const;

  // ---- find ----
  // Finds text in [min, max) (max -1: the end), forward from min or, with backward, from max
  // towards min. The match's start and end, or start -1.
  struct FindResult {
    int start = -1;
    int end = -1;
  };
  FindResult FindText(const std::string& text, int min, int max, bool matchCase, bool wholeWord,
                      bool backward) const;

  // ---- lines (as laid out: wrapped lines count) ----
  int GetLineCount() const;
  int LineIndex(int line) const;   // first position of a line; -1 beyond the last
  int LineLength(int line) const;  // characters of the line without its break; -1 beyond the last
  std::string GetLine(int line) const;
  int LineFromChar(int pos) const;
  int GetFirstVisibleLine() const;
  void LineScroll(int lines);  // down for positive numbers
  void ScrollToLine(int line);  // that line becomes the first visible one

  // ---- settings ----
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return m_style.readOnly; }
  void SetBackgroundColour(COLORREF colour);
  void SetTransparent(bool transparent);
  void SetAutoUrlDetect(bool on);
  void SetShowContextMenu(bool on) { m_style.showContextMenu = on; }
  bool GetShowContextMenu() const { return m_style.showContextMenu; }

  // The link (address or HYPERLINK field) at a position: its range and target, or start -1.
  struct LinkInfo {
    int start = -1;
    int end = -1;
    std::string target;
  };
  LinkInfo LinkAt(int pos) const;
  // Whether the lines wrap at the narrowest width the layout bound allows instead of the box's.
  bool IsWrapHeldByBound() const;
  // Whether Qt's layout, which runs in slices in the background after a change, has reached the
  // end of the document (asking lays nothing out).
  bool IsLayoutComplete() const;
  // The client point of a character position (its left edge, mid-height), for input made by
  // the program.
  Point PositionToPoint(int pos) const;

  struct ControlImpl;

 protected:
  virtual void OnChange() {}
  virtual void OnSelChange(int start, int end) {}
  virtual void OnLink(int start, int end, const std::string& text) {}
  // The control's own handling of the current key and character (call them from overrides).
  void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
  void OnSysKeyDown(UINT vk, UINT repeat, UINT flags) override;
  void OnChar(char32_t ch, UINT repeat) override;
  // Shows the context menu when it is on.
  void OnContextMenu(Point screenPoint) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnPaint(DC& dc) override;
  // A transparent box leaves its background unpainted, so the parent shows through.
  bool OnEraseBkgnd(DC& dc) override;
  void OnDestroy() override;

 private:
  friend struct ControlImpl;
  struct KeyRoad;
  Rect InnerRect(int cx, int cy) const;
  // The width lines wrap at in a viewport this wide; 0 when they are not wrapped.
  double WrapWidthFor(int viewportWidth) const;
  void KeepWrapWithinBound(int viewportWidth);

  ControlImpl* m_control = nullptr;  // owned; retired when the window goes
  KeyRoad* m_road = nullptr;         // the key being handled, while its handlers run
  RichEditStyle m_style;
};

}  // namespace ui
