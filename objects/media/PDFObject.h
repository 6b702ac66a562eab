#pragma once
// The PDF object (kind 18): a PDF document shown by the viewer window laid over the object's
// rectangle, optionally inside a one-pixel frame drawn on the page. Its settings (toolbar,
// scroll bars, frame, layout, page mode, view) are stored in the project and applied whenever
// the viewer is made; the "PDF" library changes them at run time and navigates, zooms and
// prints through the operations below. Every run-time operation reports a result code:
// 0, kPdfNoViewer while the object has no viewer window, kPdfViewerFailed when the viewer
// refused the call. The object fires no events.

#include <memory>
#include <string>

#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectKind.h"
#include "platform/media/pdf_view.h"

class CLumivexPDFObject;

// Result codes of the object's run-time operations.
inline constexpr int kPdfNoViewer = 8000;
inline constexpr int kPdfViewerFailed = 1115;

// The viewer window of one PDF object: Tab and Shift+Tab in it move the focus on in the page's
// or dialog's tab order.
class CPdfViewerCtrl : public lvx::media::PdfView {
 public:
  explicit CPdfViewerCtrl(CLumivexPDFObject* owner) : m_pOwner(owner) {}

 protected:
  void OnTabOut(bool backward) override;

 private:
  CLumivexPDFObject* m_pOwner;
};

class CLumivexPDFObject : public CLumivexBaseObject {
  DECLARE_SERIAL(CLumivexPDFObject)
 public:
  // How "Navigate" moves.
  enum NavigateType { kFirstPage = 0, kLastPage, kNextPage, kPreviousPage, kForwardStack, kBackwardStack };

  CLumivexPDFObject();
  ~CLumivexPDFObject() override;

  void Serialize(CArchive& ar) override;
  void Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip* pToolTips, int notUsed) override;
  void ReleaseResources() override;
  ui::Window* GetControlWnd(bool onlyIfValid) override;
  void OnParentResize(int newWidth, int newHeight) override;

  bool IsControlValid() const { return m_viewer && m_viewer->IsWindow(); }
  CPdfViewerCtrl* GetViewer() const { return IsControlValid() ? m_viewer.get() : nullptr; }
  int GetControlId() const { return m_controlId; }
  const std::string& GetFile() const { return m_file; }
  bool GetShowScrollbars() const { return m_showScrollbars != 0; }
  bool GetShowToolbar() const { return m_showToolbar != 0; }
  bool GetShowBorder() const { return m_showBorder != 0; }
  const std::string& GetLayout() const { return m_layout; }
  const std::string& GetPageMode() const { return m_pageMode; }
  const std::string& GetView() const { return m_view; }
  int GetViewOffset() const { return m_viewOffset; }
  // The rectangle the viewer covers: the object's, one pixel inside it with the frame.
  lvx::base::Rect GetViewerRect() const;

  // Setters with an apply flag: a value equal to the stored one (texts compared exactly) does
  // nothing and answers false with result 0. A new value is stored; without `apply` the answer
  // is true with result 0; with it the value goes to the viewer (kPdfNoViewer without one,
  // kPdfViewerFailed when it refuses; the answer is true on success). A frame change applied
  // releases the viewer, so that the next draw makes it inside or without the frame.
  bool SetShowScrollbars(bool show, int& result, bool apply);
  bool SetShowToolbar(bool show, int& result, bool apply);
  bool SetShowBorder(bool show, int& result, bool apply);
  bool SetLayout(const std::string& layout, int& result, bool apply);
  bool SetPageMode(const std::string& mode, int& result, bool apply);
  // Loads the document. One the viewer refuses (kPdfViewerFailed) leaves the object as it was:
  // neither the path nor what the viewer shows changes, and the next load of it is tried again.
  bool LoadFile(const std::string& path, int& result, bool apply);
  // Store only; true when the value changed. ApplyView hands both to the viewer: "ActualSize"
  // (exactly so) as a zoom of 100 %, any other view with its offset.
  bool SetView(const std::string& view);
  bool SetViewOffset(int offset);
  bool ApplyView(int& result);

  // Operations on the viewer: result 0, kPdfNoViewer or kPdfViewerFailed; true on success.
  // A navigation type outside NavigateType answers false with result 0.
  bool Navigate(int type, int& result);
  bool GoToPage(int page, int& result);
  bool SetZoomScroll(double percent, double left, double top, int& result);
  bool PrintWithDialog(int& result);
  // to = -1: every page; otherwise the pages from..to.
  bool Print(int from, int to, bool shrinkToFit, int& result);
  bool SetNamedDest(const std::string& destination, int& result);

  // The frame around the viewer: a one-pixel line of the window-frame colour on white.
  static void DrawBorder(ui::DC* dc, const lvx::base::Rect& rect);

 protected:
  // Makes the viewer's window (a test stands a failing viewer in).
  virtual bool CreateViewerWindow(CPdfViewerCtrl& viewer, ui::Window* pageWnd, const lvx::base::Rect& rect,
                                  int controlId, const lvx::media::PdfViewStyle& style) {
    return viewer.Create(pageWnd, rect, controlId, style);
  }

 private:
  // Runs a call on the viewer by the operations' rule.
  template <typename Call>
  bool OnViewer(int& result, Call call);
  void CreateViewer(ui::Window* pageWnd, ui::DC* dc);

  int m_controlId = 0;
  std::unique_ptr<CPdfViewerCtrl> m_viewer;
  std::string m_file;
  int m_showScrollbars = 1;
  int m_showToolbar = 1;
  int m_showBorder = 1;
  std::string m_layout = "SinglePage";
  std::string m_pageMode = "none";
  std::string m_view = "FitH";
  int m_viewOffset = 0;
};

ObjectKind DescribePDFKind();
