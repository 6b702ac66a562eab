/*
 * Paints nothing: Draw only brings the tooltip in line with the visible and enabled flags, and the
 * answers to the pointer are inherited.
 */
#include "objects/windowless/HotspotObject.h"

#include "objects/windowless/ButtonObject.h"
#include "objects/base/ObjectKinds.h"
#include "objects/base/WindowlessDrawing.h"

IMPLEMENT_SERIAL(CLumivexHotspotObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

ObjectKind DescribeHotspotKind() { return DescribeKindClass<CLumivexHotspotObject>(WindowlessKind(kKindHotspot)); }

CLumivexHotspotObject::CLumivexHotspotObject() : CPointerObject(false, kVisualHighlight) {
  m_kind = kKindHotspot;
  m_rect = lvx::base::Rect{0, 0, 200, 100};
  m_cursor = 1;
  CLumivexButtonObject::AddDefaultEvents(m_events);
}

// The call order is the record's layout: base fields, version, then sounds with the file before
// the mode, the reverse of the Image object. Changing it would misread stored records.
void CLumivexHotspotObject::Serialize(CArchive& ar) {
  CLumivexBaseObject::Serialize(ar);
  lvx::record::IoVersion(ar);
  lvx::record::IoFields(ar, StoredSounds{m_sounds, SoundLayout::kFileThenMode});
}

void CLumivexHotspotObject::Draw(ui::Window*, ui::DC*, ui::ToolTip* tips, int) {
  // A hidden or disabled hotspot shows no tip; the other objects' tips keep working.
  UpdateObjectTool(tips, *this, m_visible && m_enabled);
}
