#pragma once
// The desktop's default application for a file type: the extension's MIME type from the
// shared MIME database, the default application from mimeapps.list (user first, then system),
// and the program of its desktop entry's Exec line.

#include <string>

namespace lvx::sys {

enum AssociationResult { kAssocFound = 0, kAssocNoType = 1, kAssocNoApplication = 2, kAssocNoProgram = 3,
                         kAssocProgramMissing = 4 };

// `extension` with or without its dot. On kAssocFound, `program` is the full program path.
int FindDefaultApplication(const std::string& extension, std::string* program);

}  // namespace lvx::sys
