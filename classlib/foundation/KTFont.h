#pragma once
// The serialisable font description that text-bearing page objects store and draw with, and
// the conversions between font heights and point sizes.

#include <cstdint>
#include <string>

#include "platform/serial/archive.h"

class CKTFont : public CObject {
  DECLARE_SERIAL(CKTFont)
 public:
  CKTFont() = default;
  CKTFont(const CKTFont& other) { *this = other; }
  CKTFont& operator=(const CKTFont& other);

  // Stream: int version (1, ignored on load), height, weight, italic, underline, strikeout,
  // charset, face, antialias. The escapement is not stored; the owner sets it.
  void Serialize(CArchive& ar) override;

  std::int32_t m_height = -16;  // logical units; negative: the character height
  std::int32_t m_weight = 400;
  std::uint8_t m_italic = 0;
  std::uint8_t m_underline = 0;
  std::uint8_t m_strikeout = 0;
  std::uint8_t m_charset = 0;
  std::string m_face = "Arial";
  std::int32_t m_antialias = 1;
  std::int32_t m_escapement = 0;  // tenths of a degree
};

// The runtime draws at 96 logical pixels per inch.
constexpr int kLogPixelsY = 96;

int FontHeightToPoints(int height);
int PointsToFontHeight(int points);
