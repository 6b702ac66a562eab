// Fuzzes the button-file reader: the input is a manifest, two zero bytes and a picture. They go
// into a real ".btn" zip (the manifest, the picture under a detected and a Targa name) and the
// file is loaded and its state pictures asked for at a few sizes. The manifest alone is also
// parsed. Nothing may crash, hang or leak.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "objects/windowless/KTButton.h"
#include "platform/image/picture.h"
#include "platform/zip/zip_write.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/lvx_fuzz_button_" + std::to_string(getpid()) + ".btn";
  static bool limited = [] {
    lvx::image::Limits limits;
    limits.maxSide = 1024;
    limits.maxPixels = 1u << 20;
    lvx::image::SetLimits(limits);
    return true;
  }();
  (void)limited;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find(std::string("\0\0", 2));
  const std::string manifest = input.substr(0, split);
  const std::string picture = split == std::string::npos ? std::string() : input.substr(split + 2);

  CKTButton direct;
  direct.ParseManifest(manifest);

  std::vector<lvx::zip::NewEntry> entries;
  entries.push_back({"_manifest.xml", std::vector<std::uint8_t>(manifest.begin(), manifest.end()), false});
  entries.push_back({"a.png", std::vector<std::uint8_t>(picture.begin(), picture.end()), false});
  entries.push_back({"dir/B.TGA", std::vector<std::uint8_t>(picture.begin(), picture.end()), false});
  if (!lvx::zip::WriteArchive(path, entries, "", nullptr)) return 0;
  CKTButton button;
  button.LoadFile(path);
  for (int state = 0; state < CKTButton::kStateCount; ++state) {
    button.GetStateImage(state, -1, -1);
    button.GetStateImage(state, 7, 5);
    button.GetStateImage(state, 7, 5);
    button.GetStateImage(state, 1, 40);
  }
  button.LoadFile("");
  return 0;
}
