// "Image": the eight common actions, loading another picture, the file's facts, the opacity and
// the property table of the picture objects.
#include <algorithm>
#include <limits>

#include "classlib/foundation/drawing/ISImageEx.h"
#include "core/document/RuntimeDoc.h"
#include "objects/windowless/ImageObject.h"
#include "objects/base/ObjectKinds.h"
#include "platform/base/path.h"
#include "script/LibraryServices.h"
#include "script/objects/KindLibraries.h"
#include "script/objects/NewObjectReader.h"
#include "script/objects/ObjectLibraryCommon.h"

namespace {

constexpr int kResultPictureNotLoaded = 1108;  // the file exists but is no picture we can read
constexpr int kResultPictureMissing = 1109;    // the file does not exist

int ReadNewImage(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset);

const ObjectLibrary kImageLibrary = {
    .kind = kKindImage,
    .keys = kKeyVisible | kKeyHeight | kKeyTooltip | kKeyCursor | kKeySounds,
    .readNew = ReadNewImage,
};

CLumivexImageObject* FindImage(lua_State* L, const std::string& name) {
  return FindScriptObjectAs<CLumivexImageObject>(L, name, kKindImage);
}

bool FileExists(const std::string& path) { return lvx::base::GetFileId(lvx::base::NativePath(path)).has_value(); }

int ClampOpacity(int opacity) { return std::clamp(opacity, 0, 100); }

// What the picture keys changed: the picture loads again, or the opacity alone is applied.
enum : unsigned { kReload = 1u << 0, kOpacity = 1u << 1 };

using I = CLumivexImageObject;
using IK = KindProperties<I>;
constexpr PropertyEntry kImageProperties[] = {
    IK::Path<&I::m_imageFile>("ImageFile").Marks(kReload),
    IK::Flag<&I::m_useTransColor>("UseTransColor").Marks(kReload),
    IK::Colour<&I::m_transparentColor>("TransparentColor").Marks(kReload),
    IK::Int<&I::m_tolerance>("Tolerance").Clamped(0, std::numeric_limits<int>::max()).Marks(kReload),
    IK::Int<&I::m_opacity>("Opacity").Clamped(0, 100).Marks(kOpacity),
    IK::Int<&I::m_alphaHitTest>("HitTest").Range(0, 1),
};

// The factory's walk; the picture loads when the object is first drawn.
int ReadNewImage(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset) {
  return ReadNewObjectSharedKeys(object, L, table, offset, kImageLibrary, kImageProperties);
}

// "Image.GetFilename"(name): the picture file, resolved below the executable's folder when it
// is there; "" and 1100 when there is no such object.
int Image_GetFilename(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const CLumivexImageObject* image = FindImage(L, name);
  const std::string file = image ? ResolvePath(L, image->m_imageFile) : std::string();
  SetScriptLastError(L, image ? kResultSuccess : kResultObjectNotFound);
  lua_pushlstring(L, file.data(), file.size());
  return 1;
}

// "Image.Load"(name, file): a missing file changes nothing (1109); otherwise the object takes the
// file, loads it and is redrawn at once; a file that did not load shows the placeholder (1108).
int Image_Load(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const std::string file = ResolvePath(L, LuaCheckString(L, 2));
  CLumivexImageObject* image = FindImage(L, name);
  if (image == nullptr) {
    SetScriptLastError(L, kResultObjectNotFound);
    return 0;
  }
  if (!FileExists(file)) {
    SetScriptLastError(L, kResultPictureMissing);
    return 0;
  }
  image->m_imageFile = file;
  image->LoadImage();
  LibraryDocument(L)->RedrawCurrentContainer(image->GetRect());
  SetScriptLastError(L, image->IsLoaded() ? kResultSuccess : kResultPictureNotLoaded);
  return 0;
}

// "Image.GetFileInfo"(file): {Height, Width, BitDepth} of a picture file; nil and 1109 when it
// does not exist. A file that cannot be read as a picture answers zeros with 1108, so that the
// failure is not taken for a picture of no size.
int Image_GetFileInfo(lua_State* L) {
  const std::string file = ResolvePath(L, LuaCheckString(L, 1));
  if (!FileExists(file)) {
    SetScriptLastError(L, kResultPictureMissing);
    lua_pushnil(L);
    return 1;
  }
  CISImageEx picture;
  const bool read = picture.LoadFromFile(lvx::base::NativePath(file), true, lvx::image::kTypeUnknown, 0) ==
                        ISIMAGE_OK &&
                    !picture.IsEmpty();
  SetScriptLastError(L, read ? kResultSuccess : kResultPictureNotLoaded);
  lua_createtable(L, 0, 3);
  SetIntegerField(L, "Height", read ? picture.GetHeight() : 0);
  SetIntegerField(L, "Width", read ? picture.GetWidth() : 0);
  SetIntegerField(L, "BitDepth", read ? picture.GetBitsPerPixel() : 0);
  return 1;
}

// "Image.GetOpacity"(name): 0 to 100; -1 and 1100 when there is no such object.
int Image_GetOpacity(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const CLumivexImageObject* image = FindImage(L, name);
  SetScriptLastError(L, image ? kResultSuccess : kResultObjectNotFound);
  lua_pushinteger(L, image ? image->m_opacity : -1);
  return 1;
}

// "Image.SetOpacity"(name, [opacity]): absent is 100, anything but a number 0; kept within 0 to
// 100. A visible picture shows it at once; a hidden one that holds its rendered picture has it
// applied too, so that showing it draws the new opacity.
int Image_SetOpacity(lua_State* L) {
  const std::string name = LuaCheckString(L, 1);
  const int opacity = lua_gettop(L) >= 2 ? ClampOpacity(ObjectNumberArg(L, 2)) : 100;
  CLumivexImageObject* image = FindImage(L, name);
  if (image == nullptr) {
    SetScriptLastError(L, kResultObjectNotFound);
    lua_pushinteger(L, -1);
    return 1;
  }
  image->m_opacity = opacity;
  if (image->IsVisible()) {
    image->ApplyOpacity();
    LibraryDocument(L)->RedrawCurrentContainer(image->GetRect());
  } else if (image->IsLoaded()) {
    image->ApplyOpacity();
  }
  SetScriptLastError(L, kResultSuccess);
  lua_pushinteger(L, opacity);
  return 1;
}

int Image_GetProperties(lua_State* L) { return GetObjectPropertiesAction(L, kImageProperties); }

// The picture keys load the picture again after the walk; the opacity alone is applied again.
int Image_SetProperties(lua_State* L) {
  return SetObjectPropertiesAction(L, [](CObjectPropertyWriter& writer) {
    auto& image = static_cast<CLumivexImageObject&>(writer.Object());
    writer.Walk(kImageProperties);
    if (writer.Marks() & kReload)
      image.LoadImage();
    else if (writer.Marks() & kOpacity)
      image.ApplyOpacity();
  });
}

const ScriptAction kImageActions[] = {
    {"GetFileInfo", Image_GetFileInfo, 1},
    {"GetFilename", Image_GetFilename, 1},
    {"GetOpacity", Image_GetOpacity, 1},
    {"GetProperties", Image_GetProperties},
    {"Load", Image_Load, 2},
    {"SetOpacity", Image_SetOpacity, 1},
    {"SetProperties", Image_SetProperties},
    {nullptr, nullptr},
};

}  // namespace

ObjectLibraryBinding ImageLibrary() { return {&kImageLibrary, kImageActions, kImageProperties}; }
