#pragma once
// The installer's and the system's error numbers as the "MSI" library's result codes.
#include <cstdint>

// The general failure code (the code of E_FAIL), also given for every failure the table does
// not name, so that no failure reads as success.
constexpr int kMsiGenericFailure = 4258;
int MsiErrorToScriptError(std::int64_t code);
