// The page view and the dialog window take their input through one container window: the same
// mouse input over the same objects fires the same events, in the same order, with the same
// values, on a page and in a dialog. Each case drives the page from the test and then a dialog
// of the same name and objects from its own "On Show", and compares both logs with what the case
// expects.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/dialogs/PageDialog.h"
#include "core/dialogs/PageDialogWnd.h"
#include "core/dialogs/PageDialogWndStack.h"
#include "objects/forms/ListBoxObject.h"
#include "objects/media/VideoObject.h"
#include "objects/windowless/HotspotObject.h"
#include "platform/ui/app/synthetic_input.h"
#include "tests/core/runtime_view_fixture.h"

namespace lvx::test {
namespace {

using lvx::base::Point;
using lvx::base::Rect;

// One input: a mouse message, or a wheel turn (delta), at a point of the container window.
struct Step {
  ui::UINT message;
  Point at;
  int delta = 0;
};

void Drive(ui::Window& window, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    if (step.message == WM_MOUSEWHEEL) ui::input::Wheel(&window, step.at, step.delta);
    else ui::input::Mouse(&window, step.message, step.at, step.message == WM_LBUTTONDOWN ? MK_LBUTTON : 0);
  }
}

CRuntimeDoc* g_doc = nullptr;
const std::vector<Step>* g_steps = nullptr;

// drive(): the case's input into the innermost dialog window, delivered at once.
int Lua_Drive(lua_State*) {
  CPageDialog* frame = g_doc->GetLibraryServices().dialogs->GetCurrentPageDialog();
  if (frame != nullptr && g_steps != nullptr) Drive(frame->GetDialogWnd(), *g_steps);
  return 0;
}

// The same objects for the page and the dialog: a hotspot, a video whose player window covers
// it (no panel) and a list box, each logging its click with the chunk it runs in.
void AddObjects(CLumivexMenuPage& container) {
  const std::string logClick = "log = log .. 'click:' .. this .. '@' .. chunkName() .. ';'";
  auto hot = std::make_unique<CLumivexHotspotObject>();
  hot->SetName("Hot");
  hot->SetRect(Rect{10, 10, 50, 50});
  hot->FindEvent("On Click")->SetScript(logClick);
  container.AddObject(std::move(hot));
  auto video = std::make_unique<CLumivexVideoObject>();
  video->SetName("Vid");
  video->SetRect(Rect{60, 10, 110, 50});
  video->m_cpStyle = 0;
  video->m_autoStart = 0;
  video->FindEvent("On Click")->SetScript(logClick);
  container.AddObject(std::move(video));
  auto list = std::make_unique<CLumivexListBoxObject>();
  list->SetName("List");
  list->SetRect(Rect{120, 10, 170, 50});
  container.AddObject(std::move(list));
}

// The container's own events, logged with their values. The page's right release declares no
// `this` (the dialog's does): that one value is left out of both logs.
void SetContainerEvents(CLumivexMenuPage& container) {
  container.FindEvent("On Mouse Button")
      ->SetScript(
          "log = log .. 'btn' .. e_Type .. '@' .. e_X .. ',' .. e_Y .. "
          "(e_Type == 3 and '' or ':' .. this) .. ';'");
  container.FindEvent("On Mouse Move")->SetScript("log = log .. 'move@' .. e_X .. ',' .. e_Y .. ':' .. this .. ';'");
  container.FindEvent("On Mouse Wheel")
      ->SetScript("log = log .. 'wheel' .. e_Delta .. '@' .. e_X .. ',' .. e_Y .. ':' .. this .. ';'");
}

int Lua_ChunkName(lua_State* L) {
  const std::string name = g_doc ? g_doc->GetCurrentChunkName() : std::string();
  lua_pushstring(L, name.c_str());
  return 1;
}

class ContainerInput : public RuntimeWindowsTest {
 public:
  void TearDown() override {
    g_doc = nullptr;
    g_steps = nullptr;
    RuntimeWindowsTest::TearDown();
  }

