// The recorder's snapshots and differences, compiled once: they work on the
// stored counts, which are the same unsigned 64-bit integers whatever the
// count type a recorder reports in.

#include <counters/recorder.hpp>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace counters::detail {

flat_tags flatten(registry_entries const& tags) {
  flat_tags flat;
  flat.live.reserve(tags.size());
  flat.group.reserve(tags.size());
  // The registry is ordered by name, so the entries of one name are
  // neighbours and the names come out in the order of a record's map.
  for (auto const& [name, live] : tags) {
    if (flat.names.empty() || flat.names.back() != name) {
      flat.names.push_back(name);
      flat.name_width.push_back(0);
    }
    flat.live.push_back(live);
    flat.group.push_back(flat.names.size() - 1);
    flat.name_width.back() = std::max(flat.name_width.back(), live.size());
    flat.snapshot_width += live.size();
  }
  flat.name_offset.reserve(flat.names.size());
  for (std::size_t width : flat.name_width) {
    flat.name_offset.push_back(flat.record_width);
    flat.record_width += width;
  }
  flat.one_entry_per_name = flat.names.size() == flat.live.size();
  return flat;
}

namespace {

// Calls visit(live counts, width) for every entry, the width a constant
// where it is one of the two a counted type registers: the loops over an
// entry's counts then have a fixed length and compile to straight vector
// code, with no loop over a width read at run time.
template <class Visit>
[[gnu::always_inline]] inline void each_entry(flat_tags const& tags, Visit& visit) {
  for (count_span const& live : tags.live) {
    if (live.size() == basic_kind_count)
      visit(live.data(), std::integral_constant<std::size_t, basic_kind_count>());
    else if (live.size() == kind_count)
      visit(live.data(), std::integral_constant<std::size_t, kind_count>());
    else
      visit(live.data(), live.size());
  }
}

// previous += live - newest, entry by entry.
struct stretch {
  raw_count* previous;
  raw_count const* newest;

  template <class Width>
  [[gnu::always_inline]] void operator()(raw_count const* now, Width width) noexcept {
    raw_count* const to = previous;
    raw_count const* const from = newest;
    for (std::size_t k = 0; k < width; ++k) to[k] += now[k] - from[k];
    previous += width;
    newest += width;
  }
};

// What record_since does for each entry: the change since the snapshot
// into the record, the live counts into the retaken snapshot, and every
// change's bits or-ed together.
template <class U>
struct changes_since {
  raw_count const* before;
  raw_count* after;
  U* out;
  raw_count bits;

  template <class Width>
  [[gnu::always_inline]] void operator()(raw_count const* now, Width width) noexcept {
    // Locals, which the stores below cannot be taken to change.
    raw_count const* const was = before;
    raw_count* const is = after;
    U* const change_out = out;
    raw_count seen = 0;
    for (std::size_t k = 0; k < width; ++k) {
      raw_count const count = now[k];
      raw_count const change = count - was[k];
      is[k] = count;
      seen |= change;
      change_out[k] = static_cast<U>(change);
    }
    bits |= seen;
    before += width;
    after += width;
    out += width;
  }
};

// The two passes that read every live count on each record cycle: on
// x86-64, four counts per instruction where the processor has AVX2, else
// two (the baseline).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
template <class Visit>
__attribute__((target("avx2"))) void each_entry_avx2(flat_tags const& tags, Visit& visit) {
  each_entry(tags, visit);
}

bool has_avx2() noexcept {
  static bool const has = __builtin_cpu_supports("avx2") != 0;
  return has;
}

template <class Visit>
void each_entry_with(count_passes passes, flat_tags const& tags, Visit& visit) {
  if (passes == count_passes::widest && has_avx2())
    each_entry_avx2(tags, visit);
  else
    each_entry(tags, visit);
}
#else
template <class Visit>
void each_entry_with(count_passes, flat_tags const& tags, Visit& visit) {
  each_entry(tags, visit);
}
#endif

}  // namespace

void take_snapshot(flat_tags const& tags, raw_count* snapshot) noexcept {
  for (count_span const& live : tags.live) snapshot = std::copy(live.begin(), live.end(), snapshot);
}

void add_stretch(flat_tags const& tags, raw_count* previous, raw_count const* newest,
                 count_passes passes) noexcept {
  stretch visit{previous, newest};
  each_entry_with(passes, tags, visit);
}

