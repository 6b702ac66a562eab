#include "platform/serial/archive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/AllocationProbe.h"
#include "tests/support/ByteBuilder.h"

using lvx::test::ByteBuilder;

namespace {

// Small serialisable classes of the test: an item with one int, an item of another class and a
// node that owns a list of children (to nest objects).
class CTestItem : public CObject {
  DECLARE_SERIAL(CTestItem)
 public:
  int m_value = 0;
  void Serialize(CArchive& ar) override { ar.Io(m_value); }
};
IMPLEMENT_SERIAL(CTestItem, CObject, VERSIONABLE_SCHEMA | 1)

class CTestOther : public CObject {
  DECLARE_SERIAL(CTestOther)
 public:
  void Serialize(CArchive&) override {}
};
IMPLEMENT_SERIAL(CTestOther, CObject, VERSIONABLE_SCHEMA | 1)

class CTestNode : public CObject {
  DECLARE_SERIAL(CTestNode)
 public:
  std::vector<std::unique_ptr<CObject>> m_children;
  void Serialize(CArchive& ar) override { lvx::serial::SerializeObList(ar, m_children); }
};
IMPLEMENT_SERIAL(CTestNode, CObject, VERSIONABLE_SCHEMA | 1)

// A base for other classes without a class record of its own: it inherits CObject's.
class CTestPlainBase : public CObject {};

class ArchiveTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    CRuntimeClass::Register(RUNTIME_CLASS(CTestItem));
    CRuntimeClass::Register(RUNTIME_CLASS(CTestOther));
    CRuntimeClass::Register(RUNTIME_CLASS(CTestNode));
  }

  template <class Fn>
  static std::vector<std::uint8_t> Store(Fn fn) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    fn(ar);
    return file.Detach();
  }

  template <class Fn>
  static void Load(const std::vector<std::uint8_t>& bytes, Fn fn) {
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    fn(ar);
    EXPECT_EQ(ar.GetBytesLeft(), 0u) << "bytes left after the read";
  }

  // The error message of a load that must fail.
  template <class Fn>
  static std::string LoadError(const std::vector<std::uint8_t>& bytes, Fn fn) {
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    try {
      fn(ar);
    } catch (const CArchiveException& e) {
      return e.what();
    }
    ADD_FAILURE() << "load did not fail";
    return {};
  }
};

TEST_F(ArchiveTest, NumbersAndTimeStampsAreLittleEndian) {
  const auto bytes = Store([](CArchive& ar) {
    ar << std::int32_t{-2} << std::uint32_t{0x11223344} << std::uint16_t{0xABCD} << std::uint8_t{0x7F} << true
       << false << CTime(0x0102030405LL);
  });
  const auto expected = ByteBuilder()
                            .U32(0xFFFFFFFE)
                            .U32(0x11223344)
                            .U16(0xABCD)
                            .U8(0x7F)
                            .U8(1)
                            .U8(0)
                            .U32(0x8000000A)
                            .U64(0x0102030405ULL)
                            .Bytes();
  EXPECT_EQ(bytes, expected);

  // Loading also takes the old 4-byte time form and any non-zero byte as true.
  auto input = expected;
  input[11] = 0x05;
  input.insert(input.end(), {0x78, 0x56, 0x34, 0x12});
  Load(input, [](CArchive& ar) {
    std::int32_t i;
    std::uint32_t u;
    std::uint16_t w;
    std::uint8_t b;
    bool t, f;
    CTime stamp, old;
    ar >> i >> u >> w >> b >> t >> f >> stamp >> old;
    EXPECT_EQ(i, -2);
    EXPECT_EQ(u, 0x11223344u);
    EXPECT_EQ(w, 0xABCD);
    EXPECT_EQ(b, 0x7F);
    EXPECT_TRUE(t);
    EXPECT_FALSE(f);
    EXPECT_EQ(stamp.GetTime(), 0x0102030405LL);
    EXPECT_EQ(old.GetTime(), 0x12345678LL);
  });
}

