#pragma once
// Shortens a path for the status window: root and file name stay, folders in between give way
// to "...". "\" and "/" both separate.
#include <string>

std::string AbbreviateForStatus(const std::string& path, int maxLength);
