// A real object whose "On Click" deletes it and then reaches it by name through its own library:
// every action answers "no such object" and nothing reads freed memory (run under the
// sanitizers), while the object's handler goes on after its event and the object is freed once
// the view's release handling has returned.
#include <gtest/gtest.h>

#include "objects/windowless/ButtonObject.h"
#include "objects/windowless/HotspotObject.h"
#include "objects/windowless/ImageObject.h"
#include "objects/windowless/LabelObject.h"
#include "objects/windowless/ParagraphObject.h"
#include "platform/ui/app/synthetic_input.h"
#include "tests/core/runtime_view_fixture.h"

namespace lvx::test {
namespace {

using lvx::base::Point;
using lvx::base::Rect;

struct Kind {
  const char* library;
  std::unique_ptr<CLumivexBaseObject> (*make)();
  const char* ownAction;  // a call of the library's own, answering 1100 once the object is gone
};

template <typename T>
std::unique_ptr<CLumivexBaseObject> Make() {
  return std::make_unique<T>();
}

class DeletedByItsOwnClick : public RuntimeWindowsTest {};

TEST_F(DeletedByItsOwnClick, EveryLibraryAnswersNoSuchObject) {
  const Kind kinds[] = {
      {"Button", Make<CLumivexButtonObject>, "Button.SetText(this, 'x')"},
      {"Label", Make<CLumivexTextObject>, "Label.SetText(this, 'x')"},
      {"Paragraph", Make<CLumivexParagraphObject>, "Paragraph.SetScrollPos(this, 1)"},
      {"Image", Make<CLumivexImageObject>, "Image.SetOpacity(this, 1)"},
      {"Hotspot", Make<CLumivexHotspotObject>, "Hotspot.SetEnabled(this, false)"},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.library);
    const std::string lib = k.library;
    const std::string onClick =
        "Page.DeleteObject(this) log = log .. 'del' .. Application.GetLastError() .. ';'\n"
        "log = log .. tostring(" + lib + ".GetPos(this)) .. Application.GetLastError() .. ';'\n" +
        lib + ".SetPos(this, 1, 2) log = log .. Application.GetLastError() .. ';'\n" +
        "log = log .. tostring(" + lib + ".GetProperties(this)) .. Application.GetLastError() .. ';'\n" +
        lib + ".SetProperties(this, {X = 1}) log = log .. Application.GetLastError() .. ';'\n" +
        k.ownAction + " log = log .. Application.GetLastError() .. ';'";
    auto project = std::make_unique<CProjectData>();
    SetPageSize(project->m_info, 300, 200);
    project->m_pages.push_back(MakePage("Page1"));
    project->m_info.m_globals.m_script = "log = ''";
    std::unique_ptr<CLumivexBaseObject> object = k.make();
    object->SetName("Obj");
    object->SetRect({0, 0, 100, 100});
    object->FindEvent("On Click")->SetScript(onClick);
    project->m_pages[0]->AddObject(std::move(object));
    Open(std::move(project));
    Start();
    Run("log = ''");

    // Near the corner: a label takes the size of its text when drawn.
    ui::input::Mouse(frame->GetView(), WM_LBUTTONDOWN, Point{2, 2});
    ui::input::Mouse(frame->GetView(), WM_LBUTTONUP, Point{2, 2});
    EXPECT_EQ(Log(), "del0;nil1100;1100;nil1100;1100;1100;");
    EXPECT_EQ(doc->GetPage(0)->GetObjectCount(), 0u);
    EXPECT_EQ(doc->GetPage(0)->GetPendingDeletionCount(), 0u);
    TearDown();
  }
}

}  // namespace
}  // namespace lvx::test