TEST_F(ArchiveTest, StringLengthPrefixForms) {
  struct Case {
    std::size_t length;
    std::vector<std::uint8_t> prefix;
  };
  const std::vector<Case> cases = {
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {0xFFFD, {0xFF, 0xFD, 0xFF}},
      // 0xFFFE after 0xFF marks UTF-16 text, so that length takes the 4-byte form.
      {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string text(c.length, 'a');
    const auto bytes = Store([&](CArchive& ar) { ar << text; });
    auto expected = ByteBuilder().Raw(c.prefix).Raw(std::string(c.length, 'a')).Bytes();
    ASSERT_EQ(bytes.size(), expected.size());
    EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin()));
    Load(expected, [&](CArchive& ar) { EXPECT_EQ(ar.ReadString(), text); });
  }
}

TEST_F(ArchiveTest, AnsiTextIsConvertedFromTheCodePage) {
  // "Café €" in Windows-1252.
  const auto stored = ByteBuilder().U8(6).Raw({'C', 'a', 'f', 0xE9, ' ', 0x80}).Bytes();
  Load(stored, [](CArchive& ar) { EXPECT_EQ(ar.ReadString(), "Caf\xC3\xA9 \xE2\x82\xAC"); });
  // Text the code page can hold is stored as ANSI again.
  EXPECT_EQ(Store([](CArchive& ar) { ar << std::string("Caf\xC3\xA9 \xE2\x82\xAC"); }), stored);

  // Another code page set on the archive.
  CMemFile file(ByteBuilder().U8(2).Raw({0xC3, 0xA9}).Bytes());
  CArchive ar(&file, CArchive::load, CArchive::kCodePageUtf8);
  EXPECT_EQ(ar.ReadString(), "\xC3\xA9");
}

TEST_F(ArchiveTest, Utf16Strings) {
  // Short form: FF FEFF, then a one-byte unit count.
  const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC";  // two CJK characters
  const auto shortForm = ByteBuilder().U8(0xFF).U16(0xFFFE).U8(2).U16(0x65E5).U16(0x672C).Bytes();
  EXPECT_EQ(Store([&](CArchive& ar) { ar << japanese; }), shortForm);
  Load(shortForm, [&](CArchive& ar) { EXPECT_EQ(ar.ReadString(), japanese); });

  // A second prefix in its 2-byte form, and a surrogate pair.
  ByteBuilder longForm;
  longForm.U8(0xFF).U16(0xFFFE).U8(0xFF).U16(300);
  for (int i = 0; i < 297; ++i) longForm.U16(0x0411);  // Cyrillic letter
  longForm.U16(0xD83D).U16(0xDE00);                    // U+1F600
  longForm.U16('x');
  std::string expected;
  for (int i = 0; i < 297; ++i) expected += "\xD0\x91";
  expected += "\xF0\x9F\x98\x80x";
  Load(longForm.Bytes(), [&](CArchive& ar) { EXPECT_EQ(ar.ReadString(), expected); });
  EXPECT_EQ(Store([&](CArchive& ar) { ar << expected; }), longForm.Bytes());
}

TEST_F(ArchiveTest, ListCountsAndStringLists) {
  std::vector<std::string> list = {"one", "two"};
  EXPECT_EQ(Store([&](CArchive& ar) { lvx::serial::SerializeStringList(ar, list); }),
            ByteBuilder().U16(2).Str("one").Str("two").Bytes());

  EXPECT_EQ(Store([](CArchive& ar) { ar.WriteCount(0xFFFE); }), ByteBuilder().U16(0xFFFE).Bytes());
  EXPECT_EQ(Store([](CArchive& ar) { ar.WriteCount(0xFFFF); }),
            ByteBuilder().U16(0xFFFF).U32(0xFFFF).Bytes());

  // The long count form on loading: 0x10000 empty strings.
  ByteBuilder big;
  big.U16(0xFFFF).U32(0x10000);
  for (int i = 0; i < 0x10000; ++i) big.U8(0);
  Load(big.Bytes(), [](CArchive& ar) {
    std::vector<std::string> read;
    lvx::serial::SerializeStringList(ar, read);
    EXPECT_EQ(read.size(), 0x10000u);
  });
}

