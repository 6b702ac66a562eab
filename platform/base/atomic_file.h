#pragma once
// Writing a file so that its old content survives any failure: the data goes to a temporary file
// in the same folder, which replaces the target by rename only when everything was written.

#include <cstddef>
#include <string>

namespace lvx::base {

class AtomicFile {
 public:
  AtomicFile() = default;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile() { Discard(); }

  // Creates the temporary file beside path. Returns 0 or an errno value (ENOENT when the folder
  // is missing, EACCES when the folder or an existing target is not writable, EISDIR for a folder).
  int Open(const std::string& path);
  // Returns 0 or an errno value; a failed write leaves the target untouched.
  int Write(const void* data, size_t size);
  // Flushes the data and renames the temporary file over the target. Returns 0 or an errno value.
  int Commit();
  // Removes the temporary file; the target keeps its old content.
  void Discard();
  bool IsOpen() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
  std::string m_path;
  std::string m_tempPath;
};

}  // namespace lvx::base
