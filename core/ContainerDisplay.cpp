/*
 * Draws, prints, resets and releases the objects of a page or dialog, and routes messages about
 * them. Painting goes over the objects twice, once for windowless kinds and once for windowed
 * ones, while printing takes the windowless kinds only. Messages carry an object as a number,
 * which the input router must first turn back into an object. The remaining helpers prepare
 * tooltip looks and texts and the script prefix of audio events.
 */
#include "core/ContainerDisplay.h"

#include <algorithm>
#include <vector>

#include "core/LumivexMenuPage.h"
#include "core/LumivexProjectInfo.h"
#include "engine/ScriptChunk.h"
#include "objects/ObjectInputRouter.h"
#include "objects/ObjectKind.h"
#include "objects/ObjectRoles.h"
#include "platform/base/text.h"
#include "platform/ui/dc.h"
#include "platform/ui/tooltip.h"

using lvx::base::Rect;

namespace {

bool Listed(const std::vector<int>& kinds, int kind) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }

// With kAskObject the object alone decides, given the clip area and the kinds of this pass.
// Otherwise its kind must be listed and its rectangle must overlap the clip area.
bool WantsDrawing(CLumivexBaseObject& object, const Rect& clip, const std::vector<int>& pass, ObjectRedrawTest test) {
  if (test == ObjectRedrawTest::kAskObject) return object.NeedsRedraw(&clip, pass);
  Rect meet;
  return Listed(pass, object.GetKind()) && meet.IntersectRect(object.GetRect(), clip);
}

// Counted in characters, not bytes, as the UTF-8 cut below works on characters.
constexpr std::size_t kMaxTipCharacters = 259;

}  // namespace

void PaintContainerObjects(CLumivexMenuPage& container, ui::DC& dc, ui::Window* window, ui::ToolTip* tips,
                           ObjectRedrawTest test) {
  // The clip box is only the bounding rectangle of what needs painting, hence the further
  // RectVisible test in the first pass.
  Rect clip;
  dc.GetClipBox(clip);
  const std::vector<int> pass1 = GetPaintPassKinds(ObjectPaintPass::kWindowless);
  const std::vector<int> pass2 = GetPaintPassKinds(ObjectPaintPass::kWindowed);
  container.ForEachObject([&](CLumivexBaseObject& object) {
    if (WantsDrawing(object, clip, pass1, test) && dc.RectVisible(object.GetRect())) object.Draw(window, &dc, tips, 0);
    return true;
  });
  // The windowed kinds come after the whole first pass. This pass has no RectVisible test, so an
  // object may be drawn although its area on this DC is clipped away.
  container.ForEachObject(
      [&](CLumivexBaseObject& object) {
        if (WantsDrawing(object, clip, pass2, test)) object.Draw(window, &dc, tips, 0);
        return true;
      },
      true);
}

void PrintContainerClient(CLumivexMenuPage& container, ui::DC& dc, ui::Window* window, ui::ToolTip* tips,
                          const Rect& area, lvx::base::Point origin) {
  // The background goes first because the objects are drawn over it.
  container.DrawBackground(dc, area, origin);
  const std::vector<int> windowless = GetPaintPassKinds(ObjectPaintPass::kWindowless);
  container.ForEachObject([&](CLumivexBaseObject& object) {
    // No redraw test is used here: what counts is the kind and whether the object falls in the
    // visible area, not whether the screen is out of date.
    if (Listed(windowless, object.GetKind()) && dc.RectVisible(object.GetRect())) object.Draw(window, &dc, tips, 0);
    return true;
  });
}

void ApplyProjectToolTipStyle(ui::ToolTip& tips, const CLumivexProjectInfo& info) {
  // The plain look, then what the project's tooltip style switches on (in record order:
  // balloon, bold label, description, icon, rounded corners, separator, theme).
  CToolTipParams params;
  info.GetToolTipParams(params);
  ui::ToolTipStyle style;
  style.balloon = params.IsSet(1);
  style.boldTitle = true;
  style.description = true;
  style.icon = params.IsSet(4);
  style.roundedCorners = true;
  style.separator = true;
  style.maxDescriptionWidth = 200;
  tips.SetStyle(style);
  tips.Activate(true);
}

