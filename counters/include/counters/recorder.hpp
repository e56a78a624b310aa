#ifndef COUNTERS_RECORDER_HPP
#define COUNTERS_RECORDER_HPP

// The recorder turns ever-growing counts into one record of differences per
// measured stretch. It also offers the registry (see registry.hpp) as its
// own static members: recorder<U>::registry, counter_tags, register_counters.

#include <counters/detail/counts.hpp>
#include <counters/operator_type.hpp>
#include <counters/registry.hpp>
#include <counters/report.hpp>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace counters {

// Turns a registry entry (tag name, live counts) into a snapshot entry (tag
// name, copy of the counts).
template <class Entry>
struct iter_ref_2nd {
  using result_type = std::pair<typename Entry::first_type, std::vector<raw_count>>;

  result_type operator()(Entry const& entry) const {
    return result_type(entry.first, std::vector<raw_count>(entry.second.begin(), entry.second.end()));
  }
};

namespace detail {

// Why a recorder has no tags: it was built before any counted type of its
// count type registered (during static initialisation), or no counted type
// counts in U at all.
template <class U>
std::string no_tags_reason() {
  if (registry_holder<U>::registry != nullptr && !registry_holder<U>::registry->empty())
    return "no counted type had registered when this recorder was constructed (during static "
           "initialisation); construct it in main or later, when every counted type has";
  std::string const own = count_type_name<U>();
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

}  // namespace detail

// U is the type the counts are reported in (64-bit by default). Every counted
// type whose count type is U registers in recorder<U>::registry.
template <class U = long long>
class recorder : public detail::registry_holder<U> {
  using holder = detail::registry_holder<U>;

 public:
  using count_type = U;
  using count_vector = std::vector<U>;
  // Tag name to the live counts of one counted-type instantiation.
  using registry_type = typename holder::registry_type;
  // Tag name to a copy of one type's counts as stored, in the order of the
  // registry.
  using snapshot_type = std::multimap<std::string, std::vector<raw_count>>;
  // Tag name to what was counted during one stretch, summed per name.
  using record_type = std::map<std::string, count_vector>;

  // Copies the registry (empty if nothing has registered yet) and takes the
  // first snapshot: the counts now.
  recorder() : tags_(holder::registry != nullptr ? *holder::registry : registry_type()) { pause(); }

  // Opens a stretch to leave out of the next record: pushes a snapshot.
  void pause() { marks_.push_back(take_snapshot()); }

  // Closes the stretch opened by the newest pause: what was counted since then
  // is added to the snapshot below it, and the newest snapshot is dropped.
  // REQUIRES: a pause is open, that is two snapshots at least (else
  // std::logic_error, and the recorder is unchanged).
  void resume() {
    if (marks_.size() < 2)
      throw std::logic_error("recorder::resume: no pause is open (resume needs two snapshots)");
    snapshot_type const current = take_snapshot();
    snapshot_type const& newest = marks_.back();
    snapshot_type& previous = marks_[marks_.size() - 2];
    // Entries are paired by position: snapshots follow the order of tags_,
    // and entries with equal names must stay apart. Counts are unsigned, so
    // the arithmetic is exact modulo 2^64 and never undefined.
    auto n = newest.begin();
    auto p = previous.begin();
    for (auto c = current.begin(); c != current.end(); ++c, ++n, ++p)
      for (std::size_t k = 0; k < p->second.size(); ++k) p->second[k] += c->second[k] - n->second[k];
    marks_.pop_back();
  }

