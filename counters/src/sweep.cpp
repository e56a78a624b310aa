#include <counters/sweep.hpp>

#include <counters/detail/counts.hpp>
#include <counters/report.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace counters {

std::string library_version() { return COUNTERS_VERSION; }

std::vector<std::uint64_t> powers_of_two(std::uint64_t first, std::uint64_t last) {
  if (first == 0 || first > last)
    throw std::invalid_argument(
        "powers_of_two: the range must run from 1 or more up to no less, not from " +
        std::to_string(first) + " to " + std::to_string(last));
  std::vector<std::uint64_t> sizes;
  std::uint64_t n = 1;
  while (n < first) {
    if (n > last / 2) return sizes;  // no power of two lies in the range
    n *= 2;
  }
  for (; n <= last; n *= 2) {
    sizes.push_back(n);
    if (n > last / 2) break;
  }
  return sizes;
}

namespace detail {

struct law_cache::state {
  std::mutex guard;
  std::unique_ptr<std::vector<law> const> laws;
};

law_cache& law_cache::operator=(law_cache const& other) {
  if (this != &other) clear();
  return *this;
}

law_cache& law_cache::operator=(law_cache&& other) noexcept {
  if (this != &other) delete state_.exchange(other.state_.exchange(nullptr));
  return *this;
}

law_cache::~law_cache() { delete state_.load(); }

law_cache::state& law_cache::made() const {
  state* current = state_.load(std::memory_order_acquire);
  if (current != nullptr) return *current;
  // The first of several readers to get here makes it; the others use
  // that one.
  auto fresh = std::make_unique<state>();
  if (state_.compare_exchange_strong(current, fresh.get(), std::memory_order_acq_rel))
    return *fresh.release();
  return *current;
}

std::vector<law> const& law_cache::get(std::function<std::vector<law>()> const& fit) const {
  state& kept = made();
  std::lock_guard<std::mutex> lock(kept.guard);
  if (!kept.laws) kept.laws = std::make_unique<std::vector<law> const>(fit());
  return *kept.laws;
}

void law_cache::clear() noexcept {
  if (state* kept = state_.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(kept->guard);
    kept->laws.reset();
  }
}

bool default_options(fit_options const& options) noexcept {
  return options.tolerance == default_tolerance && options.terms.empty() && !options.from;
}

void require_run(std::string const& work, std::vector<std::uint64_t> const& sizes,
                 std::size_t repetitions, char const* operation) {
  std::string const opening = std::string(operation) + ": ";
  if (work.empty()) throw std::invalid_argument(opening + "the work needs a name");
  if (sizes.empty()) throw std::invalid_argument(opening + "no sizes to measure");
  if (repetitions == 0)
    throw std::invalid_argument(opening + "the work must run once at least per size");
  for (std::size_t i = 1; i < sizes.size(); ++i) {
    if (sizes[i] == sizes[i - 1])
      throw std::invalid_argument(opening + "size " + std::to_string(sizes[i]) +
                                  " is listed twice");
    if (sizes[i] < sizes[i - 1])
      throw std::invalid_argument(opening + "sizes must ascend; " + std::to_string(sizes[i]) +
                                  " follows " + std::to_string(sizes[i - 1]));
  }
}

}  // namespace detail

