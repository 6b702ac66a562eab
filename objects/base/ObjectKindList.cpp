// The kind list: every object kind of the runtime, entered once. A kind that has its own class
// describes itself in its own files (a `Describe...Kind()` next to its class) and is listed here
// by that function.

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
#include "objects/media/PDFObject.h"
#include "objects/media/WebObject.h"
#include "objects/forms/ProgressObject.h"
#include "objects/forms/RadioButtonObject.h"
#include "objects/forms/xButtonObject.h"
#include "objects/slideshow/SlideShowObject.h"
#include "objects/media/QuickTimeObject.h"
#include "objects/media/VideoObject.h"
#include "objects/plugin/PluginObject.h"
#include "objects/richtext/RichTextObject.h"
#include "objects/tree/TreeObject.h"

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
        DescribeWebKind(),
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
        DescribePDFKind(),
        DescribeQuickTimeKind(),
        DescribexButtonKind(),
        // Plug-in objects paint in the first pass; their own window follows resizes, not moves.
        DescribePluginKind(),
    };
    for (const ObjectKind& kind : kinds) RegisterObjectKind(kind);
  });
}
