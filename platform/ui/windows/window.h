#pragma once
// Windows: top-level frames and child windows with control ids. A product class derives from
// ui::Window and overrides the handlers it needs; the layer calls them on the UI thread.
// Geometry is in client terms: a frame is placed and sized by its client area, and the size of
// its frame (caption, borders) is reported separately.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/ui/app/cursor.h"
#include "platform/ui/app/messages.h"
#include "platform/ui/paint/region.h"

namespace ui {

class DC;
using lvx::base::Point;
using lvx::base::Rect;
using lvx::base::Size;

// Style flags of a window.
enum WindowStyle : std::uint32_t {
  WS_Caption = 0x0001,          // title bar with system menu
  WS_Border = 0x0002,           // thin border
  WS_SizingBorder = 0x0004,     // the user can resize it
  WS_Popup = 0x0008,            // no caption, no border unless asked
  WS_FullScreen = 0x0010,       // covers the screen
  WS_TopMost = 0x0020,          // stays above other windows
  WS_NoTaskbarButton = 0x0040,  // tool window without a taskbar entry
  WS_MinimizeBox = 0x0080,
  WS_MaximizeBox = 0x0100,
  WS_Visible = 0x0200,  // shown once created
  WS_Disabled = 0x0400,
  WS_DoubleClicks = 0x0800,  // a second press arrives as a double click, else as a press
  WS_TabStop = 0x1000,
  WS_ClipChildren = 0x2000,  // accepted for records; children always clip
  WS_Dialog = 0x4000,        // a dialog: typed as one for the window manager, kept over its owner
};

enum class Show { Hide, Show, ShowNoActivate, Minimize, Maximize, Restore };

// The largest width and height, and the farthest position, a window takes: X11 keeps them in 16
// bits. Geometry asked beyond that (a script may size an object 2^31 pixels wide) is brought
// within it where it reaches the window system; otherwise the system's backing images would be
// sized from it. For the same reason a window's area stays within kMaxWindowArea (an 8K screen
// fits): 32,767 pixels square would still be a 4 GiB image. BoundWindowRect keeps the size up to
// the limits (a wide, low window keeps its height, a narrow, tall one its width) and the position
// within them, and for a rectangle that reaches far left of (or above) the origin, the part
// nearest the origin.
constexpr int kMaxWindowExtent = 32767;
constexpr long long kMaxWindowArea = 1LL << 25;
Rect BoundWindowRect(const Rect& rect);

class Window {
 public:
  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // A top-level window whose client area covers `client` (screen coordinates). An owner keeps
  // it above the owner and out of the taskbar.
  bool CreateFrame(const std::string& title, std::uint32_t styles, const Rect& client, Window* owner = nullptr);
  // A child window at `rect` in the parent's client coordinates.
  bool CreateChild(Window* parent, const Rect& rect, int controlId, std::uint32_t styles = WS_Visible);
  // Destroys the window and its children now (OnDestroy runs for each, children first).
  void DestroyWindow();
  bool IsWindow() const;

  WindowHandle GetHandle() const;
  static Window* FromHandle(WindowHandle handle);
  // The program's live top-level windows, in the order they were made.
  static std::vector<Window*> GetTopLevelWindows();
  Window* GetParent() const;
  Window* GetOwner() const;
  Window* GetTopLevel();
  int GetDlgCtrlID() const;
  void SetDlgCtrlID(int id);
  Window* GetDlgItem(int id) const;  // direct child with that control id
  bool IsChild(const Window* other) const;  // other is a descendant of this window
  bool IsTopLevel() const;

  // Visibility, activity, text.
  void ShowWindow(Show how);
  bool IsWindowVisible() const;  // this window and its ancestors are shown
  void EnableWindow(bool enable);
  bool IsWindowEnabled() const;
  void SetWindowText(const std::string& text);
  std::string GetWindowText() const;
  bool SetIconFromFile(const std::string& path);  // .ico, .png, ...; false when unreadable

  // Styles of a frame; changing them keeps the window's visibility.
  std::uint32_t GetStyle() const;
  void SetStyle(std::uint32_t styles);