namespace {

// total += counts over n cells, each in U's arithmetic; whether any sum did
// not fit U (total then holds the sums modulo 2^bits). Checked once for the
// row, so that the loop is plain additions.
template <class U>
bool add_row(U* total, U const* counts, std::size_t n) noexcept {
  using bits = std::make_unsigned_t<U>;
  bits beyond = 0;
  for (std::size_t k = 0; k < n; ++k) {
    auto const a = static_cast<bits>(total[k]);
    auto const b = static_cast<bits>(counts[k]);
    auto const sum = static_cast<bits>(a + b);
    if constexpr (std::is_signed_v<U>)
      beyond = static_cast<bits>(beyond | ((a ^ sum) & (b ^ sum)));
    else
      beyond = static_cast<bits>(beyond | (sum < a ? 1u : 0u));
    total[k] = static_cast<U>(sum);
  }
  if constexpr (std::is_signed_v<U>)
    return (beyond >> (std::numeric_limits<bits>::digits - 1)) != 0;
  else
    return beyond != 0;
}

// Refuses the row "Total" of a record that add_row found beyond U: finds
// the first kind whose sum over the tags does not fit, as the report tables
// add it up, and names it.
template <class U>
[[noreturn]] void refuse_total(U const* record, detail::record_rows<U> const& records,
                               std::size_t gen) {
  std::size_t const tags = records.names->size();
  std::size_t width = 0;
  for (std::size_t i = 0; i < tags; ++i) width = std::max(width, records.widths[i]);
  for (std::size_t k = 0; k < width; ++k) {
    if (k == gen) continue;
    U sum = 0;
    for (std::size_t i = 0; i < tags; ++i)
      if (k < records.widths[i])
        detail::add_count(sum, record[records.offsets[i] + k], [k] {
          return std::string("sweep::add: row \"") + total_label + "\": the sum of \"" +
                 kind_names[k] + "\" over the tags";
        });
  }
  throw std::logic_error(
      "sweep::add: a sum of the row \"Total\" beyond the count type was not found");
}

// Series, laws, tables and files read counts as 64-bit signed integers: a
// count type that holds more (64-bit unsigned) has every cell checked, so
// that nothing reads a count of the sweep as negative, or refuses what
// another reader took.
template <class U, class Table>
void require_series_range(Table const& rows, std::vector<std::string> const& labels,
                          std::vector<std::string> const& columns, std::uint64_t size) {
  if constexpr (std::is_unsigned_v<U> && sizeof(U) >= sizeof(std::int64_t)) {
    auto const largest = static_cast<U>(std::numeric_limits<std::int64_t>::max());
    auto const refuse = [&](std::string const& what, std::string const& row, U count) {
      throw std::overflow_error("sweep::add: the \"" + what + "\" of \"" + row + "\" at size " +
                                std::to_string(size) + " is " + std::to_string(count) +
                                ", beyond the largest count a series holds (" +
                                std::to_string(largest) + ")");
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
      auto const row = rows[i];
      for (std::size_t c = 0; c < row.columns_max.size(); ++c)
        if (row.columns_max[c] > largest) refuse(columns[c], labels[i], row.columns_max[c]);
      for (std::size_t k = 0; k < row.kinds_max.size(); ++k)
        if (row.kinds_max[k] > largest) refuse(kind_names[k], labels[i], row.kinds_max[k]);
    }
  } else {
    static_cast<void>(rows);
    static_cast<void>(labels);
    static_cast<void>(columns);
    static_cast<void>(size);
  }
}

}  // namespace

template <class U>
void sweep<U>::set_columns(std::vector<std::string> labels) {
  labels.emplace_back(sum_column);
  for (auto name = labels.begin(); name != labels.end(); ++name)
    if (std::find(std::next(name), labels.end(), *name) != labels.end())
      throw std::invalid_argument("sweep: the visitor's columns must have distinct labels; \"" +
                                  *name + "\" repeats or is the label of the sum");
  columns_ = std::move(labels);
}

template <class U>
void sweep<U>::require_next(std::uint64_t size, std::size_t count, bool tagged) const {
  if (!points_.empty() && size <= points_.back().size)
    throw std::invalid_argument("sweep::add: size " + std::to_string(size) +
                                " must be greater than the last size added, " +
                                std::to_string(points_.back().size));
  if (count != 0 && !tagged)
    throw std::logic_error(
        "sweep::add: the records hold no tags: no counted type of the recorder's count type had "
        "registered when it was constructed");
  if (!points_.empty() && count != 0 && count != points_.front().repetitions)
    throw std::invalid_argument(
        "sweep::add: size " + std::to_string(size) + " comes with " + std::to_string(count) +
        " records where size " + std::to_string(points_.front().size) + " came with " +
        std::to_string(points_.front().repetitions) +
        "; clear the recorder's records after adding each size (recorder.clear_records())");
  if (count == 0) throw std::logic_error("sweep::add: there are no records to report");
}

