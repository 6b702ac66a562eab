// The plug-in object: its record, the plug-in's instance drawing into the page, input handed to
// it, the events it offers, and the plug-ins that are refused.
#include "tests/support/TestPaths.h"
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "objects/plugin/KTDLLPluginManager.h"
#include "objects/base/ObjectKinds.h"
#include "objects/plugin/PluginObject.h"
#include "platform/base/path.h"
#include "platform/lua/lua.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "tests/objects/object_test_support.h"

namespace {

using lvx::base::Rect;

struct PluginHost : lvx::test::ObjectHostDouble {
  PluginHost() {
    pluginFolder = LVX_TEST_PLUGIN_DIR;
    luaL_openlibs(L);
  }
  ~PluginHost() override { lua_close(L); }
  CKTDLLPluginManager* GetPluginManager() override { return &manager; }
  lua_State* GetScriptState() override { return L; }
  void ReportPluginLoadFailure(const std::string& path, int code) override {
    reports.push_back(std::string(lvx::base::NamePart(path)) + "#" + std::to_string(code));
  }
  std::vector<std::string> reports;
  std::string Lua(const char* code) {
    if (luaL_dostring(L, code) != LUA_OK) return std::string("error: ") + lua_tostring(L, -1);
    std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "nil";
    lua_settop(L, 0);
    return value;
  }
  CKTDLLPluginManager manager;
  lua_State* L = luaL_newstate();
};

// The record: the common head, then version, plug-in file, settings, highlight sound mode and
// file, click sound mode and file.
std::unique_ptr<CLumivexPluginObject> ReadPluginObject(const std::string& file, const std::string& settings,
                                                       Rect rect) {
  lvx::test::ByteBuilder b = lvx::test::RecordHead(kKindPlugin, "Dial", rect, true, true, "clicked = e_X");
  b.I32(1).Str(file).Str(settings).I32(2).Str("over.wav").I32(2).Str("press.wav");
  auto object = std::make_unique<CLumivexPluginObject>();
  lvx::test::LoadRecord(*object, b.Bytes());
  return object;
}

class PluginObject : public testing::Test {
 protected:
  void SetUp() override {
    ui::Application::Ensure();  // the placeholder measures its text
    CRuntimeClass::Register(RUNTIME_CLASS(CKTEvent));
  }
  PluginHost host;
  lvx::test::HostPage page{&host};
};

TEST_F(PluginObject, RecordIsReadFieldByField) {
  auto object = ReadPluginObject("object_plugin.so", "00FF00", {10, 5, 30, 25});
  EXPECT_EQ(object->GetName(), "Dial");
  EXPECT_EQ(object->GetRect(), (Rect{10, 5, 30, 25}));
  EXPECT_EQ(object->m_pluginFile, "object_plugin.so");
  EXPECT_EQ(object->m_settings, "00FF00");
  EXPECT_EQ(object->m_sounds.highlight.mode, 2);
  EXPECT_EQ(object->m_sounds.highlight.file, "over.wav");
  EXPECT_EQ(object->m_sounds.click.mode, 2);
  EXPECT_EQ(object->m_sounds.click.file, "press.wav");
  EXPECT_EQ(object->GetInstance(), nullptr);  // nothing is loaded before the first draw
}

TEST_F(PluginObject, ThePluginDrawsIntoThePageAndOffersItsEvents) {
  auto object = ReadPluginObject("object_plugin.so", "00FF00", {10, 5, 30, 25});
  object->SetContainer(&page);
  ui::DC dc(40, 30);
  object->Draw(nullptr, &dc, nullptr, 0);
  ASSERT_NE(object->GetInstance(), nullptr);
  // (The plug-in's log may still hold the end of an earlier test while its module stayed loaded.)
  EXPECT_TRUE(host.Lua("return PluginObjectTest.Log()").ends_with("create;register;settings;draw(10,5,30,25)[11];"));
  const ui::PixelView pixels = dc.GetPixels();
  const auto at = [&](int x, int y) {
    return pixels.bits[y * (pixels.stride / 4) + x] & 0xFFFFFFu;
  };
  EXPECT_EQ(at(20, 15), 0x00FF00u);  // the settings' colour
  EXPECT_EQ(at(29, 24), 0x00FF00u);
  EXPECT_EQ(at(10, 5), 0xFFFFFFu);   // left clear by the plug-in: the page shows
  EXPECT_EQ(at(12, 7), 0x00FF00u);
  EXPECT_EQ(at(30, 25), 0xFFFFFFu);  // outside the rectangle
  EXPECT_EQ(at(9, 15), 0xFFFFFFu);
  // The recorded "On Click" keeps its script; "On Spin" comes from the plug-in.
  ASSERT_NE(object->FindEvent("On Click"), nullptr);
  EXPECT_EQ(object->FindEvent("On Click")->GetScript(), "clicked = e_X");
  ASSERT_NE(object->FindEvent("On Spin"), nullptr);
  EXPECT_EQ(object->FindEvent("On Spin")->GetScript(), "");
  EXPECT_EQ(object->FindEvent("On Spin")->GetArgSignature(), "number e_Speed");
  EXPECT_EQ(object->GetEvents().size(), 2u);
  // A second draw uses the same instance.
  object->Draw(nullptr, &dc, nullptr, 0);
  EXPECT_EQ(host.Lua("return PluginObjectTest.Log()"), "draw(10,5,30,25)[11];");
  object.reset();
  EXPECT_EQ(host.Lua("return PluginObjectTest.Log()"), "delete;");
}

TEST_F(PluginObject, InputReachesThePlugin) {
  struct Step {
    void (CLumivexBaseObject::*handler)(ui::Window*, int, int);
    const char* log;
    const char* sound;
  };
  const Step steps[] = {
      {&CLumivexBaseObject::OnMouseOver, "over(12,7)@10,5;", "over.wav"},
      {&CLumivexBaseObject::OnMouseOver, "", ""},  // already highlighted: nothing again
      {&CLumivexBaseObject::OnLButtonDown, "", "press.wav"},
      {&CLumivexBaseObject::OnLButtonUp, "lup(12,7)@10,5;", ""},
      {&CLumivexBaseObject::OnLButtonDblClk, "ldbl(12,7)@10,5;", ""},
      {&CLumivexBaseObject::OnRButtonDown, "rdown(12,7)@10,5;", ""},
      {&CLumivexBaseObject::OnRButtonUp, "rup(12,7)@10,5;", ""},
      {&CLumivexBaseObject::OnRButtonDblClk, "rdbl(12,7)@10,5;", ""},
      {&CLumivexBaseObject::OnMouseOut, "out(12,7)@10,5;", ""},
      {&CLumivexBaseObject::OnMouseOut, "", ""},  // already out
  };
  host.Lua("x = 1");
  auto object = ReadPluginObject("object_plugin.so", "", {10, 5, 30, 25});
  object->SetContainer(&page);
  ui::DC dc(40, 30);
  object->Draw(nullptr, &dc, nullptr, 0);
  host.Lua("PluginObjectTest.Log()");
  for (const Step& step : steps) {
    host.played.clear();
    ((*object).*(step.handler))(nullptr, 12, 7);
    EXPECT_EQ(host.Lua("return PluginObjectTest.Log()"), step.log) << step.log;
    if (*step.sound) {
      ASSERT_EQ(host.played.size(), 1u) << step.sound;
      EXPECT_NE(host.played[0].find(step.sound), std::string::npos) << host.played[0];
    } else {
      EXPECT_TRUE(host.played.empty()) << step.log;
    }
  }
  EXPECT_EQ(host.cursors.size(), 2u);  // the plug-in asks for the object's cursor
}

TEST_F(PluginObject, APluginWithoutSoundsPlaysNone) {
  auto object = ReadPluginObject("object_plugin_silent.so", "", {0, 0, 10, 10});
  object->SetContainer(&page);
  ui::DC dc(10, 10);
  object->Draw(nullptr, &dc, nullptr, 0);
  ASSERT_NE(object->GetInstance(), nullptr);
  object->OnMouseOver(nullptr, 1, 1);
  object->OnLButtonDown(nullptr, 1, 1);
  EXPECT_TRUE(host.played.empty());
}

TEST_F(PluginObject, PluginsOfAnotherVersionOrMissingAreNotCalled) {
  const struct {
    const char* file;
    bool loads;  // the module loads (and stays in the manager) but makes no object
  } cases[] = {
      {"object_plugin_v2.so", true},
      {"object_plugin_unversioned.so", true},
      {"missing.so", false},
      {"", false},
  };
  for (const auto& c : cases) {
    auto object = ReadPluginObject(c.file, "", {0, 0, 120, 60});
    object->SetContainer(&page);
    ui::DC dc(120, 60);
    object->Draw(nullptr, &dc, nullptr, 0);
    EXPECT_EQ(object->GetInstance(), nullptr) << c.file;
    EXPECT_FALSE(object->RegisterPluginFunctions()) << c.file;
    CKTDLLPlugin* plugin = *c.file ? host.manager.GetPlugin(object->GetPluginPath()) : nullptr;
    EXPECT_EQ(plugin != nullptr, c.loads) << c.file;
    if (plugin) {
      EXPECT_FALSE(plugin->IsVersionSupported()) << c.file;
    }
    // The placeholder shows instead: something other than white is drawn.
    const ui::PixelView pixels = dc.GetPixels();
    bool drawn = false;
    for (int y = 0; y < pixels.height && !drawn; ++y)
      for (int x = 0; x < pixels.width && !drawn; ++x)
        drawn = (pixels.bits[y * (pixels.stride / 4) + x] & 0xFFFFFFu) != 0xFFFFFFu;
    EXPECT_TRUE(drawn) << c.file;
    // Input reaches nothing.
    object->OnLButtonUp(nullptr, 1, 1);
    object->Draw(nullptr, &dc, nullptr, 0);  // a second paint tries again but says nothing more
  }
  EXPECT_EQ(host.Lua("return PluginObjectTest"), "nil");  // no refused plug-in registered anything
  // A plug-in of another version, or of none, is reported once; one that does not load is not
  // a plug-in and only shows the placeholder.
  EXPECT_EQ(host.reports, (std::vector<std::string>{"object_plugin_v2.so#4", "object_plugin_unversioned.so#3"}));
}

// An object made or shown while a script runs (an action that creates it, a page shown from a
// script) registers the plug-in's functions on that script's stack: the stack stays as it was.
TEST_F(PluginObject, RegisteringLeavesTheCallersStackAsItWas) {
  lua_State* L = host.L;
  lua_pushinteger(L, 7);
  lua_pushstring(L, "argument");
  lua_newtable(L);
  auto object = ReadPluginObject("object_plugin.so", "", {0, 0, 10, 10});
  object->SetContainer(&page);
  ui::DC dc(10, 10);
  object->Draw(nullptr, &dc, nullptr, 0);  // makes the instance, which registers
  ASSERT_NE(object->GetInstance(), nullptr);
  ASSERT_TRUE(object->RegisterPluginFunctions());  // a passing instance registers
  ASSERT_EQ(lua_gettop(L), 3);
  EXPECT_EQ(lua_tointeger(L, 1), 7);
  EXPECT_STREQ(lua_tostring(L, 2), "argument");
  EXPECT_TRUE(lua_istable(L, 3));
  lua_settop(L, 0);
  EXPECT_EQ(host.Lua("return type(PluginObjectTest.Log)"), "function");
}

TEST_F(PluginObject, OnePluginServesManyObjectsAndSeesMessages) {
  auto first = ReadPluginObject("object_plugin.so", "", {0, 0, 10, 10});
  auto second = ReadPluginObject("OBJECT_PLUGIN.SO", "", {10, 0, 20, 10});
  auto silent = ReadPluginObject("object_plugin_silent.so", "", {20, 0, 30, 10});
  ui::DC dc(30, 10);
  for (auto* object : {first.get(), second.get(), silent.get()}) {
    object->SetContainer(&page);
    object->Draw(nullptr, &dc, nullptr, 0);
    ASSERT_NE(object->GetInstance(), nullptr) << object->m_pluginFile;
  }
  EXPECT_NE(first->GetInstance(), second->GetInstance());
  EXPECT_EQ(host.manager.GetCount(), 2u);  // the path compared without case: loaded once
  host.Lua("PluginObjectTest = nil");
  ASSERT_TRUE(first->RegisterPluginFunctions());  // a passing instance registers again
  const int before = std::stoi(host.Lua("return tostring(PluginObjectTest.Messages())"));
  lvx_plugin_message message{};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(host.manager.TranslateMessageAll(message), 0);
  EXPECT_EQ(std::stoi(host.Lua("return tostring(PluginObjectTest.Messages())")), before + 3);
}

}  // namespace
