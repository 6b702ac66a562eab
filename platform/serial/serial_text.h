#pragma once
// Text conversions of the archive: ANSI strings in the project's code page and UTF-16 strings
// to and from the UTF-8 the runtime keeps in memory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lvx::serial {

// ANSI bytes in codePage (1252, 28591 or 65001) to UTF-8. Bytes the code page leaves undefined
// map to the control characters of the same number, as Windows does.
std::string AnsiBytesToUtf8(std::string_view bytes, int codePage);
// UTF-8 to ANSI bytes in codePage; false when a character has no ANSI form there (or the text is
// not valid UTF-8).
bool Utf8ToAnsiBytes(std::string_view utf8, int codePage, std::string* out);
// UTF-16LE (units 2-byte units at bytes) to UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16LeBytesToUtf8(const std::uint8_t* bytes, std::size_t units);
// UTF-8 to UTF-16LE bytes; invalid sequences become U+FFFD.
std::string Utf8ToUtf16LeBytes(std::string_view utf8);

}  // namespace lvx::serial