template <class U>
void sweep<U>::add(std::uint64_t size, records_type const& records) {
  require_next(size, records.size(), records.empty() || !records.front().empty());
  // The records as rows: each tag of the first record as wide as its widest
  // count vector in any record, narrower ones filled with zeros.
  auto const& first = records.front();
  std::vector<std::string> names;
  std::vector<std::size_t> widths;
  for (auto const& [tag, counts] : first) {
    names.push_back(tag);
    widths.push_back(counts.size());
  }
  std::vector<std::vector<U> const*> found(records.size() * names.size());
  for (std::size_t r = 0; r < records.size(); ++r) {
    auto const& record = records[r];
    for (std::size_t i = 0; i < names.size(); ++i) {
      auto const entry = record.find(names[i]);
      if (entry == record.end())
        throw std::invalid_argument("sweep::add: a record lacks the tag \"" + names[i] +
                                    "\" of the first record");
      if (entry->second.size() < first.at(names[i]).size())
        throw std::invalid_argument("sweep::add: a record holds fewer counts for \"" + names[i] +
                                    "\" than the first record");
      widths[i] = std::max(widths[i], entry->second.size());
      found[r * names.size() + i] = &entry->second;
    }
    // A tag the first record lacks would count in no row but "Total".
    if (record.size() != names.size())
      for (auto const& entry : record)
        if (!std::binary_search(names.begin(), names.end(), entry.first))
          throw std::invalid_argument("sweep::add: a record holds the tag \"" + entry.first +
                                      "\", which the first record lacks");
  }
  std::vector<std::size_t> offsets;
  std::size_t row_width = 0;
  for (std::size_t const width : widths) {
    offsets.push_back(row_width);
    row_width += width;
  }
  std::vector<U> data(records.size() * row_width, U(0));
  for (std::size_t r = 0; r < records.size(); ++r)
    for (std::size_t i = 0; i < names.size(); ++i) {
      auto const& counts = *found[r * names.size() + i];
      std::copy(counts.begin(), counts.end(),
                data.begin() + static_cast<std::ptrdiff_t>(r * row_width + offsets[i]));
    }
  add_rows(size, {&names, offsets.data(), widths.data(), row_width, data.data(), records.size()});
}

template <class U>
void sweep<U>::add(std::uint64_t size, recorder<U> const& recorder) {
  detail::flat_tags const& tags = recorder.flat_;
  require_next(size, recorder.record_count_, !tags.names.empty());
  add_rows(size, {&tags.names, tags.name_offset.data(), tags.name_width.data(), tags.record_width,
                  recorder.records_.data(), recorder.record_count_});
}

