#pragma once
// What a page or dialog asks of particular kinds of its objects. A kind takes a role by
// deriving from it next to CLumivexBaseObject and naming the role in its description
// (ObjectKind.h); containers and host windows find it by that role and a cast, so their services
// work before and without every kind being built.

#include <cstdint>
#include <string>

#include "platform/base/types.h"

namespace ui {
class Window;
}

// A radio button: one of a group, by group name, checked or not.
class IRadioButtonRole {
 public:
  virtual ~IRadioButtonRole() = default;
  virtual const std::string& GetGroup() const = 0;
  virtual const std::string& GetValue() const = 0;
  virtual const std::string& GetText() const = 0;
  virtual bool IsChecked() const = 0;
  // Stores the state and shows it on the control when there is one.
  virtual void SetChecked(bool checked) = 0;
};

// A slide show: stopped when its page is left or its dialog closes.
class ISlideShowRole {
 public:
  virtual ~ISlideShowRole() = default;
  virtual void StopSlideShow() = 0;
};

// The scroll bars a Paragraph draws itself. The host window (page view, dialog window) hit-tests
// them, hands them presses, moves and releases, captures the mouse while one is held and
// scrolls by the wheel; an object kind that has such bars implements this beside its base.
class IObjectScrollBars {
public:
  virtual ~IObjectScrollBars() = default;
  // The bars in host client coordinates; an empty rectangle for a bar that is not shown.
  virtual lvx::base::Rect GetVScrollBarRect() const = 0;
  virtual lvx::base::Rect GetHScrollBarRect() const = 0;
  virtual void OnScrollBarPress(ui::Window* host, lvx::base::Point p) = 0;
  virtual void OnScrollBarRelease(ui::Window* host, lvx::base::Point p) = 0;
  virtual void OnScrollBarMove(ui::Window* host, lvx::base::Point p) = 0;
  // A tick of the host's repeat timer while an arrow or the track is held.
  virtual void OnScrollBarRepeat(ui::Window* host) = 0;
  // Clears the four pressed states (both arrows of both bars).
  virtual void ClearScrollBarPressed() = 0;
  // Moves the text by whole lines (positive: down); the object keeps the position in range.
  virtual void ScrollByLines(int lines) = 0;
};

// A kind whose look on showing depends on its own state (a toggle button shows down while
// toggled): a page change asks it instead of resetting the look to normal.
class IVisualStateRole {
 public:
  virtual ~IVisualStateRole() = default;
  virtual void UpdateVisualState() = 0;
};

// A kind with a stored text that the document's text service reports (the Button's caption, the
// Label's and the Paragraph's text).
class IObjectTextRole {
 public:
  virtual ~IObjectTextRole() = default;
  virtual const std::string& GetObjectText() const = 0;
};

// A kind whose font follows a size set from outside (the Label fits its font to the rectangle).
class IFontFitRole {
 public:
  virtual ~IFontFitRole() = default;
  virtual void FitFontToRect() = 0;
};

// A kind whose window that follows a size set by a script is not its control window (the
// plug-in object: its plug-in's own window, when it reports one).
class IResizedWindowRole {
 public:
  virtual ~IResizedWindowRole() = default;
  // The window to move to the new rectangle; null when there is none now.
  virtual ui::Window* GetResizedWindow() = 0;
};

// A plug-in object: the handle of its plug-in instance as scripts exchange it ("Page.
// GetPluginObjectPtr", "Page.FireEvent"): an opaque number unique for the run, never an address;
// 0 while the object has no instance.
class IPluginObjectRole {
 public:
  virtual ~IPluginObjectRole() = default;
  virtual std::uint64_t GetPluginInstanceHandle() const = 0;
};