void take_changes(flat_tags const& tags, raw_count* snapshot, raw_count* changes) noexcept {
  for (count_span const& live : tags.live) {
    raw_count const* const now = live.data();
    std::size_t const width = live.size();
    for (std::size_t k = 0; k < width; ++k) {
      raw_count const count = now[k];
      changes[k] = count - snapshot[k];
      snapshot[k] = count;
    }
    snapshot += width;
    changes += width;
  }
}

void restore_snapshot(flat_tags const& tags, raw_count* snapshot,
                      raw_count const* changes) noexcept {
  for (std::size_t i = 0; i < tags.snapshot_width; ++i) snapshot[i] -= changes[i];
}

void sum_changes(flat_tags const& tags, raw_count const* changes, raw_count* sums) noexcept {
  std::fill_n(sums, tags.record_width, raw_count{0});
  for (std::size_t e = 0; e < tags.live.size(); ++e) {
    std::size_t const width = tags.live[e].size();
    raw_count* const sum = sums + tags.name_offset[tags.group[e]];
    for (std::size_t k = 0; k < width; ++k) sum[k] += changes[k];
    changes += width;
  }
}

snapshot_entries snapshot_map(flat_tags const& tags, raw_count const* snapshot) {
  snapshot_entries map;
  // Each insertion at the end keeps the order of the tags, equal names
  // included.
  for (std::size_t e = 0; e < tags.live.size(); ++e) {
    std::size_t const width = tags.live[e].size();
    map.emplace_hint(map.end(), tags.names[tags.group[e]],
                     std::vector<raw_count>(snapshot, snapshot + width));
    snapshot += width;
  }
  return map;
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

namespace {

// The largest count of U, as stored. It is one less than a power of two,
// so a count beyond it has a bit above it set: the bitwise or of a row's
// counts checks them all at once, and only a refusal looks for the count to
// name.
template <class U>
constexpr raw_count largest_count =
    static_cast<std::make_unsigned_t<U>>(std::numeric_limits<U>::max());

// Refuses the count at position i of a record, which does not fit U.
template <class U>
[[noreturn]] void refuse(flat_tags const& tags, std::size_t i, raw_count count) {
  std::size_t name = 0;
  while (name + 1 < tags.names.size() && tags.name_offset[name + 1] <= i) ++name;
  std::size_t const k = i - tags.name_offset[name];
  narrow_count<U>(count, [&] {
    return "recorder::record: the count of \"" + std::string(kind_names[k]) + "\" of \"" +
           tags.names[name] + "\"";
  });
  throw std::logic_error("recorder::record: a count beyond the count type was not refused");
}

}  // namespace

template <class U>
void record_ops<U>::narrow(flat_tags const& tags, raw_count const* sums, U* record) {
  raw_count bits = 0;
  for (std::size_t i = 0; i < tags.record_width; ++i) {
    bits |= sums[i];
    record[i] = static_cast<U>(sums[i]);
  }
  if ((bits & ~largest_count<U>) != 0) {
    auto const beyond = std::find_if(sums, sums + tags.record_width,
                                     [](raw_count c) { return c > largest_count<U>; });
    refuse<U>(tags, static_cast<std::size_t>(beyond - sums), *beyond);
  }
}

template <class U>
void record_ops<U>::record_since(flat_tags const& tags, raw_count const* snapshot,
                                 raw_count* retaken, U* record, count_passes passes) {
  // The live counts are read once: into the record, and into the snapshot
  // that the next record starts from.
  changes_since<U> visit{snapshot, retaken, record, 0};
  each_entry_with(passes, tags, visit);
  raw_count const bits = visit.bits;
  if ((bits & ~largest_count<U>) != 0) {
    std::size_t i = 0;
    for (count_span const& live : tags.live)
      for (raw_count const count : live) {
        raw_count const change = count - snapshot[i];
        if (change > largest_count<U>) refuse<U>(tags, i, change);
        ++i;
      }
  }
}

template <class U>
record_of<U> record_ops<U>::record_map(flat_tags const& tags, U const* record) {
  record_of<U> map;
  for (std::size_t name = 0; name < tags.names.size(); ++name) {
    U const* const first = record + tags.name_offset[name];
    map.emplace_hint(map.end(), tags.names[name],
                     std::vector<U>(first, first + tags.name_width[name]));
  }
  return map;
}

}  // namespace counters::detail

