#pragma once
// The registry by root code, key path and value name, every value read and written as text,
// over the registry store. A value is missing only when the store has none: no stored text or
// number stands for "missing".

#include <cstdint>
#include <string>
#include <vector>

class CKTRegistry {
 public:
  virtual ~CKTRegistry() = default;

  bool DoesKeyExist(int root, const std::string& key);
  bool GetAccess(int root, const std::string& key, std::uint32_t accessMask);
  bool CreateKey(int root, const std::string& key);
  bool DeleteKey(int root, const std::string& key);
  bool DeleteValue(int root, const std::string& key, const std::string& valueName);
  bool GetValueType(int root, const std::string& key, const std::string& valueName, int* type);
  // Types 1 (text), 2 (expandable text), 3 (binary as hexadecimal tokens), 4 (a 32-bit number),
  // 7 (texts joined by "|"). An invalid binary token fails the write.
  bool SetValue(int root, const std::string& key, const std::string& valueName, const std::string& data, int type);
  // Bytes stored as they are (type 3).
  bool SetBinaryValue(int root, const std::string& key, const std::string& valueName,
                      const std::vector<std::uint8_t>& bytes);
  bool GetValue(int root, const std::string& key, const std::string& valueName, const std::string& def,
                std::string* out, bool expand);
  bool GetKeyNames(int root, const std::string& key, std::vector<std::string>* list);
  bool GetValueNames(int root, const std::string& key, std::vector<std::string>* list);  // default: "(Default)"
  static std::string GetRootKeyName(int root);
  // Blank-separated hexadecimal bytes; empty tokens are skipped, an invalid token fails.
  static bool HexTextToBytes(const std::string& text, std::vector<std::uint8_t>* bytes);
  // %NAME% references replaced by the environment's values; unknown ones stay.
  static std::string ExpandEnvironmentStrings(const std::string& text);
};
