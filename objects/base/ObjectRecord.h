#pragma once
// The one road by which a kind reads and writes its record: the fields listed once, in stored
// order, each read in place or written by the archive's mode. A kind's Serialize is its version
// head and one IoFields call; what a field's stored form is (a 32-bit int, one byte, a string, a
// font, a list) is said by the field's type or by a wrapper below, never by copying through arrays.
// A bool has no stored form of its own: the list names it a Byte or an Int32Flag.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/serial/archive.h"

namespace lvx::record {

// A flag stored as one byte: 1 or 0 by whether the member is nonzero; the byte is read back as it
// stands (a bool member reads any nonzero byte as true).
template <class T>
struct Byte {
  T& value;
};
template <class T>
Byte(T&) -> Byte<T>;

// A bool member stored as a 32-bit int, 1 or 0; any nonzero int reads as true.
struct Int32Flag {
  bool& value;
};

inline void IoField(CArchive& ar, int& value) { ar.Io(value); }
inline void IoField(CArchive& ar, std::uint32_t& value) { ar.Io(value); }
inline void IoField(CArchive& ar, std::string& value) { ar.Io(value); }
inline void IoField(CArchive& ar, std::vector<std::string>& list) { lvx::serial::SerializeStringList(ar, list); }

template <class T>
void IoField(CArchive& ar, Byte<T> field) {
  std::uint8_t stored = field.value != 0 ? 1 : 0;
  ar.Io(stored);
  if (ar.IsLoading()) field.value = static_cast<T>(stored);
}

inline void IoField(CArchive& ar, Int32Flag field) {
  std::int32_t stored = field.value ? 1 : 0;
  ar.Io(stored);
  if (ar.IsLoading()) field.value = stored != 0;
}

// A part with a record of its own (a font, a list of items).
template <class Part>
requires requires(Part& part, CArchive& ar) { part.Serialize(ar); }
void IoField(CArchive& ar, Part& part) { part.Serialize(ar); }

// The fields in stored order. A type of field declared elsewhere (the sounds, ObjectSounds.h)
// brings its IoField beside its type.
template <class... F>
void IoFields(CArchive& ar, F&&... fields) {
  (IoField(ar, fields), ...);
}

// The version number that heads a record tail: written as `written`, answered as read.
inline std::int32_t IoVersion(CArchive& ar, std::int32_t written = 1) {
  ar.Io(written);
  return written;
}

}  // namespace lvx::record
