/*
 * Reads a properties table into a new object, either by walking its keys or by looking them up in
 * schema order, and then finishes the sound files.
 */
#include "script/objects/NewObjectReader.h"

#include "objects/base/LumivexBaseObject.h"

using lvx::base::Point;

CNewObjectReader::CNewObjectReader(lua_State* L, const ObjectLibrary& lib, CLumivexBaseObject& object, int table,
                                   Point offset)
    : CPropertyApplier(L, lib, object, table, kUseNew), m_offset(offset) {}

void CNewObjectReader::ApplyState(bool enabled, bool on) {
  if (enabled)
    m_object.SetEnabled(on);
  else
    m_object.SetVisible(on);
}

// With an offset of (0, 50), a fixed look-up gets (0, 50) and a walk gets (0, 0).
Point CNewObjectReader::PlaceOffset() const { return InFixedOrder() ? m_offset : Point{}; }

int ReadNewObjectSharedKeys(CLumivexBaseObject& object, lua_State* L, int table, Point offset,
                            const ObjectLibrary& lib, PropertySchema schema) {
  CNewObjectReader reader(L, lib, object, table, offset);
  reader.Walk(schema);
  // Only after the walk are both a sound file and its mode known.
  reader.Finish();
  return kResultSuccess;
}

int ReadNewObjectInSchemaOrder(CLumivexBaseObject& object, lua_State* L, int table, Point offset,
                               const ObjectLibrary& lib, PropertySchema schema) {
  CNewObjectReader reader(L, lib, object, table, offset);
  reader.InSchemaOrder(schema);
  reader.Finish();
  return kResultSuccess;
}
