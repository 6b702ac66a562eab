/*
 * Converts tree node records to Lua tables and back. Pushing builds a fresh table per record, and
 * the list form nests those tables in an array. Applying merges instead of replacing: a key the
 * table lacks leaves its field as it was, so a caller can change part of a filled record or start
 * from a default one.
 */
#include "script/objects/tree/TreeNodeTables.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/ScriptConventions.h"

int PushTreeNodeTable(lua_State* L, const CLVXTreeData& record) {
  if (L == nullptr || !lua_checkstack(L, 3)) return 0;
  lua_createtable(L, 0, 8);
  // The value goes on top of the table, hence -2; lua_setfield pops it, so the table is on top
  // again for the next field.
  auto text = [L](const char* key, const std::string& value) {
    lua_pushlstring(L, value.data(), value.size());
    lua_setfield(L, -2, key);
  };
  auto flag = [L](const char* key, int value) {
    lua_pushboolean(L, value != 0);
    lua_setfield(L, -2, key);
  };
  auto number = [L](const char* key, int value) {
    lua_pushinteger(L, value);
    lua_setfield(L, -2, key);
  };
  text("Text", record.m_text);
  text("Data", record.m_data);
  flag("Selected", record.m_selected);
  flag("Expanded", record.m_expanded);
  text("NodeIndex", record.m_nodeIndex.GetText());
  number("ImageIndex", record.m_imageIndex);
  number("SelectedImageIndex", record.m_selectedImageIndex);
  flag("Checked", record.m_checked);
  return 1;
}

void ApplyTreeNodeTable(lua_State* L, int index, bool checkBoxes, CLVXTreeData& record) {
  if (L == nullptr || index <= 0 || lua_type(L, index) != LUA_TTABLE || !lua_checkstack(L, 3)) return;
  // The nil starts the walk and raises the stack, so a negative index would now name another slot.
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    // Only string keys count; a number key is never turned into text (that would end the walk).
    if (lua_type(L, -2) == LUA_TSTRING) {
      std::size_t keyLength = 0;
      const char* keyBytes = lua_tolstring(L, -2, &keyLength);
      const std::string_view key(keyBytes, keyLength);
      const int type = lua_type(L, -1);
      const bool textual = type == LUA_TSTRING || type == LUA_TNUMBER;
      auto valueText = [L] {
        std::size_t length = 0;
        const char* bytes = lua_tolstring(L, -1, &length);  // the value's own slot, a copy
        return std::string(bytes, length);
      };
      if (key == "Text") {
        if (textual) record.m_text = valueText();
      } else if (key == "Data") {
        if (textual) record.m_data = valueText();
      } else if (key == "Selected") {
        if (type == LUA_TBOOLEAN) record.m_selected = lua_toboolean(L, -1) ? 1 : 0;
      } else if (key == "Expanded") {
        if (type == LUA_TBOOLEAN) record.m_expanded = lua_toboolean(L, -1) ? 1 : 0;
      } else if (key == "NodeIndex") {
        if (textual) {
          std::string path = valueText();
          if (!path.empty()) record.m_nodeIndex.SetText(std::move(path));
        }
      } else if (key == "ImageIndex") {
        if (type == LUA_TNUMBER) record.m_imageIndex = LuaNumberToInteger<int>(lua_tonumber(L, -1));
      } else if (key == "SelectedImageIndex") {
        if (type == LUA_TNUMBER) record.m_selectedImageIndex = LuaNumberToInteger<int>(lua_tonumber(L, -1));
      } else if (key == "Checked") {
        // Without check boxes a value of any type clears the mark, but a missing key leaves it
        // alone.
        if (!checkBoxes)
          record.m_checked = 0;
        else if (type == LUA_TBOOLEAN)
          record.m_checked = lua_toboolean(L, -1) ? 1 : 0;
      }
    }
    // Drops the value but leaves the key, from which lua_next finds the next pair.
    lua_pop(L, 1);
  }
}

int PushTreeNodeList(lua_State* L, const std::vector<CLVXTreeData>& records) {
  if (L == nullptr || records.empty() || !lua_checkstack(L, 4)) return 0;
  // The size is only a hint: the cap keeps the cast within int, and longer lists still grow past
  // 1048576.
  lua_createtable(L, static_cast<int>(std::min<std::size_t>(records.size(), 1u << 20)), 0);
  // Advances only after a successful push, so the list has no gaps.
  lua_Integer i = 0;
  for (const CLVXTreeData& record : records)
    if (PushTreeNodeTable(L, record)) lua_rawseti(L, -2, ++i);
  return 1;
}
