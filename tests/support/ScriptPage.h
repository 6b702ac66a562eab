#pragma once
// A project of one page "P" opened in a test document: a kind's library tests add their objects
// to the page, open it and run tables of Lua cases against it.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "core/project/ProjectData.h"
#include "platform/base/types.h"
#include "platform/ui/app/application.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/ScriptCases.h"

namespace lvx::test {

class ScriptPage {
 public:
  ScriptPage() : m_project(std::make_unique<CProjectData>()) {
    // The objects' windows need the application.
    ui::Application::Ensure();
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = "P";
    m_page = page.get();
    m_project->m_pages.push_back(std::move(page));
  }

  // Adds an object to the page before Open() and returns it.
  template <class Object>
  Object* Add(const char* name, const lvx::base::Rect& rect) {
    auto object = std::make_unique<Object>();
    object->SetName(name);
    object->SetRect(rect);
    return static_cast<Object*>(m_page->AddObject(std::move(object)));
  }
  // Opens the project and jumps to its page.
  void Open() {
    EXPECT_TRUE(lua.Doc().OpenProject(std::move(m_project)));
    lua.Doc().JumpToPage(0, true);
  }

  void Cases(std::initializer_list<ScriptCase> cases) { RunScriptCases(lua, cases.begin(), cases.end()); }
  // Runs code that must not raise.
  void Run(const std::string& code) {
    const LuaResult r = lua.Eval(code);
    EXPECT_TRUE(r.ok) << code << ": " << r.error;
  }

  LuaTestEngine lua;

 private:
  std::unique_ptr<CProjectData> m_project;
  CLumivexMenuPage* m_page = nullptr;
};

}  // namespace lvx::test
