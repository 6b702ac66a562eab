#pragma once
// The "Application" actions on pages and dialog definitions (names, current page and dialog,
// event scripts, page and dialog properties, keyword search and index), kept in their own file;
// the library's registration adds them to its table.
#include <vector>

#include "platform/lua/lua.h"

class CLumivexMenuPage;
class CRuntimeDoc;

// Sets the actions into the table at the top of the stack.
void AddApplicationPageActions(lua_State* L);
// The project's pages in order, empty slots skipped (none without a document); the keyword
// searches walk them.
std::vector<CLumivexMenuPage*> ProjectPages(const CRuntimeDoc* doc);
