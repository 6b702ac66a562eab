/*
 * Reads a button archive into settings and pictures, then serves the pictures by state and size.
 * LoadFile resets the object, lists the zip, unpacks the manifest in memory, parses it and decodes
 * the pictures that the six states name. m_images owns the decoded pictures and m_stateImages only
 * points into it, so both are emptied together. Scaled copies are made on demand, one per state. A
 * parse failure stops the load, whereas a picture that cannot be had leaves its state without one
 * and a message in m_error.
 */
#include "objects/windowless/KTButton.h"

#include <cctype>
#include <climits>
#include <filesystem>

#include "classlib/foundation/zip/KTUnzipToMemory.h"
#include "classlib/foundation/xml/KTXMLDocument.h"
#include "classlib/foundation/zip/KTZipDir.h"
#include "platform/base/path.h"
#include "platform/base/text.h"
#include "platform/image/picture.h"

namespace {

constexpr int kDefaultResizeMode = 16;

// Indexed as group * 3 + state, up before down; the two name tables, m_states and m_stateImages
// share this order.
const char* const kStateNames[CKTButton::kStateCount] = {"Up\\Normal",   "Up\\Highlight",   "Up\\Disabled",
                                                         "Down\\Normal", "Down\\Highlight", "Down\\Disabled"};
const char* const kStateLoadNames[CKTButton::kStateCount] = {"Up > Normal",   "Up > Highlight",   "Up > Disabled",
                                                             "Down > Normal", "Down > Highlight", "Down > Disabled"};

// The manifest's reading position: children are looked up from the first child each time.
class ManifestReader {
 public:
  explicit ManifestReader(CKTXMLDocument& doc) : m_doc(doc) {}
  // A hit also leaves the document positioned on that child, which GetChildData and IntoElement
  // then use. Because the search restarts each time, the order of tags in the manifest does not
  // matter.
  bool Has(const char* name) {
    m_doc.ResetChildPosition();
    return m_doc.FindChildElement(name);
  }
  // A missing tag leaves the target untouched, so the defaults set by Reset remain; Int and Color
  // work the same way.
  void Text(const char* name, std::string& out) {
    if (Has(name)) out = m_doc.GetChildData();
  }
  void Int(const char* name, int& out) {
    if (Has(name)) out = ReadManifestInt(m_doc.GetChildData());
  }
  void Color(const char* name, COLORREF& out) {
    if (Has(name)) out = ReadManifestColor(m_doc.GetChildData());
  }
  // Enters the child of that name; false when there is none.
  bool Enter(const char* name) { return Has(name) && m_doc.IntoElement(); }
  // Pairs with a successful Enter only; an extra or forgotten call would make later lookups search
  // the wrong level.
  void Leave() { m_doc.OutOfElement(); }

 private:
  CKTXMLDocument& m_doc;
};

std::string Format1(const char* before, const std::string& value, const char* after) {
  return std::string(before) + value + after;
}

bool EndsWithNoCase(const std::string& s, const char* suffix) {
  const std::size_t n = std::char_traits<char>::length(suffix);
  return s.size() >= n && lvx::base::EqualsNoCase(s.substr(s.size() - n), suffix);
}

// The bytes of an entry, up to the first zero byte when asked; false when it cannot be had.
bool ExtractEntry(const std::string& archive, const CKTZipEntryInfo& entry, std::vector<std::uint8_t>& out) {
  const std::uint64_t size = entry.GetUncompressedSize();
  // The size the archive states is checked before memory is reserved for it.
  if (size > CKTButton::kMaxEntrySize) return false;
  // The unzipper fills a buffer of the caller's, so it must have its full size beforehand. The
  // entry is delivered whole, zero bytes included; LoadFile cuts the manifest itself.
  out.assign(static_cast<std::size_t>(size), 0);
  CKTUnzipToMemory unzip;
  return unzip.ExtractToMemory(archive, entry.GetFileName(), out.data(), out.size(), "") == 0;
}

}  // namespace

int ReadManifestInt(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Stopping one above INT_MAX keeps long digit runs from overflowing and still lets
    // "-2147483648" through. "99999999999" is held at 2147483648 here and ends as 2147483647.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}

COLORREF ReadManifestColor(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  // Reading stops at the first character that is no hex digit, and no digits at all give black.
  // "FF8000" becomes red 255, green 128, blue 0; of a longer run only the last six digits count.
  std::uint32_t n = 0;
  for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    n = (n << 4) | static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
  }
  return RGB(static_cast<int>((n >> 16) & 0xFF), static_cast<int>((n >> 8) & 0xFF), static_cast<int>(n & 0xFF));
}

