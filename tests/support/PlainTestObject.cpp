/*
 * Makes the bare test object known to serialization and to the table of object kinds: the class
 * macro supplies the runtime class that the registration points at, next to a factory for new
 * objects.
 */
#include "tests/support/PlainTestObject.h"

#include "objects/base/ObjectKind.h"

namespace lvx::test {

IMPLEMENT_SERIAL(CPlainTestObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

namespace {
std::unique_ptr<CLumivexBaseObject> MakePlainTestObject() { return std::make_unique<CPlainTestObject>(); }
}  // namespace

void RegisterPlainTestObject() {
  ObjectKind kind;
  kind.code = kPlainTestKind;
  kind.archiveClass = RUNTIME_CLASS(CPlainTestObject);
  kind.paintPass = ObjectPaintPass::kWindowless;
  kind.releaseRule = ObjectReleaseRule::kOnlyWhenAllReleased;
  kind.create = MakePlainTestObject;
  RegisterObjectKind(kind);
}

}  // namespace lvx::test
