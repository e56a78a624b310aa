#ifndef COUNTERS_RECORDER_HPP
#define COUNTERS_RECORDER_HPP

// The recorder turns ever-growing counts into one record of differences per
// measured stretch. It also offers the registry (see registry.hpp) as its
// own static members: recorder<U>::registry, counter_tags, register_counters.

#include <counters/detail/counts.hpp>
#include <counters/operator_type.hpp>
#include <counters/projections.hpp>  // iter_ref_2nd, once declared here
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

namespace detail {

// Tag name to a copy of the live counts of one counted-type instantiation.
using snapshot_entries = std::multimap<std::string, std::vector<raw_count>>;

// The registry as a recorder copied it, flattened once at construction: a
// snapshot is then one row of every entry's counts side by side, and a
// record one row of every tag name's counts, so that pausing, resuming and
// recording copy and subtract numbers and look nothing up by name. The names
// serve the reports, which turn rows into maps.
struct flat_tags {
  std::vector<count_span> live;          // each entry's live counts, in the order of the tags
  std::vector<std::size_t> group;        // each entry's tag name, as an index into names
  std::vector<std::string> names;        // the tag names, each once, in order
  std::vector<std::size_t> name_offset;  // where each name's counts start in a record
  std::vector<std::size_t> name_width;   // how many (its widest entry's width)
  std::size_t snapshot_width = 0;        // the counts of a snapshot: every entry's
  std::size_t record_width = 0;          // the counts of a record: every name's
  bool one_entry_per_name = true;        // then a snapshot's row and a record's match
};

// The recorder's work that does not depend on the count type, compiled into
// the library.

flat_tags flatten(registry_entries const& tags);

// Writes a copy of every entry's live counts to snapshot (snapshot_width).
void take_snapshot(flat_tags const& tags, raw_count* snapshot) noexcept;

// Which instructions the passes over every live count use: the widest
// vectors the processor has (on x86-64, AVX2 where it has it), or the
// baseline of the target. Both compute the same; the choice is there for
// the tests that check so.
enum class count_passes { widest, baseline };

// previous += live - newest, slot by slot, in unsigned arithmetic: exact
// modulo 2^64, never undefined.
void add_stretch(flat_tags const& tags, raw_count* previous, raw_count const* newest,
                 count_passes passes = count_passes::widest) noexcept;

// Writes to changes (snapshot_width) what each entry counted since
// snapshot, and retakes snapshot: the live counts now.
void take_changes(flat_tags const& tags, raw_count* snapshot, raw_count* changes) noexcept;

// Undoes take_changes: snapshot as it was before.
void restore_snapshot(flat_tags const& tags, raw_count* snapshot,
                      raw_count const* changes) noexcept;

// Writes to sums (record_width) the changes of entries with the same name
// summed. Needed only when a name has several entries.
void sum_changes(flat_tags const& tags, raw_count const* changes, raw_count* sums) noexcept;

// A snapshot row as the map of tag names to counts that marks() shows.
snapshot_entries snapshot_map(flat_tags const& tags, raw_count const* snapshot);

// Why no counted type reports in count_type: none had registered when the
// recorder was constructed, though one has since (registered_now); or none
// counts in it, and these did.
std::string no_tags_reason(char const* count_type, bool registered_now);

// What depends on the count type, compiled for each standard integer type.
template <class U>
struct record_ops {
  // Writes each of sums (record_width, as a record's counts) to record as a
  // U. REQUIRES: every one fits (else std::overflow_error naming the tag and
  // the kind; record is then partly written).
  static void narrow(flat_tags const& tags, raw_count const* sums, U* record);
  // Writes what was counted since snapshot to record, each count as a U,
  // and the live counts to retaken (snapshot_width), where every name has
  // one entry (tags.one_entry_per_name). REQUIRES: as narrow.
  static void record_since(flat_tags const& tags, raw_count const* snapshot, raw_count* retaken,
                           U* record, count_passes passes = count_passes::widest);
  // A record row as the map of tag names to counts that records() shows.
  static record_of<U> record_map(flat_tags const& tags, U const* record);
};

}  // namespace detail

