#pragma once
// A button file: a ".btn" zip holding "_manifest.xml" and the six pictures of a button (up and
// down, each normal, highlighted and disabled). Loads the file, keeps its settings and hands out
// the picture of a visual state at the size it is drawn, caching one scaled copy per state.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "classlib/foundation/drawing/ISImageEx.h"
#include "platform/base/types.h"

class CKTZipDir;

// One picture of the file with the entry name it came from; states naming the same entry share it.
class CKTBtnImageData {
 public:
  std::string m_name;
  std::unique_ptr<CISImageEx> m_image;
};

// The settings of one of the six states.
struct CKTButtonStateInfo {
  std::string m_image;
  COLORREF m_fontColor = 0xFFFFFF;
  int m_deltaX = 0;
  int m_deltaY = 0;
};

class CKTButton {
 public:
  static constexpr int kStateCount = 6;
  // The archive's entries are read only up to this size: a picture or manifest larger than any
  // button needs is refused instead of allocated.
  static constexpr std::uint64_t kMaxEntrySize = 64u << 20;

  CKTButton() = default;
  CKTButton(const CKTButton&) = delete;
  CKTButton& operator=(const CKTButton&) = delete;
  ~CKTButton() { FreeImages(); }

  // Loads a button file; an empty path only empties the object.
  bool LoadFile(const std::string& path);
  // The picture of a visual state (0-5) scaled to width x height; -1 for either size gives it as
  // stored. Null when the state has no picture.
  CISImageEx* GetStateImage(int state, int width, int height);
  void Reset();
  void FreeImages();
  bool ParseManifest(const std::string& text);
  bool LoadStateImages(CKTZipDir& dir);
  CISImageEx* LoadStateImage(const std::string& name, CKTZipDir& dir);

  const std::string& GetError() const { return m_error; }
  const std::string& GetPath() const { return m_path; }
  std::size_t GetImageCount() const { return m_images.size(); }

  int m_type = 0;
  std::string m_infoName, m_infoDesc, m_infoAuthor, m_infoCopyright, m_infoURL, m_infoEmail, m_infoOther;
  int m_hitThreshold = 200;
  std::string m_captionText;
  std::string m_fontFace = "Arial";
  int m_fontCharSet = 0, m_fontSize = 12, m_fontBold = 0, m_fontItalic = 0, m_fontUnderline = 0,
      m_fontStrikeout = 0;
  int m_centerX = 50;
  int m_centerY = 50;
  std::array<CKTButtonStateInfo, kStateCount> m_states;

 private:
  std::array<CISImageEx*, kStateCount> m_stateImages{};
  std::array<std::unique_ptr<CISImageEx>, kStateCount> m_scaled;
  std::string m_error;
  std::vector<std::unique_ptr<CKTBtnImageData>> m_images;
  std::string m_path;
};

// Manifest numbers: the leading decimal digits (with a sign) of a text; 0 when it does not start
// with one. Values beyond the int range stop at its ends.
int ReadManifestInt(const std::string& text);
// "RRGGBB" as a colour value with red in the low byte.
COLORREF ReadManifestColor(const std::string& text);
