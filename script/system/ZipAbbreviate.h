#pragma once
// Kept for callers written before the shared path abbreviation existed; it is that function.
#include <string>

std::string AbbreviateForStatus(const std::string& path, int maxLength);
