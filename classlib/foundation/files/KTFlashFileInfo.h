#pragma once
// The header facts of a Shockwave movie file (signature, version, frame size) and the version of
// the installed movie player. No such player exists on this system: the installed version is -1,
// so GetFrameSize answers FALSE and callers size a movie as they do for a missing player.

#include <cstdint>
#include <string>

#include "platform/media/swf_header.h"

class CKTFlashFileInfo {
 public:
  CKTFlashFileInfo() = default;
  CKTFlashFileInfo(const CKTFlashFileInfo&) = delete;  // the bit reader reads this object's header
  CKTFlashFileInfo& operator=(const CKTFlashFileInfo&) = delete;
  virtual ~CKTFlashFileInfo() = default;

  // TRUE when the path names a file (not a folder), its header reads and its signature is valid.
  // The object keeps the path either way.
  bool Open(const std::string& path);
  // Both outputs 0 first; FALSE without an installed player, else TRUE with the frame size in
  // pixels.
  bool GetFrameSize(int& height, int& width);
  // The major version of the installed player; -1 when none is installed.
  static int GetInstalledFlashVersion();
  // The player's file version; FALSE (outputs 0) when no player is registered.
  static bool GetFlashControlFileVersion(int& major, int& minor, int& build, int& revision);

  int GetVersion() const { return m_header[3]; }
  bool IsFile() const;
  bool ReadHeader();
  bool IsValidSignature() const { return lvx::media::IsValidSwfSignature(m_header); }

  // The header read bit by bit from the byte index on (GetFrameSize starts at byte 8).
  std::uint32_t ReadBits(int n) { return m_bits.ReadBits(n); }
  std::int32_t ReadSignedBits(int n) { return m_bits.ReadSignedBits(n); }
  void ResetBitReader(int byteIndex = 0) { m_bits.Reset(byteIndex); }

  const lvx::media::SwfHeader& GetHeader() const { return m_header; }
  const std::string& GetPath() const { return m_path; }

 private:
  lvx::media::SwfHeader m_header{};
  std::string m_path;
  lvx::media::SwfBitReader m_bits{m_header};
};
