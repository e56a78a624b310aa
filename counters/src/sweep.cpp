#include <counters/sweep.hpp>

#include <counters/detail/counts.hpp>
#include <counters/report.hpp>

#include <algorithm>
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

// The least or greatest of a and b, cell by cell; b may be the first.
template <class U>
void widen(std::vector<U>& least, std::vector<U>& greatest, std::vector<U> const& row, bool first) {
  if (first) {
    least = row;
    greatest = row;
    return;
  }
  for (std::size_t k = 0; k < row.size(); ++k) {
    least[k] = std::min(least[k], row[k]);
    greatest[k] = std::max(greatest[k], row[k]);
  }
}

// Series, laws, tables and files read counts as 64-bit signed integers: a
// count type that holds more (64-bit unsigned) has every cell checked, so
// that nothing reads a count of the sweep as negative, or refuses what
// another reader took.
template <class U, class Row>
void require_series_range(std::vector<Row> const& rows, std::vector<std::string> const& labels,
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
      for (std::size_t c = 0; c < rows[i].columns_max.size(); ++c)
        if (rows[i].columns_max[c] > largest) refuse(columns[c], labels[i], rows[i].columns_max[c]);
      for (std::size_t k = 0; k < rows[i].kinds_max.size(); ++k)
        if (rows[i].kinds_max[k] > largest) refuse(kind_names[k], labels[i], rows[i].kinds_max[k]);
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
void sweep<U>::add(std::uint64_t size, records_type const& records) {
  char const* const operation = "sweep::add";
  if (!points_.empty() && size <= points_.back().size)
    throw std::invalid_argument("sweep::add: size " + std::to_string(size) +
                                " must be greater than the last size added, " +
                                std::to_string(points_.back().size));
  if (!records.empty() && records.front().empty())
    throw std::logic_error(
        "sweep::add: the records hold no tags: no counted type of the recorder's count type had "
        "registered when it was constructed");
  if (!points_.empty() && !records.empty() && records.size() != points_.front().repetitions)
    throw std::invalid_argument(
        "sweep::add: size " + std::to_string(size) + " comes with " +
        std::to_string(records.size()) + " records where size " +
        std::to_string(points_.front().size) + " came with " +
        std::to_string(points_.front().repetitions) +
        "; clear the recorder's records after adding each size (recorder.clear_records())");
  auto medians = detail::tag_medians(records, operation);
  medians.push_back(detail::total_medians(records, operation));
  std::vector<std::string> labels;
  for (auto const& row : medians) labels.push_back(row.label);
  if (std::count(labels.begin(), labels.end(), total_label) != 1)
    throw std::invalid_argument(std::string("sweep::add: no tag may be named \"") + total_label +
                                "\", the label of the row that combines them");
  if (!points_.empty() && labels != rows_)
    throw std::invalid_argument("sweep::add: the records of size " + std::to_string(size) +
                                " hold other tags than those of the first size");

  // A row's columns: the visitor's view, then "Sum", which adds up counts:
  // "gen", the highest copy generation, is taken out of the row before the
  // visitor sums it into any column.
  auto const columns_of = [&](std::vector<U> view, std::string const& label) {
    if (view.size() != basic_kind_count && view.size() != kind_count)
      throw std::invalid_argument("sweep::add: the count vector of \"" + label +
                                  "\" does not hold one count per kind");
    std::vector<U> counted = view;
    counted[slot(operator_type::generation)] = U(0);
    view.resize(view_(view));
    counted.resize(view_(counted));
    if (view.size() + 1 != columns_.size())
      throw std::invalid_argument("sweep::add: the visitor's view of \"" + label +
                                  "\" has another number of columns than its labels");
    U sum = 0;
    for (U const count : counted)
      detail::add_count(sum, count, [&] {
        return "sweep::add: the \"" + std::string(sum_column) + "\" of \"" + label + "\" at size " +
               std::to_string(size);
      });
    view.push_back(sum);
    return view;
  };

  point added{size, {}, records.size()};
  for (auto& row : medians) {
    std::vector<U> columns = columns_of(row.counts, row.label);
    added.rows.push_back({std::move(row.counts), std::move(columns), {}, {}, {}, {}});
  }
  // The spread: each record's own rows (widened as the medians are), their
  // columns, and the least and greatest of every cell.
  std::size_t const width = added.rows.front().kinds.size();
  for (std::size_t r = 0; r < records.size(); ++r) {
    auto const& record = records[r];
    std::vector<U> total(width, U(0));
    for (auto const& [tag, counts] : record)
      for (std::size_t k = 0; k < counts.size() && k < width; ++k) {
        if (k == slot(operator_type::generation))
          total[k] = std::max(total[k], counts[k]);
        else
          detail::add_count(total[k], counts[k], [&] {
            return std::string("sweep::add: the sum of \"") + kind_names[k] + "\" over the tags";
          });
      }
    for (std::size_t i = 0; i < added.rows.size(); ++i) {
      std::vector<U> kinds = total;
      if (i + 1 < added.rows.size()) {
        kinds = record.at(labels[i]);
        kinds.resize(width, U(0));
      }
      std::vector<U> const columns = columns_of(kinds, labels[i]);
      row_counts& row = added.rows[i];
      widen(row.kinds_min, row.kinds_max, kinds, r == 0);
      widen(row.columns_min, row.columns_max, columns, r == 0);
    }
  }

  require_series_range<U>(added.rows, labels, columns_, size);

  bool const first = points_.empty();
  points_.reserve(points_.size() + 1);
  if (first) {
    rows_ = std::move(labels);
    context_.repetitions = records.size();
  }
  points_.push_back(std::move(added));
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
auto const& columns_of(Row const& row, statistic which) {
  return which == statistic::min   ? row.columns_min
         : which == statistic::max ? row.columns_max
                                   : row.columns;
}

template <class Row>
auto const& kinds_of(Row const& row, statistic which) {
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
    auto const& kinds = kinds_of(counts, which);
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
