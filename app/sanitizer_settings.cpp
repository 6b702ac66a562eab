// The executable's own leak settings when it is built with the sanitizers (unused otherwise).
// The sound library keeps a per-thread error buffer for the thread that started it, which ends
// before the run does, and the font and desktop-bus libraries keep caches for the life of the
// process, and Qt PDF leaks a small record at every document load; none of that is the runtime's
// to free. The tests use tests/lsan.supp for the same.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libSDL2\n"
         "leak:libfontconfig\n"
         "leak:libdbus\n"
         "leak:libQt6Pdf\n";
}
