#pragma once
// The object services the object libraries share: position, size, visibility, enabled state and
// text of an object found by name and kind where the calling script looks (L: the running
// state, null for the current page), and the tab order of the current page. The document owns
// one (CRuntimeDoc::GetObjectServices); it finds the object and repaints through the document.

#include <string>

class CLumivexBaseObject;
class CRuntimeDoc;
struct lua_State;

class CObjectServices {
 public:
  explicit CObjectServices(CRuntimeDoc& doc) : m_doc(doc) {}
  CObjectServices(const CObjectServices&) = delete;
  CObjectServices& operator=(const CObjectServices&) = delete;

  // 0, or 1100 when the object is not where the caller looks. x and y are page coordinates.
  // Redraw repaints the area the change touched.
  int SetObjectPos(const std::string& name, int kind, int x, int y, bool redraw, lua_State* L = nullptr);
  int SetObjectSize(const std::string& name, int kind, int width, int height, bool redraw, lua_State* L = nullptr);
  int SetObjectVisible(const std::string& name, int kind, bool visible, bool redraw, lua_State* L = nullptr);
  int SetObjectEnabled(const std::string& name, int kind, bool enabled, bool redraw, lua_State* L = nullptr);
  int GetObjectVisible(const std::string& name, int kind, bool* visible, lua_State* L = nullptr) const;
  int GetObjectEnabled(const std::string& name, int kind, bool* enabled, lua_State* L = nullptr) const;
  int GetObjectText(const std::string& name, int kind, std::string* text, lua_State* L = nullptr) const;
  // Tab order on the current page: the first object of a tab index, the largest index and the
  // smallest index other than -1 (-1 when none).
  CLumivexBaseObject* GetObjectByTabIndex(int index) const;
  int GetMaxTabIndex() const;
  int GetMinTabIndex() const;

 private:
  CRuntimeDoc& m_doc;
};
