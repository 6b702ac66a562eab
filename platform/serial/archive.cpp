/*
 * Loads and stores objects, strings, counts and numbers in a little-endian byte format held in a
 * memory file. Numbers, strings and tags all pass through CArchive::Read or Write, which check the
 * mode and the dead flag before they touch the file. Objects are preceded by a class tag: loading
 * finds the class by name in a process-wide registry, so a class must be registered before a
 * stream naming it is read. Classes and objects draw their indices from one shared counter, and
 * loading must number them in exactly the order storing did, or later references point at the
 * wrong entry.
 */
#include "platform/serial/archive.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/base/text.h"

// ---------------------------------------------------------------------------------------------
// Class registry

namespace {

// The transparent comparator std::less<> lets FromName look up a string_view without building a
// std::string. The map holds bare pointers, so a registered description must live as long as
// lookups can happen.
struct ClassRegistry {
  std::mutex lock;
  std::map<std::string, const CRuntimeClass*, std::less<>> byName;
};

// A function-local static is built on first use, so registration also works from static
// initialisers of other source files, whatever their order.
ClassRegistry& Registry() {
  static ClassRegistry registry;
  return registry;
}

CObject* CreateNothing() { return nullptr; }

}  // namespace

// Root of every base chain: its null base pointer is what ends the walk in IsDerivedFrom. Schema
// 0xFFFF is the value IsSerializable treats as "not serialisable", and the factory yields null,
// which ReadObject reports as badClass.
const CRuntimeClass CObject::classCObject = {"CObject", 0xFFFF, &CreateNothing, nullptr};

std::unique_ptr<CObject> CRuntimeClass::CreateObject() const {
  return std::unique_ptr<CObject>(m_pfnCreateObject ? m_pfnCreateObject() : nullptr);
}

// A class counts as derived from itself, since the walk starts at this. Descriptions are compared
// by address, not by name.
bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == pBaseClass) return true;
  return false;
}

void CRuntimeClass::Register(const CRuntimeClass* pClass) {
  ClassRegistry& reg = Registry();
  std::lock_guard guard(reg.lock);
  // emplace leaves an existing entry alone, so the first registration stays in place even when the
  // conflict below throws.
  auto [it, inserted] = reg.byName.emplace(pClass->m_lpszClassName, pClass);
  if (!inserted && it->second != pClass)
    throw std::logic_error(std::string("class registered twice: ") + pClass->m_lpszClassName);
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view name) {
  ClassRegistry& reg = Registry();
  std::lock_guard guard(reg.lock);
  auto it = reg.byName.find(name);
  return it == reg.byName.end() ? nullptr : it->second;
}

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

bool CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

// ---------------------------------------------------------------------------------------------
// Memory file

void CMemFile::Attach(std::vector<std::uint8_t> bytes) {
  // The position must go back to 0 with the new bytes, because the old one may lie past their end.
  m_data = std::move(bytes);
  m_position = 0;
}

std::vector<std::uint8_t> CMemFile::Detach() {
  m_position = 0;
  return std::move(m_data);
}

// Copies what is there and reports a short count instead of failing: with 3 bytes left, a request
// for 8 returns 3. CArchive::Read checks the length beforehand and so can ignore the result.
std::size_t CMemFile::Read(void* buffer, std::size_t count) {
  const std::size_t left = m_position < m_data.size() ? m_data.size() - m_position : 0;
  const std::size_t n = count < left ? count : left;
  if (n) std::memcpy(buffer, m_data.data() + m_position, n);
  m_position += n;
  return n;
}

// Overwrites from the position on and grows the block only when the data runs past its end: 4
// bytes written at position 8 of a 10-byte block make it 12 bytes long.
void CMemFile::Write(const void* buffer, std::size_t count) {
  if (!count) return;
  if (m_position + count > m_data.size()) m_data.resize(m_position + count);
  std::memcpy(m_data.data() + m_position, buffer, count);
  m_position += count;
}

// ---------------------------------------------------------------------------------------------
// Archive

CArchive::CArchive(CMemFile* pFile, Mode mode) : CArchive(pFile, mode, lvx::base::GetProjectCodePage()) {}

CArchive::CArchive(CMemFile* pFile, Mode mode, int codePage)
    : m_pFile(pFile), m_mode(mode), m_codePage(codePage) {
  // This placeholder keeps the array's size equal to m_nMapCount, which starts at 1, so that a
  // pushed entry lands at the index the counter gives it.
  m_loadArray.emplace_back();  // index 0: the null tag
}