template <class U>
class sweep;

// U is the type the counts are reported in (64-bit by default). Every counted
// type whose count type is U registers in recorder<U>::registry.
template <class U = long long>
class recorder : public detail::registry_holder<U> {
  using holder = detail::registry_holder<U>;

 public:
  // The type the counts are reported in, and a row of counts in it.
  using count_type = U;
  using count_vector = std::vector<U>;
  // Tag name to the live counts of one counted-type instantiation.
  using registry_type = typename holder::registry_type;
  // Tag name to a copy of one type's counts as stored, in the order of the
  // registry.
  using snapshot_type = detail::snapshot_entries;
  // Tag name to what was counted during one stretch, summed per name.
  using record_type = record_of<U>;

  static_assert(detail::is_count_type<U>, "the count type must be a standard integer type");

  // The operations below that do not depend on a visitor are compiled into
  // the library for every standard integer count type (see recorder.cpp).

  // Copies the registry (empty if nothing has registered yet) and takes the
  // first snapshot: the counts now.
  recorder();
  // A copy reads the same live counts, with copies of the snapshots and
  // records; a move takes them over.
  recorder(recorder const& other);
  recorder(recorder&& other) noexcept;
  recorder& operator=(recorder const& other);
  recorder& operator=(recorder&& other) noexcept;
  ~recorder();

  // Opens a stretch to leave out of the next record: pushes a snapshot.
  void pause();

  // Closes the stretch opened by the newest pause: what was counted since then
  // is added to the snapshot below it, and the newest snapshot is dropped.
  // REQUIRES: a pause is open, that is two snapshots at least (else
  // std::logic_error, and the recorder is unchanged).
  void resume();

  // Appends a record of what was counted since the newest snapshot, one entry
  // per tag name (entries under the same name summed), then retakes that
  // snapshot so that the next record starts from now. "gen" is differenced
  // like every other slot: the record holds how far it rose.
  // A count that does not fit U throws std::overflow_error naming the tag
  // and the kind; the recorder is then unchanged.
  void record();

  // Removes every record; the snapshots stay.
  void clear_records() noexcept;

  // How many records there are.
  std::size_t record_count() const noexcept { return record_count_; }

  // Writes one line per tag of the first record (see counters::report_table).
  // REQUIRES: a counted type of count type U had registered when this
  // recorder was constructed (else std::logic_error saying which types did);
  // at least one record (else std::logic_error).
  template <class Visitor>
  std::ostream& report_table(std::ostream& os, Visitor const& visitor,
                             char const* separator) const {
    require_tags("recorder::report_table");
    return counters::report_table(os, records(), visitor, separator);
  }

  // Writes the line "Total" (see counters::report_totals).
  // REQUIRES: as report_table.
  template <class Visitor>
  std::ostream& report_totals(std::ostream& os, Visitor const& visitor,
                              char const* separator) const {
    require_tags("recorder::report_totals");
    return counters::report_totals(os, records(), visitor, separator);
  }

  // Writes the header line that goes above report_table and report_totals:
  // "Type" in the label field, the names of the columns that visitor keeps
  // (a group's name in place of its leading kind), then "Total".
  // REQUIRES: a counted type of count type U had registered when this
  // recorder was constructed (else std::logic_error saying which types did).
  template <class Visitor>
  std::ostream& report_header(std::ostream& os, Visitor const& visitor,
                              char const* separator) const {
    require_tags("recorder::report_header");
    return detail::write_header(os, detail::name_view_of(visitor), width(), separator);
  }