  // A page "Here" (no window drag) and a dialog "Here" of 200 x 100, with the same objects and
  // events.
  void OpenBoth() {
    auto project = std::make_unique<CProjectData>();
    SetPageSize(project->m_info, 200, 100);
    project->m_info.m_windowStyle = CLumivexProjectInfo::kStyleStandard;
    project->m_info.m_globals.m_script = "log = ''";
    project->m_pages.push_back(MakePage("Here"));
    AddObjects(*project->m_pages[0]);
    SetContainerEvents(*project->m_pages[0]);
    auto dialog = std::make_unique<CLumivexMenuDialog>();
    dialog->m_name = "Here";
    dialog->m_title = "Here";
    dialog->SetStyle(1);
    dialog->m_width = 200;
    dialog->m_height = 100;
    AddObjects(*dialog);
    SetContainerEvents(*dialog);
    // The show itself gives the dialog a move at the still mouse: the case's input starts after.
    dialog->FindEvent("On Show")->SetScript("log = '' drive() DialogEx.Close(0)");
    project->m_dialogs.push_back(std::move(dialog));
    Open(std::move(project));
    Start();
    g_doc = doc.get();
    lua_register(doc->GetLuaState(), "drive", Lua_Drive);
    lua_register(doc->GetLuaState(), "chunkName", Lua_ChunkName);
  }

  std::string OnThePage(const std::vector<Step>& steps) {
    Run("log = ''");
    Drive(*frame->GetView(), steps);
    return Log();
  }
  std::string InTheDialog(const std::vector<Step>& steps) {
    Run("log = ''");
    g_steps = &steps;
    Run("DialogEx.Show('Here')");
    g_steps = nullptr;
    return Log();
  }
};

TEST_F(ContainerInput, PageAndDialogFireTheSameEventsForTheSameInput) {
  OpenBoth();
  struct Case {
    const char* what;
    std::vector<Step> steps;
    const char* log;
  };
  const Case cases[] = {
      {"a click on a windowless object comes between the press and the release",
       {{WM_LBUTTONDOWN, {30, 30}}, {WM_LBUTTONUP, {30, 30}}},
       "btn0@30,30:Here;click:Hot@Here -> Hot -> On Click;btn1@30,30:Here;"},
      {"a press and a release on the bare body",
       {{WM_LBUTTONDOWN, {30, 80}}, {WM_LBUTTONUP, {30, 80}}},
       "btn0@30,80:Here;btn1@30,80:Here;"},
      {"no click for a release away from the pressed object",
       {{WM_LBUTTONDOWN, {30, 30}}, {WM_LBUTTONUP, {30, 80}}},
       "btn0@30,30:Here;btn1@30,80:Here;"},
      {"a click on a video's player window reaches its \"On Click\"",
       {{WM_LBUTTONDOWN, {80, 30}}, {WM_LBUTTONUP, {80, 30}}},
       "btn0@80,30:Here;click:Vid@Here -> Vid -> On Click;btn1@80,30:Here;"},
      {"right press and release over an object",
       {{WM_RBUTTONDOWN, {30, 30}}, {WM_RBUTTONUP, {30, 30}}},
       "btn2@30,30:Here;btn3@30,30;"},
      {"moves over the body", {{WM_MOUSEMOVE, {5, 90}}, {WM_MOUSEMOVE, {190, 5}}}, "move@5,90:Here;move@190,5:Here;"},
      {"the wheel over the body", {{WM_MOUSEWHEEL, {30, 80}, -120}}, "wheel-120@30,80:Here;"},
      {"the wheel over a control window, in the container's coordinates",
       {{WM_MOUSEWHEEL, {140, 30}, 120}},
       "wheel120@140,30:Here;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OnThePage(c.steps), c.log);
    EXPECT_EQ(InTheDialog(c.steps), c.log);
  }
}

}  // namespace
}  // namespace lvx::test