void CKTButton::FreeImages() {
  m_images.clear();
  m_stateImages.fill(nullptr);
  for (auto& scaled : m_scaled) scaled.reset();
}

// Repeats the defaults of the member declarations, because the manifest overwrites only what it
// names and values of an earlier file would otherwise survive.
void CKTButton::Reset() {
  FreeImages();
  m_type = 0;
  m_infoName.clear();
  m_infoDesc.clear();
  m_infoAuthor.clear();
  m_infoCopyright.clear();
  m_infoURL.clear();
  m_infoEmail.clear();
  m_infoOther.clear();
  m_hitThreshold = 200;
  m_captionText.clear();
  m_fontFace = "Arial";
  m_fontCharSet = 0;
  m_fontSize = 12;
  m_fontBold = m_fontItalic = m_fontUnderline = m_fontStrikeout = 0;
  m_centerX = 50;
  m_centerY = 50;
  m_states = {};
  m_error.clear();
  m_path.clear();
}

bool CKTButton::LoadFile(const std::string& path) {
  Reset();
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(lvx::base::NativePath(path), ec)) {
    m_error = Format1("The file \"", path, "\" does not exist.");
    return false;
  }
  m_path = lvx::base::NativePath(path);
  CKTZipDir dir;
  // Zero means success, so the second read runs only when the first one fails.
  if (dir.ReadDirectory(m_path, "*.*", true) != 0 && dir.ReadDirectory(m_path, "*.*", true) != 0) return false;

  std::string manifest;
  if (const CKTZipEntryInfo* entry = dir.FindEntry("_manifest.xml")) {
    std::vector<std::uint8_t> bytes;
    if (ExtractEntry(m_path, *entry, bytes)) {
      // The text ends at the first zero byte, so nothing behind it reaches the parser.
      std::size_t end = 0;
      while (end < bytes.size() && bytes[end] != 0) ++end;
      manifest.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end));
    }
  }
  if (!ParseManifest(manifest)) return false;
  // The result is not passed on: the button counts as loaded even when pictures are missing, and
  // GetStateImage returns null for those states.
  LoadStateImages(dir);
  return true;
}

// Only the root, both groups, their states and each state's image name are required; the rest is
// optional. Values read before a failure stay in the members until the next Reset.
bool CKTButton::ParseManifest(const std::string& text) {
  CKTXMLDocument doc;
  if (!doc.SetDocumentString(text)) {
    m_error = "Could not set XML data.";
    return false;
  }
  doc.ResetPos();
  if (!doc.FindElement("KT_Button")) {
    m_error = "Failed to find \"KT_Button\" XML tag.";
    return false;
  }
  ManifestReader r(doc);
  r.Int("Type", m_type);
  if (r.Enter("Info")) {
    r.Text("Name", m_infoName);
    r.Text("Desc", m_infoDesc);
    r.Text("Author", m_infoAuthor);
    r.Text("Copyright", m_infoCopyright);
    r.Text("URL", m_infoURL);
    r.Text("Email", m_infoEmail);
    r.Text("Other", m_infoOther);
    r.Leave();
  }
  r.Int("HitThreshold", m_hitThreshold);
  if (r.Enter("Caption")) {
    r.Text("Text", m_captionText);
    if (r.Enter("Font")) {
      r.Text("Face", m_fontFace);
      r.Int("CharSet", m_fontCharSet);
      r.Int("Size", m_fontSize);
      r.Int("Bold", m_fontBold);
      r.Int("Italic", m_fontItalic);
      r.Int("Underline", m_fontUnderline);
      r.Int("Strikeout", m_fontStrikeout);
      r.Leave();
    }
    r.Int("CenterX", m_centerX);
    r.Int("CenterY", m_centerY);
    r.Leave();
  }

  // "Up", then (only when "Up" had no miss) "Down", each with its three states.
  bool ok = true;
  static const char* const kGroups[2] = {"Up", "Down"};
  static const char* const kStates[3] = {"Normal", "Highlight", "Disabled"};
  for (int g = 0; g < 2 && ok; ++g) {
    if (!r.Enter(kGroups[g])) {
      m_error = Format1("Failed to find \"", kGroups[g], "\" XML tag.");
      return false;
    }
    for (int s = 0; s < 3; ++s) {
      // For example "Down" (1) and "Disabled" (2) give index 5.
      const int index = g * 3 + s;
      if (!r.Enter(kStates[s])) {
        m_error = Format1("Failed to find \"", kStateNames[index], "\" XML tag.");
        ok = false;
        // Nothing was entered, so Leave must be skipped. The group's other states are still read,
        // and m_error ends up naming the last miss.
        continue;
      }
      CKTButtonStateInfo& state = m_states[static_cast<std::size_t>(index)];
      if (r.Has("Image")) {
        r.Text("Image", state.m_image);
      } else {
        m_error = Format1("Failed to find \"", std::string(kStateNames[index]) + "\\Image", "\" XML tag.");
        ok = false;
      }
      r.Color("FontColor", state.m_fontColor);
      r.Int("DeltaX", state.m_deltaX);
      r.Int("DeltaY", state.m_deltaY);
      r.Leave();
    }
    r.Leave();
  }
  return ok;
}

