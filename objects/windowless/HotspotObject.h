#pragma once
// The Hotspot object (kind 8): an invisible clickable area with a tooltip, a cursor, sounds and
// the events "On Enter", "On Leave", "On Click" and "On Right-Click".

#include <string>

#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectKind.h"

struct PointerSounds;

class CLumivexHotspotObject : public CLumivexBaseObject {
  DECLARE_SERIAL(CLumivexHotspotObject)
 public:
  CLumivexHotspotObject();

  void Serialize(CArchive& ar) override;
  bool PlaysOwnSound() const override {
    return IsOwnSound(m_highlightSoundMode, m_highlightSoundFile) || IsOwnSound(m_clickSoundMode, m_clickSoundFile);
  }
  void Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip* pToolTips, int notUsed) override;
  void OnMouseOver(ui::Window* pPageWnd, int x, int y) override;
  void OnMouseOut(ui::Window* pPageWnd, int x, int y) override;
  void OnLButtonDown(ui::Window* pPageWnd, int x, int y) override;
  void OnLButtonUp(ui::Window* pPageWnd, int x, int y) override;
  void OnRButtonUp(ui::Window* pPageWnd, int x, int y) override;
  ui::Window* GetControlWnd(bool) override { return nullptr; }

  std::string m_highlightSoundFile;
  int m_highlightSoundMode = kSoundNone;
  std::string m_clickSoundFile;
  int m_clickSoundMode = kSoundNone;

 private:
  PointerSounds Sounds() const;
};

// The Hotspot kind as the kind list enters it.
ObjectKind DescribeHotspotKind();
