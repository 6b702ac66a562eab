#pragma once
// The framework archive format that project data files are written in: serialisable objects
// created by their stored class name, and an archive that loads or stores them over a memory
// file. The framework's own names are kept (global namespace) because the stored format is
// defined in them; everything else of the layer lives in lvx::serial.
//
// Loading never trusts the stream: every length and count is checked against the bytes left,
// object nesting is bounded, and any fault ends the read with a CArchiveException whose message
// says what was wrong. An archive that has thrown is dead: further use throws again.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CArchive;
class CObject;

class CArchiveException : public std::runtime_error {
 public:
  enum Cause {
    none,
    genericException,
    readOnly,   // storing through a loading archive
    endOfFile,  // the stream ends inside an item
    writeOnly,  // loading through a storing archive
    badIndex,   // a class or object reference that points nowhere
    badClass,   // an unknown class or one of the wrong kind
    badSchema,
    badCount,  // a count or length larger than the stream can hold
    badData,   // an item that cannot be what the stream says it is
  };

  CArchiveException(Cause cause, const std::string& message) : std::runtime_error(message), m_cause(cause) {}

  Cause m_cause;
};

// The description of a serialisable class: its stored name, schema and factory.
struct CRuntimeClass {
  const char* m_lpszClassName;
  unsigned m_wSchema;
  CObject* (*m_pfnCreateObject)();
  const CRuntimeClass* m_pBaseClass;

  std::unique_ptr<CObject> CreateObject() const;
  bool IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

  // The registry of classes an archive may create by name. Registering the same class again
  // is harmless; registering a different class under a taken name throws std::logic_error.
  static void Register(const CRuntimeClass* pClass);
  static const CRuntimeClass* FromName(std::string_view name);
};

// Schema bit meaning "any stored schema number is accepted".
inline constexpr unsigned VERSIONABLE_SCHEMA = 0x80000000u;

class CObject {
 public:
  static const CRuntimeClass classCObject;
  static const CRuntimeClass* GetThisClass() { return &classCObject; }

  CObject() = default;
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
  virtual ~CObject() = default;

  virtual const CRuntimeClass* GetRuntimeClass() const;
  virtual void Serialize(CArchive& ar);

  bool IsKindOf(const CRuntimeClass* pClass) const;
  bool IsSerializable() const;
};

// Declares the class description and dynamic creation inside a class body.
#define DECLARE_SERIAL(class_name)                             \
 public:                                                       \
  static const CRuntimeClass class##class_name;                \
  [[maybe_unused]] static const CRuntimeClass* GetThisClass(); \
  const CRuntimeClass* GetRuntimeClass() const override;       \
  static CObject* CreateObject();