namespace counters {

template <class U>
recorder<U>::recorder()
    : tags_(holder::registry != nullptr ? *holder::registry : registry_type()),
      flat_(detail::flatten(tags_)),
      changes_(flat_.one_entry_per_name ? 0 : flat_.snapshot_width),
      sums_(flat_.one_entry_per_name ? 0 : flat_.record_width) {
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
raw_count* recorder<U>::mark_row(std::size_t m) noexcept {
  return marks_.data() + mark_rows_[m] * flat_.snapshot_width;
}

template <class U>
raw_count const* recorder<U>::mark_row(std::size_t m) const noexcept {
  return marks_.data() + mark_rows_[m] * flat_.snapshot_width;
}

template <class U>
void recorder<U>::reserve_marks(std::size_t count) {
  if (mark_rows_.size() >= count) return;
  std::size_t const rows = mark_rows_.size();
  marks_.resize(count * flat_.snapshot_width);
  mark_rows_.reserve(count);
  for (std::size_t r = rows; r < count; ++r) mark_rows_.push_back(r);
}

template <class U>
void recorder<U>::pause() {
  // A row for the snapshot, and one beyond it that record retakes it in.
  reserve_marks(mark_count_ + 2);
  detail::take_snapshot(flat_, mark_row(mark_count_));
  ++mark_count_;
  refresh_shown_marks();
}

template <class U>
void recorder<U>::resume() {
  if (mark_count_ < 2)
    throw std::logic_error("recorder::resume: no pause is open (resume needs two snapshots)");
  detail::add_stretch(flat_, mark_row(mark_count_ - 2), mark_row(mark_count_ - 1));
  --mark_count_;
  refresh_shown_marks();
}

template <class U>
void recorder<U>::record() {
  std::size_t const width = flat_.record_width;
  std::size_t const used = record_count_ * width;
  if (records_.size() < used + width) records_.resize(used + width);
  std::size_t const newest_mark = mark_count_ - 1;
  raw_count* const newest = mark_row(newest_mark);
  U* const fresh = records_.data() + used;
  // A refusal leaves the recorder as it was: the row past the records is
  // not one of them, and the snapshot is retaken only after it is full.
  if (flat_.one_entry_per_name) {
    // A record's row and a snapshot's match: one pass writes the record and
    // the retaken snapshot, in the spare row, which then takes the newest
    // one's place.
    detail::record_ops<U>::record_since(flat_, newest, mark_row(mark_count_), fresh);
    std::swap(mark_rows_[newest_mark], mark_rows_[mark_count_]);
    if (records_shown_) {
      try {
        record_maps_.push_back(detail::record_ops<U>::record_map(flat_, fresh));
      } catch (...) {
        std::swap(mark_rows_[newest_mark], mark_rows_[mark_count_]);
        throw;
      }
    }
  } else {
    detail::take_changes(flat_, newest, changes_.data());
    detail::sum_changes(flat_, changes_.data(), sums_.data());
    try {
      detail::record_ops<U>::narrow(flat_, sums_.data(), fresh);
      if (records_shown_) record_maps_.push_back(detail::record_ops<U>::record_map(flat_, fresh));
    } catch (...) {
      detail::restore_snapshot(flat_, newest, changes_.data());
      throw;
    }
  }
  ++record_count_;
  refresh_shown_marks();
}

template <class U>
void recorder<U>::clear_records() noexcept {
  record_count_ = 0;
  record_maps_.clear();
  records_shown_ = false;
}

template <class U>
std::vector<typename recorder<U>::snapshot_type> recorder<U>::make_mark_maps() const {
  std::vector<snapshot_type> maps;
  maps.reserve(mark_count_);
  for (std::size_t m = 0; m < mark_count_; ++m)
    maps.push_back(detail::snapshot_map(flat_, mark_row(m)));
  return maps;
}

template <class U>
void recorder<U>::refresh_shown_marks() noexcept {
  if (!marks_shown_) return;
  try {
    mark_maps_ = make_mark_maps();
  } catch (...) {
    mark_maps_.clear();
    marks_shown_ = false;
  }
}

template <class U>
std::vector<typename recorder<U>::snapshot_type> const& recorder<U>::marks() const {
  if (!marks_shown_) {
    mark_maps_ = make_mark_maps();
    marks_shown_ = true;
  }
  return mark_maps_;
}

template <class U>
std::vector<typename recorder<U>::record_type> const& recorder<U>::records() const {
  while (record_maps_.size() < record_count_)
    record_maps_.push_back(detail::record_ops<U>::record_map(
        flat_, records_.data() + record_maps_.size() * flat_.record_width));
  records_shown_ = true;
  return record_maps_;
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