  // Writes the whole table in one call: the header line, one line per tag
  // and the line "Total", as report_header, report_table and report_totals
  // one after the other would, but all or nothing: when a line is refused
  // nothing is written. The lines take the stream's fill, adjustment, base
  // and locale.
  // REQUIRES: as report_table.
  template <class Visitor>
  std::ostream& report(std::ostream& os, Visitor const& visitor,
                       char const* separator = "\t") const {
    require_tags("recorder::report");
    return detail::report_ops<U>::write_report(os, records(), detail::count_view_of<U>(visitor),
                                               detail::name_view_of(visitor), width(), separator,
                                               "recorder::report");
  }

  // The labels of the columns that visitor keeps from a row of width kinds,
  // in order: the kind names, with a group's name in place of its leading
  // kind. By default as wide as the widest count vector registered for U.
  template <class Visitor>
  static std::vector<std::string> column_names(Visitor const& visitor,
                                               std::size_t width = holder::registered_width()) {
    return detail::column_names(detail::name_view_of(visitor), width);
  }

  // How many kinds the rows of this recorder's reports hold: kind_count when
  // one of its types can move, else basic_kind_count.
  std::size_t width() const noexcept;

  // Refuses, with the reason, when no counted type of count type U had
  // registered when this recorder was constructed: its records would be
  // empty and its reports silent.
  void require_tags(char const* operation) const;

  // The registry as it was when this recorder was constructed.
  registry_type const& tags() const noexcept { return tags_; }
  // The snapshots, newest last; never empty.
  std::vector<snapshot_type> const& marks() const;
  // The records, in the order they were made.
  std::vector<record_type> const& records() const;

 private:
  // A sweep reads the records as rows, without their maps.
  friend class sweep<U>;

  registry_type tags_;
  detail::flat_tags flat_;
  // The snapshots, each flat_.snapshot_width counts: rows of marks_, in
  // the order of mark_rows_ (newest last) for the first mark_count_; the
  // records likewise, in order. Rows past those are kept for reuse (one of
  // them is where record retakes the newest snapshot): once the vectors
  // have grown, measuring allocates and clears nothing.
  std::vector<raw_count> marks_;
  std::vector<std::size_t> mark_rows_;
  std::size_t mark_count_ = 0;
  std::vector<U> records_;
  std::size_t record_count_ = 0;
  // Where a name has several entries: what a record counted, per entry,
  // then per name, before it is narrowed to U.
  std::vector<raw_count> changes_;
  std::vector<raw_count> sums_;
  // What marks() and records() show, as maps. They are made at the first
  // call, and from then on kept in step (records until clear_records), so
  // that a reference a caller holds sees every later change; a recorder
  // whose maps nobody asked for builds none while it measures.
  mutable std::vector<snapshot_type> mark_maps_;
  mutable std::vector<record_type> record_maps_;
  mutable bool marks_shown_ = false;
  mutable bool records_shown_ = false;

  // The row of snapshot m (0 the oldest).
  raw_count* mark_row(std::size_t m) noexcept;
  raw_count const* mark_row(std::size_t m) const noexcept;
  // Makes room for count snapshots.
  void reserve_marks(std::size_t count);
  // The snapshots as maps.
  std::vector<snapshot_type> make_mark_maps() const;
  // Makes mark_maps_ again when marks() has shown them; if that fails, they
  // are dropped until the next call to marks().
  void refresh_shown_marks() noexcept;
};

// The members declared above but not defined here are compiled into the
// library for every count type; saying so lets a compiler that checks for
// template definitions it cannot see (clang's -Wundefined-func-template)
// know where they are.
#define COUNTERS_DETAIL_DECLARE_RECORDER(U) extern template class recorder<U>;
COUNTERS_DETAIL_FOR_EACH_COUNT_TYPE(COUNTERS_DETAIL_DECLARE_RECORDER)
#undef COUNTERS_DETAIL_DECLARE_RECORDER

}  // namespace counters

#endif  // COUNTERS_RECORDER_HPP
