/*
 * Paints, prints, resets and releases the objects of a container, and carries out the notices they
 * send. It keeps no state between calls: the caller brings the container, the window, the tooltip
 * and, for notices, the router that holds the scroll capture. An object's kind decides which paint
 * pass draws it and whether it is released in the restricted mode. Posted notices are repacked and
 * given to the container, while AnswerObjectNotice does the work of a notice on the object itself.
 */
#include "core/document/ContainerDisplay.h"

#include <algorithm>
#include <vector>

#include "core/pages/LumivexMenuPage.h"
#include "core/project/LumivexProjectInfo.h"
#include "engine/ScriptChunk.h"
#include "objects/base/ObjectInputRouter.h"
#include "objects/base/ObjectKind.h"
#include "objects/base/ObjectRoles.h"
#include "platform/base/text.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/shell/tooltip.h"

using lvx::base::Rect;

namespace {

bool Listed(const std::vector<int>& kinds, int kind) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }

// With kAskObject the object decides for itself, given the clip and the kinds of the pass.
// Otherwise its kind must belong to the pass and its rectangle must overlap the clip; the overlap
// itself is not used.
bool WantsDrawing(CLumivexBaseObject& object, const Rect& clip, const std::vector<int>& pass, ObjectRedrawTest test) {
  if (test == ObjectRedrawTest::kAskObject) return object.NeedsRedraw(&clip, pass);
  Rect meet;
  return Listed(pass, object.GetKind()) && meet.IntersectRect(object.GetRect(), clip);
}

// Limits the tip's main text only; a title or description is passed on uncut.
constexpr std::size_t kMaxTipCharacters = 259;

}  // namespace

// Walks the objects twice, the windowless kinds first and the windowed kinds after them, so the
// order between the two groups does not depend on their order in the container.
void PaintContainerObjects(CLumivexMenuPage& container, ui::DC& dc, ui::Window* window, ui::ToolTip* tips,
                           ObjectRedrawTest test) {
  Rect clip;
  dc.GetClipBox(clip);
  const std::vector<int> pass1 = GetPaintPassKinds(ObjectPaintPass::kWindowless);
  const std::vector<int> pass2 = GetPaintPassKinds(ObjectPaintPass::kWindowed);
  container.ForEachObject([&](CLumivexBaseObject& object) {
    // The clip box is only the bounding rectangle of the clip region. For an L-shaped region, an
    // object in the empty corner passes the first test and is stopped by RectVisible.
    if (WantsDrawing(object, clip, pass1, test) && dc.RectVisible(object.GetRect())) object.Draw(window, &dc, tips, 0);
    return true;
  });
  container.ForEachObject(
      [&](CLumivexBaseObject& object) {
        // No RectVisible test here: a windowed object is drawn as soon as WantsDrawing accepts it.
        if (WantsDrawing(object, clip, pass2, test)) object.Draw(window, &dc, tips, 0);
        return true;
      },
      true);
}

