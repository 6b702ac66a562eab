#pragma once
// What the two files of the "RichText" library share: finding the object and its window, and the
// format actions (RichTextFormats.cpp) that the library's table lists.

#include <string>

#include "platform/lua/lua.h"

class CLumivexRichTextObject;
class CKTRichEditCtrl;

// The rich text object `name` where the calling script looks; the last error becomes 0, or 1100
// when there is none.
CLumivexRichTextObject* FindRichText(lua_State* L, const std::string& name);
// Its window; the last error becomes 0, or 1100 when the object or its window does not exist.
CKTRichEditCtrl* FindRichTextWindow(lua_State* L, const std::string& name);

// The library's result codes.
constexpr int kRichTextFileMissing = 1000;
constexpr int kRichTextNoSuchLine = 4300;
constexpr int kRichTextLineNotRead = 4301;
constexpr int kRichTextCannotOpen = 4302;
constexpr int kRichTextCannotCreate = 4303;
constexpr int kRichTextCharFormatRefused = 4306;
constexpr int kRichTextParaFormatRefused = 4307;

int RichText_GetParagraphFormat(lua_State* L);
int RichText_SetParagraphFormat(lua_State* L);
int RichText_GetSelectionFormat(lua_State* L);
int RichText_SetSelectionFormat(lua_State* L);