template <class U>
void sweep<U>::add_rows(std::uint64_t size, detail::record_rows<U> const& records) {
  std::vector<std::string> const& names = *records.names;
  std::size_t const tags = names.size();
  if (std::find(names.begin(), names.end(), total_label) != names.end())
    throw std::invalid_argument(std::string("sweep::add: no tag may be named \"") + total_label +
                                "\", the label of the row that combines them");
  if (!points_.empty() &&
      (tags + 1 != rows_.size() || !std::equal(names.begin(), names.end(), rows_.begin())))
    throw std::invalid_argument("sweep::add: the records of size " + std::to_string(size) +
                                " hold other tags than those of the first size");
  // Every row is as wide as the widest count vector, so that all have the
  // same kinds.
  std::size_t width = 0;
  std::size_t widest = 0;
  for (std::size_t i = 0; i < tags; ++i) {
    if (records.widths[i] < basic_kind_count)
      throw std::invalid_argument("sweep::add: the count vector of \"" + names[i] +
                                  "\" holds fewer counts than there are kinds");
    if (records.widths[i] > width) {
      width = records.widths[i];
      widest = i;
    }
  }
  if (width != basic_kind_count && width != kind_count)
    throw std::invalid_argument("sweep::add: the count vector of \"" + names[widest] +
                                "\" does not hold one count per kind");

  // The point's rows go to one block: per row its kinds (the medians) and
  // its columns, then, for more than one record, the least and greatest of
  // each (one record is its own median, least and greatest). It is made in
  // cells_, after each record's own rows (for more than one record), and
  // followed by the rows the visitor views.
  std::size_t const row_count = tags + 1;
  std::size_t const repetitions = records.count;
  bool const spread = repetitions > 1;
  std::size_t const c = columns_.size();
  row_table table;
  table.rows_ = row_count;
  table.kinds_ = width;
  table.columns_ = c;
  table.spread_ = spread;
  std::size_t const stride = table.stride();
  std::size_t const record_rows = spread ? repetitions * row_count : 0;
  std::size_t const kind_rows = record_rows + row_count;
  std::size_t const block_at = record_rows * width;
  std::size_t const views_at = block_at + row_count * stride;
  // Grown, never shrunk: after the first size, add allocates only the
  // point's own block.
  std::size_t const room = views_at + 2 * kind_rows * width;
  if (cells_.size() < room) cells_.resize(room);
  U* const cells = cells_.data();
  U* const block = cells + block_at;
  // Row v of kinds: a record's own row, or a row of the block.
  auto const kinds_of_row = [&](std::size_t v) -> U* {
    return v < record_rows ? cells + v * width : block + (v - record_rows) * stride;
  };

  // Each record's rows: its tags, then "Total", which adds them up but
  // takes the highest "gen", the highest copy generation.
  std::size_t const gen = slot(operator_type::generation);
  for (std::size_t r = 0; r < repetitions; ++r) {
    U const* const record = records.data + r * records.row_width;
    U* const total = kinds_of_row(r * row_count + tags);
    std::fill_n(total, width, U(0));
    bool overflow = false;
    for (std::size_t i = 0; i < tags; ++i) {
      U const* const counts = record + records.offsets[i];
      std::size_t const w = records.widths[i];
      std::fill(std::copy(counts, counts + w, kinds_of_row(r * row_count + i)),
                kinds_of_row(r * row_count + i) + width, U(0));
      U const highest = std::max(total[gen], counts[gen]);
      overflow |= add_row(total, counts, gen);
      overflow |= add_row(total + gen + 1, counts + gen + 1, w - gen - 1);
      total[gen] = highest;
    }
    if (overflow) refuse_total(record, records, gen);
  }
  if (spread) {
    // The median of each cell over the records, as the report tables take
    // it: the element at index count / 2 of the sorted values.
    std::vector<U> column(repetitions);
    auto const middle = column.begin() + static_cast<std::ptrdiff_t>(repetitions / 2);
    for (std::size_t i = 0; i < row_count; ++i)
      for (std::size_t k = 0; k < width; ++k) {
        for (std::size_t r = 0; r < repetitions; ++r)
          column[r] = kinds_of_row(r * row_count + i)[k];
        std::nth_element(column.begin(), middle, column.end());
        kinds_of_row(record_rows + i)[k] = *middle;
      }
  }

  // The visitor's view of every row, and of each row with a "gen" as that
  // row without it, which the sum adds up: all in one call, on copies.
  std::vector<std::size_t>& counted = counted_;
  counted.resize(kind_rows);
  std::size_t view_rows = kind_rows;
  U* const views = cells + views_at;
  for (std::size_t v = 0; v < kind_rows; ++v) {
    U const* const row = kinds_of_row(v);
    std::copy(row, row + width, views + v * width);
    counted[v] = row[gen] == U(0) ? v : view_rows++;
  }
  for (std::size_t v = 0; v < kind_rows; ++v)
    if (counted[v] != v) {
      std::copy(views + v * width, views + (v + 1) * width, views + counted[v] * width);
      views[counted[v] * width + gen] = U(0);
    }
  lengths_.resize(view_rows);
  view_(cells_, views_at, view_rows, width, lengths_.data());

  auto const label = [&](std::size_t v) -> std::string {
    std::size_t const i = v % row_count;
    return i < tags ? names[i] : total_label;
  };
  // Writes a row's columns to out: the visitor's view, then "Sum" of the
  // view without "gen", which is no count.
  std::size_t const shown = c - 1;
  auto const columns_of = [&](std::size_t v, U* out) {
    if (lengths_[v] != shown || lengths_[counted[v]] != shown)
      throw std::invalid_argument("sweep::add: the visitor's view of \"" + label(v) +
                                  "\" has another number of columns than its labels");
    U const* const first = views + v * width;
    U const* const without_gen = views + counted[v] * width;
    U sum = 0;
    for (std::size_t k = 0; k < shown; ++k) {
      out[k] = first[k];
      detail::add_count(sum, without_gen[k], [&] {
        return "sweep::add: the \"" + std::string(sum_column) + "\" of \"" + label(v) +
               "\" at size " + std::to_string(size);
      });
    }
    out[shown] = sum;
  };

  std::array<U, basic_kind_count + 1> own_columns;
  for (std::size_t i = 0; i < row_count; ++i) {
    U* const out = block + i * stride;
    U* const out_columns = out + width;
    columns_of(record_rows + i, out_columns);
    if (!spread) continue;
    // The spread: each record's own row and its columns, cell by cell.
    U* const kinds_min = out_columns + c;
    U* const kinds_max = kinds_min + width;
    U* const columns_min = kinds_max + width;
    U* const columns_max = columns_min + c;
    for (std::size_t r = 0; r < repetitions; ++r) {
      std::size_t const v = r * row_count + i;
      U const* const own = kinds_of_row(v);
      columns_of(v, own_columns.data());
      for (std::size_t k = 0; k < width; ++k) {
        kinds_min[k] = r == 0 ? own[k] : std::min(kinds_min[k], own[k]);
        kinds_max[k] = r == 0 ? own[k] : std::max(kinds_max[k], own[k]);
      }
      for (std::size_t k = 0; k < c; ++k) {
        columns_min[k] = r == 0 ? own_columns[k] : std::min(columns_min[k], own_columns[k]);
        columns_max[k] = r == 0 ? own_columns[k] : std::max(columns_max[k], own_columns[k]);
      }
    }
  }
  table.counts_.assign(block, block + row_count * stride);

  bool const first = points_.empty();
  std::vector<std::string> labels;
  if (first) {
    labels = names;
    labels.emplace_back(total_label);
  }
  require_series_range<U>(table, first ? labels : rows_, columns_, size);

  // Room first, so that nothing below throws; grown by doubling.
  if (points_.size() == points_.capacity())
    points_.reserve(std::max<std::size_t>(8, 2 * points_.size()));
  if (first) {
    rows_ = std::move(labels);
    context_.repetitions = repetitions;
  }
  points_.push_back(point{size, std::move(table), repetitions});
  laws_.clear();
}

