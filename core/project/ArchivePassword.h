#pragma once
// The password of project data archives: 59 bytes (58 printable characters and a line feed),
// a build setting shared with the authoring side. It is handed only to the zip layer and is
// never logged or shown.

#include <string_view>

std::string_view GetArchivePassword();
