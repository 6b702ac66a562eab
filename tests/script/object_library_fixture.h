#pragma once
// What the object library tests share: a project with one page (and optionally a dialog) of
// objects, written into a data file and opened by the runtime; a stand-in for the main frame and
// page view that reports a page offset and records the areas redrawn; and runners of Lua text as
// the page's event scripts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/pages/LumivexMenuDialog.h"
#include "core/pages/LumivexMenuPage.h"
#include "core/document/RuntimeWindows.h"
#include "objects/base/LumivexBaseObject.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/ProjectWriter.h"

namespace lvx::test {

// The page view as the object services see it: a page offset and a log of redrawn areas.
class FakeRuntimeWindows : public IRuntimeWindows {
 public:
  void SetMainTitle(const std::string&) override {}
  void EnableMainWindow() override {}
  void FocusMainWindow() override {}
  std::optional<lvx::base::Size> GetViewClientSize() const override { return lvx::base::Size{640, 480}; }
  std::optional<lvx::base::Size> GetMainClientSize() const override { return lvx::base::Size{640, 480}; }
  lvx::base::Point GetPageOffset() const override { return offset; }
  bool HasViewPainted() const override { return true; }
  void InvalidateMain() override {}
  void RedrawView() override {}
  bool InvalidateView(const lvx::base::Rect& rect) override {
    redrawn.push_back(rect);
    return true;
  }
  void PostPageShown(int) override {}
  bool PostPageJump(int) override { return false; }
  void KillPageTimers() override {}
  void RefreshHover() override {}
  void PostClose() override {}
  bool PromptInsertMedia() override { return false; }

  lvx::base::Point offset;
  std::vector<lvx::base::Rect> redrawn;
};

inline std::string RectText(const lvx::base::Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// A case of actions and a read: the read value as tostring gives it, and the last error after
// the actions (after the read when there are no actions).
struct ActionCase {
  const char* actions;  // statements; may be empty
  const char* read;     // an expression
  const char* result;
  int code;
};

// Runs `before`, the actions and the read as one chunk; answers the value and the code as texts
// (the error text and "" when the chunk failed).
inline std::pair<std::string, std::string> RunActionCase(LuaTestEngine& lua, const std::string& before,
                                                         const std::string& actions, const std::string& read,
                                                         const std::string& chunk = "Page1 -> On Show") {
  const std::string code = "local code = Application.GetLastError()\n";
  const LuaResult r = lua.Eval(before + actions + "\n" + (actions.empty() ? "" : code) + "local v = " + read +
                                   "\n" + (actions.empty() ? code : "") + "return tostring(v), code",
                               chunk);
  EXPECT_TRUE(r.ok) << actions << " / " << read << ": " << r.error;
  return r.ok && r.size() == 2 ? std::make_pair(r[0], r[1]) : std::make_pair(r.error, std::string());
}

// Runs a case's texts (as RunActionCase) and checks its value and code; `label` leads the
// failure messages.
inline void CheckActionCase(LuaTestEngine& lua, const std::string& before, const ActionCase& c,
                            const std::string& actions, const std::string& read, const std::string& label = {},
                            const std::string& chunk = "Page1 -> On Show") {
  const auto [value, code] = RunActionCase(lua, before, actions, read, chunk);
  EXPECT_EQ(value, c.result) << label << c.actions << " / " << c.read;
  EXPECT_EQ(code, std::to_string(c.code)) << label << c.actions << " / " << c.read;
}

// The text with every `from` replaced by `to`.
inline std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

// A project whose first page "Page1" holds the objects `fill` adds, and a dialog "Dlg" holding
// what `fillDialog` adds; written to a data file, opened, its page current, the fake windows set.
class ObjectLibraryProject {
 public:
  using Fill = std::function<void(CLumivexMenuPage& container)>;
  explicit ObjectLibraryProject(const Fill& fill, const Fill& fillDialog = {}) {
    ProjectWriter writer;
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = "Page1";
    fill(*page);
    writer.m_pages.push_back(std::move(page));
    auto dialog = std::make_unique<CLumivexMenuDialog>();
    dialog->m_name = "Dlg";
    if (fillDialog) fillDialog(*dialog);
    writer.m_dialogs.push_back(std::move(dialog));
    const std::string path = m_dir.Make("project.cdd");
    std::string error;
    EXPECT_TRUE(writer.Write(path, &error)) << error;
    EXPECT_TRUE(lua.Doc().OnNewDocument(path));
    lua.Doc().JumpToPage(0, true);
    lua.Doc().SetWindows(&windows);
  }
  ~ObjectLibraryProject() {
    lua.Doc().SetWindows(nullptr);
    if (m_dialogOpen) lua.Doc().RemoveOpenDialog(Dialog());
  }

  CLumivexMenuPage& Page() { return *lua.Doc().GetCurrentPage(); }
  CLumivexMenuDialog* Dialog() { return lua.Doc().FindDialog("Dlg"); }
  void OpenDialog() {
    lua.Doc().PushOpenDialog(Dialog());
    m_dialogOpen = true;
  }
  CLumivexBaseObject* Object(const std::string& name, int kind) { return Page().FindObject(name, kind); }

  // Runs Lua text as an event script of the page.
  LuaResult Eval(const std::string& code, const std::string& chunk = "Page1 -> On Show") {
    return lua.Eval(code, chunk);
  }

  LuaTestEngine lua;
  FakeRuntimeWindows windows;

 private:
  TempDir m_dir;
  bool m_dialogOpen = false;
};

}  // namespace lvx::test
