/*
 * Copies and serialises the font description, and converts between heights and points with one
 * rounding division. Serialize uses the same calls for loading and saving, so their order must not
 * change.
 */
#include "classlib/foundation/fonts/KTFont.h"

#include <cstdlib>

IMPLEMENT_SERIAL(CKTFont, CObject, VERSIONABLE_SCHEMA | 1)

CKTFont& CKTFont::operator=(const CKTFont& other) {
  if (this == &other) return *this;
  m_height = other.m_height;
  m_weight = other.m_weight;
  m_italic = other.m_italic;
  m_underline = other.m_underline;
  m_strikeout = other.m_strikeout;
  m_charset = other.m_charset;
  m_face = other.m_face;
  m_antialias = other.m_antialias;
  // A copy carries the escapement, although the stream does not.
  m_escapement = other.m_escapement;
  return *this;
}

void CKTFont::Serialize(CArchive& ar) {
  std::int32_t version = 1;
  ar.Io(version);
  ar.Io(m_height);
  ar.Io(m_weight);
  ar.Io(m_italic);
  ar.Io(m_underline);
  ar.Io(m_strikeout);
  ar.Io(m_charset);
  ar.Io(m_face);
  ar.Io(m_antialias);
}

namespace {

// a * b / c rounded half away from zero, -1 when c is 0 or the result overflows.
int ScaleRounded(int a, int b, int c) {
  if (c == 0) return -1;
  // The product is formed in 64 bits, so two large ints cannot overflow before the division.
  long long p = static_cast<long long>(a) * b;
  // Adding half the divisor to the magnitude rounds halves away from zero: for -10 * 72 / 96 it is
  // (720 + 48) / 96 = 8, and the sign then makes it -8.
  long long q = (std::llabs(p) + std::llabs(static_cast<long long>(c)) / 2) / std::llabs(static_cast<long long>(c));
  bool negative = (p < 0) != (c < 0);
  long long r = negative ? -q : q;
  if (r > 0x7FFFFFFF || r < -0x7FFFFFFF - 1) return -1;
  return static_cast<int>(r);
}

}  // namespace

// The sign flips because character heights are negative: -16 gives 12 points.
int FontHeightToPoints(int height) { return -ScaleRounded(height, 72, kLogPixelsY); }

int PointsToFontHeight(int points) { return -ScaleRounded(points, kLogPixelsY, 72); }