std::size_t CArchive::GetBytesLeft() const {
  const std::size_t length = m_pFile->GetLength();
  const std::size_t position = m_pFile->GetPosition();
  return position < length ? length - position : 0;
}

void CArchive::ChargeMemory(std::size_t bytes) {
  if (!IsLoading()) return;
  // The budget follows the whole stream length, not the bytes left, so it stays the same while
  // reading. A 1 MiB stream gets 16 + 2 = 18 MiB, enough for 589824 strings of 32 bytes.
  const std::size_t budget = kMemoryBudgetBase + kMemoryFactor * m_pFile->GetLength();
  // Comparing against the remainder avoids a sum that could overflow, and the min keeps the
  // subtraction from going below zero.
  if (bytes > budget - std::min(m_memoryCharged, budget))
    Fail(CArchiveException::badCount, "the lists of the stream need more memory than its size allows");
  m_memoryCharged += bytes;
}

void CArchive::Fail(CArchiveException::Cause cause, const std::string& message) {
  // The flag is set before the throw, so code that catches the exception and carries on is stopped
  // by CheckAlive at its next read or write.
  m_dead = true;
  throw CArchiveException(cause, message);
}

void CArchive::CheckAlive() const {
  if (m_dead)
    throw CArchiveException(CArchiveException::genericException, "archive used after a failed operation");
}

// Liveness is tested first, so a dead archive reports that rather than a mode error. A call in the
// wrong mode is itself a failure that kills the archive.
void CArchive::CheckMode(Mode needed) {
  CheckAlive();
  if (m_mode == needed) return;
  if (needed == load) Fail(CArchiveException::writeOnly, "archive is storing, cannot load");
  Fail(CArchiveException::readOnly, "archive is loading, cannot store");
}

void CArchive::Read(void* buffer, std::size_t count) {
  CheckMode(load);
  // All or nothing: the check comes before the copy, so a failed read leaves the position, and the
  // offset in the message, at the start of the item.
  if (count > GetBytesLeft())
    Fail(CArchiveException::endOfFile,
         "unexpected end of archive at offset " + std::to_string(m_pFile->GetPosition()));
  m_pFile->Read(buffer, count);
}

void CArchive::Write(const void* buffer, std::size_t count) {
  CheckMode(store);
  m_pFile->Write(buffer, count);
}

namespace {

// Shifts bytes out of the value instead of copying its memory, which makes the stored order
// independent of the host: the 16-bit value 0x1234 is written as 34 12.
template <class T>
void PutLittle(CArchive& ar, T value) {
  std::uint8_t bytes[sizeof(T)];
  for (std::size_t i = 0; i < sizeof(T); ++i)
    bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
  ar.Write(bytes, sizeof(T));
}

template <class T>
T GetLittle(CArchive& ar) {
  std::uint8_t bytes[sizeof(T)];
  ar.Read(bytes, sizeof(T));
  // Gathering in 64 bits keeps shifts of up to 56 defined for every width; the cast at the end
  // narrows to T.
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
  return static_cast<T>(value);
}

}  // namespace

// Goes through the unsigned type, so -1 is stored as FF FF FF FF and the matching load casts it
// back.
CArchive& CArchive::operator<<(std::int32_t value) {
  PutLittle(*this, static_cast<std::uint32_t>(value));
  return *this;
}
CArchive& CArchive::operator<<(std::uint32_t value) {
  PutLittle(*this, value);
  return *this;
}
CArchive& CArchive::operator<<(std::uint16_t value) {
  PutLittle(*this, value);
  return *this;
}
CArchive& CArchive::operator<<(std::uint8_t value) {
  PutLittle(*this, value);
  return *this;
}
CArchive& CArchive::operator<<(bool value) {
  PutLittle(*this, static_cast<std::uint8_t>(value ? 1 : 0));
  return *this;
}
CArchive& CArchive::operator<<(const CTime& value) {
  // Always the marked form, which holds 64-bit seconds.
  PutLittle(*this, static_cast<std::uint32_t>(0x8000000Au));
  PutLittle(*this, static_cast<std::uint64_t>(value.GetTime()));
  return *this;
}

