#include "objects/windowless/HotspotObject.h"

#include "objects/windowless/ButtonObject.h"
#include "objects/base/ObjectKinds.h"
#include "objects/base/WindowlessDrawing.h"
#include "objects/base/WindowlessPointer.h"

IMPLEMENT_SERIAL(CLumivexHotspotObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

namespace {
std::unique_ptr<CLumivexBaseObject> CreateHotspot() { return std::make_unique<CLumivexHotspotObject>(); }
}  // namespace

ObjectKind DescribeHotspotKind() {
  ObjectKind kind;
  kind.code = kKindHotspot;
  kind.archiveClass = RUNTIME_CLASS(CLumivexHotspotObject);
  kind.paintPass = ObjectPaintPass::kWindowless;
  kind.releaseRule = ObjectReleaseRule::kOnlyWhenAllReleased;
  kind.roles = kRoleNone;
  kind.scriptCreatable = true;
  kind.create = &CreateHotspot;
  return kind;
}

CLumivexHotspotObject::CLumivexHotspotObject() {
  m_kind = kKindHotspot;
  m_rect = lvx::base::Rect{0, 0, 200, 100};
  m_cursor = 1;
  CLumivexButtonObject::AddDefaultEvents(m_events);
}

void CLumivexHotspotObject::Serialize(CArchive& ar) {
  CLumivexBaseObject::Serialize(ar);
  std::int32_t version = 1;
  ar.Io(version);
  // Each sound's file comes before its mode here.
  std::int32_t highlight = m_highlightSoundMode, click = m_clickSoundMode;
  ar.Io(m_highlightSoundFile);
  ar.Io(highlight);
  ar.Io(m_clickSoundFile);
  ar.Io(click);
  m_highlightSoundMode = highlight;
  m_clickSoundMode = click;
}

void CLumivexHotspotObject::Draw(ui::Window*, ui::DC*, ui::ToolTip* tips, int) {
  // A hidden or disabled hotspot shows no tip; the other objects' tips keep working.
  UpdateObjectTool(tips, *this, m_visible && m_enabled);
}

PointerSounds CLumivexHotspotObject::Sounds() const {
  return {m_highlightSoundMode, m_highlightSoundFile, m_clickSoundMode, m_clickSoundFile};
}

void CLumivexHotspotObject::OnMouseOver(ui::Window* wnd, int, int) {
  PointerOver(*this, wnd, Sounds());
}

void CLumivexHotspotObject::OnMouseOut(ui::Window* wnd, int, int) {
  PointerOut(*this, wnd, false);
}

void CLumivexHotspotObject::OnLButtonDown(ui::Window*, int, int) {
  PointerDown(*this, Sounds());
}

void CLumivexHotspotObject::OnLButtonUp(ui::Window*, int, int) {
  PointerUp(*this, kVisualHighlight);
}

void CLumivexHotspotObject::OnRButtonUp(ui::Window*, int, int) { FireRightClick(); }
