// The "Registry" library through the script engine, over a private registry store.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "classlib/services/KTRegistry.h"
#include "platform/sys/registry_store.h"
#include "tests/classlib/services/services_fixture.h"
#include "tests/script/script_cases.h"

namespace {

using lvx::test::ScriptCase;

// Googletest builds a new fixture object for each test, so script globals do not carry over from
// one test to the next, while successive Eval calls inside a test share this one engine.
class RegistryLibrary : public lvx::servicetest::ServicesTest {
 protected:
  lvx::test::LuaTestEngine lua;
};

// The rows depend on each other and on their order. The first one creates "A" and "B" beneath
// "Software\Lvx", and later rows count, fill and finally delete that tree. A row that adds a key
// or value too early changes results further down, such as the single name expected from
// GetKeyNames or the nil from GetValueNames. The environment variable must be set before the
// expanding reads, which turn "%LVX_REG_TEST%\x" into "here\x".
TEST_F(RegistryLibrary, EveryActionThroughCases) {
  ::setenv("LVX_REG_TEST", "here", 1);
  // The calls are raw C++ strings, so Lua sees both backslashes and reduces them to one. Binary
  // text is split at single spaces and each piece is read as hex: an empty piece gives 00, and
  // only the low byte is kept. So "0A FF " ends in an extra 00, and "1 2  1FF" becomes 01 02 00
  // FF. Empty text stores no bytes at all, yet the value still exists with type 3.
  const ScriptCase cases[] = {
      // Keys: created with their parents, listed, tested.
      {R"(Registry.CreateKey(2, "Software\\Lvx\\A\\B"))", "nil", 0},
      {R"(Registry.DoesKeyExist(2, "Software\\Lvx\\A\\B"))", "true", 0},
      {R"(Registry.DoesKeyExist(2, "Software\\Lvx\\None"))", "false", 0},
      {R"(Registry.DoesKeyExist(7, "software\\LVX"))", "true", 0},  // 7 is the current user
      {R"(Registry.DoesKeyExist(3, "Software\\Lvx"))", "false", 0},
      {R"(Registry.GetAccess(2, "Software\\Lvx"))", "true", 0},
      {R"(Registry.GetAccess(2, "\\Software\\Lvx\\", 0x20019))", "true", 0},
      {R"(Registry.GetAccess(2, "Software\\None"))", "false", 0},
      {R"(#Registry.GetKeyNames(2, "Software\\Lvx"))", "1", 0},
      {R"(Registry.GetKeyNames(2, "Software\\Lvx")[1])", "A", 0},
      {R"(Registry.GetKeyNames(2, "Software\\Lvx\\A\\B"))", "nil", 0},
      {R"(Registry.GetKeyNames(2, "Software\\None"))", "nil", 1603},
      {R"(Registry.GetValueNames(2, "Software\\Lvx"))", "nil", 0},
      {R"(Registry.GetValueNames(2, "Software\\None"))", "nil", 1603},
      // Values of every type, written and read back as text.
      {R"(Registry.SetValue(2, "Software\\Lvx", "Text", "hello"))", "nil", 0},
      {R"(Registry.GetValue(2, "Software\\Lvx", "text"))", "hello", 0},
      {R"(Registry.GetValueType(2, "Software\\Lvx", "Text"))", "1", 0},
      {R"(Registry.SetValue(2, "Software\\Lvx", "Exp", "%LVX_REG_TEST%\\x", 2))", "nil", 0},
      {R"(Registry.GetValue(2, "Software\\Lvx", "Exp"))", "here\\x", 0},
      {R"(Registry.GetValue(2, "Software\\Lvx", "Exp", false))", "%LVX_REG_TEST%\\x", 0},
      {R"(Registry.SetValue(2, "Software\\Lvx", "Plain", "%LVX_REG_TEST%", 1))", "nil", 0},
      {R"(Registry.GetValue(2, "Software\\Lvx", "Plain", true))", "%LVX_REG_TEST%", 0},
      {R"(Registry.SetValue(2, "Software\\Lvx", "Bin", "0A FF 10", 3))", "nil", 0},
      {R"(Registry.GetValue(2, "Software\\Lvx", "Bin"))", "0A FF 10", 0},
      {R"(Registry.SetValue(2, "Software\\Lvx", "Bin2", "0A FF ", 3))", "nil", 0},
      {R"(Registry.GetValue(2, "Software\\Lvx", "Bin2"))", "0A FF 00", 0},
      {R"(Registry.SetValue(2, "Software\\Lvx", "Bin3", "1 2  1FF", 3))", "nil", 0},
      {R"(Registry.GetValue(2, "Software\\Lvx", "Bin3"))", "01 02 00 FF", 0},
      {R"(Registry.SetValue(2, "Software\\Lvx", "Bin4", "", 3))", "nil", 0},
      {R"(Registry.GetValue(2, "Software\\Lvx", "Bin4"))", "", 0},
      {R"(Registry.GetValueType(2, "Software\\Lvx", "Bin4"))", "3", 0},
      {R"(Registry.SetValue(2, "Software\\Lvx", "Num", "4294967295", 4))", "nil", 0},
      {R"(Registry.GetValue(2, "Software\\Lvx", "Num"))", "4294967295", 0},
      {R"(Registry.SetValue(2, "Software\\Lvx", "NaN", "abc", 4))", "nil", 0},
      {R"(Registry.GetValue(2, "Software\\Lvx", "NaN"))", "0", 0},
      {R"(Registry.SetValue(2, "Software\\Lvx", "Multi", "a|b|c", 7))", "nil", 0},
      {R"(Registry.GetValue(2, "Software\\Lvx", "Multi"))", "a|b|c", 0},
      {R"(Registry.GetValueType(2, "Software\\Lvx", "Multi"))", "7", 0},
      // Values that once stood for "missing" read back as stored.
      {R"(Registry.SetValue(2, "Software\\Lvx", "Nines", "99999999", 4))", "nil", 0},
      {R"(Registry.GetValue(2, "Software\\Lvx", "Nines"))", "99999999", 0},
      {R"(Registry.SetValue(2, "Software\\Lvx", "Mark", "***!!!***@@", 1))", "nil", 0},
      {R"(Registry.GetValue(2, "Software\\Lvx", "Mark"))", "***!!!***@@", 0},
      // Failures.
      {R"(Registry.SetValue(2, "Software\\Lvx", "Bad", "1", 5))", "nil", 1608},
      {R"(Registry.GetValueType(2, "Software\\Lvx", "Bad"))", "0", 0},
      {R"(Registry.GetValue(2, "Software\\Lvx", "Bad"))", "", 1605},
      {R"(Registry.GetValue(2, "Software\\None", "x"))", "", 1605},
      {R"(Registry.GetValueType(2, "Software\\None", "x"))", "-1", 1607},
      {R"(Registry.DeleteKey(2, ""))", "nil", 1601},
      {R"(Registry.DeleteKey(2, "Software\\None"))", "nil", 1601},
      {R"(Registry.DeleteValue(2, "Software\\Lvx", "None"))", "nil", 1602},
      // The default value: written with "", listed as "(Default)".
      {R"(Registry.SetValue(2, "Software\\Lvx\\A", "", "default"))", "nil", 0},
      {R"(Registry.SetValue(2, "Software\\Lvx\\A", "NoName", "named"))", "nil", 0},
      {R"(Registry.GetValueNames(2, "Software\\Lvx\\A")[1])", "(Default)", 0},
      {R"(Registry.GetValueNames(2, "Software\\Lvx\\A")[2])", "NoName", 0},
      {R"(Registry.DeleteValue(2, "Software\\Lvx\\A", "NoName"))", "nil", 0},
      {R"(Registry.GetValue(2, "Software\\Lvx\\A", ""))", "default", 0},
      {R"(Registry.DeleteValue(2, "Software\\Lvx\\A", ""))", "nil", 0},
      {R"(Registry.GetValue(2, "Software\\Lvx\\A", ""))", "", 1605},
      {R"(Registry.DoesKeyExist(2, "Software\\Lvx\\A\\B"))", "true", 0},
      // A whole tree goes.
      {R"(Registry.DeleteKey(2, "Software\\Lvx"))", "nil", 0},
      {R"(Registry.DoesKeyExist(2, "Software\\Lvx\\A\\B"))", "false", 0},
      {R"(Registry.DoesKeyExist(2, "Software"))", "true", 0},
      // The root is read without a type check: a text reads as 0, the classes root.
      {R"(Registry.CreateKey("x", ".lvxtest"))", "nil", 0},
      {R"(Registry.DoesKeyExist(0, ".lvxtest"))", "true", 0},
  };
  // A missing value is reported differently by each reader: GetValue gives empty text with 1605,
  // while GetValueType gives 0 without an error if the key exists, and -1 with 1607 if the key is
  // missing too.
  lvx::test::RunScriptCases(lua, cases);
}

TEST_F(RegistryLibrary, StoredBytesAndWrongCalls) {
  // The bytes in the store are those of the type's table, not only a round trip.
  auto r = lua.Eval(R"(Registry.SetValue(2, "K", "B", "0A FF 10 ", 3)
                       Registry.SetValue(2, "K", "D", "258", 4)
                       Registry.SetValue(2, "K", "M", "ab|c", 7)
                       Registry.SetValue(2, "K", "S", "xy"))");
  ASSERT_TRUE(r.ok) << r.error;
  // Reading through the store itself skips the conversion back to text, which could hide a wrong
  // layout that the reader and writer agree on.
  auto& store = lvx::sys::RegistryStore::Default();
  auto bin = store.GetValue(2, "K", "B");
  // The assertion has to stop the test here, because the next lines dereference the result.
  ASSERT_TRUE(bin);
  EXPECT_EQ(bin->type, 3u);
  // The space after "10" starts one more, empty piece, which is stored as the fourth byte, 0x00.
  EXPECT_EQ(bin->data, (std::vector<std::uint8_t>{0x0A, 0xFF, 0x10, 0x00}));
  auto dw = store.GetValue(2, "K", "D");
  ASSERT_TRUE(dw);
  // 258 is 0x00000102, stored with its lowest byte first: 02 01 00 00.
  EXPECT_EQ(dw->data, (std::vector<std::uint8_t>{0x02, 0x01, 0x00, 0x00}));
  auto multi = store.GetValue(2, "K", "M");
  ASSERT_TRUE(multi);
  // The bar becomes the zero that ends "ab"; "c" gets its own zero, and one more closes the list.
  EXPECT_EQ(multi->data, (std::vector<std::uint8_t>{'a', 'b', 0, 'c', 0, 0}));
  auto sz = store.GetValue(2, "K", "S");
  ASSERT_TRUE(sz);
  // The call gave no type, and the text is stored as a plain string with its ending zero included.
  EXPECT_EQ(sz->data, (std::vector<std::uint8_t>{'x', 'y', 0}));

  // A missing required argument and a nil expand switch are wrong calls.
  for (const char* call : {R"(Registry.GetValue(2, "K"))", R"(Registry.GetValue(2, "K", "S", nil))",
                           R"(Registry.SetValue(2, "K", "S"))", R"(Registry.CreateKey(2))"}) {
    auto bad = lua.Eval(call);
    // These calls must raise a script error, not merely set the last error code. Leaving out the
    // expand switch is allowed, as the three-argument reads in the other test show, but an
    // explicit nil is not.
    EXPECT_FALSE(bad.ok) << call;
  }
}

// Two processes writing the same store at once lose nothing.
TEST_F(RegistryLibrary, TwoProcessesWriteAtOnce) {
  // The shared parent key is made before the fork, so both writers start from the same existing
  // key.
  CKTRegistry().CreateKey(2, "Software\\Both");
  constexpr int kPerWriter = 150;
  pid_t pids[2];
  for (int w = 0; w < 2; ++w) {
    pids[w] = ::fork();
    ASSERT_GE(pids[w], 0);
    // The child must leave through _exit: returning would let it carry on with the parent's test
    // run, and a normal exit would run the cleanup handlers it inherited.
    if (pids[w] == 0) {
      // A fresh connection of its own, as another runtime would have.
      lvx::sys::RegistryStore store(lvx::sys::GetDefaultRegistryPath());
      bool ok = true;
      for (int i = 0; i < kPerWriter; ++i) {
        // The writer's number keeps the names distinct, "w0_0" to "w1_149", so a lost write shows
        // up as a lower count.
        std::string name = "w" + std::to_string(w) + "_" + std::to_string(i);
        // The call stands before "&& ok" so that it still runs after an earlier failure; the other
        // way round, the first failure would skip the remaining writes.
        ok = store.SetValue(2, "Software\\Both", name, lvx::sys::MakeDwordValue(static_cast<std::uint32_t>(i))) && ok;
        ok = store.CreateKey(2, "Software\\Both\\" + name) && ok;
      }
      ::_exit(ok ? 0 : 1);
    }
  }
  // Both writers must have finished before the counts are read.
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The exit code only has meaning after a normal exit, so that is tested first; zero means
    // every write reported success.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto r = lua.Eval(R"(return #Registry.GetValueNames(2, "Software\\Both"), #Registry.GetKeyNames(2, "Software\\Both"),
                              Registry.GetValue(2, "Software\\Both", "w1_149"), Registry.GetValue(2, "Software\\Both", "W0_7"))");
  ASSERT_TRUE(r.ok) << r.error;
  // Each pass adds one value and one subkey of the same name, so both lists reach 2 * 150 = 300.
  EXPECT_EQ(r[0], std::to_string(2 * kPerWriter));
  EXPECT_EQ(r[1], std::to_string(2 * kPerWriter));
  EXPECT_EQ(r[2], "149");
  // "W0_7" finds the value written as "w0_7", since value names ignore case, and the number stored
  // is the loop index.
  EXPECT_EQ(r[3], "7");
}

}  // namespace