// Draws the background itself, then the windowless kinds only. NeedsRedraw is not asked, because a
// print needs each visible object and not just those that changed.
void PrintContainerClient(CLumivexMenuPage& container, ui::DC& dc, ui::Window* window, ui::ToolTip* tips,
                          const Rect& area, lvx::base::Point origin) {
  container.DrawBackground(dc, area, origin);
  const std::vector<int> windowless = GetPaintPassKinds(ObjectPaintPass::kWindowless);
  container.ForEachObject([&](CLumivexBaseObject& object) {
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
  // The tip returned here is still as constructed, with no text, title or description set.
  if (text.empty()) return tip;
  const CToolTipText parts = info.GetToolTipText(text);
  tip.text = lvx::base::Utf8Left(parts.m_text, kMaxTipCharacters);
  // Title and description are copied only when their flags are set; otherwise the tip keeps its
  // defaults.
  if (parts.m_setTitle) tip.title = parts.m_title;
  if (parts.m_setDescription) tip.description = parts.m_description;
  return tip;
}

// The tests go from the most specific to the general. An object with the visual state role works
// out its own look, a kind whose look follows its enabled state is reset through ResetVisualState,
// and the rest go to the normal look.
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

// With windowedOnly false everything is released. With it true only kinds whose rule is
// kAlsoInWindowedMode are, and an object without a kind record keeps its resources.
void ReleaseContainerObjects(CLumivexMenuPage& container, bool windowedOnly) {
  container.ForEachObject([windowedOnly](CLumivexBaseObject& object) {
    const ObjectKind* kind = KindOf(object);
    const bool released =
        !windowedOnly || (kind != nullptr && kind->releaseRule == ObjectReleaseRule::kAlsoInWindowedMode);
    if (released) object.ReleaseResources();
    return true;
  });
}

// The object is looked up by id, so a notice for one that is no longer in the container gets
// kNoNoticeAnswer. The same answer stands for a scroll notice without a router and a radio notice
// from an object that is not a radio button.
std::intptr_t AnswerObjectNotice(CObjectInputRouter* router, CLumivexMenuPage& container, const ObjectNotice& notice) {
  CLumivexBaseObject* object = container.FindObjectById(notice.objectId);
  if (object == nullptr) return kNoNoticeAnswer;
  switch (notice.code) {
    case ObjectNoticeCode::kScrollCapture:
      if (router == nullptr) return kNoNoticeAnswer;
      router->BeginScrollCapture(object, notice.value);
      return 0;
    case ObjectNoticeCode::kScrollRelease:
      if (router == nullptr) return kNoNoticeAnswer;
      router->EndScrollCapture();
      return 0;
    case ObjectNoticeCode::kScrollQuery:
      // Here the result is data, the part given when the capture began, and not the plain 0 of a
      // notice carried out.
      return router != nullptr ? router->GetScrollCapturePart() : kNoNoticeAnswer;
    case ObjectNoticeCode::kRadioChecked:
      // The button checked by the user: the rest of its group is unchecked.
      if (auto* radio = dynamic_cast<IRadioButtonRole*>(object)) {
        // The last argument tells the container whether the notice carried kRadioCheckAsMade.
        container.SetRadioGroupValue(radio->GetGroup(), object->GetName(), 1, notice.value == kRadioCheckAsMade);
        return 0;
      }
      return kNoNoticeAnswer;
    case ObjectNoticeCode::kRadioArrowKey:
      if (auto* radio = dynamic_cast<IRadioButtonRole*>(object)) {
        container.MoveRadioGroupSelection(notice.value, radio->GetGroup(), object->GetName());
        return 0;
      }
      return kNoNoticeAnswer;
    case ObjectNoticeCode::kOwnEvent: {
      // What the object runs is a dispatch of its container (it may delete itself there).
      CObjectDispatchScope dispatch(&container);
      // The object may be gone after this call, so it must not be touched again. The scope lasts
      // until the return.
      object->OnOwnNotice(notice.value, notice.detail);
      return 0;
    }
  }
  return kNoNoticeAnswer;
}

// True means the message was a notice, not that a container took it. A posted message has room for
// two values only: wParam gives the object id, lParam the value, and the detail is 0.
bool HandlePostedObjectNotice(CLumivexMenuPage* container, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message != WM_KT_OBJECTNOTICE) return false;
  if (container != nullptr)
    container->OnObjectNotice(
        ObjectNotice{ObjectNoticeCode::kOwnEvent, static_cast<std::uint64_t>(wParam), static_cast<int>(lParam), 0});
  return true;
}

// State 2 on channel 1 yields e_Channel=1 and e_State="Play" after the container's prefix. A state
// of 4 or more gives an empty name; the type is unsigned, so the one comparison guards the whole
// table.
std::string AudioEventPrefix(const std::string& container, ui::WPARAM state, ui::LPARAM channel) {
  static const char* const kStates[] = {"Finish", "Pause", "Play", "Stop"};
  const std::string name = state < 4 ? kStates[state] : "";
  return ThisPrefix(container) +
         EventPrefix("local e_Channel=%d;local e_State=\"%s\"", {static_cast<int>(channel), name});
}
