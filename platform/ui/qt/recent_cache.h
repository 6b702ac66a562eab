#pragma once
// A small cache of the last values made for keys: looked up in order, the oldest entry making
// room when it is full. For the window layer's per-thread cache of text layouts.

#include <cstddef>
#include <utility>
#include <vector>

namespace ui::detail {

template <class Key, class Value, std::size_t Kept>
class RecentCache {
 public:
  // The value kept for the key, else make() kept for it. The reference lives until the next Get.
  template <class Make>
  const Value& Get(const Key& key, Make make) {
    for (const Entry& e : m_entries)
      if (e.key == key) return e.value;
    Entry fresh{key, make()};
    if (m_entries.size() < Kept) {
      m_entries.push_back(std::move(fresh));
      return m_entries.back().value;
    }
    Entry& slot = m_entries[m_next];
    m_next = (m_next + 1) % Kept;
    slot = std::move(fresh);
    return slot.value;
  }

 private:
  struct Entry {
    Key key;
    Value value;
  };
  std::vector<Entry> m_entries;
  std::size_t m_next = 0;
};

}  // namespace ui::detail
