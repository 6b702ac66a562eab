#pragma once
// The system clipboard: its text, whether it holds a format (by MIME type), emptying it.

#include <string>

namespace ui::clipboard {

std::string GetText();
void SetText(const std::string& utf8);
bool HasFormat(const std::string& mimeType);
void Clear();

}  // namespace ui::clipboard
