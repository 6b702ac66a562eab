/*
 * Measures heap use between Start and Stop through the allocation hooks of the address or thread
 * sanitizer. The hooks update process-wide atomic counters, so allocations from other threads
 * count too and two probes cannot measure separately at once. In a build without either sanitizer
 * nothing feeds the counters, Available returns false and both results stay 0.
 */
#include "tests/support/AllocationProbe.h"

#include <atomic>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LVX_PROBE_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define LVX_PROBE_HOOKS 1
#endif
#endif

#ifdef LVX_PROBE_HOOKS
// The sanitizer runtimes' allocator interface (GCC installs no header for it).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace lvx::test {
namespace {

std::atomic<bool> g_active{false};
std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};
std::atomic<std::size_t> g_largest{0};

#ifdef LVX_PROBE_HOOKS
void OnMalloc(const volatile void*, std::size_t size) {
  if (!g_active.load(std::memory_order_relaxed)) return;
  // fetch_add returns the count before the addition, so the size is added again to get the new
  // total.
  const long long now = g_live.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
  long long peak = g_peak.load();
  // A failed exchange reloads peak, so the loop ends as soon as another thread has stored a value
  // at least as high.
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
  std::size_t largest = g_largest.load();
  while (size > largest && !g_largest.compare_exchange_weak(largest, size)) {
  }
}
void OnFree(const volatile void* p) {
  if (!p || !g_active.load(std::memory_order_relaxed)) return;
  // A block allocated before Start may make the count go below zero; the peak is still right
  // for what was allocated since.
  g_live.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(p)));
}
// Each installation adds another pair of hooks, so a second one would count every block twice.
void InstallOnce() {
  static std::once_flag once;
  std::call_once(once, [] { __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree); });
}
#endif

}  // namespace

bool AllocationProbe::Available() {
#ifdef LVX_PROBE_HOOKS
  return true;
#else
  return false;
#endif
}

void AllocationProbe::Start() {
#ifdef LVX_PROBE_HOOKS
  InstallOnce();
#endif
  // The counters are cleared before g_active is set, so that the hooks start counting from zero.
  g_live = 0;
  g_peak = 0;
  g_largest = 0;
  g_active = true;
}

void AllocationProbe::Stop() { g_active = false; }

std::size_t AllocationProbe::Peak() const { return static_cast<std::size_t>(g_peak.load()); }
std::size_t AllocationProbe::LargestBlock() const { return g_largest.load(); }

}  // namespace lvx::test
