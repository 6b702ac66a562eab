/*
 * Finds the program for a file extension, following the registry from extension to program id to
 * open command. Once a program id exists, a failure further on is returned as its own code; the
 * desktop's default is asked only when there is none.
 */
#include "classlib/services/KTReadFileAssociation.h"

#include "classlib/services/KTRegistry.h"
#include "platform/base/path.h"
#include "platform/base/text.h"
#include "platform/sys/associations.h"
#include "platform/sys/files.h"

int CKTReadFileAssociation::GetDefaultViewer(const std::string& extension, std::string* path) {
  if (path) path->clear();
  m_extension.clear();
  // Dots and blanks are dropped wherever they stand, so "txt" and " .txt" both become ".txt".
  for (char c : extension)
    if (c != '.' && c != ' ') m_extension.push_back(c);
  m_extension = "." + m_extension;
  CKTRegistry reg;
  std::string progId;
  if (reg.GetValue(0, m_extension, "", "NONE", &progId, true)) {
    std::string command;
    if (!reg.GetValue(0, progId + "\\shell\\open\\command", "", "NONE", &command, true)) return kNoOpenCommand;
    std::size_t exe = lvx::base::ToUpper(command).find(".EXE");
    if (exe == std::string::npos) return kNoExe;
    // Keeps the text up to the first ".exe" and drops leading quotes, so a command "C:\v.exe" "%1"
    // leaves C:\v.exe.
    std::string program = command.substr(0, exe + 4);
    while (!program.empty() && program.front() == '"') program.erase(0, 1);
    std::string native = lvx::base::NativePath(program);
    if (!lvx::sys::PathExists(native) || lvx::sys::IsDirectory(native)) return kProgramMissing;
    if (path) *path = native;
    return kFound;
  }
  // No association in the registry: the desktop's default application for the type.
  std::string program;
  int r = lvx::sys::FindDefaultApplication(m_extension, &program);
  if (r == lvx::sys::kAssocFound && path) *path = program;
  return r;
}
