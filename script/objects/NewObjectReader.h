#pragma once
// How the object factory ("Page.CreateObject", "DialogEx.CreateObject") reads a properties
// table into a new object, before the object is in any container. Each kind's library holds its
// reading (its own keys and the steps after them) and hands it to the kind's description when
// the library registers (ObjectLibrary::readNew); this module holds what the kinds share:
// the two shapes of reading, the shared keys and their rules.
//
// The shapes: the walk visits the table's entries in its own order (non-string keys name
// nothing); the fixed look-ups ask each key of the kind once, in the kind's order, and add the
// scroll offset to "X" and "Y". Values of the wrong type are skipped. Sound files are kept only
// when their mode is 2: at the end of a walk (so the order of the keys does not matter), at
// the file's own place in the fixed order (the mode is looked up before it).

#include <functional>
#include <span>
#include <string>

#include "platform/base/types.h"
#include "platform/lua/lua.h"
#include "script/objects/ObjectLibraryCommon.h"

class CLumivexBaseObject;

class CNewObjectReader {
 public:
  // The kind's reading of one of its own keys, the value at `index`; false for a key the kind
  // does not know. The kind is asked first, so it may take a shared key its own way.
  using OwnKey = std::function<bool(const std::string& key, int index)>;

  // `lib` names the shared keys the kind has (ObjectLibrary::keys) and its sound fields;
  // `offset` is added to "X" and "Y" by the fixed look-ups only.
  CNewObjectReader(lua_State* L, const ObjectLibrary& lib, CLumivexBaseObject& object, int table,
                   lvx::base::Point offset);

  void Walk(const OwnKey& own = {});
  void InOrder(std::span<const char* const> keys, const OwnKey& own = {});
  // Applies a shared key of the kind; false when the key is not one.
  bool ApplySharedKey(const std::string& key, int index);
  // The steps every kind takes after its keys: the sound files of a walk.
  void Finish();

  lua_State* State() const { return m_L; }
  CLumivexBaseObject& Object() const { return m_object; }
  int Table() const { return m_table; }

 private:
  void ApplyKey(const std::string& key, int index, const OwnKey& own);

  lua_State* m_L;
  const ObjectLibrary& m_lib;
  CLumivexBaseObject& m_object;
  int m_table;
  lvx::base::Point m_offset;
  bool m_inOrder = false;
  bool m_highlightFileGiven = false, m_clickFileGiven = false;
  std::string m_highlightFile, m_clickFile;
};

// The factory's reading of a kind whose library reads it with a walk (or fixed look-ups) and
// nothing after the keys: the shared keys only.
int ReadNewObjectSharedKeys(CLumivexBaseObject& object, lua_State* L, int table, lvx::base::Point offset,
                            const ObjectLibrary& lib);
