// The registry's bookkeeping, compiled once: it runs once per counted type,
// during static initialisation.

#include <counters/registry.hpp>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace counters::detail {

std::vector<registration>& registrations() {
  // Made on first use, so that registrations may run in any order during
  // static initialisation.
  static std::vector<registration> all;
  return all;
}

raw_count* register_entry(registry_entries*& registry, char const* count_type, char const* name,
                          raw_count* storage, std::size_t width) {
  if (registry == nullptr) registry = new registry_entries;
  registry->emplace(name, count_span(storage, width));
  registrations().push_back({count_type, name});
  return storage;
}

std::size_t widest_entry(registry_entries const* registry) noexcept {
  std::size_t width = basic_kind_count;
  if (registry != nullptr)
    for (auto const& entry : *registry) width = std::max(width, entry.second.size());
  return width;
}

}  // namespace counters::detail
