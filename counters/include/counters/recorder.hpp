#ifndef COUNTERS_RECORDER_HPP
#define COUNTERS_RECORDER_HPP

// The registry of count vectors, the kind names, and the recorder that turns
// ever-growing counts into one record of differences per measured stretch.

#include <counters/operator_type.hpp>
#include <counters/report.hpp>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace counters {

// Turns a registry entry (tag name, pointer to a count vector) into a
// snapshot entry (tag name, copy of the counts it points to).
template <class Entry>
struct iter_ref_2nd {
  using result_type =
      std::pair<typename Entry::first_type,
                std::remove_cv_t<std::remove_pointer_t<typename Entry::second_type>>>;

  result_type operator()(Entry const& entry) const { return result_type(entry.first, *entry.second); }
};

// U is the type of the counts. Every counted type whose last parameter is U
// registers its count vector in recorder<U>::registry.
template <class U>
class recorder {
 public:
  using count_type = U;
  using count_vector = std::vector<U>;
  // Tag name to the live count vector of one counted-type instantiation.
  using registry_type = std::multimap<std::string, count_vector*>;
  // Tag name to a copy of one count vector, in the order of the registry.
  using snapshot_type = std::multimap<std::string, count_vector>;
  // Tag name to what was counted during one stretch, summed per name.
  using record_type = std::map<std::string, count_vector>;

  // Display name of each kind, by slot.
  static constexpr char const* counter_tags[kind_count] = {
      "x()",   "x(y)",  "x(?)",  "base",  "~x",    "gen",   "op=",   "cast()", "op<",
      "op==",  "op++",  "++op",  "op--",  "--op",  "op+()", "op-()", "op+",    "op-",
      "op*",   "op/",   "op%",   "op<<",  "op>>",  "op+=",  "op-=",  "op*=",   "op/=",
      "op%=",  "op<<=", "op>>=", "*op",   "op->",  "op[]",  "op()",  "op~",    "op&",
      "op&=",  "op|",   "op|=",  "op^",   "op^="};

  // Every registered count vector. Null until the first registration, which
  // runs during static initialisation; constant-initialised, so registrations
  // may run in any order. Neither the map nor the vectors are ever released.
  static inline registry_type* registry = nullptr;

  // Creates a zeroed count vector, enters it in the registry under name
  // (after any entries already there under that name) and returns it.
  // Called once per counted-type instantiation, by the initialiser of its
  // static member counters.
  static count_vector* register_counters(char const* name) {
    if (registry == nullptr) registry = new registry_type;
    auto counts = std::make_unique<count_vector>(kind_count, U(0));
    registry->emplace(name, counts.get());
    return counts.release();
  }

  // Copies the registry (empty if nothing has registered yet) and takes the
  // first snapshot: the counts now.
  recorder() : tags_(registry != nullptr ? *registry : registry_type()) { pause(); }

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
    // and entries with equal names must stay apart.
    auto n = newest.begin();
    auto p = previous.begin();
    for (auto c = current.begin(); c != current.end(); ++c, ++n, ++p)
      for (std::size_t k = 0; k < p->second.size(); ++k)
        p->second[k] += c->second[k] - n->second[k];
    marks_.pop_back();
  }

  // Appends a record of what was counted since the newest snapshot, one entry
  // per tag name (entries under the same name summed), then retakes that
  // snapshot so that the next record starts from now. "gen" is differenced
  // like every other slot: the record holds how far it rose.
  void record() {
    record_type fresh;
    auto old = marks_.back().begin();
    for (auto const& [name, live] : tags_) {
      count_vector& entry = fresh[name];
      if (entry.size() < live->size()) entry.resize(live->size(), U(0));
      for (std::size_t k = 0; k < live->size(); ++k) entry[k] += (*live)[k] - old->second[k];
      ++old;
    }
    snapshot_type now = take_snapshot();
    records_.push_back(std::move(fresh));
    marks_.back().swap(now);
  }

  // Removes every record; the snapshots stay.
  void clear_records() noexcept { records_.clear(); }

  // Writes one line per tag of the first record (see counters::report_table).
  // REQUIRES: at least one record (else std::logic_error).
  template <class Visitor>
  std::ostream& report_table(std::ostream& os, Visitor const& visitor, char const* separator) const {
    return counters::report_table(os, records_, visitor, separator);
  }

  // Writes the header line that goes above report_table and report_totals:
  // "Type" in the label field, the names of the columns that visitor keeps
  // (a group's name in place of its leading kind), then "Total".
  template <class Visitor>
  static std::ostream& report_header(std::ostream& os, Visitor const& visitor,
                                     char const* separator) {
    std::vector<std::string> const names = column_names(visitor);
    return write_table_line(os, "Type", names.begin(), names.end(), separator, total_label);
  }

  // The labels of the columns that visitor keeps, in order: the kind names,
  // with a group's name in place of its leading kind.
  template <class Visitor>
  static std::vector<std::string> column_names(Visitor const& visitor) {
    std::vector<std::string> names(std::begin(counter_tags), std::end(counter_tags));
    names.erase(visitor.transmute(names.begin(), names.end()), names.end());
    return names;
  }

  // Writes the line "Total" (see counters::report_totals).
  // REQUIRES: at least one record (else std::logic_error).
  template <class Visitor>
  std::ostream& report_totals(std::ostream& os, Visitor const& visitor, char const* separator) const {
    return counters::report_totals(os, records_, visitor, separator);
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
