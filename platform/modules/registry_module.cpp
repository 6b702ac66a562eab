// The "registry" module: SQLite for the registry store (platform/sys/registry_store.h).

#include "platform/sys/registry_module.h"

// Hands out one table of SQLite function pointers, built on the first call and shared by later
// ones. The entries are positional, so their order must match the fields of SqliteCalls.
extern "C" __attribute__((visibility("default"))) const lvx::sys::SqliteCalls* lvx_sqlite_calls() {
  static const lvx::sys::SqliteCalls calls = {
      sqlite3_open_v2,     sqlite3_close,       sqlite3_exec,        sqlite3_busy_timeout, sqlite3_prepare_v2,
      sqlite3_finalize,    sqlite3_bind_int,    sqlite3_bind_text,   sqlite3_bind_blob,    sqlite3_step,
      sqlite3_column_text, sqlite3_column_bytes, sqlite3_column_int, sqlite3_column_blob,  sqlite3_changes,
  };
  return &calls;
}
