/*
 * Checks the registry store, a tree of keys with typed values kept in a database file. Most tests
 * use a fixture that gives each of them a new store in its own temporary folder, write through it,
 * and read back with other letter case or through a second store on the same path. One test works
 * on the shared default store instead, whose path comes from a setting and, when that is empty,
 * from an environment variable. The last one checks that a store that cannot open answers with
 * failures and empty results.
 */
#include "platform/sys/registry_store.h"

#include <gtest/gtest.h>

#include "tests/platform/sys/sys_test_util.h"

using namespace lvx::sys;

namespace {

class RegistryStoreTest : public ::testing::Test {
 protected:
  // Must stay declared before the store: the store's path is built from it, and members are
  // destroyed in reverse order, so the store goes before the folder.
  lvx::test::TempDir dir_;
  RegistryStore store_{dir_ / "sub/registry.sqlite"};
};

}  // namespace

TEST_F(RegistryStoreTest, KeysAreCaseInsensitiveAndCasePreserving) {
  // The outer backslashes are ignored and the missing parents are created too, as the next check
  // on Software\Acme shows.
  ASSERT_TRUE(store_.CreateKey(kCurrentUser, "\\Software\\Acme\\Tool\\"));
  EXPECT_TRUE(store_.KeyExists(kCurrentUser, "SOFTWARE\\acme"));
  EXPECT_TRUE(store_.KeyExists(kCurrentUser, "software/ACME/tool"));
  EXPECT_FALSE(store_.KeyExists(kLocalMachine, "Software\\Acme"));
  EXPECT_TRUE(store_.KeyExists(kCurrentUser, ""));
  // Root codes outside the table address the current user.
  EXPECT_TRUE(store_.KeyExists(9, "Software\\Acme"));
  store_.CreateKey(kCurrentUser, "software\\Zeta");
  store_.CreateKey(kCurrentUser, "Software\\beta");
  // The order ignores case: by plain byte values "beta" would come after "Zeta". Each name keeps
  // the spelling it was created with.
  EXPECT_EQ(store_.GetSubKeyNames(kCurrentUser, "SOFTWARE"), (std::vector<std::string>{"Acme", "beta", "Zeta"}));
  // The later "software" found the existing key, so there is still one key in its first spelling.
  EXPECT_EQ(store_.GetSubKeyNames(kCurrentUser, ""), (std::vector<std::string>{"Software"}));
}

TEST_F(RegistryStoreTest, ValuesAreRawAndKeepCreationOrder) {
  // The zero byte would end a C string and 0xFF is not valid UTF-8, so treating the data as text
  // anywhere would damage it.
  RegistryValue bin{kRegBinary, {0x00, 0xFF, 0x0A}};
  ASSERT_TRUE(store_.SetValue(kLocalMachine, "A\\B", "Zero", bin));
  // The empty name is a value like the others and takes its place in the name list.
  ASSERT_TRUE(store_.SetValue(kLocalMachine, "a\\b", "", MakeStringValue("default")));
  // The largest 32-bit number; a signed conversion on the way would turn it into -1.
  ASSERT_TRUE(store_.SetValue(kLocalMachine, "A\\B", "Count", MakeDwordValue(4294967295u)));
  ASSERT_TRUE(store_.SetValue(kLocalMachine, "A\\B", "sentinel", MakeDwordValue(99999999u)));
  auto v = store_.GetValue(kLocalMachine, "a\\B", "ZERO");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->type, kRegBinary);
  EXPECT_EQ(v->data, bin.data);
  EXPECT_EQ(StringFromValue(*store_.GetValue(kLocalMachine, "A\\B", "")), "default");
  EXPECT_EQ(DwordFromValue(*store_.GetValue(kLocalMachine, "A\\B", "count")), 4294967295u);
  EXPECT_EQ(DwordFromValue(*store_.GetValue(kLocalMachine, "A\\B", "Sentinel")), 99999999u);
  // Overwriting keeps the name's first spelling and its place.
  ASSERT_TRUE(store_.SetValue(kLocalMachine, "A\\B", "ZERO", MakeStringValue("x")));
  EXPECT_EQ(store_.GetValueNames(kLocalMachine, "A\\B"),
            (std::vector<std::string>{"Zero", "", "Count", "sentinel"}));
  EXPECT_EQ(store_.GetValue(kLocalMachine, "A\\B", "zero")->type, kRegSz);
  // An empty binary value stays an empty value, not a missing one.
  ASSERT_TRUE(store_.SetValue(kLocalMachine, "A\\B", "Empty", RegistryValue{kRegBinary, {}}));
  EXPECT_TRUE(store_.GetValue(kLocalMachine, "A\\B", "Empty").has_value());
  EXPECT_TRUE(store_.DeleteValue(kLocalMachine, "A\\B", "EMPTY"));
  EXPECT_FALSE(store_.DeleteValue(kLocalMachine, "A\\B", "Empty"));
  EXPECT_FALSE(store_.GetValue(kLocalMachine, "A\\B", "Empty").has_value());
}

