// The executable's own leak settings when it is built with the sanitizers (unused otherwise).
// The sound library keeps a per-thread error buffer for the thread that started it, which ends
// before the run does, the font and desktop-bus libraries keep caches for the life of the
// process, and Chromium inside Qt WebEngine keeps objects of its own until the process ends;
// none of that is the runtime's to free. The tests use tests/lsan.supp for the same.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libSDL2\n"
         "leak:libfontconfig\n"
         "leak:libdbus\n"
         "leak:libQt6WebEngineCore\n";
}

// The leak check's tracer follows dynamic thread-local blocks it learned of through __tls_get_addr;
// the sound output's libraries load and unload modules with such blocks (ALSA's plug-ins), and a
// block's stale record makes the tracer crash at exit instead of checking. Blocks of modules still
// loaded are still scanned through the threads' static thread-local areas and the loader's memory.
// Chromium, inside the web pages' engine, deletes some of its own objects with a size other than
// the one they were made with; a checking build that shows a web page would stop there.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0:new_delete_type_mismatch=0";
}