CArchive& CArchive::operator>>(std::int32_t& value) {
  value = static_cast<std::int32_t>(GetLittle<std::uint32_t>(*this));
  return *this;
}
CArchive& CArchive::operator>>(std::uint32_t& value) {
  value = GetLittle<std::uint32_t>(*this);
  return *this;
}
CArchive& CArchive::operator>>(std::uint16_t& value) {
  value = GetLittle<std::uint16_t>(*this);
  return *this;
}
CArchive& CArchive::operator>>(std::uint8_t& value) {
  value = GetLittle<std::uint8_t>(*this);
  return *this;
}
CArchive& CArchive::operator>>(bool& value) {
  // Any non-zero byte loads as true, though storing writes just 0 or 1.
  value = GetLittle<std::uint8_t>(*this) != 0;
  return *this;
}
CArchive& CArchive::operator>>(CTime& value) {
  // The first word decides the form: the marker announces 64-bit seconds in the next 8 bytes, any
  // other value is itself the time. That old value is widened as unsigned, so 0x80000000 becomes
  // 2147483648 and not a negative time.
  const std::uint32_t first = GetLittle<std::uint32_t>(*this);
  if (first == 0x8000000Au)
    value = CTime(static_cast<std::int64_t>(GetLittle<std::uint64_t>(*this)));
  else  // the old 32-bit form
    value = CTime(static_cast<std::int64_t>(first));
  return *this;
}

// ---------------------------------------------------------------------------------------------
// Strings

std::size_t CArchive::ReadStringLength(bool* wide) {
  *wide = false;
  // The length widens by escape values: one byte up to 254, then FF and 16 bits, then FF FF FF and
  // 32 bits. A 300-byte string starts FF 2C 01, and a UTF-16 string of 5 units starts FF FE FF 05.
  std::uint8_t b = GetLittle<std::uint8_t>(*this);
  if (b < 0xFF) return b;
  std::uint16_t w = GetLittle<std::uint16_t>(*this);
  if (w == 0xFFFE) {
    // UTF-16 text: a second prefix of the same form counts 2-byte units.
    *wide = true;
    b = GetLittle<std::uint8_t>(*this);
    if (b < 0xFF) return b;
    w = GetLittle<std::uint16_t>(*this);
  }
  // After the UTF-16 marker, 0xFFFE is no longer special and counts as an ordinary length.
  if (w < 0xFFFF) return w;
  const std::uint32_t dw = GetLittle<std::uint32_t>(*this);
  if (dw == 0xFFFFFFFFu) Fail(CArchiveException::badCount, "string length beyond the 32-bit form");
  return dw;
}

void CArchive::WriteStringLength(std::size_t length, bool wide) {
  // 0xFFFFFFFF is refused here because ReadStringLength rejects that value on loading.
  if (length >= 0xFFFFFFFFu) Fail(CArchiveException::badCount, "string too long for the archive");
  if (wide) {
    *this << static_cast<std::uint8_t>(0xFF);
    *this << static_cast<std::uint16_t>(0xFFFE);
  }
  // Picks the shortest prefix whose value is not an escape: 254 is written as FE, 255 as FF FF 00,
  // and 65534 as FF FF FF FE FF 00 00.
  if (length < 0xFF) {
    *this << static_cast<std::uint8_t>(length);
  } else if (length < 0xFFFE) {  // 0xFFFE would read as the UTF-16 marker
    *this << static_cast<std::uint8_t>(0xFF);
    *this << static_cast<std::uint16_t>(length);
  } else {
    *this << static_cast<std::uint8_t>(0xFF);
    *this << static_cast<std::uint16_t>(0xFFFF);
    *this << static_cast<std::uint32_t>(length);
  }
}

std::string CArchive::ReadString() {
  CheckMode(load);
  bool wide = false;
  const std::size_t length = ReadStringLength(&wide);
  // For UTF-16 the prefix counts 2-byte units, so the byte length is twice that.
  const std::size_t bytes = wide ? 2 * length : length;
  // Must come before the buffer is allocated, or a few bytes of prefix could demand gigabytes.
  if (bytes > GetBytesLeft())
    Fail(CArchiveException::badCount, "string of " + std::to_string(bytes) + " bytes at offset " +
                                          std::to_string(m_pFile->GetPosition()) +
                                          " is longer than the archive");
  std::string raw(bytes, '\0');
  Read(raw.data(), bytes);
  if (wide) return lvx::base::Utf16LeToUtf8(reinterpret_cast<const std::uint8_t*>(raw.data()), length);
  return lvx::base::AnsiToUtf8(raw, m_codePage);
}

