#pragma once
// The Yes/No question box as the class library asks it. The caller hands the prompt down
// (app/ builds it over the window layer's message box); an empty prompt writes the question and
// its caption to standard error as one line and the default button (Yes) answers.

#include <functional>
#include <string>

using YesNoPrompt = std::function<bool(const std::string& caption, const std::string& text)>;

bool AskYesNo(const YesNoPrompt& prompt, const std::string& caption, const std::string& text);
