#pragma once
// A page object of no particular kind for tests and fuzzing: the common record head only,
// no window. Stored under its own class name, "CPlainTestObject".

#include "objects/LumivexBaseObject.h"

namespace lvx::test {

class CPlainTestObject : public CLumivexBaseObject {
  DECLARE_SERIAL(CPlainTestObject)
 public:
  CPlainTestObject() = default;
  CPlainTestObject(int kind, const std::string& name) {
    m_kind = kind;
    m_name = name;
  }
  ui::Window* GetControlWnd(bool) override { return nullptr; }
};

// Enters the class in the class registry (again is harmless).
void RegisterPlainTestObject();

}  // namespace lvx::test
