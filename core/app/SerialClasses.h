#pragma once

// Registers every serialisable class of the runtime with the archive's class registry, so that
// an archive can create each from its stored class name. Safe to call any number of times;
// everything that reads a project archive calls it first. Record classes of the
// runtime are entered in its list; object classes come with their kinds, which every program
// enters as it starts (EnterObjectKinds, script/objects/ObjectKinds.h).
void RegisterSerialClasses();