// Defines them in the class's source file. The class is usable by archives once registered
// with CRuntimeClass::Register.
#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                            \
  CObject* class_name::CreateObject() { return new class_name; }                                          \
  const CRuntimeClass class_name::class##class_name = {#class_name, (wSchema), &class_name::CreateObject, \
                                                       &base_class_name::class##base_class_name};         \
  const CRuntimeClass* class_name::GetThisClass() { return &class_name::class##class_name; }              \
  const CRuntimeClass* class_name::GetRuntimeClass() const { return &class_name::class##class_name; }

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// A time stamp: seconds since 1970-01-01 UTC.
class CTime {
 public:
  CTime() = default;
  explicit CTime(std::int64_t time) : m_time(time) {}
  std::int64_t GetTime() const { return m_time; }
  friend bool operator==(const CTime&, const CTime&) = default;

 private:
  std::int64_t m_time = 0;
};

// A growable block of bytes with a position; the archive reads and writes through it.
class CMemFile {
 public:
  CMemFile() = default;
  explicit CMemFile(std::vector<std::uint8_t> bytes) : m_data(std::move(bytes)) {}

  void Attach(std::vector<std::uint8_t> bytes);
  std::vector<std::uint8_t> Detach();

  // Copies up to count bytes from the position on; answers how many were copied.
  std::size_t Read(void* buffer, std::size_t count);
  void Write(const void* buffer, std::size_t count);

  std::size_t GetLength() const { return m_data.size(); }
  std::size_t GetPosition() const { return m_position; }
  void SeekToBegin() { m_position = 0; }
  const std::vector<std::uint8_t>& GetData() const { return m_data; }

 private:
  std::vector<std::uint8_t> m_data;
  std::size_t m_position = 0;
};

class CArchive {
 public:
  enum Mode { store = 0, load = 1 };

  // Code pages the ANSI strings of an archive may be written in.
  static constexpr int kCodePageWindows1252 = 1252;
  static constexpr int kCodePageUtf8 = 65001;

  // Tags of the class-tagged object form.
  static constexpr std::uint16_t wNullTag = 0;
  static constexpr std::uint16_t wNewClassTag = 0xFFFF;
  static constexpr std::uint16_t wClassTag = 0x8000;
  static constexpr std::uint16_t wBigObjectTag = 0x7FFF;
  static constexpr std::uint32_t dwBigClassTag = 0x80000000u;
  static constexpr std::uint32_t nMaxMapCount = 0x3FFFFFFEu;
  // Objects inside objects deeper than this end the read (a hostile stream would otherwise
  // exhaust the stack).
  static constexpr int kMaxObjectDepth = 200;
  static constexpr std::size_t kMaxClassNameLength = 255;

  CArchive(CMemFile* pFile, Mode mode);
  CArchive(CMemFile* pFile, Mode mode, int codePage);
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  bool IsLoading() const { return m_mode == load; }
  bool IsStoring() const { return m_mode == store; }
  CMemFile* GetFile() const { return m_pFile; }
  // Bytes not yet read (loading).
  std::size_t GetBytesLeft() const;
  // Nothing is buffered; kept for the framework's shape of every read and write.
  void Close() {}

  // The code page of the ANSI strings; an archive starts with the project code page
  // (lvx::base::GetProjectCodePage, Windows-1252 unless set).
  int GetCodePage() const { return m_codePage; }
  void SetCodePage(int codePage) { m_codePage = codePage; }

  void Read(void* buffer, std::size_t count);
  void Write(const void* buffer, std::size_t count);

  CArchive& operator<<(std::int32_t value);
  CArchive& operator<<(std::uint32_t value);
  CArchive& operator<<(std::uint16_t value);
  CArchive& operator<<(std::uint8_t value);
  CArchive& operator<<(bool value);
  CArchive& operator<<(const std::string& value) {
    WriteString(value);
    return *this;
  }
  CArchive& operator<<(const char* value) {
    WriteString(value);
    return *this;
  }
  CArchive& operator<<(const CTime& value);

  CArchive& operator>>(std::int32_t& value);
  CArchive& operator>>(std::uint32_t& value);
  CArchive& operator>>(std::uint16_t& value);
  CArchive& operator>>(std::uint8_t& value);
  CArchive& operator>>(bool& value);
  CArchive& operator>>(std::string& value) {
    value = ReadString();
    return *this;
  }
  CArchive& operator>>(CTime& value);

  // Loads into value or stores value, by the archive's mode: one Serialize serves both.
  template <class T>
  void Io(T& value) {
    if (IsStoring())
      *this << static_cast<const T&>(value);
    else
      *this >> value;
  }

  // Text as UTF-8. Loading converts ANSI text from the code page and UTF-16 text from UTF-16;
  // storing writes text the code page can represent as ANSI, other text as UTF-16.
  std::string ReadString();
  void WriteString(std::string_view text);

  // Element counts of lists. ReadCount refuses a count larger than the bytes left, since every
  // element takes at least one byte. A count is a claim, not a size: never reserve from it (an
  // element in memory is many times its smallest stored form); grow as elements are read.
  std::uint32_t ReadCount();
  void WriteCount(std::uint32_t count);

  // Loading: what the list elements read so far cost in memory. The total is bounded by
  // kMemoryBudgetBase plus kMemoryFactor times the stream: a list of tiny stored elements (an
  // empty string is one byte, a string object 32) ends the read with badCount instead of growing
  // to many times the stream.
  static constexpr std::size_t kMemoryFactor = 2;
  static constexpr std::size_t kMemoryBudgetBase = std::size_t{16} << 20;
  void ChargeMemory(std::size_t bytes);

  // Reads a class-tagged object and hands over its ownership: null for the null tag. The object
  // must be of pClassRefRequested or derived from it (any class when null). A back-reference to
  // an object read before is refused, since that object already has its owner.
  std::unique_ptr<CObject> ReadObject(const CRuntimeClass* pClassRefRequested);
  template <class T>
  std::unique_ptr<T> ReadObjectOf() {
    std::unique_ptr<CObject> ob = ReadObject(T::GetThisClass());
    // A T without its own class record inherits its base's; the stored class must still be a T.
    if (ob && !dynamic_cast<T*>(ob.get()))
      Fail(CArchiveException::badClass, std::string("class ") + ob->GetRuntimeClass()->m_lpszClassName +
                                            " found where another was expected");
    return std::unique_ptr<T>(static_cast<T*>(ob.release()));
  }
  // Writes pOb class-tagged (the null tag for null); an object written before is written as a
  // back-reference.
  void WriteObject(const CObject* pOb);

  // Reads a class tag alone (after which the class's fields follow) or writes one.
  const CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested);
  void WriteClass(const CRuntimeClass* pClassRef);

  // Raises a CArchiveException and marks the archive dead.
  [[noreturn]] void Fail(CArchiveException::Cause cause, const std::string& message);

 private:
  void CheckAlive() const;
  void CheckMode(Mode needed);
  std::size_t ReadStringLength(bool* wide);
  void WriteStringLength(std::size_t length, bool wide);
  void CheckMapCount();

  struct LoadEntry {
    const CRuntimeClass* pClass = nullptr;  // set for a class entry
    const CObject* pObject = nullptr;       // set for an object entry
  };

  CMemFile* m_pFile;
  Mode m_mode;
  int m_codePage;
  bool m_dead = false;
  int m_depth = 0;
  std::size_t m_memoryCharged = 0;
  std::uint32_t m_nMapCount = 1;  // index 0 is the null tag
  std::vector<LoadEntry> m_loadArray;
  std::unordered_map<const void*, std::uint32_t> m_storeMap;
};

namespace lvx::serial {

// A string list: a count, then each string.
void SerializeStringList(CArchive& ar, std::vector<std::string>& list);

// A list of owned objects stored class-tagged, each of class T or derived from it. Loading
// replaces the list; null elements read are dropped.
template <class T>
void SerializeObList(CArchive& ar, std::vector<std::unique_ptr<T>>& list) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<std::uint32_t>(list.size()));
    for (const auto& item : list) ar.WriteObject(item.get());
    return;
  }
  list.clear();
  const std::uint32_t count = ar.ReadCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    std::unique_ptr<T> item = ar.ReadObjectOf<T>();
    if (item) list.push_back(std::move(item));
  }
}

}  // namespace lvx::serial
