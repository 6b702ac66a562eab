// The kind list: what the host windows, containers and the release on a page change learn from
// each kind's description, checked against the kind tables of the page view, the container
// operations and the release rule; and a test kind entered the way every kind is.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "objects/base/ObjectKind.h"
#include "objects/base/ObjectKinds.h"
#include "script/ScriptLibraries.h"
#include "tests/support/PlainTestObject.h"
#include "script/objects/ObjectKinds.h"

namespace {

using lvx::test::CPlainTestObject;

// The runtime's own kinds (test kinds have codes of 1000 and above).
std::set<int> CodesWhere(bool (*test)(const ObjectKind&)) {
  std::set<int> codes;
  for (const ObjectKind* kind : GetObjectKinds())
    if (kind->code < 1000 && test(*kind)) codes.insert(kind->code);
  return codes;
}

TEST(ObjectKinds, PaintPassesAndTheReleaseRuleFollowTheKindTables) {
  EXPECT_EQ(CodesWhere([](const ObjectKind& k) { return k.paintPass == ObjectPaintPass::kWindowless; }),
            (std::set<int>{3, 1, 2, 0, 40, 8, 16}));
  EXPECT_EQ(CodesWhere([](const ObjectKind& k) { return k.paintPass == ObjectPaintPass::kWindowed; }),
            (std::set<int>{5, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15, 17, 19, 20, 18}));
  // Release mode 1 releases the kinds with control windows, the slide show and plug-ins.
  EXPECT_EQ(CodesWhere([](const ObjectKind& k) { return k.releaseRule == ObjectReleaseRule::kAlsoInWindowedMode; }),
            (std::set<int>{4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 40}));
  std::vector<int> pass = GetPaintPassKinds(ObjectPaintPass::kWindowed);
  EXPECT_EQ(std::set<int>(pass.begin(), pass.end()).count(kKindHotspot), 0u);
}

TEST(ObjectKinds, RolesNameTheKindsTheContainersAndHostWindowsSingleOut) {
  struct Case {
    std::uint32_t role;
    std::set<int> kinds;
  };
  const Case cases[] = {
      {kRoleTakesFocus, {4, 6, 7, 9, 10, 12, 13, 14, 15, 17, 18, 19, 20, 40}},
      {kRoleFocusInChild, {10}},
      {kRoleHitByControlWindow, {10}},
      {kRoleOwnHitTest, {16, 18}},
      {kRoleMediaWindow, {4, 5}},
      {kRoleKeepsChildRelease, {5}},
      // The windowed kinds and plug-ins, not the slide show.
      {kRoleFlagsReachWindow, {4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 40}},
      {kRoleWindowIgnoresMove, {40}},
      {kRoleRebuildOnResize, {3}},
      {kRoleTextFromControl, {10, 14}},
      {kRoleLookFollowsEnabled, {1, 2}},
      {kRoleRadioButton, {13}},
      {kRoleSlideShow, {16}},
      {kRoleScrollBars, {2}},
      {kRoleFactoryRedrawsFirst, {14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role);
    std::set<int> found;
    for (const ObjectKind* kind : GetObjectKinds())
      if (kind->code < 1000 && kind->Has(c.role)) found.insert(kind->code);
    EXPECT_EQ(found, c.kinds);
  }
  EXPECT_FALSE(KindHasRole(99, kRoleTakesFocus));  // a code nobody entered has no role
  EXPECT_EQ(FindObjectKind(99), nullptr);
}

TEST(ObjectKinds, EveryLibraryNamedByAKindIsAScriptLibrary) {
  for (const ScriptObjectKind& kind : ProductObjectKinds()) {
    // The registry holds the description the list gives, and the library belongs to the kind.
    EXPECT_EQ(FindObjectKind(kind.description.code)->archiveClass, kind.description.archiveClass);
    if (kind.library == nullptr) continue;
    SCOPED_TRACE(kind.library);
    EXPECT_TRUE(std::any_of(std::begin(kScriptLibraries), std::end(kScriptLibraries),
                            [&](const ScriptLibraryRegistration& l) { return std::string(l.name) == kind.library; }));
    ASSERT_NE(kind.script, nullptr);
    EXPECT_EQ(kind.script->kind, kind.description.code);
    EXPECT_NE(kind.actions, nullptr);
    EXPECT_EQ(kind.read, kind.script->readNew);
  }
  // Flash is the one kind without a library of its own; the factory still reads its table.
  const ScriptObjectKind* flash = FindScriptObjectKind(ProductObjectKinds(), kKindFlash);
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->library, nullptr);
  EXPECT_EQ(flash->actions, nullptr);
  EXPECT_NE(flash->read, nullptr);
  EXPECT_STREQ(FindScriptObjectKind(ProductObjectKinds(), kKindXButton)->library, "xButton");
  // Every product kind is on the list once, in code order.
  std::vector<int> codes;
  for (const ScriptObjectKind& kind : ProductObjectKinds()) codes.push_back(kind.description.code);
  EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
  EXPECT_EQ(std::set<int>(codes.begin(), codes.end()).size(), codes.size());
  EXPECT_EQ(codes.size(), 22u);
}

TEST(ObjectKinds, ATestKindIsEnteredWithItsClassLikeEveryKind) {
  lvx::test::RegisterPlainTestObject();
  const ObjectKind* kind = FindObjectKind(lvx::test::kPlainTestKind);
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(FindObjectKindByClass(RUNTIME_CLASS(CPlainTestObject)), kind);
  EXPECT_EQ(CRuntimeClass::FromName("CPlainTestObject"), RUNTIME_CLASS(CPlainTestObject));
  ASSERT_NE(kind->create, nullptr);
  auto object = kind->create();
  EXPECT_EQ(object->GetKind(), lvx::test::kPlainTestKind);
  EXPECT_EQ(KindOf(*object), kind);
  // Entering a kind again replaces its description in place.
  ObjectKind changed = *kind;
  changed.roles = kRoleMediaWindow;
  RegisterObjectKind(changed);
  EXPECT_EQ(FindObjectKind(lvx::test::kPlainTestKind), kind);
  EXPECT_TRUE(HasKindRole(*object, kRoleMediaWindow));
  lvx::test::RegisterPlainTestObject();
  EXPECT_FALSE(HasKindRole(*object, kRoleMediaWindow));
}

}  // namespace