template <class U>
std::size_t sweep<U>::row_index(std::string const& row, char const* operation) const {
  if (points_.empty())
    throw std::logic_error(std::string(operation) + ": the sweep holds no sizes yet");
  auto const r = std::find(rows_.begin(), rows_.end(), row);
  if (r == rows_.end())
    throw std::out_of_range(std::string(operation) + ": there is no row \"" + row + "\"");
  return static_cast<std::size_t>(r - rows_.begin());
}

namespace {

template <class Point, class Pick>
std::vector<data_point> collect(std::vector<Point> const& points, std::size_t row, Pick pick) {
  std::vector<data_point> samples;
  samples.reserve(points.size());
  for (Point const& p : points)
    samples.push_back({p.size, static_cast<std::int64_t>(pick(p.rows[row]))});
  return samples;
}

template <class Row>
auto columns_of(Row const& row, statistic which) {
  return which == statistic::min   ? row.columns_min
         : which == statistic::max ? row.columns_max
                                   : row.columns;
}

template <class Row>
auto kinds_of(Row const& row, statistic which) {
  return which == statistic::min   ? row.kinds_min
         : which == statistic::max ? row.kinds_max
                                   : row.kinds;
}

}  // namespace

template <class U>
std::vector<data_point> sweep<U>::series(std::string const& row, std::string const& column,
                                         statistic which) const {
  std::size_t const r = row_index(row, "sweep::series");
  auto const c = std::find(columns_.begin(), columns_.end(), column);
  if (c == columns_.end())
    throw std::out_of_range("sweep::series: there is no column \"" + column + "\"");
  auto const i = static_cast<std::size_t>(c - columns_.begin());
  return collect(points_, r,
                 [i, which](row_counts const& counts) { return columns_of(counts, which)[i]; });
}

template <class U>
std::vector<data_point> sweep<U>::series(std::string const& row, operator_type kind,
                                         statistic which) const {
  std::size_t const r = row_index(row, "sweep::series");
  std::size_t const k = slot(kind);
  if (static_cast<int>(kind) < 0 || k >= kind_count)
    throw std::out_of_range("sweep::series: no such kind");
  return collect(points_, r, [k, which](row_counts const& counts) {
    auto const kinds = kinds_of(counts, which);
    return k < kinds.size() ? kinds[k] : U(0);
  });
}

template <class U>
law sweep<U>::fit(std::string const& row, std::string const& column,
                  fit_options const& options) const {
  std::vector<data_point> const points = series(row, column);
  if (points_.size() >= 2 && detail::default_options(options)) {
    auto const c = static_cast<std::size_t>(std::find(columns_.begin(), columns_.end(), column) -
                                            columns_.begin());
    return laws()[row_index(row, "sweep::fit") * columns_.size() + c];
  }
  return counters::fit(points, options);
}

template <class U>
std::vector<law> const& sweep<U>::laws() const {
  return laws_.get([this] {
    std::vector<law> all;
    if (points_.size() < 2) return all;
    all.reserve(rows_.size() * columns_.size());
    for (auto const& row : rows_)
      for (auto const& column : columns_) all.push_back(counters::fit(series(row, column)));
    return all;
  });
}

template <class U>
law sweep<U>::fit(std::string const& row, operator_type kind, fit_options const& options) const {
  return counters::fit(series(row, kind), options);
}

#define COUNTERS_INSTANTIATE(U) template class sweep<U>;
COUNTERS_DETAIL_FOR_EACH_COUNT_TYPE(COUNTERS_INSTANTIATE)
#undef COUNTERS_INSTANTIATE

}  // namespace counters
