#include "tests/support/media_fixtures.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace lvx::test {

const std::string& MediaScratchFolder() {
  // Kept for the whole run (removed by the exit handler), so never destroyed before it.
  static const std::string* folder = [] {
    char tmpl[] = "/tmp/lvx_media_XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    auto* path = new std::string(made ? made : "/tmp");
    if (made)
      std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(MediaScratchFolder(), ec);
      });
    return path;
  }();
  return *folder;
}

std::string CachedClip(const ClipSpec& spec) {
  static std::map<std::string, std::string> made;
  const std::string key = std::to_string(static_cast<int>(spec.format)) + "_" + std::to_string(spec.frames) +
                          "_" + std::to_string(spec.width) + "x" + std::to_string(spec.height) + "_" +
                          (spec.audio ? "a" : "n") + "_" + spec.pattern;
  auto it = made.find(key);
  if (it != made.end()) return it->second;
  const std::string path = MediaScratchFolder() + "/" + key + ClipExtension(spec.format);
  const std::string result = MakeClip(path, spec) ? path : std::string();
  made.emplace(key, result);
  return result;
}

}  // namespace lvx::test