  // Geometry.
  Rect GetClientRect() const;  // (0, 0, width, height)
  Rect GetWindowRect() const;  // outer rectangle in screen coordinates
  // Children: rect in the parent's client coordinates. Frames: the client area in screen
  // coordinates.
  void MoveWindow(const Rect& rect, bool repaint = true);
  // The rectangle GetWindowRect reports: a frame's outer rectangle in screen coordinates, its
  // decorations as the window system reports them taken off for the client area; a child as
  // MoveWindow.
  void MoveOuterWindow(const Rect& outer, bool repaint = true);
  Rect GetRectInParent() const;
  void SetClientSize(int width, int height);
  // Width and height the frame adds around the client area (0 for children, and while the
  // window system has not told them).
  Size GetNonClientSize() const;
  void SetMinTrackSize(Size s);  // 0, 0: none
  void SetMaxTrackSize(Size s);
  Point ClientToScreen(Point p) const;
  Point ScreenToClient(Point p) const;
  Rect ClientToScreenRect(const Rect& r) const;
  Rect ScreenToClientRect(const Rect& r) const;
  static Point MapPoint(const Window* from, const Window* to, Point p);  // nullptr: the screen
  static Rect GetScreenRect();
  static Rect GetWorkArea();

  // Stacking among siblings.
  void BringWindowToTop();
  // Kept above windows that are not topmost.
  void SetTopmost(bool topmost);
  bool IsTopmost() const;
  void SendToBottom();
  void PlaceBelow(Window* sibling);

  // Focus and mouse capture.
  void SetFocus();
  // Whether a click gives the window the keyboard focus (it does unless told otherwise), as a
  // control that takes keys does. A window that takes no keys (a bar, a player) leaves it: the
  // click's focus goes to the nearest ancestor that takes it. SetFocus still gives it the focus.
  void SetFocusOnClick(bool onClick);
  static Window* GetFocus();  // the window (or the window holding the control) with the focus
  bool HasFocus() const;
  void SetCapture();
  static void ReleaseCapture();
  static Window* GetCapture();

  // Shape: only the region's pixels belong to the window; nullptr restores the rectangle.
  void SetWindowRgn(const Region* region);
  bool HasWindowRgn() const;
  Region GetWindowRgn() const;

  // Moves the top-level window with the mouse while the left button stays down, starting from
  // a press at `clientPoint`. Uses the window manager's move when it offers one, else follows
  // the mouse itself (capturing it) until the release.
  void BeginBodyDrag(Point clientPoint);
  bool IsBodyDragging() const;

  // Painting.
  void Invalidate();
  // A rectangle inside what waits for the next paint already (a setter called again and again
  // before it) adds nothing, and is told with a few comparisons here.
  void InvalidateRect(const Rect& r) {
    if (!AwaitsPaint(r)) AddToPending(r);
  }
  // Whether all of the non-empty `r` is known to wait for the window's next paint: never so for
  // a window that is gone.
  bool AwaitsPaint(const Rect& r) const {
    return r.left >= m_pendingBox.left && r.top >= m_pendingBox.top && r.right <= m_pendingBox.right &&
           r.bottom <= m_pendingBox.bottom;
  }
  void UpdateWindow();  // paints what is invalid now
  void RedrawNow(const Rect* r = nullptr);  // invalidates and paints at once
  // Renders the window and its children into an off-screen context at `at`.
  bool PrintWindow(DC& target, Point at = {});
  void SetBackgroundColor(COLORREF c);
  COLORREF GetBackgroundColor() const;
  // A window that fills no background of its own: where its handlers paint nothing, the parent
  // shows through (a caption standing on the page). Windows are opaque unless told otherwise.
  void SetSeeThrough(bool seeThrough);

  void SetCursor(Cursor c);
  Cursor GetCursor() const;

