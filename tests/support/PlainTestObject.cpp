#include "tests/support/PlainTestObject.h"

namespace lvx::test {

IMPLEMENT_SERIAL(CPlainTestObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

void RegisterPlainTestObject() { CRuntimeClass::Register(RUNTIME_CLASS(CPlainTestObject)); }

}  // namespace lvx::test
