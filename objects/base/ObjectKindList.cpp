// The kind list: every object kind of the runtime, entered once. A kind that has its own class
// describes itself in its own files (a `Describe...Kind()` next to its class) and is listed here
// by that function; the kinds whose classes are still to come are listed with what the host
// windows and containers already need of them (pass, release rule, roles, library), so pages
// holding them load, paint and route as they will.

#include <mutex>

#include "objects/windowless/ButtonObject.h"
#include "objects/forms/CheckBoxObject.h"
#include "objects/forms/ComboBoxObject.h"
#include "objects/windowless/HotspotObject.h"
#include "objects/windowless/ImageObject.h"
#include "objects/forms/InputObject.h"
#include "objects/windowless/LabelObject.h"
#include "objects/forms/ListBoxObject.h"
#include "objects/base/ObjectKind.h"
#include "objects/base/ObjectKinds.h"
#include "objects/windowless/ParagraphObject.h"
#include "objects/media/PDFObject.h"
#include "objects/media/WebObject.h"
#include "objects/forms/ProgressObject.h"
#include "objects/forms/RadioButtonObject.h"
#include "objects/forms/xButtonObject.h"
#include "objects/plugin/PluginObject.h"

namespace {

using enum ObjectPaintPass;
using enum ObjectReleaseRule;

// A kind without a class of its own yet: records naming it cannot be read, and the factory
// answers that it cannot make it (scripts may name it).
ObjectKind Pending(int code, ObjectPaintPass pass, ObjectReleaseRule release, std::uint32_t roles,
                   const char* library, ControlIdRange ids = {}) {
  ObjectKind kind;
  kind.code = code;
  kind.paintPass = pass;
  kind.releaseRule = release;
  kind.roles = roles;
  kind.library = library;
  kind.controlIds = ids;
  kind.scriptCreatable = true;
  return kind;
}

// What every kind with a control window shares.
constexpr std::uint32_t kControl = kRoleFlagsReachWindow;
constexpr std::uint32_t kFocusControl = kRoleFlagsReachWindow | kRoleTakesFocus;

}  // namespace

void RegisterObjectKinds() {
  static std::once_flag once;
  std::call_once(once, [] {
    const ObjectKind kinds[] = {
        DescribeButtonKind(),
        DescribeLabelKind(),
        DescribeParagraphKind(),
        DescribeImageKind(),
        // Flash has no script library of its own.
        Pending(kKindFlash, kWindowed, kAlsoInWindowedMode, kFocusControl | kRoleMediaWindow, "", {3000, 3199, true}),
        Pending(kKindVideo, kWindowed, kAlsoInWindowedMode, kControl | kRoleMediaWindow | kRoleKeepsChildRelease,
                "Video", {3400, 3599, true}),
        DescribeWebKind(),
        DescribeInputKind(),
        DescribeHotspotKind(),
        DescribeListBoxKind(),
        DescribeComboBoxKind(),
        DescribeProgressKind(),
        Pending(kKindTree, kWindowed, kAlsoInWindowedMode, kFocusControl, "Tree", {4400, 4599, true}),
        DescribeRadioButtonKind(),
        Pending(kKindRichText, kWindowed, kAlsoInWindowedMode,
                kFocusControl | kRoleTextFromControl | kRoleFactoryRedrawsFirst, "RichText", {4800, 4999, true}),
        DescribeCheckBoxKind(),
        // The slide show paints itself into the page but is released like the windowed kinds.
        Pending(kKindSlideShow, kWindowless, kAlsoInWindowedMode, kRoleOwnHitTest | kRoleSlideShow, "SlideShow"),
        Pending(kKindGrid, kWindowed, kAlsoInWindowedMode, kFocusControl, "Grid", {5200, 5399, false}),
        DescribePDFKind(),
        Pending(kKindQuickTime, kWindowed, kAlsoInWindowedMode, kFocusControl, "QuickTime", {5600, 5799, false}),
        DescribexButtonKind(),
        // Plug-in objects paint in the first pass; their own window follows resizes, not moves.
        DescribePluginKind(),
    };
    for (const ObjectKind& kind : kinds) RegisterObjectKind(kind);
  });
}
