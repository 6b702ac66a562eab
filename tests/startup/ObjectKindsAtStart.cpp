// Compiled into every test, fuzz and benchmark program (tests/CMakeLists.txt): the program enters
// the product's object kinds as it starts, as the runtime does in its main, so that projects read
// and objects made in any test find their kinds.
#include "script/objects/ObjectKinds.h"

namespace {
const bool kKindsEntered = (EnterObjectKinds(), true);
}  // namespace
