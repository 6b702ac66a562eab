#pragma once
// The interface between the platform layer and its "registry" module, which carries SQLite for
// the registry store. The store loads it when it first opens its file; reading a store whose
// file was never written needs neither.

#include <sqlite3.h>

namespace lvx::sys {

// The SQLite calls the store makes, in the module's copy of the library.
struct SqliteCalls {
  decltype(&sqlite3_open_v2) open_v2;
  decltype(&sqlite3_close) close;
  decltype(&sqlite3_exec) exec;
  decltype(&sqlite3_busy_timeout) busy_timeout;
  decltype(&sqlite3_prepare_v2) prepare_v2;
  decltype(&sqlite3_finalize) finalize;
  decltype(&sqlite3_bind_int) bind_int;
  decltype(&sqlite3_bind_text) bind_text;
  decltype(&sqlite3_bind_blob) bind_blob;
  decltype(&sqlite3_step) step;
  decltype(&sqlite3_column_text) column_text;
  decltype(&sqlite3_column_bytes) column_bytes;
  decltype(&sqlite3_column_int) column_int;
  decltype(&sqlite3_column_blob) column_blob;
  decltype(&sqlite3_changes) changes;
};

using SqliteCallsFn = const SqliteCalls* (*)();
inline constexpr const char* kRegistryModule = "registry";
inline constexpr const char* kRegistryEntry = "lvx_sqlite_calls";

}  // namespace lvx::sys
