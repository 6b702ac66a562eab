#pragma once
// A font description as drawing code asks for it (the logical-font fields the project records
// store), and the process-private font registry.

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_LIGHT = 300;
constexpr int FW_NORMAL = 400;
constexpr int FW_MEDIUM = 500;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr int FW_HEAVY = 900;

struct Font {
  std::string face = "Arial";
  // Pixels. Negative: the character height (em size); positive: the cell height (ascent plus
  // descent); 0: the default height.
  int height = -13;
  int width = 0;       // average character width; 0 keeps the face's proportions
  int escapement = 0;  // text angle in tenths of a degree, counter-clockwise
  int weight = FW_NORMAL;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  std::uint8_t charset = 1;  // kept for the records; fontconfig picks faces by script
  bool antialias = true;

  friend bool operator==(const Font&, const Font&) = default;
};

// Metrics of a selected font, in pixels.
struct TextMetrics {
  int height = 0;  // ascent + descent
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int weight = FW_NORMAL;
};

// Fonts registered for this process only, from memory (no file is written).
namespace fonts {
// Returns an id (>= 0) or -1 when the data is not a font.
int AddFromMemory(const std::vector<std::uint8_t>& data);
bool Remove(int id);
std::vector<std::string> Families(int id);
// True when a face of exactly this name (case-sensitive) is known to the font system.
bool IsFaceInstalled(const std::string& face);
}  // namespace fonts

}  // namespace ui
