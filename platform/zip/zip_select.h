#pragma once

#include <string>
#include <string_view>

namespace lvx::zip {

// Removes every double quote at the start and at the end of an item name. Scripts and older
// callers pass names wrapped in quotes so that names with blanks stay one item.
std::string UnquoteItemName(std::string_view name);

// Whether an archive entry is selected by an item specification: an entry name or a file mask
// ("*.*", "docs\*.txt") by the Windows mask rules, "\" and "/" alike, letters compared without
// regard to case. The folder part of the specification names the entry's folder exactly;
// with recurse, a specification also selects matching entries in the folders below it (a
// specification without a folder part then matches in every folder). A folder entry is
// matched by its name without the trailing "/".
bool ItemSpecMatches(std::string_view spec, std::string_view entryName, bool recurse);

}  // namespace lvx::zip