ui::ToolTipText ProjectToolTipText(const CLumivexProjectInfo& info, const std::string& text) {
  ui::ToolTipText tip;
  // An empty text gives an empty tip, without title or description.
  if (text.empty()) return tip;
  const CToolTipText parts = info.GetToolTipText(text);
  tip.text = lvx::base::Utf8Left(parts.m_text, kMaxTipCharacters);
  // Title and description are copied only when the project's split of the text marks them as set;
  // otherwise they keep their defaults.
  if (parts.m_setTitle) tip.title = parts.m_title;
  if (parts.m_setDescription) tip.description = parts.m_description;
  return tip;
}

// The order of the tests matters: an object with its own visual-state role uses that, even if its
// kind also follows the enabled state. Whatever matches neither is set to the normal look.
void ResetContainerObjectLooks(CLumivexMenuPage& container) {
  container.ForEachObject([](CLumivexBaseObject& object) {
    if (auto* look = dynamic_cast<IVisualStateRole*>(&object))
      look->UpdateVisualState();
    else if (HasKindRole(object, kRoleLookFollowsEnabled))
      object.ResetVisualState();
    else
      object.SetVisualState(kVisualNormal);
    return true;
  });
}

// With windowedOnly false every visited object is released. With true only kinds carrying the
// kAlsoInWindowedMode rule are, and an object without a known kind is left alone.
void ReleaseContainerObjects(CLumivexMenuPage& container, bool windowedOnly) {
  container.ForEachObject([windowedOnly](CLumivexBaseObject& object) {
    const ObjectKind* kind = KindOf(object);
    const bool released =
        !windowedOnly || (kind != nullptr && kind->releaseRule == ObjectReleaseRule::kAlsoInWindowedMode);
    if (released) object.ReleaseResources();
    return true;
  });
}

// True means the message belongs to this set, even when its object is no longer found and nothing
// was done. The answer is 0 except for the scroll query.
bool HandleContainerObjectMessage(CObjectInputRouter& router, CLumivexMenuPage* container,
                                  const std::function<void(CLumivexBaseObject&, int)>& slideShowEvent,
                                  ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam, ui::LRESULT& answer) {
  answer = 0;
  // The number is used for a lookup and not cast to a pointer, so a posted message that outlives
  // its object finds nothing and is ignored.
  auto live = [&router](ui::WPARAM id) { return router.FindObjectByAddress(static_cast<std::uintptr_t>(id)); };
  switch (message) {
    case WM_KT_SCROLLCAPTURE:
      if (CLumivexBaseObject* object = live(wParam)) router.BeginScrollCapture(object, static_cast<int>(lParam));
      return true;
    case WM_KT_SCROLLRELEASE:
      router.EndScrollCapture();
      return true;
    case WM_KT_SCROLLQUERY:
      answer = router.GetScrollCapturePart();
      return true;
    case WM_KT_RADIOCHECKED:
      // The button checked by the user: the rest of its group is unchecked.
      if (CLumivexBaseObject* object = live(wParam); object && container)
        if (auto* radio = dynamic_cast<IRadioButtonRole*>(object))
          container->SetRadioGroupValue(radio->GetGroup(), object->GetName(), 1);
      return true;
    // Here lParam holds the object and wParam the value for the move, the reverse of the scroll
    // capture message. The slide show message is laid out the same way.
    case WM_KT_RADIOARROWKEY:
      if (CLumivexBaseObject* object = live(static_cast<ui::WPARAM>(lParam)); object && container)
        if (auto* radio = dynamic_cast<IRadioButtonRole*>(object))
          container->MoveRadioGroupSelection(static_cast<int>(wParam), radio->GetGroup(), object->GetName());
      return true;
    case WM_KT_SLIDESHOWEVENT:
      if (CLumivexBaseObject* show = live(static_cast<ui::WPARAM>(lParam)); show && slideShowEvent)
        slideShowEvent(*show, static_cast<int>(wParam));
      return true;
    default:
      return false;
  }
}

std::string AudioEventPrefix(const std::string& container, ui::WPARAM state, ui::LPARAM channel) {
  static const char* const kStates[] = {"Finish", "Pause", "Play", "Stop"};
  // State 2 gives "Play"; 4 and above give an empty name instead of reading past the table.
  const std::string name = state < 4 ? kStates[state] : "";
  return ThisPrefix(container) +
         EventPrefix("local e_Channel=%d;local e_State=\"%s\"", {static_cast<int>(channel), name});
}
