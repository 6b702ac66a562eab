#pragma once
// Optional modules: shared objects of the runtime's own, built beside it, that carry the
// libraries only some projects need (metafiles, TIFF, sound, transfers, ...). Each is loaded at its first use, so
// that start-up does not pay the dynamic loader for them.

namespace lvx::base {

// The address of `symbol` in module `name`, liblvxmod_<name>.so in lib/lumivex inside the real
// executable's folder, else in lib/lumivex beside it (an install's or a build's layout), loading
// the module at the first call. Null when the module or the symbol is missing; the failure is
// remembered.
void* ModuleSymbol(const char* name, const char* symbol);
// Whether module `name` is loaded (a release need not load a module that was never used).
bool ModuleLoaded(const char* name);

}  // namespace lvx::base
