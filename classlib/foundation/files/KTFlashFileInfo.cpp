/*
 * Opens a movie file by checking its path, loading its header and testing the signature. The frame
 * size is decoded from that loaded header, but only after the installed player's version has been
 * asked for, and here that question is answered with "none".
 */
#include "classlib/foundation/files/KTFlashFileInfo.h"

#include "platform/sys/files.h"

bool CKTFlashFileInfo::Open(const std::string& path) {
  m_path = path;
  // The chain stops at the first failure, so the signature is tested only on a header that was
  // just read.
  return IsFile() && ReadHeader() && IsValidSignature();
}

bool CKTFlashFileInfo::IsFile() const {
  return !m_path.empty() && lvx::sys::PathExists(m_path) && !lvx::sys::IsDirectory(m_path);
}

bool CKTFlashFileInfo::ReadHeader() { return lvx::media::ReadSwfHeaderFromFile(m_path, m_header); }

bool CKTFlashFileInfo::GetFrameSize(int& height, int& width) {
  height = 0;
  width = 0;
  if (GetInstalledFlashVersion() == -1) return false;
  const lvx::media::SwfFrameSize size = lvx::media::SwfFrameSizeOf(lvx::media::ReadSwfFrameRect(m_header));
  height = size.height;
  width = size.width;
  return true;
}

int CKTFlashFileInfo::GetInstalledFlashVersion() {
  int major = 0, minor = 0, build = 0, revision = 0;
  return GetFlashControlFileVersion(major, minor, build, revision) ? major : -1;
}

bool CKTFlashFileInfo::GetFlashControlFileVersion(int& major, int& minor, int& build, int& revision) {
  major = minor = build = revision = 0;
  // There is no movie player to register on this system.
  return false;
}
