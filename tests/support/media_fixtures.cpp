/*
 * Maps a clip description to a file path, keeping finished paths in a static map under a key that
 * is also the file's name.
 */
#include "tests/support/media_fixtures.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "tests/support/TempDir.h"

namespace lvx::test {

std::string CachedClip(const ClipSpec& spec) {
  static std::map<std::string, std::string> made;
  // Two specs that differ only in something left out of this key would share one file.
  const std::string key = std::to_string(static_cast<int>(spec.format)) + "_" + std::to_string(spec.frames) +
                          "at" + std::to_string(spec.fps) + "_" + std::to_string(spec.width) + "x" +
                          std::to_string(spec.height) + "_" + (spec.audio ? "a" : "n") + "_" + spec.pattern +
                          "_m" + std::to_string(spec.motion);
  auto it = made.find(key);
  if (it != made.end()) return it->second;
  const std::string path = RunTempFolder() + "/" + key + ClipExtension(spec.format);
  const std::string result = MakeClip(path, spec) ? path : std::string();
  // Failures are stored too, so they are not retried.
  made.emplace(key, result);
  return result;
}

}  // namespace lvx::test
