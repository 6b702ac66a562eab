#include "objects/flash/FlashObject.h"

#include <filesystem>

#include "objects/base/KTBrokenLinkPainter.h"
#include "objects/base/ObjectKinds.h"
#include "objects/base/WindowlessDrawing.h"
#include "platform/base/path.h"

using lvx::base::Rect;

IMPLEMENT_SERIAL(CLumivexFlashObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

ObjectKind DescribeFlashKind() {
  // The range stays the kind's (the pools and the routing by id keep their layout), but the
  // object never draws from it: with no player there is no control to give an id to.
  return DescribeKindClass<CLumivexFlashObject>(
      WindowedKind(kKindFlash, kRoleFlagsReachWindow | kRoleTakesFocus | kRoleMediaWindow, {3000, 3199, true}));
}

CLumivexFlashObject::CLumivexFlashObject() {
  m_kind = kKindFlash;
  AddDefaultEvents(m_events);
}

CLumivexFlashObject::~CLumivexFlashObject() { ReleaseResources(); }

void CLumivexFlashObject::AddDefaultEvents(EventList& events) {
  EnsureEvent(events, "On FSCommand", "string e_FSCommand, string e_FSArgs", false);
  EnsureEvent(events, "On FlashCall", "string e_FlashCall", false);
}

void CLumivexFlashObject::Serialize(CArchive& ar) {
  CLumivexBaseObject::Serialize(ar);
  lvx::record::IoVersion(ar);
  lvx::record::IoFields(ar, m_movieFile, m_autoStart, m_loop, m_menu, m_deviceFont, m_overrideBackground,
                        m_backgroundColor, m_alignment, m_quality, m_scalingMode, m_reserved1, m_reserved2,
                        m_reservedText);
}

bool CLumivexFlashObject::IsMovieFilePresent() const {
  if (m_movieFile.empty()) return false;
  IObjectProjectHost* project = ProjectHost();
  const std::string path = project ? project->ResolveProjectPath(m_movieFile) : m_movieFile;
  std::error_code ec;
  const std::filesystem::path native(lvx::base::NativePath(path));
  return std::filesystem::exists(native, ec) && !std::filesystem::is_directory(native, ec);
}

void CLumivexFlashObject::Draw(ui::Window*, ui::DC* pDC, ui::ToolTip* pToolTips, int) {
  UpdateObjectTool(pToolTips, *this, m_visible);
  if (!m_visible || pDC == nullptr) return;
  // The control would be made here; with no player it cannot be, so the placeholder says why.
  CKTBrokenLinkPainter painter;
  painter.SetObject(kKindFlash, &m_rect, m_movieFile);
  painter.SetMissingFile(IsMovieFilePresent() ? 0 : 1);
  painter.Paint(pDC);
}