// A count is only a claim: memory follows the elements actually read, and a list of tiny stored
// elements cannot grow to many times the stream.
TEST_F(ArchiveTest, StringListMemoryFollowsTheDataNotTheCount) {
  // The count claims every byte left; the data holds one long string and ends.
  const std::uint32_t size = 1u << 20;
  ByteBuilder lying;
  lying.U16(0xFFFF).U32(size - 6).U8(0xFF).U16(0xFFFF).U32(size - 13).Raw(std::vector<std::uint8_t>(size - 13, 'a'));
  ASSERT_EQ(lying.Size(), size);
  std::vector<std::string> read;
  auto readList = [&](CArchive& ar) { lvx::serial::SerializeStringList(ar, read); };
  lvx::test::AllocationProbe probe;
  probe.Start();
  EXPECT_NE(LoadError(lying.Bytes(), readList).find("unexpected end"), std::string::npos);
  probe.Stop();
  if (lvx::test::AllocationProbe::Available()) {
    EXPECT_LT(probe.LargestBlock(), 2u * size);  // the string itself, not 32 bytes per claimed element
  }

  // Empty strings are one stored byte each: a list of them stops at the memory budget.
  const std::uint32_t count = 1u << 20;
  ByteBuilder empties;
  empties.U16(0xFFFF).U32(count).Raw(std::vector<std::uint8_t>(count, 0));
  read.clear();
  EXPECT_NE(LoadError(empties.Bytes(), readList).find("need more memory"), std::string::npos);
  EXPECT_LE(read.size() * sizeof(std::string), CArchive::kMemoryBudgetBase + CArchive::kMemoryFactor * empties.Size());
  EXPECT_GT(read.size(), 1000u);  // a real list of empty names still reads
}

TEST_F(ArchiveTest, RepeatedClassIsStoredOnce) {
  std::vector<std::unique_ptr<CTestItem>> items;
  for (int v : {7, 8, 9}) {
    items.push_back(std::make_unique<CTestItem>());
    items.back()->m_value = v;
  }
  // Class index 1, objects 2, 3 and 4.
  const auto expected = ByteBuilder()
                            .U16(3)
                            .U16(0xFFFF)
                            .U16(0x0001)
                            .U16(9)
                            .Raw(std::string("CTestItem"))
                            .I32(7)
                            .U16(0x8001)
                            .I32(8)
                            .U16(0x8001)
                            .I32(9)
                            .Bytes();
  EXPECT_EQ(Store([&](CArchive& ar) { lvx::serial::SerializeObList(ar, items); }), expected);

  Load(expected, [](CArchive& ar) {
    std::vector<std::unique_ptr<CTestItem>> read;
    lvx::serial::SerializeObList(ar, read);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[2]->m_value, 9);
  });
}

TEST_F(ArchiveTest, StoringTheSameObjectTwiceWritesABackReference) {
  CTestItem item;
  CTestOther other;
  const auto bytes = Store([&](CArchive& ar) {
    ar.WriteObject(&item);
    ar.WriteObject(&other);
    ar.WriteObject(&item);
    ar.WriteObject(nullptr);
  });
  EXPECT_EQ(bytes, ByteBuilder()
                       .U16(0xFFFF)
                       .U16(1)
                       .U16(9)
                       .Raw(std::string("CTestItem"))
                       .I32(0)
                       .U16(0xFFFF)
                       .U16(1)
                       .U16(10)
                       .Raw(std::string("CTestOther"))
                       .U16(2)  // the first object, index 2
                       .U16(0)
                       .Bytes());
  // An owned read refuses the back-reference: the object already has its owner.
  const std::string error = LoadError(bytes, [](CArchive& ar) {
    auto first = ar.ReadObject(nullptr);
    auto second = ar.ReadObject(nullptr);
    auto third = ar.ReadObject(nullptr);
  });
  EXPECT_NE(error.find("object reference 2"), std::string::npos) << error;
}

