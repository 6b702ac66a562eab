#pragma once
// The placeholder an object draws in its rectangle when it cannot show its content: a white box
// with the kind's icon and a message naming the kind and the failing file or object.

#include <string>

#include "platform/base/types.h"

namespace ui {
class DC;
}

class CKTBrokenLinkPainter {
public:
  CKTBrokenLinkPainter() = default;
  virtual ~CKTBrokenLinkPainter() = default;

  static constexpr int kNoIcon = 128;
  static constexpr int kIconSize = 24;

  // Stores kind, rectangle and text; nothing for a null rectangle.
  void SetObject(int kind, const lvx::base::Rect* rectangle, const std::string& text);
  // 1: the player kinds say the file is missing; anything else: the player is not installed.
  void SetMissingFile(int missingFile) { m_missingFile = missingFile; }

  // Picks caption, icon and message for the stored kind, then draws; true.
  bool Paint(ui::DC* pDC);
  bool DrawPlaceholder();

  // What Paint picks for the stored kind (empty caption and message, kNoIcon for kinds without
  // a placeholder of their own).
  std::string GetCaption() const;
  int GetIconIndex() const;
  std::string BuildMessage() const;

  const std::string& GetMessage() const { return m_message; }
  const lvx::base::Rect& GetRect() const { return m_rect; }

private:
  int m_missingFile = 0;
  int m_kind = -1;
  lvx::base::Rect m_rect{0, 0, 100, 100};
  std::string m_message;
  ui::DC* m_pDC = nullptr;
  std::string m_objectText;
  int m_iconIndex = kNoIcon;
};