TEST_F(RegistryStoreTest, DeleteKeyRemovesTheSubtreeOnly) {
  store_.SetValue(kCurrentUser, "Top\\Sub\\Deep", "v", MakeStringValue("1"));
  // Sub2 and Subway begin with the text "Sub" but are siblings of that key. A delete that matched
  // the bare prefix without a separator would take them too.
  store_.SetValue(kCurrentUser, "Top\\Sub2", "v", MakeStringValue("2"));
  store_.SetValue(kCurrentUser, "Top\\Subway", "v", MakeStringValue("3"));
  // The root itself cannot be deleted.
  EXPECT_FALSE(store_.DeleteKey(kCurrentUser, ""));
  EXPECT_TRUE(store_.DeleteKey(kCurrentUser, "top\\SUB"));
  EXPECT_FALSE(store_.KeyExists(kCurrentUser, "Top\\Sub\\Deep"));
  EXPECT_FALSE(store_.GetValue(kCurrentUser, "Top\\Sub\\Deep", "v"));
  EXPECT_TRUE(store_.KeyExists(kCurrentUser, "Top\\Sub2"));
  EXPECT_EQ(StringFromValue(*store_.GetValue(kCurrentUser, "Top\\Subway", "v")), "3");
  EXPECT_FALSE(store_.DeleteKey(kCurrentUser, "Top\\Sub"));
}

TEST_F(RegistryStoreTest, NamesAreDataNotSql) {
  // Pasted into a statement, the quote and bracket would end the literal and start a new command.
  // The text serves as key, value name and data, so all three are covered.
  const std::string evil = "x'); DROP TABLE vals; --";
  ASSERT_TRUE(store_.SetValue(kCurrentUser, evil, evil, MakeStringValue(evil)));
  ASSERT_TRUE(store_.SetValue(kCurrentUser, "K%_", "v", MakeStringValue("1")));
  EXPECT_EQ(StringFromValue(*store_.GetValue(kCurrentUser, evil, evil)), evil);
  EXPECT_FALSE(store_.KeyExists(kCurrentUser, "KAB"));  // LIKE wildcards mean nothing
  EXPECT_TRUE(store_.KeyExists(kCurrentUser, "k%_"));
}

TEST_F(RegistryStoreTest, TransactionsRollBackAndPersistAcrossOpens) {
  ASSERT_TRUE(store_.Begin());
  store_.SetValue(kCurrentUser, "T", "a", MakeStringValue("1"));
  store_.Rollback();
  EXPECT_FALSE(store_.GetValue(kCurrentUser, "T", "a"));
  ASSERT_TRUE(store_.Begin());
  store_.SetValue(kCurrentUser, "T", "b", MakeStringValue("2"));
  ASSERT_TRUE(store_.Commit());
  // Opened while the first store is still open, so it can find the value only if the commit
  // reached the file.
  RegistryStore again(store_.Path());
  EXPECT_EQ(StringFromValue(*again.GetValue(kCurrentUser, "t", "B")), "2");
}

TEST(RegistryStoreDefault, FollowsTheSettingThenTheEnvironment) {
  lvx::test::TempDir dir;
  SetDefaultRegistryPath(dir / "one.sqlite");
  RegistryStore::Default().SetValue(kCurrentUser, "K", "v", MakeStringValue("one"));
  ::setenv("LUMIVEX_REGISTRY", (dir / "env.sqlite").c_str(), 1);
  // The setting wins although the variable is set as well.
  EXPECT_EQ(GetDefaultRegistryPath(), dir / "one.sqlite");
  SetDefaultRegistryPath("");
  EXPECT_EQ(GetDefaultRegistryPath(), dir / "env.sqlite");
  // The default store follows the new path: "K" was written to one.sqlite and is not in
  // env.sqlite. Going back to the first path below finds it again.
  EXPECT_FALSE(RegistryStore::Default().GetValue(kCurrentUser, "K", "v"));
  ::unsetenv("LUMIVEX_REGISTRY");
  SetDefaultRegistryPath(dir / "one.sqlite");
  EXPECT_EQ(StringFromValue(*RegistryStore::Default().GetValue(kCurrentUser, "K", "v")), "one");
  SetDefaultRegistryPath("");
}

TEST(RegistryStoreDefault, UnopenableStoreFailsCleanly) {
  // Folders cannot be created under /proc, not even by root, so opening fails for every user.
  RegistryStore bad("/proc/no/such/registry.sqlite");
  EXPECT_FALSE(bad.IsOpen());
  EXPECT_FALSE(bad.SetValue(kCurrentUser, "K", "v", MakeStringValue("x")));
  EXPECT_FALSE(bad.GetValue(kCurrentUser, "K", "v"));
  EXPECT_TRUE(bad.GetSubKeyNames(kCurrentUser, "").empty());
}