  // Appends a record of what was counted since the newest snapshot, one entry
  // per tag name (entries under the same name summed), then retakes that
  // snapshot so that the next record starts from now. "gen" is differenced
  // like every other slot: the record holds how far it rose.
  // A count that does not fit U throws std::overflow_error naming the tag
  // and the kind; the recorder is then unchanged.
  void record() {
    std::map<std::string, std::vector<raw_count>> sums;
    auto old = marks_.back().begin();
    for (auto const& [name, live] : tags_) {
      auto& sum = sums[name];
      if (sum.size() < live.size()) sum.resize(live.size(), 0);
      for (std::size_t k = 0; k < live.size(); ++k) sum[k] += live[k] - old->second[k];
      ++old;
    }
    record_type fresh;
    for (auto const& named : sums) {
      count_vector& entry = fresh[named.first];
      entry.reserve(named.second.size());
      for (std::size_t k = 0; k < named.second.size(); ++k)
        entry.push_back(detail::narrow_count<U>(named.second[k], [&] {
          return "recorder::record: the count of \"" + std::string(kind_names[k]) + "\" of \"" +
                 named.first + "\"";
        }));
    }
    snapshot_type now = take_snapshot();
    records_.push_back(std::move(fresh));
    marks_.back().swap(now);
  }

  // Removes every record; the snapshots stay.
  void clear_records() noexcept { records_.clear(); }

  // Writes one line per tag of the first record (see counters::report_table).
  // REQUIRES: a counted type of count type U had registered when this
  // recorder was constructed (else std::logic_error saying which types did);
  // at least one record (else std::logic_error).
  template <class Visitor>
  std::ostream& report_table(std::ostream& os, Visitor const& visitor, char const* separator) const {
    require_tags("recorder::report_table");
    return counters::report_table(os, records_, visitor, separator);
  }

  // Writes the line "Total" (see counters::report_totals).
  // REQUIRES: as report_table.
  template <class Visitor>
  std::ostream& report_totals(std::ostream& os, Visitor const& visitor, char const* separator) const {
    require_tags("recorder::report_totals");
    return counters::report_totals(os, records_, visitor, separator);
  }

  // Writes the header line that goes above report_table and report_totals:
  // "Type" in the label field, the names of the columns that visitor keeps
  // (a group's name in place of its leading kind), then "Total".
  // REQUIRES: a counted type of count type U had registered when this
  // recorder was constructed (else std::logic_error saying which types did).
  template <class Visitor>
  std::ostream& report_header(std::ostream& os, Visitor const& visitor, char const* separator) const {
    require_tags("recorder::report_header");
    std::vector<std::string> const names = column_names(visitor, width());
    return write_table_line(os, "Type", names.begin(), names.end(), separator, total_label);
  }

  // The labels of the columns that visitor keeps from a row of width kinds,
  // in order: the kind names, with a group's name in place of its leading
  // kind. By default as wide as the widest count vector registered for U.
  template <class Visitor>
  static std::vector<std::string> column_names(Visitor const& visitor,
                                               std::size_t width = holder::registered_width()) {
    std::vector<std::string> names(std::begin(kind_names), std::begin(kind_names) + width);
    names.erase(visitor.transmute(names.begin(), names.end()), names.end());
    return names;
  }

  // How many kinds the rows of this recorder's reports hold: kind_count when
  // one of its types can move, else basic_kind_count.
  std::size_t width() const noexcept {
    std::size_t widest = basic_kind_count;
    for (auto const& entry : tags_) widest = std::max(widest, entry.second.size());
    return widest;
  }

  // Refuses, with the reason, when no counted type of count type U had
  // registered when this recorder was constructed: its records would be
  // empty and its reports silent.
  void require_tags(char const* operation) const {
    if (tags_.empty())
      throw std::logic_error(std::string(operation) + ": " + detail::no_tags_reason<U>());
  }

  // The registry as it was when this recorder was constructed.
  registry_type const& tags() const noexcept { return tags_; }
  // The snapshots, newest last; never empty.
  std::vector<snapshot_type> const& marks() const noexcept { return marks_; }
  // The records, in the order they were made.
  std::vector<record_type> const& records() const noexcept { return records_; }

 private:
  snapshot_type take_snapshot() const {
    snapshot_type snapshot;
    // Each insertion at the end keeps the order of tags_, equal names included.
    std::transform(tags_.begin(), tags_.end(), std::inserter(snapshot, snapshot.end()),
                   iter_ref_2nd<typename registry_type::value_type>());
    return snapshot;
  }

  registry_type tags_;
  std::vector<snapshot_type> marks_;
  std::vector<record_type> records_;
};

}  // namespace counters

#endif  // COUNTERS_RECORDER_HPP
