// The recorder's snapshots and differences, compiled once: they work on the
// stored counts, which are the same unsigned 64-bit integers whatever the
// count type a recorder reports in.

#include <counters/recorder.hpp>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace counters::detail {

snapshot_entries take_snapshot(registry_entries const& tags) {
  snapshot_entries snapshot;
  // Each insertion at the end keeps the order of tags, equal names included.
  std::transform(tags.begin(), tags.end(), std::inserter(snapshot, snapshot.end()),
                 iter_ref_2nd<registry_entries::value_type>());
  return snapshot;
}

void add_stretch(snapshot_entries& previous, snapshot_entries const& current,
                 snapshot_entries const& newest) {
  // Entries are paired by position: snapshots follow the order of the tags,
  // and entries with equal names must stay apart.
  auto n = newest.begin();
  auto p = previous.begin();
  for (auto c = current.begin(); c != current.end(); ++c, ++n, ++p)
    for (std::size_t k = 0; k < p->second.size(); ++k) p->second[k] += c->second[k] - n->second[k];
}

raw_record differences(registry_entries const& tags, snapshot_entries const& old) {
  raw_record sums;
  auto before = old.begin();
  for (auto const& [name, live] : tags) {
    auto& sum = sums[name];
    if (sum.size() < live.size()) sum.resize(live.size(), 0);
    for (std::size_t k = 0; k < live.size(); ++k) sum[k] += live[k] - before->second[k];
    ++before;
  }
  return sums;
}

std::string no_tags_reason(char const* count_type, bool registered_now) {
  if (registered_now)
    return "no counted type had registered when this recorder was constructed (during static "
           "initialisation); construct it in main or later, when every counted type has";
  std::string const own = count_type;
  std::string reason = "no counted type counts in " + own;
  // Every other count type that did register, with its tags, in the order
  // they registered.
  std::vector<std::pair<std::string, std::vector<std::string>>> others;
  for (auto const& r : registrations()) {
    if (r.count_type == own) continue;
    auto found = std::find_if(others.begin(), others.end(),
                              [&](auto const& other) { return other.first == r.count_type; });
    if (found == others.end()) found = others.insert(others.end(), {r.count_type, {}});
    if (std::find(found->second.begin(), found->second.end(), r.tag) == found->second.end())
      found->second.push_back(r.tag);
  }
  for (std::size_t i = 0; i < others.size(); ++i) {
    reason += i == 0 ? "; types registered with " : "; with ";
    reason += others[i].first + ":";
    for (std::size_t j = 0; j < others[i].second.size(); ++j)
      reason += (j == 0 ? " " : ", ") + others[i].second[j];
  }
  if (others.empty()) reason += "; no counted type has registered at all";
  return reason;
}

template <class U>
record_of<U> record_ops<U>::narrow(raw_record const& raw) {
  record_of<U> record;
  for (auto const& named : raw) {
    std::vector<U>& entry = record[named.first];
    entry.reserve(named.second.size());
    for (std::size_t k = 0; k < named.second.size(); ++k)
      entry.push_back(narrow_count<U>(named.second[k], [&named, k] {
        return "recorder::record: the count of \"" + std::string(kind_names[k]) + "\" of \"" +
               named.first + "\"";
      }));
  }
  return record;
}

}  // namespace counters::detail

namespace counters {

template <class U>
recorder<U>::recorder() : tags_(holder::registry != nullptr ? *holder::registry : registry_type()) {
  pause();
}
template <class U>
recorder<U>::recorder(recorder const& other) = default;
template <class U>
recorder<U>::recorder(recorder&& other) noexcept = default;
template <class U>
recorder<U>& recorder<U>::operator=(recorder const& other) = default;
template <class U>
recorder<U>& recorder<U>::operator=(recorder&& other) noexcept = default;
template <class U>
recorder<U>::~recorder() = default;

template <class U>
void recorder<U>::pause() {
  marks_.push_back(detail::take_snapshot(tags_));
}

template <class U>
void recorder<U>::resume() {
  if (marks_.size() < 2)
    throw std::logic_error("recorder::resume: no pause is open (resume needs two snapshots)");
  snapshot_type const current = detail::take_snapshot(tags_);
  detail::add_stretch(marks_[marks_.size() - 2], current, marks_.back());
  marks_.pop_back();
}

template <class U>
void recorder<U>::record() {
  // Built whole before the recorder changes: a refusal leaves it as it was.
  record_type fresh = detail::record_ops<U>::narrow(detail::differences(tags_, marks_.back()));
  snapshot_type now = detail::take_snapshot(tags_);
  records_.push_back(std::move(fresh));
  marks_.back().swap(now);
}

template <class U>
void recorder<U>::clear_records() noexcept {
  records_.clear();
}

template <class U>
std::size_t recorder<U>::width() const noexcept {
  std::size_t widest = basic_kind_count;
  for (auto const& entry : tags_) widest = std::max(widest, entry.second.size());
  return widest;
}

template <class U>
void recorder<U>::require_tags(char const* operation) const {
  if (tags_.empty())
    throw std::logic_error(
        std::string(operation) + ": " +
        detail::no_tags_reason(detail::count_type_name<U>(),
                               holder::registry != nullptr && !holder::registry->empty()));
}

#define COUNTERS_INSTANTIATE(U) template class recorder<U>;
COUNTERS_DETAIL_FOR_EACH_COUNT_TYPE(COUNTERS_INSTANTIATE)
#undef COUNTERS_INSTANTIATE

}  // namespace counters

namespace counters::detail {

#define COUNTERS_INSTANTIATE(U) template struct record_ops<U>;
COUNTERS_DETAIL_FOR_EACH_COUNT_TYPE(COUNTERS_INSTANTIATE)
#undef COUNTERS_INSTANTIATE

}  // namespace counters::detail