void CArchive::WriteString(std::string_view text) {
  CheckMode(store);
  // The choice depends on the code page, so a narrow string has to be loaded under the same code
  // page it was stored with; nothing in its bytes records which one that was.
  if (lvx::base::IsRepresentableInAnsi(text, m_codePage)) {
    const std::string ansi = lvx::base::Utf8ToAnsi(text, m_codePage);
    WriteStringLength(ansi.size(), false);
    Write(ansi.data(), ansi.size());
    return;
  }
  // The prefix takes the number of units, not characters: a character beyond U+FFFF counts as two.
  // Each unit is then written low byte first, as ReadString expects.
  const std::u16string utf16 = lvx::base::Utf8ToUtf16(text);
  WriteStringLength(utf16.size(), true);
  for (char16_t unit : utf16) *this << static_cast<std::uint16_t>(unit);
}

// ---------------------------------------------------------------------------------------------
// Counts

std::uint32_t CArchive::ReadCount() {
  CheckMode(load);
  std::uint32_t count = GetLittle<std::uint16_t>(*this);
  // 0xFFFF is the escape to a 32-bit count, so 70000 is stored as FF FF 70 11 01 00.
  if (count == 0xFFFF) count = GetLittle<std::uint32_t>(*this);
  if (count > GetBytesLeft())
    Fail(CArchiveException::badCount,
         "element count " + std::to_string(count) + " is larger than the archive can hold");
  return count;
}

void CArchive::WriteCount(std::uint32_t count) {
  // 65535 itself needs the long form, since its short form would read as the escape.
  if (count < 0xFFFF) {
    *this << static_cast<std::uint16_t>(count);
  } else {
    *this << static_cast<std::uint16_t>(0xFFFF);
    *this << count;
  }
}

// ---------------------------------------------------------------------------------------------
// Class-tagged objects

void CArchive::CheckMapCount() {
  // Called before an index is handed out. The limit keeps indices well below bit 31, which
  // dwBigClassTag uses to tell a class reference from an object reference.
  if (m_nMapCount >= nMaxMapCount)
    Fail(CArchiveException::badIndex, "too many classes and objects in one archive");
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested) {
  CheckMode(load);
  // Both tag sizes are brought to one 32-bit shape with the class flag in bit 31: short tag 0x8003
  // becomes 0x80000003, class 3, while 0x0005 stays 5, an object. The big form already has that
  // shape.
  const std::uint16_t wTag = GetLittle<std::uint16_t>(*this);
  std::uint32_t obTag;
  if (wTag == wBigObjectTag)
    obTag = GetLittle<std::uint32_t>(*this);
  else
    obTag = (static_cast<std::uint32_t>(wTag & wClassTag) << 16) | (wTag & ~wClassTag & 0xFFFF);

  const CRuntimeClass* pClass = nullptr;
  // Tested on the raw tag and ahead of the flag test, because 0xFFFF also has the class bit set
  // and would otherwise pass for a class reference.
  if (wTag == wNewClassTag) {
    GetLittle<std::uint16_t>(*this);  // stored schema: every class here is versionable
    const std::uint16_t nameLength = GetLittle<std::uint16_t>(*this);
    // The length is bounded before the name is allocated and read.
    if (nameLength == 0 || nameLength > kMaxClassNameLength || nameLength > GetBytesLeft())
      Fail(CArchiveException::badClass,
           "bad class name length " + std::to_string(nameLength) + " in archive");
    std::string name(nameLength, '\0');
    Read(name.data(), nameLength);
    pClass = CRuntimeClass::FromName(name);
    if (!pClass) Fail(CArchiveException::badClass, "unknown class in archive: " + name);
    CheckMapCount();
    // A new class takes the next index, matching the number WriteClass gives it after writing the
    // name.
    m_loadArray.push_back({pClass, nullptr});
    ++m_nMapCount;
  } else if (!(obTag & dwBigClassTag)) {
    // Not a class: the caller decides what an object reference means.
    if (obTag == 0) return nullptr;
    Fail(CArchiveException::badIndex,
         "object reference " + std::to_string(obTag) + " where a new object is required");
  } else {
    const std::uint32_t index = obTag & ~dwBigClassTag;
    // A null pClass marks either the placeholder at index 0 or an object's slot, neither of which
    // can serve as a class.
    if (index == 0 || index >= m_loadArray.size() || !m_loadArray[index].pClass)
      Fail(CArchiveException::badIndex, "bad class reference " + std::to_string(index));
    pClass = m_loadArray[index].pClass;
  }
  // Applies to new and back-referenced classes alike. The null tag has already returned, so a null
  // object passes whatever class was requested.
  if (pClassRefRequested && !pClass->IsDerivedFrom(pClassRefRequested))
    Fail(CArchiveException::badClass, std::string("class ") + pClass->m_lpszClassName + " found where " +
                                          pClassRefRequested->m_lpszClassName + " is required");
  return pClass;
}

