#pragma once
// The registry store: the stand-in for the Windows registry, one SQLite file per user. Keys and
// value names compare without regard to case and keep the case they were created with; values
// are stored raw with their registry type. Every change runs in a transaction with bound
// parameters only.
//
// Location: SetDefaultRegistryPath() (a setting) wins, then the environment variable
// LUMIVEX_REGISTRY, then $XDG_DATA_HOME/lumivex/registry.sqlite (~/.local/share/...).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lvx::sys {

// Root codes as the class library numbers them; any other code means the current user.
enum RegistryRoot : int {
  kClassesRoot = 0,
  kCurrentConfig = 1,
  kCurrentUser = 2,
  kLocalMachine = 3,
  kUsers = 4,
};

// Registry value types.
enum RegistryType : std::uint32_t {
  kRegNone = 0,
  kRegSz = 1,
  kRegExpandSz = 2,
  kRegBinary = 3,
  kRegDword = 4,
  kRegMultiSz = 7,
  kRegQword = 11,
};

struct RegistryValue {
  std::uint32_t type = kRegNone;
  std::vector<std::uint8_t> data;
};

class RegistryStore {
 public:
  // A store over the given file (created, with its folder, at the first write; reads of a store
  // whose file does not exist answer as an empty store).
  explicit RegistryStore(std::string path);
  ~RegistryStore();
  RegistryStore(const RegistryStore&) = delete;
  RegistryStore& operator=(const RegistryStore&) = delete;

  // The store at the default location, opened on first use. Re-opened when the default path
  // changes (tests point it at a temporary file).
  static RegistryStore& Default();

  const std::string& Path() const { return m_path; }
  // False when the file cannot be opened or created; every operation then fails.
  bool IsOpen();

  // Key paths use "\" (or "/") between names; leading and trailing separators are ignored.
  // The empty path is the root itself, which always exists.
  bool KeyExists(int root, std::string_view key);
  bool CreateKey(int root, std::string_view key);  // with every missing parent
  bool DeleteKey(int root, std::string_view key);  // with everything below it; false if missing
  std::vector<std::string> GetSubKeyNames(int root, std::string_view key);  // folded order
  std::vector<std::string> GetValueNames(int root, std::string_view key);   // creation order

  // The empty name is the key's default value.
  std::optional<RegistryValue> GetValue(int root, std::string_view key, std::string_view name);
  bool SetValue(int root, std::string_view key, std::string_view name, const RegistryValue& value);
  bool DeleteValue(int root, std::string_view key, std::string_view name);

  // Runs several changes as one transaction; nested calls join the outer one.
  bool Begin();
  bool Commit();
  void Rollback();

 private:
  // True when the store's file does not exist yet: reads answer "nothing" without opening it.
  bool ReadsNothing();

  struct Impl;
  std::string m_path;
  std::unique_ptr<Impl> m_impl;
};

void SetDefaultRegistryPath(std::string path);  // empty: back to the environment or XDG default
std::string GetDefaultRegistryPath();

// Helpers for the text forms the class library uses.
RegistryValue MakeStringValue(std::string_view text, std::uint32_t type = kRegSz);  // adds the zero
RegistryValue MakeDwordValue(std::uint32_t value);
std::string StringFromValue(const RegistryValue& value);  // up to the first zero
std::uint32_t DwordFromValue(const RegistryValue& value);

// The per-user data folder of the runtime ($XDG_DATA_HOME/lumivex), without a trailing "/".
std::string GetRuntimeDataFolder();

}  // namespace lvx::sys