TEST_F(ArchiveTest, LargeIndexFormPastTheShortTagRange) {
  // 0x7FFE items fill indexes 1 (class) to 0x7FFF; the next class and objects get long tags.
  const int itemCount = 0x7FFE;
  std::vector<std::unique_ptr<CObject>> list;
  for (int i = 0; i < itemCount; ++i) list.push_back(std::make_unique<CTestItem>());
  list.push_back(std::make_unique<CTestOther>());  // class 0x8000, object 0x8001
  list.push_back(std::make_unique<CTestOther>());  // object 0x8002
  const auto bytes = Store([&](CArchive& ar) {
    lvx::serial::SerializeObList(ar, list);
    ar.WriteObject(list.back().get());  // back-reference to object 0x8002
  });

  ByteBuilder expected;
  expected.U16(itemCount + 2);
  expected.U16(0xFFFF).U16(1).U16(9).Raw(std::string("CTestItem")).I32(0);
  for (int i = 1; i < itemCount; ++i) expected.U16(0x8001).I32(0);
  expected.U16(0xFFFF).U16(1).U16(10).Raw(std::string("CTestOther"));
  expected.U16(0x7FFF).U32(0x80008000u);  // class reference in the long form
  expected.U16(0x7FFF).U32(0x8002);       // object reference in the long form
  ASSERT_EQ(bytes, expected.Bytes());

  // Loading reads the long class reference (and refuses the long back-reference as an owned
  // object, naming its index).
  const std::string error = LoadError(bytes, [&](CArchive& ar) {
    std::vector<std::unique_ptr<CObject>> read;
    lvx::serial::SerializeObList(ar, read);
    ASSERT_EQ(read.size(), static_cast<std::size_t>(itemCount + 2));
    EXPECT_TRUE(read.back()->IsKindOf(RUNTIME_CLASS(CTestOther)));
    ar.ReadObject(nullptr);
  });
  EXPECT_NE(error.find("object reference 32770"), std::string::npos) << error;
}