std::unique_ptr<CObject> CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
  const CRuntimeClass* pClass = ReadClass(pClassRefRequested);
  if (!pClass) return nullptr;
  std::unique_ptr<CObject> ob = pClass->CreateObject();
  if (!ob)
    Fail(CArchiveException::badClass, std::string("class cannot be created: ") + pClass->m_lpszClassName);
  // The object takes its index before its own fields are read, as the writer numbers it.
  CheckMapCount();
  // The array only observes the object; ob stays the owner and frees it if Serialize throws. For
  // two objects of one class, the class gets index 1, the first object 2, and the second, tagged
  // 0x8001, gets 3.
  m_loadArray.push_back({nullptr, ob.get()});
  ++m_nMapCount;
  // Serialize may call ReadObject again for members, so this bounds the recursion: 200 nested
  // objects load and the 201st fails.
  if (m_depth >= kMaxObjectDepth) Fail(CArchiveException::badData, "objects nested too deeply in archive");
  ++m_depth;
  ob->Serialize(*this);
  --m_depth;
  return ob;
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
  CheckMode(store);
  // Classes and objects share this map, keyed by address.
  auto it = m_storeMap.find(pClassRef);
  if (it != m_storeMap.end()) {
    // From index 0x7FFF on the short form is ambiguous: with the class bit it would equal the
    // new-class tag 0xFFFF, and without it the big-object tag.
    if (it->second < wBigObjectTag) {
      *this << static_cast<std::uint16_t>(wClassTag | it->second);
    } else {
      *this << wBigObjectTag;
      *this << static_cast<std::uint32_t>(dwBigClassTag | it->second);
    }
    return;
  }
  // The name is written with its length and no terminator. The schema before it keeps just its low
  // 16 bits, which drops the VERSIONABLE_SCHEMA flag.
  const std::size_t nameLength = std::strlen(pClassRef->m_lpszClassName);
  *this << wNewClassTag;
  *this << static_cast<std::uint16_t>(pClassRef->m_wSchema & 0xFFFF);
  *this << static_cast<std::uint16_t>(nameLength);
  Write(pClassRef->m_lpszClassName, nameLength);
  CheckMapCount();
  m_storeMap[pClassRef] = m_nMapCount++;
}

void CArchive::WriteObject(const CObject* pOb) {
  CheckMode(store);
  if (!pOb) {
    *this << wNullTag;
    return;
  }
  // Identity is the address, so objects must stay alive until storing ends; another object at a
  // reused address would be written as a reference to the first.
  auto it = m_storeMap.find(pOb);
  if (it != m_storeMap.end()) {
    if (it->second < wBigObjectTag) {
      *this << static_cast<std::uint16_t>(it->second);
    } else {
      *this << wBigObjectTag;
      *this << it->second;
    }
    return;
  }
  WriteClass(pOb->GetRuntimeClass());
  CheckMapCount();
  // The index is assigned before the fields are written, so nested objects get higher numbers, as
  // in ReadObject. It also means that a member pointing back to pOb is written as a reference
  // instead of recursing without end.
  m_storeMap[pOb] = m_nMapCount++;
  // Serialize is not const in the framework's shape; storing does not change the object.
  const_cast<CObject*>(pOb)->Serialize(*this);
}

// ---------------------------------------------------------------------------------------------

namespace lvx::serial {

void SerializeStringList(CArchive& ar, std::vector<std::string>& list) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<std::uint32_t>(list.size()));
    for (const std::string& s : list) ar.WriteString(s);
    return;
  }
  list.clear();
  const std::uint32_t count = ar.ReadCount();
  // Not reserved from the count: a string object costs 32 bytes for each byte the count may
  // claim, so the list grows only with the strings actually read.
  for (std::uint32_t i = 0; i < count; ++i) {
    // Charged before the string is read, so an exhausted budget stops the list before it grows.
    // Only the string object is counted here; the text itself is limited by the bytes left.
    ar.ChargeMemory(sizeof(std::string));
    list.push_back(ar.ReadString());
  }
}

}  // namespace lvx::serial
