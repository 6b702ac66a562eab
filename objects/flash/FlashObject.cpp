#include "objects/flash/FlashObject.h"

#include <filesystem>

#include "objects/base/KTBrokenLinkPainter.h"
#include "objects/base/ObjectKinds.h"
#include "objects/base/WindowlessDrawing.h"
#include "platform/base/path.h"

using lvx::base::Rect;

IMPLEMENT_SERIAL(CLumivexFlashObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

namespace {
std::unique_ptr<CLumivexBaseObject> CreateFlash() { return std::make_unique<CLumivexFlashObject>(); }
}  // namespace

ObjectKind DescribeFlashKind() {
  ObjectKind kind;
  kind.code = kKindFlash;
  kind.archiveClass = RUNTIME_CLASS(CLumivexFlashObject);
  kind.paintPass = ObjectPaintPass::kWindowed;
  kind.releaseRule = ObjectReleaseRule::kAlsoInWindowedMode;
  kind.roles = kRoleFlagsReachWindow | kRoleTakesFocus | kRoleMediaWindow;
  // The range stays the kind's (the pools and the routing by id keep their layout), but the
  // object never draws from it: with no player there is no control to give an id to.
  kind.controlIds = {3000, 3199, true};
  kind.scriptCreatable = true;
  kind.create = &CreateFlash;
  return kind;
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
  std::int32_t version = 1;
  ar.Io(version);
  ar.Io(m_movieFile);
  std::int32_t ints[] = {m_autoStart, m_loop,      m_menu,        m_deviceFont, m_overrideBackground,
                         static_cast<std::int32_t>(m_backgroundColor), m_alignment, m_quality,
                         m_scalingMode, m_reserved1, m_reserved2};
  for (auto& v : ints) ar.Io(v);
  ar.Io(m_reservedText);
  if (ar.IsLoading()) {
    m_autoStart = ints[0];
    m_loop = ints[1];
    m_menu = ints[2];
    m_deviceFont = ints[3];
    m_overrideBackground = ints[4];
    m_backgroundColor = static_cast<COLORREF>(ints[5]);
    m_alignment = ints[6];
    m_quality = ints[7];
    m_scalingMode = ints[8];
    m_reserved1 = ints[9];
    m_reserved2 = ints[10];
  }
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
