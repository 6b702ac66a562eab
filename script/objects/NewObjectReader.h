#pragma once
// How the object factory ("Page.CreateObject", "DialogEx.CreateObject") reads a properties
// table into a new object, before the object is in any container. Each kind's library holds its
// reading (its entries, its own keys and the steps after them) and hands it to the kind's
// description when the library registers (ObjectLibrary::readNew); the keys and the two shapes
// of reading are those of CPropertyApplier (script/objects/PropertySchema.h).
//
// What differs from "SetProperties": "Enabled" and "Visible" go to the object itself (it is in
// no container yet); the fixed look-ups are raw and add the scroll offset to "X" and "Y" (the
// walk adds none); a sound file is kept only when its mode is 2: at the end of a walk (so the
// order of the keys does not matter), at the file's own place in the fixed order (the mode is
// looked up before it).

#include "platform/base/types.h"
#include "platform/lua/lua.h"
#include "script/objects/ObjectLibraryCommon.h"

class CLumivexBaseObject;

class CNewObjectReader : public CPropertyApplier {
 public:
  // `lib` names the shared keys the kind has (ObjectLibrary::keys) and its sound fields;
  // `offset` is added to "X" and "Y" by the fixed look-ups only.
  CNewObjectReader(lua_State* L, const ObjectLibrary& lib, CLumivexBaseObject& object, int table,
                   lvx::base::Point offset);

  // The steps every kind takes after its keys: the sound files of a walk.
  void Finish() { StoreSoundFiles(); }

  void ApplyState(bool enabled, bool on) override;
  lvx::base::Point PlaceOffset() const override;

 protected:
  bool SoundFileAtOnce() const override { return InFixedOrder(); }
  bool RawLookUps() const override { return true; }

 private:
  lvx::base::Point m_offset;
};

// The factory's reading of a kind whose library reads it with a walk and nothing after the
// keys: the shared keys and the kind's entries.
int ReadNewObjectSharedKeys(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset,
                            const ObjectLibrary& lib, PropertySchema schema = {});
// The same for a kind whose library looks its keys up one by one in the order its schema gives
// (SchemaKeyOrder).
int ReadNewObjectInSchemaOrder(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset,
                               const ObjectLibrary& lib, PropertySchema schema);
