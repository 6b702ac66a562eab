/*
 * Passes both arguments to AbbreviatePath unchanged, so the two shorten alike.
 */
#include "script/system/ZipAbbreviate.h"

#include "classlib/foundation/text/StringUtilities.h"

std::string AbbreviateForStatus(const std::string& path, int maxLength) {
  return AbbreviatePath(path, maxLength);
}
