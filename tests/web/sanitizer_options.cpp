// The web engine (Chromium inside Qt WebEngine) deletes some of its own objects with a size other
// than the one they were made with, which the address sanitizer stops at. Its tests run in a
// program of their own, so that the other programs keep that check.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "new_delete_type_mismatch=0";
}
