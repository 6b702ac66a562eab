// The kind list: every object kind of the runtime, entered once. A kind that has its own class
// describes itself in its own files (a `Describe...Kind()` next to its class) and is listed here
// by that function; the kinds whose classes are still to come are listed with what the host
// windows and containers already need of them (pass, release rule, roles, library), so pages
// holding them load, paint and route as they will.

#include <mutex>

#include "objects/windowless/ButtonObject.h"
#include "objects/forms/CheckBoxObject.h"
#include "objects/forms/ComboBoxObject.h"
#include "objects/flash/FlashObject.h"
#include "objects/grid/GridObject.h"
#include "objects/windowless/HotspotObject.h"
#include "objects/windowless/ImageObject.h"
#include "objects/forms/InputObject.h"
#include "objects/windowless/LabelObject.h"
#include "objects/forms/ListBoxObject.h"
#include "objects/base/ObjectKind.h"
#include "objects/base/ObjectKinds.h"
#include "objects/windowless/ParagraphObject.h"
#include "objects/forms/ProgressObject.h"
#include "objects/forms/RadioButtonObject.h"
#include "objects/forms/xButtonObject.h"
#include "objects/slideshow/SlideShowObject.h"
#include "objects/media/QuickTimeObject.h"
#include "objects/media/VideoObject.h"
#include "objects/plugin/PluginObject.h"
#include "objects/richtext/RichTextObject.h"
#include "objects/tree/TreeObject.h"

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
        DescribeFlashKind(),
        DescribeVideoKind(),
        Pending(kKindWeb, kWindowed, kAlsoInWindowedMode, kFocusControl, "Web", {3200, 3399, true}),
        DescribeInputKind(),
        DescribeHotspotKind(),
        DescribeListBoxKind(),
        DescribeComboBoxKind(),
        DescribeProgressKind(),
        DescribeTreeKind(),
        DescribeRadioButtonKind(),
        DescribeRichTextKind(),
        DescribeCheckBoxKind(),
        DescribeSlideShowKind(),
        DescribeGridKind(),
        Pending(kKindPDF, kWindowed, kAlsoInWindowedMode, kFocusControl | kRoleOwnHitTest, "PDF", {7000, 7199, false}),
        DescribeQuickTimeKind(),
        DescribexButtonKind(),
        // Plug-in objects paint in the first pass; their own window follows resizes, not moves.
        DescribePluginKind(),
    };
    for (const ObjectKind& kind : kinds) RegisterObjectKind(kind);
  });
}
