/*
 * Finds one entry by name and extracts it straight into the caller's buffer. The archive is opened
 * and looked up afresh on each call, with no state kept between calls.
 */
#include "classlib/foundation/zip/KTUnzipToMemory.h"

#include <cstdint>

#include "platform/zip/zip_read.h"
#include "platform/zip/zip_select.h"

int CKTUnzipToMemory::ExtractToMemory(const std::string& archivePath, std::string_view entryName,
                                      void* buffer, std::size_t bufferSize, std::string_view password) {
  const std::string name = lvx::zip::UnquoteItemName(entryName);
  // A null buffer is accepted only with size 0.
  if (name.empty() || (!buffer && bufferSize != 0)) return lvx::zip::kUnzipSyntax;
  int code = lvx::zip::kUnzipOk;
  auto archive = lvx::zip::Archive::Open(archivePath, &code);
  if (!archive) return code;
  std::uint64_t index = 0;
  // The exact lookup runs first, so "a.txt" is preferred over "A.TXT" when both exist.
  if (!archive->Locate(name, false, &index) && !archive->Locate(name, true, &index))
    return lvx::zip::kUnzipNothingToDo;
  std::size_t written = 0;
  return archive->ExtractTo(index, password, static_cast<std::uint8_t*>(buffer), bufferSize, &written);
}
