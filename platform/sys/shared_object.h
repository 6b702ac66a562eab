#pragma once
// A shared object loaded by path (dlopen with every symbol bound at once, kept local to it) and
// unloaded when its owner lets it go. Plug-ins and dynamic calls use it.

#include <string>

namespace lvx::sys {

class SharedObject {
 public:
  SharedObject() = default;
  ~SharedObject() { Close(); }
  SharedObject(SharedObject&& other) noexcept : m_handle(other.m_handle) { other.m_handle = nullptr; }
  SharedObject& operator=(SharedObject&& other) noexcept;
  SharedObject(const SharedObject&) = delete;
  SharedObject& operator=(const SharedObject&) = delete;

  // Loads the file; a name without a slash is looked up by the system's search order. On
  // failure the object stays empty and `error` (when given) receives the loader's text.
  static SharedObject Open(const std::string& path, std::string* error = nullptr);

  bool IsLoaded() const { return m_handle != nullptr; }
  // The address of an exported symbol; null when it is missing or nothing is loaded.
  void* Symbol(const char* name) const;
  template <typename Fn>
  Fn Function(const char* name) const {
    return reinterpret_cast<Fn>(Symbol(name));
  }
  void Close();

 private:
  void* m_handle = nullptr;
};

}  // namespace lvx::sys
