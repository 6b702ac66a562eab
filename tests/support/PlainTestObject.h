#pragma once
// A page object of no particular kind for tests and fuzzing: the common record head only,
// no window. Stored under its own class name, "CPlainTestObject", and entered as a kind of its
// own (kPlainTestKind) the way every kind is; an object made with another kind code behaves as
// that kind in the host windows and containers.

#include "objects/base/LumivexBaseObject.h"

namespace lvx::test {

inline constexpr int kPlainTestKind = 1000;

class CPlainTestObject : public CLumivexBaseObject {
  DECLARE_SERIAL(CPlainTestObject)
 public:
  CPlainTestObject() { m_kind = kPlainTestKind; }
  CPlainTestObject(int kind, const std::string& name) {
    m_kind = kind;
    m_name = name;
  }
  ui::Window* GetControlWnd(bool) override { return nullptr; }
};

// Enters the kind and its class (again is harmless).
void RegisterPlainTestObject();

}  // namespace lvx::test