bool CKTButton::LoadStateImages(CKTZipDir& dir) {
  bool all = true;
  // Goes on after a failure so that the other states get their pictures; m_error keeps the last
  // one that failed.
  for (int i = 0; i < kStateCount; ++i) {
    const std::string& name = m_states[static_cast<std::size_t>(i)].m_image;
    m_stateImages[static_cast<std::size_t>(i)] = LoadStateImage(name, dir);
    if (m_stateImages[static_cast<std::size_t>(i)] == nullptr) {
      m_error = Format1((std::string("Could not load ") + kStateLoadNames[i] + " image: \"").c_str(), name, "\".");
      all = false;
    }
  }
  return all;
}

CISImageEx* CKTButton::LoadStateImage(const std::string& name, CKTZipDir& dir) {
  // States naming the same entry, in whatever letter case, share one decoded picture. Failures are
  // not remembered, so such a name is tried again for the next state.
  for (const auto& data : m_images)
    if (lvx::base::EqualsNoCase(data->m_name, name)) return data->m_image.get();
  const CKTZipEntryInfo* entry = dir.FindEntry(name);
  if (entry == nullptr || m_path.empty()) return nullptr;
  std::vector<std::uint8_t> bytes;
  if (!ExtractEntry(m_path, *entry, bytes)) return nullptr;
  auto image = std::make_unique<CISImageEx>();
  // TGA data has no signature at its start, so the type is taken from the file name.
  const int type = EndsWithNoCase(name, ".tga") ? lvx::image::kTypeTga : lvx::image::kTypeUnknown;
  if (image->LoadFromMemory(bytes.data(), bytes.size(), true, type, 0) != ISIMAGE_OK || image->IsEmpty())
    return nullptr;
  auto data = std::make_unique<CKTBtnImageData>();
  data->m_name = name;
  data->m_image = std::move(image);
  m_images.push_back(std::move(data));
  // The pointer stays valid when the vector grows, because only the owning pointers move, not the
  // picture.
  return m_images.back()->m_image.get();
}

// The button owns the returned picture. A scaled one is overwritten or freed when the same state
// is asked for at another size, so callers should not hold on to it.
CISImageEx* CKTButton::GetStateImage(int state, int width, int height) {
  if (state < 0 || state >= kStateCount) return nullptr;
  const auto i = static_cast<std::size_t>(state);
  CISImageEx* picture = m_stateImages[i];
  if (picture == nullptr || width == -1 || height == -1) return picture;
  if (picture->GetWidth() == width && picture->GetHeight() == height) return picture;
  if (m_scaled[i] && m_scaled[i]->GetWidth() == width && m_scaled[i]->GetHeight() == height) return m_scaled[i].get();
  if (!m_scaled[i]) m_scaled[i] = std::make_unique<CISImageEx>();
  const lvx::base::Size size{width, height};
  // Each new size starts from the stored picture, so going from 100 to 50 and then to 200 wide
  // does not enlarge the 50 wide copy.
  if (width > 0 && height > 0 && m_scaled[i]->CopyFrom(*picture) == ISIMAGE_OK &&
      m_scaled[i]->Resize(&size, kDefaultResizeMode, false) == ISIMAGE_OK)
    return m_scaled[i].get();
  // A half-made copy is dropped and the stored picture handed out at its own size, so a caller
  // cannot rely on getting the size it asked for.
  m_scaled[i].reset();
  return picture;
}