TEST_F(ArchiveTest, DamagedStreamsEndWithAClearError) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"empty class name", ByteBuilder().U16(0xFFFF).U16(1).U16(0).Bytes(), "bad class name length 0"},
      {"unknown class name", ByteBuilder().U16(0xFFFF).U16(1).U16(7).Raw(std::string("CNoSuch")).Bytes(),
       "unknown class in archive: CNoSuch"},
      {"class reference to nothing", ByteBuilder().U16(0x8005).Bytes(), "bad class reference 5"},
      {"class reference to an object",
       ByteBuilder().U16(0xFFFF).U16(1).U16(9).Raw(std::string("CTestItem")).I32(0).U16(0x8002).Bytes(),
       "bad class reference 2"},
      {"class of the wrong kind",
       ByteBuilder().U16(0xFFFF).U16(1).U16(10).Raw(std::string("CTestOther")).Bytes(),
       "class CTestOther found where CTestItem is required"},
      {"class of the wrong kind for a plain base",
       ByteBuilder().U16(0xFFFF).U16(1).U16(10).Raw(std::string("CTestOther")).Bytes(),
       "class CTestOther found where another was expected"},
      {"count beyond the stream", ByteBuilder().U16(0xFFFF).U32(0xFFFFFFF0u).U16(0).Bytes(),
       "element count 4294967280"},
      {"string beyond the stream", ByteBuilder().U16(1).U8(0xFF).U16(0xFF00).Raw(std::string("abc")).Bytes(),
       "string of 65280 bytes"},
      {"UTF-16 string beyond the stream",
       ByteBuilder().U16(1).U8(0xFF).U16(0xFFFE).U8(0xFF).U16(0xFFFF).U32(0x7FFFFFFF).Bytes(),
       "string of 4294967294 bytes"},
      {"truncated field",
       ByteBuilder().U16(0xFFFF).U16(1).U16(9).Raw(std::string("CTestItem")).U16(7).Bytes(),
       "unexpected end of archive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string error = LoadError(c.bytes, [&](CArchive& ar) {
      if (std::string(c.name).find("string") != std::string::npos) {
        std::vector<std::string> list;
        lvx::serial::SerializeStringList(ar, list);
      } else if (std::string(c.name).find("count") != std::string::npos) {
        std::vector<std::unique_ptr<CTestItem>> list;
        lvx::serial::SerializeObList(ar, list);
      } else if (std::string(c.name).find("plain") != std::string::npos) {
        ar.ReadObjectOf<CTestPlainBase>();
      } else {
        ar.ReadObjectOf<CTestItem>();
        ar.ReadObjectOf<CTestItem>();
      }
    });
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST_F(ArchiveTest, TruncationAtEveryLengthFailsCleanly) {
  auto node = std::make_unique<CTestNode>();
  for (int i = 0; i < 3; ++i) node->m_children.push_back(std::make_unique<CTestItem>());
  node->m_children.push_back(std::make_unique<CTestNode>());
  const auto bytes = Store([&](CArchive& ar) {
    ar << std::string(300, 'x') << std::string("\xE6\x97\xA5") << CTime(5);
    ar.WriteObject(node.get());
  });
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
    CMemFile file(cut);
    CArchive ar(&file, CArchive::load);
    auto read = [&] {
      std::string a, b;
      CTime t;
      ar >> a >> b >> t;
      ar.ReadObjectOf<CTestNode>();
    };
    EXPECT_THROW(read(), CArchiveException) << "cut at " << n;
  }
}

TEST_F(ArchiveTest, NestingIsBounded) {
  // Each level: a node whose list holds the next node.
  ByteBuilder deep;
  deep.U16(0xFFFF).U16(1).U16(9).Raw(std::string("CTestNode"));
  const int levels = 5000;
  for (int i = 1; i < levels; ++i) deep.U16(1).U16(0x8001);
  deep.U16(0);
  for (int i = 0; i < 3; ++i) deep.U8(0);
  const std::string error = LoadError(deep.Bytes(), [](CArchive& ar) { ar.ReadObjectOf<CTestNode>(); });
  EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;

  // Moderate nesting reads.
  ByteBuilder ok;
  ok.U16(0xFFFF).U16(1).U16(9).Raw(std::string("CTestNode"));
  for (int i = 1; i < 50; ++i) ok.U16(1).U16(0x8001);
  ok.U16(0);
  Load(ok.Bytes(), [](CArchive& ar) { EXPECT_NE(ar.ReadObjectOf<CTestNode>(), nullptr); });
}

TEST_F(ArchiveTest, WrongModeAndDeadArchive) {
  CMemFile file;
  CArchive storing(&file, CArchive::store);
  std::int32_t value = 0;
  EXPECT_THROW(storing >> value, CArchiveException);
  // After a failure the archive stays failed.
  EXPECT_THROW(storing << value, CArchiveException);

  CMemFile input(std::vector<std::uint8_t>{1, 2});
  CArchive loading(&input, CArchive::load);
  EXPECT_THROW(loading << value, CArchiveException);
}

TEST_F(ArchiveTest, RegistryFindsClassesByExactName) {
  EXPECT_EQ(CRuntimeClass::FromName("CTestItem"), RUNTIME_CLASS(CTestItem));
  EXPECT_EQ(CRuntimeClass::FromName("ctestitem"), nullptr);
  CRuntimeClass::Register(RUNTIME_CLASS(CTestItem));  // again: harmless
  static const CRuntimeClass impostor = {"CTestItem", 1, nullptr, &CObject::classCObject};
  EXPECT_THROW(CRuntimeClass::Register(&impostor), std::logic_error);
}

}  // namespace
