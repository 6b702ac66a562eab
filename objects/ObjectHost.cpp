/*
 * Keeps one process-wide host pointer, null until set and not owned.
 */
#include "objects/ObjectHost.h"

namespace {
IObjectHost* g_pObjectHost = nullptr;
}

IObjectHost* GetObjectHost() { return g_pObjectHost; }
void SetObjectHost(IObjectHost* host) { g_pObjectHost = host; }