  // Timers by id. Setting an id again replaces its timer. The two id spaces never meet:
  // SetTimer ids tick OnTimer, SetScriptTimer ids tick OnScriptTimer.
  bool SetTimer(UINT id, UINT milliseconds);
  bool KillTimer(UINT id);
  bool HasTimer(UINT id) const;
  bool SetScriptTimer(UINT id, UINT milliseconds);
  bool KillScriptTimer(UINT id);
  bool HasScriptTimer(UINT id) const;

  // Messages. Post queues the message behind waiting events (any thread may use the free
  // function PostMessage); Send handles it now and returns the handler's answer.
  bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Runs the close road as if the user closed the window (OnClose decides).
  void PostClose();

  // Modal loops. RunModalLoop returns the result given to EndModalLoop, or -1 when the window
  // was destroyed or the program asked to quit meanwhile (the quit request then stays for the
  // outer loop). DoModal shows the frame blocking the other windows, runs the loop and hides
  // it.
  int RunModalLoop();
  void EndModalLoop(int result);
  bool IsInModalLoop() const;
  int DoModal();

  struct Impl;
  Impl& impl() const { return *m_impl; }

 protected:
  friend struct WindowDispatch;
  virtual bool OnEraseBkgnd(DC& dc);  // default: fills with the background colour
  virtual void OnPaint(DC& dc) {}
  virtual void OnMouseMove(UINT flags, Point p) {}
  virtual void OnLButtonDown(UINT flags, Point p) {}
  virtual void OnLButtonUp(UINT flags, Point p) {}
  virtual void OnLButtonDblClk(UINT flags, Point p) {}
  virtual void OnRButtonDown(UINT flags, Point p) {}
  virtual void OnRButtonUp(UINT flags, Point p) {}
  virtual void OnRButtonDblClk(UINT flags, Point p) {}
  virtual void OnMButtonDown(UINT flags, Point p) {}
  virtual void OnMButtonUp(UINT flags, Point p) {}
  virtual void OnMouseLeave() {}
  // The point is in screen coordinates; delta is WHEEL_DELTA per notch, positive away from the
  // user.
  virtual void OnMouseWheel(UINT flags, int delta, Point screenPoint) {}
  // Keys carry virtual-key codes. System keys are those pressed with Alt held, and F10.
  virtual void OnKeyDown(UINT vk, UINT repeat, UINT flags) {}
  virtual void OnKeyUp(UINT vk, UINT repeat, UINT flags) {}
  virtual void OnSysKeyDown(UINT vk, UINT repeat, UINT flags) {}
  virtual void OnSysKeyUp(UINT vk, UINT repeat, UINT flags) {}
  virtual void OnChar(char32_t ch, UINT repeat) {}
  virtual void OnContextMenu(Point screenPoint) {}
  virtual void OnTimer(UINT id) {}
  virtual void OnScriptTimer(UINT id) {}
  virtual void OnSize(UINT type, int cx, int cy) {}
  virtual void OnMove(int x, int y) {}
  virtual void OnShowWindow(bool shown) {}
  virtual void OnSetFocus() {}
  virtual void OnKillFocus() {}
  virtual void OnCaptureChanged() {}
  // The close request (close box, Alt+F4, PostClose). The default destroys the window.
  virtual void OnClose();
  // The window is being destroyed; it still exists during the call.
  virtual void OnDestroy() {}
  // Private messages and every message without a handler of its own.
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) { return 0; }
  // Input for this window or any descendant, before it is delivered; true consumes it. Runs for
  // the target window first, then for each ancestor up to the top-level window.
  virtual bool PreTranslateMessage(const Message& msg) { return false; }

 private:
  void AddToPending(const Rect& r);

  std::unique_ptr<Impl> m_impl;
  // A rectangle known to lie inside the pending area (the part of the window its canvas does
  // not show yet), empty when none is known or the window is gone. Reset whenever that area
  // shrinks.
  Rect m_pendingBox;
};

// Thread-safe post to a window by handle; dropped (false) when the window is gone by the time
// the message would be delivered or already now.
bool PostMessage(WindowHandle window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Synchronous send by handle; from another thread it waits for the UI thread. 0 when the
// window is gone.
LRESULT SendMessage(WindowHandle window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

}  // namespace ui
