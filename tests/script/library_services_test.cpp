// The libraries reach the document, the frame and the open dialogs through their state's
// services, as the document and the frame entered them: a replaced member is the one the
// actions use, and several documents live side by side without a global between them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/pages/LumivexMenuDialog.h"
#include "core/dialogs/PageDialogWndStack.h"
#include "script/LibraryServices.h"
#include "script/ScriptLibraries.h"
#include "tests/script/frame_run.h"

namespace lvx::test {
namespace {

std::unique_ptr<CProjectData> PagesNamed(std::initializer_list<const char*> names) {
  auto project = std::make_unique<CProjectData>();
  for (const char* name : names) {
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = name;
    project->m_pages.push_back(std::move(page));
  }
  return project;
}

TEST(LibraryServices, EachStateReachesItsOwnDocumentAndWhatReplacesIt) {
  LuaTestEngine first, second;
  ASSERT_TRUE(first.Doc().OpenProject(PagesNamed({"A1", "A2"})));
  ASSERT_TRUE(second.Doc().OpenProject(PagesNamed({"B1"})));
  const CLibraryServices& services = GetLibraryServices(first.L());
  EXPECT_EQ(services.document, &first.Doc());
  // Each document's windows: a stack of open dialog windows and a status window of its own.
  ASSERT_NE(services.dialogs, nullptr);
  ASSERT_NE(services.status, nullptr);
  EXPECT_NE(services.dialogs, GetLibraryServices(second.L()).dialogs);
  EXPECT_NE(services.status, GetLibraryServices(second.L()).status);
  EXPECT_EQ(services.frame, nullptr);  // no main window yet
  EXPECT_EQ(LibraryDocument(second.L()), &second.Doc());

  auto pages = [](LuaTestEngine& lua) { return lua.Eval("return table.concat(Application.GetPages(), ',')")[0]; };
  EXPECT_EQ(pages(first), "A1,A2");
  EXPECT_EQ(pages(second), "B1");
  // The document handed to the first state's libraries is the one they read.
  first.Doc().GetLibraryServices().document = &second.Doc();
  EXPECT_EQ(pages(first), "B1");
  first.Doc().GetLibraryServices().document = &first.Doc();
  EXPECT_EQ(pages(first), "A1,A2");

  // A state of no document has none of the services.
  CLUAEngine bare(kScriptLibraries);
  EXPECT_EQ(LibraryDocument(bare.GetState()), nullptr);
  EXPECT_EQ(LibraryFrame(bare.GetState()), nullptr);
  EXPECT_EQ(LibraryDialogs(bare.GetState()), nullptr);
  // Nor one whose host is another layer's.
  struct OtherHost : IScriptHost {
  } other;
  CScriptServices foreign;
  foreign.host = &other;
  CLUAEngine strange(kScriptLibraries, foreign);
  EXPECT_EQ(LibraryDocument(strange.GetState()), nullptr);
  EXPECT_EQ(strange.Services().host, &other);
}

TEST(LibraryServices, TheFrameEntersItselfAndTheActionsUseTheOneEntered) {
  FrameRun run;
  CLibraryServices& services = run.lua.Doc().GetLibraryServices();
  ASSERT_EQ(services.frame, run.frame.get());
  EXPECT_EQ(LibraryView(run.lua.L()), run.frame->GetView());
  const std::string handle = std::to_string(static_cast<std::int32_t>(run.frame->GetHandle()));
  EXPECT_EQ(run.Eval("Application.GetWndHandle()"), handle);
  run.lua.Run("Page.StartTimer(5000, 7)");
  EXPECT_EQ(run.frame->GetPageTimers(), std::vector<unsigned>{7});

  // Taken away: the actions see no main window and start nothing.
  services.frame = nullptr;
  EXPECT_EQ(run.Eval("Application.GetWndHandle()"), "-1");
  EXPECT_EQ(LibraryView(run.lua.L()), nullptr);
  run.lua.Run("Page.StopTimer(7) Page.StartTimer(5000, 8)");
  EXPECT_EQ(run.frame->GetPageTimers(), std::vector<unsigned>{7});
  services.frame = run.frame.get();
  run.lua.Run("Page.StopTimer(7)");
  EXPECT_TRUE(run.frame->GetPageTimers().empty());

  // The frame leaves the services when it goes.
  ui::Application::Get()->SetMainWindow(nullptr);
  run.frame->DestroyWindow();
  run.frame.reset();
  EXPECT_EQ(services.frame, nullptr);
  run.frame = std::make_unique<CMainFrame>(run.lua.Doc());  // for the fixture's end
}

// Inside a running dialog: the stack the services hold is the one "DialogEx" asks.
CPageDialogWndStack g_emptyStack;
CPageDialogWndStack* g_realStack = nullptr;
int Lua_UseEmptyStack(lua_State* L) {
  CLibraryServices& services = LibraryDocument(L)->GetLibraryServices();
  g_realStack = services.dialogs;
  services.dialogs = &g_emptyStack;
  return 0;
}
int Lua_UseRealStack(lua_State* L) {
  LibraryDocument(L)->GetLibraryServices().dialogs = g_realStack;
  return 0;
}

TEST(LibraryServices, DialogActionsAskTheStackOfTheServices) {
  FrameRun run([](CProjectData& project) {
    auto dialog = std::make_unique<CLumivexMenuDialog>();
    dialog->m_name = "Dlg";
    dialog->SetStyle(1);
    dialog->m_width = 120;
    dialog->m_height = 60;
    dialog->m_title = "Dlg";
    dialog->FindEvent("On Show")->SetScript(
        "local a = DialogEx.GetSize() useEmptyStack() local b = DialogEx.GetSize() "
        "seen = tostring(a and a.Width) .. '/' .. tostring(b) .. '/' .. Application.GetLastError() "
        "useRealStack() DialogEx.Close(3)");
    project.m_dialogs.push_back(std::move(dialog));
  });
  lua_register(run.lua.L(), "useEmptyStack", Lua_UseEmptyStack);
  lua_register(run.lua.L(), "useRealStack", Lua_UseRealStack);
  run.lua.Run("r = DialogEx.Show('Dlg')");
  EXPECT_EQ(run.Eval("seen"), "120/nil/5001");
  EXPECT_EQ(run.Eval("r"), "3");
  ASSERT_NE(g_realStack, nullptr);
  EXPECT_EQ(run.lua.Doc().GetLibraryServices().dialogs, g_realStack);
}

}  // namespace
}  // namespace lvx::test
