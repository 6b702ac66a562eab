#include "platform/sys/shared_object.h"

#include <dlfcn.h>

#include <utility>

#include "platform/base/regular_file.h"

namespace lvx::sys {

SharedObject& SharedObject::operator=(SharedObject&& other) noexcept {
  if (this != &other) {
    Close();
    m_handle = std::exchange(other.m_handle, nullptr);
  }
  return *this;
}

SharedObject SharedObject::Open(const std::string& path, std::string* error) {
  SharedObject object;
  if (path.empty() || path.find('\0') != std::string::npos) {
    if (error) *error = "no file name";
    return object;
  }
  // The loader opens a named file with a blocking open: a pipe nobody writes would hold it for
  // ever. Only a name without a folder is searched for.
  if (path.find('/') != std::string::npos && base::IsSpecialFile(path)) {
    if (error) *error = "not a regular file";
    return object;
  }
  object.m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!object.m_handle && error) {
    const char* text = dlerror();
    *error = text ? text : "cannot be loaded";
  }
  return object;
}

void* SharedObject::Symbol(const char* name) const {
  if (!m_handle || !name) return nullptr;
  return dlsym(m_handle, name);
}

void SharedObject::Close() {
  if (m_handle) dlclose(std::exchange(m_handle, nullptr));
}

}  // namespace lvx::sys
