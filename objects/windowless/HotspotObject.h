#pragma once
// The Hotspot object (kind 8): an invisible clickable area with a tooltip, a cursor, sounds and
// the events "On Enter", "On Leave", "On Click" and "On Right-Click".

#include <string>

#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectKind.h"
#include "objects/base/WindowlessPointer.h"

class CLumivexHotspotObject : public CPointerObject {
  DECLARE_SERIAL(CLumivexHotspotObject)
 public:
  CLumivexHotspotObject();

  void Serialize(CArchive& ar) override;
  void Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip* pToolTips, int notUsed) override;

 private:
};

// The Hotspot kind as the kind list enters it.
ObjectKind DescribeHotspotKind();
