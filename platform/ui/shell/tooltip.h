#pragma once
// Tooltips of a host window: tools are rectangles of the host or whole child windows, each with
// a number; the text is asked for when the tip is about to show.

#include <functional>
#include <memory>
#include <string>

#include "platform/base/types.h"

namespace ui {

class Window;

struct ToolTipStyle {
  bool balloon = false;
  bool boldTitle = true;
  bool description = true;
  bool icon = false;
  bool roundedCorners = true;
  bool separator = true;
  int maxDescriptionWidth = 200;
};

// What a tip shows: the text, and a title line or a description line when the style uses them.
struct ToolTipText {
  std::string text;
  std::string title;
  std::string description;
};

class ToolTip {
 public:
  explicit ToolTip(Window* host);
  ~ToolTip();
  ToolTip(const ToolTip&) = delete;
  ToolTip& operator=(const ToolTip&) = delete;

  void SetStyle(const ToolTipStyle& style);
  const ToolTipStyle& GetStyle() const;
  // Asked for the text of tool `id` with the cursor at `clientPoint` of the host.
  void SetTextProvider(std::function<ToolTipText(int id, lvx::base::Point clientPoint)> provider);

  void AddTool(int id, const lvx::base::Rect& rect);  // rectangle of the host
  void AddTool(int id, Window* window);                // the whole child window
  bool SetToolRect(int id, const lvx::base::Rect& rect);
  bool DelTool(int id);
  void DelAllTools();
  int GetToolCount() const;
  void Activate(bool active);
  bool IsActive() const;

  // The tool under a point of the host (the last added wins where tools overlap); -1 when none.
  int HitTest(lvx::base::Point clientPoint) const;
  // The rich text a tip shows for the given text by the style (used by the display).
  std::string Format(const ToolTipText& t) const;
  // Shows the tip for the point now (what a hover does); false when no tool or no text.
  bool ShowAt(lvx::base::Point clientPoint);
  void Hide();

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace ui
