// The example's media page, opened in this program because its web object starts the web engine:
// its script makes a video player, a PDF viewer, a web object and a slide show over the files the
// build wrote, and each shows what it was given.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/dialogs/PageDialogWnd.h"
#include "core/document/RuntimeDoc.h"
#include "core/frame/MainFrame.h"
#include "core/pages/LumivexMenuPage.h"
#include "core/view/RuntimeView.h"
#include "platform/ui/app/application.h"
#include "tests/support/LoopWaits.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/TestPaths.h"

namespace {

const std::string kExampleDir = std::string(LVX_BINARY_DIR) + "/example";

TEST(ExampleMediaPage, MakesItsObjectsAndEachShowsItsFile) {
  ui::Application::Ensure();
  auto doc = std::make_unique<CRuntimeDoc>(lvx::test::TestServices());
  doc->SetExecutableFolder(kExampleDir);
  ASSERT_TRUE(doc->OnNewDocument(kExampleDir + "/Lumivex/Example.cdd"));
  auto frame = std::make_unique<CMainFrame>(*doc);
  ASSERT_TRUE(frame->Create());
  frame->ShowWindow(ui::Show::Show);
  frame->GetView()->OnInitialUpdate();
  auto page = [&] { return doc->GetCurrentPage() ? doc->GetCurrentPage()->m_name : std::string(); };
  ASSERT_TRUE(lvx::test::PumpUntil([&] { return page() == "Welcome"; }));

  ::testing::internal::CaptureStdout();
  doc->RequestPageJump(doc->FindPageIndex("Media"));
  const bool shown = lvx::test::PumpUntil([&] {
    return page() == "Media" && doc->GetCurrentPage()->FindObjectAnyKind("Pictures") != nullptr;
  });
  const std::string output = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(shown) << output;
  EXPECT_NE(output.find("Media objects: 4\n"), std::string::npos) << output;
  CLumivexMenuPage* media = doc->GetCurrentPage();
  const struct {
    const char* name;
    int kind;
  } made[] = {{"Clip", 5}, {"Guide", 18}, {"Browser", 6}, {"Pictures", 16}};
  for (const auto& m : made) {
    SCOPED_TRACE(m.name);
    const CLumivexBaseObject* object = media->FindObjectAnyKind(m.name);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetKind(), m.kind);
  }
  // Each shows its file: the PDF's two pages, the web page's address once loaded, the slides.
  auto eval = [&](const std::string& expression) {
    doc->RunScript("state = tostring(" + expression + ")", "Test", "");
    lua_State* L = doc->GetLuaState();
    lua_getglobal(L, "state");
    std::string value = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return value;
  };
  EXPECT_TRUE(lvx::test::PumpUntil([&] { return eval("PDF.GetFile('Guide'):match('guide%.pdf$') ~= nil") == "true"; }));
  EXPECT_TRUE(lvx::test::PumpUntil([&] { return eval("Web.GetURL('Browser'):match('page%.html$') ~= nil") == "true"; }))
      << eval("Web.GetURL('Browser')");
  EXPECT_EQ(eval("SlideShow.GetSlideCount('Pictures')"), "2");
  EXPECT_EQ(eval("Video.GetFilename('Clip'):match('clip%.webm$') ~= nil"), "true");
  frame->DestroyWindow();
  frame.reset();
  doc.reset();
}

}  // namespace
