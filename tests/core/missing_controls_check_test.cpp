// The missing-components check: versions compared by the evaluator, the version variable, the
// list and the Ignore button through re-checks, and a failing detection reported once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app/MissingControlsCheck.h"
#include "core/document/RuntimeDoc.h"
#include "core/project/SerialClasses.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/ProjectWriter.h"

namespace {

// One row of a test's component list, filled by position in the braces. Open copies its strings
// into a detection item.
struct Technology {
  // Becomes part of a Lua function name in Open, so it may hold only characters valid in a Lua
  // identifier.
  const char* name;
  const char* detection;  // the detection function's body
  const char* required;
  bool requiredFlag;
  const char* variable;
};

class MissingControls : public testing::Test {
 protected:
  // Runs before each test body, so the classes are registered before Open writes a project and
  // loads it back.
  void SetUp() override { RegisterSerialClasses(); }
  // Builds a document by a round trip through disk: one detection item per row goes into the
  // writer, which writes Run.cdd, and a new document loads that file. Write and load failures are
  // only EXPECTs, so the document is returned even then.
  std::unique_ptr<CRuntimeDoc> Open(const std::vector<Technology>& technologies) {
    lvx::test::ProjectWriter writer;
    for (const Technology& t : technologies) {
      auto item = std::make_unique<CMissingTechnologyItemRT>();
      item->m_name = t.name;
      item->m_detectionFunction = std::string("Detect") + t.name;
      // The row "Equal" gives "function DetectEqual() return '2.0' end"; the name here must match
      // m_detectionFunction.
      item->m_detectionScript = "function Detect" + std::string(t.name) + "() " + t.detection + " end";
      item->m_requiredVersion = t.required;
      item->m_required = t.requiredFlag ? 1 : 0;
      item->m_versionVariable = t.variable;
      item->m_link = "https://example.org/" + std::string(t.name);
      item->m_description = "About " + std::string(t.name);
      writer.m_detect.m_technologies.push_back(std::move(item));
    }
    CRuntimeServices services = lvx::test::TestServices();
    // Must be set before the services are moved into the document. The text is copied because a
    // string_view doesn't own it, and the captured fixture must outlive the document.
    services.script.reportError = [this](std::string_view, std::string_view text) { errors.push_back(std::string(text)); };
    auto doc = std::make_unique<CRuntimeDoc>(std::move(services));
    std::string error;
    EXPECT_TRUE(writer.Write(m_dir.Make("Run.cdd"), &error)) << error;
    EXPECT_TRUE(doc->OnNewDocument(m_dir.Path() + "/Run.cdd"));
    return doc;
  }
  // Lua counts numbers as strings here, so they come back as text; an unset global gives "nil".
  // The value is copied before the pop, which leaves the stack as it was.
  std::string Global(CRuntimeDoc& doc, const char* name) {
    lua_State* L = doc.GetLuaState();
    lua_getglobal(L, name);
    std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "nil";
    lua_pop(L, 1);
    return value;
  }
  lvx::test::TempDir m_dir;
  std::vector<std::string> errors;
};

TEST_F(MissingControls, VersionsAreComparedAndTheVariableSet) {
  // As plain text "1.2.10" would sort before "1.2.9", so the first row passes only if the parts
  // are compared as numbers.
  auto doc = Open({
      {"Newer", "return '1.2.10'", "1.2.9", false, "vNewer"},
      {"Equal", "return '2.0'", "2.0", false, "vEqual"},
      {"Older", "return '1.9.9'", "2.0", false, "vOlder"},
      {"Nil", "return nil", "1.0", false, "vNil"},
      {"Number", "return 3", "2", false, ""},
  });
  CMissingControlsCheck check(*doc);
  // Runs parallel to the rows above; the null variable of the last one skips the check of a
  // global.
  const struct {
    const char* variable;
    bool missing;
    const char* value;
  } expected[] = {{"vNewer", false, "1.2.10"}, {"vEqual", false, "2.0"}, {"vOlder", true, "1.9.9"},
                  {"vNil", true, "0.0.0.0"},   {nullptr, false, nullptr}};
  const auto& technologies = doc->GetDetectFile().m_technologies;
  ASSERT_EQ(technologies.size(), 5u);
  for (std::size_t i = 0; i < technologies.size(); ++i) {
    EXPECT_EQ(check.IsMissing(*technologies[i]), expected[i].missing) << technologies[i]->m_name;
    if (expected[i].variable) {
      EXPECT_EQ(Global(*doc, expected[i].variable), expected[i].value);
    }
  }
  // Returning nil makes a component missing but is no script error.
  EXPECT_TRUE(errors.empty());
}

TEST_F(MissingControls, ReChecksDropWhatAppearedAndFollowTheRequiredOnes) {
  // The globals codec and runtime are unset at first, so both detections return nil, while '9'
  // already satisfies "1".
  auto doc = Open({
      {"Codec", "return codec", "1.0", false, ""},
      {"Runtime", "return runtime", "2.0", true, ""},
      {"Present", "return '9'", "1", true, ""},
  });
  CMissingControlsCheck check(*doc);
  ASSERT_TRUE(check.Fill());
  ASSERT_EQ(check.GetEntries().size(), 2u);
  EXPECT_EQ(check.GetEntries()[0].text, "Codec\n1.0\nhttps://example.org/Codec\nAbout Codec");
  EXPECT_EQ(check.GetEntries()[1].position, 1);
  EXPECT_FALSE(check.IsIgnoreEnabled());  // a required one is missing

  // 2.1 satisfies the required 2.0, which leaves only the optional Codec.
  doc->GetScriptEngine().SetGlobalString("runtime", "2.1");
  EXPECT_TRUE(check.Recheck());
  ASSERT_EQ(check.GetEntries().size(), 1u);
  EXPECT_EQ(check.GetEntries()[0].technology->m_name, "Codec");
  EXPECT_TRUE(check.IsIgnoreEnabled());

  doc->GetScriptEngine().SetGlobalString("codec", "1.0");
  EXPECT_FALSE(check.Recheck());  // all present: the dialog closes
  EXPECT_TRUE(check.GetEntries().empty());
}

TEST_F(MissingControls, AllPresentEndsAtOnceAndAFailingDetectionIsReportedOnce) {
  auto present = Open({{"A", "return '1'", "1", false, ""}});
  CMissingControlsCheck allThere(*present);
  EXPECT_FALSE(allThere.Fill());

  auto doc = Open({{"Broken", "error('no detector')", "1", false, "vBroken"}});
  // Both documents report into the same list, so it is emptied before the failing one is checked.
  errors.clear();
  CMissingControlsCheck check(*doc);
  ASSERT_TRUE(check.Fill());
  for (int tick = 0; tick < 5; ++tick) EXPECT_TRUE(check.Recheck());
  EXPECT_EQ(errors.size(), 1u);  // five re-checks stack no further error boxes
  // A detection that raises an error leaves the same version as one returning nil.
  EXPECT_EQ(Global(*doc, "vBroken"), "0.0.0.0");
}

}  // namespace
