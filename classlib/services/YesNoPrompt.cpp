/*
 * Hands the question to the caller's prompt, or logs it and answers at once without reading input.
 */
#include "classlib/services/YesNoPrompt.h"

#include <iostream>

bool AskYesNo(const YesNoPrompt& prompt, const std::string& caption, const std::string& text) {
  if (prompt) return prompt(caption, text);
  std::string line = text;
  // Each break character becomes one blank, so a CR LF pair leaves two.
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  std::cerr << caption << ": " << line << std::endl;
  return true;
}
