#ifndef COUNTERS_SRC_ROW_STATISTICS_HPP
#define COUNTERS_SRC_ROW_STATISTICS_HPP

// The one rule for the rows of a table of records, which the report tables
// and the sweeps (and through them the studies and every file) follow:
// - which records make a table: every record holds the tags of the first,
//   each with at least as many counts, and no other; no tag is named
//   "Total"; each count vector holds one count per kind (the move kinds
//   optional);
// - a record's row "Total": per kind the sum over its tags, but for "gen"
//   their maximum (a highest generation is not additive);
// - a cell over several records (a kind, or a column of a visitor's view):
//   the median of the records' own values of that cell, the element at
//   index count / 2 of them sorted (the upper middle for an even count),
//   with their least and greatest. A column made of several kinds is taken
//   over the records' columns, never added up from the kinds' medians, so
//   that every median lies between its least and greatest.

#include <counters/detail/counts.hpp>
#include <counters/operator_type.hpp>
#include <counters/report.hpp>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace counters::detail {

// Records given as maps, checked and laid out as rows of counts side by
// side, as a recorder keeps them.
// REQUIRES: records is not empty (else std::logic_error); every record holds
// the tags of the first, each with at least as many counts, and no other
// (else std::invalid_argument). operation opens the messages.
template <class U>
class flat_records {
 public:
  flat_records(records_of<U> const& records, char const* operation) {
    if (records.empty())
      throw std::logic_error(std::string(operation) + ": there are no records to report");
    std::string const opening = std::string(operation) + ": ";
    auto const& first = records.front();
    for (auto const& [tag, counts] : first) {
      names_.push_back(tag);
      widths_.push_back(counts.size());
    }
    std::vector<std::vector<U> const*> found(records.size() * names_.size());
    for (std::size_t r = 0; r < records.size(); ++r) {
      auto const& record = records[r];
      auto entry = record.begin();
      for (std::size_t i = 0; i < names_.size(); ++i) {
        // Both in name order: the first record's tags are found in one pass.
        while (entry != record.end() && entry->first < names_[i]) ++entry;
        if (entry == record.end() || entry->first != names_[i])
          throw std::invalid_argument(opening + "a record lacks the tag \"" + names_[i] +
                                      "\" of the first record");
        if (entry->second.size() < first.at(names_[i]).size())
          throw std::invalid_argument(opening + "a record holds fewer counts for \"" + names_[i] +
                                      "\" than the first record");
        widths_[i] = std::max(widths_[i], entry->second.size());
        found[r * names_.size() + i] = &entry->second;
      }
      // A tag the first record lacks would count in no row but "Total".
      if (record.size() != names_.size())
        for (auto const& other : record)
          if (!std::binary_search(names_.begin(), names_.end(), other.first))
            throw std::invalid_argument(opening + "a record holds the tag \"" + other.first +
                                        "\", which the first record lacks");
    }
    for (std::size_t const width : widths_) {
      offsets_.push_back(row_width_);
      row_width_ += width;
    }
    data_.assign(records.size() * row_width_, U(0));
    for (std::size_t r = 0; r < records.size(); ++r)
      for (std::size_t i = 0; i < names_.size(); ++i) {
        auto const& counts = *found[r * names_.size() + i];
        std::copy(counts.begin(), counts.end(),
                  data_.begin() + static_cast<std::ptrdiff_t>(r * row_width_ + offsets_[i]));
      }
    count_ = records.size();
  }

  record_rows<U> rows() const noexcept {
    return {&names_, offsets_.data(), widths_.data(), row_width_, data_.data(), count_};
  }

 private:
  std::vector<std::string> names_;
  std::vector<std::size_t> offsets_;
  std::vector<std::size_t> widths_;
  std::size_t row_width_ = 0;
  std::vector<U> data_;
  std::size_t count_ = 0;
};

// How many kinds every row of a table of the records holds: as many as the
// widest count vector, narrower ones filled with zeros.
// REQUIRES: a tag at least, none named "Total"; every count vector holds a
// count per kind, the move kinds optional (else std::invalid_argument).
template <class U>
std::size_t row_width(record_rows<U> const& records, char const* operation) {
  std::vector<std::string> const& names = *records.names;
  auto const opening = [operation] { return std::string(operation) + ": "; };
  if (names.empty()) throw std::invalid_argument(opening() + "a record holds no tags");
  if (std::find(names.begin(), names.end(), total_label) != names.end())
    throw std::invalid_argument(opening() + "no tag may be named \"" + total_label +
                                "\", the label of the row that combines them");
  std::size_t width = 0;
  std::size_t widest = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (records.widths[i] < basic_kind_count)
      throw std::invalid_argument(opening() + "the count vector of \"" + names[i] +
                                  "\" holds fewer counts than there are kinds");
    if (records.widths[i] > width) {
      width = records.widths[i];
      widest = i;
    }
  }
  if (width != basic_kind_count && width != kind_count)
    throw std::invalid_argument(opening() + "the count vector of \"" + names[widest] +
                                "\" does not hold one count per kind");
  return width;
}

// Where each record's rows go: row i (a tag, or "Total" after the tags) of
// record r at cells + (r * (tags + 1) + i) * width.
template <class U>
struct record_cells {
  U* cells;
  std::size_t width;
  std::size_t row_count;  // the tags and "Total"

  U* row(std::size_t r, std::size_t i) const noexcept {
    return cells + (r * row_count + i) * width;
  }
};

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

// Refuses the row "Total" of a record whose sum add_row found beyond U:
// finds the first kind whose sum over the tags does not fit and names it.
template <class U>
[[noreturn]] void refuse_total(U const* record, record_rows<U> const& records, std::size_t width,
                               char const* operation) {
  std::size_t const gen = slot(operator_type::generation);
  for (std::size_t k = 0; k < width; ++k) {
    if (k == gen) continue;
    U sum = 0;
    for (std::size_t i = 0; i < records.names->size(); ++i)
      if (k < records.widths[i])
        add_count(sum, record[records.offsets[i] + k], [&] {
          return std::string(operation) + ": row \"" + total_label + "\": the sum of \"" +
                 kind_names[k] + "\" over the tags";
        });
  }
  throw std::logic_error(std::string(operation) +
                         ": a sum of the row \"Total\" beyond the count type was not found");
}

// Writes the rows of one record, which starts at record, to out, each
// width wide: its tags' rows, filled with zeros to the width, then, when
// total, its row "Total": per kind the sum over its tags, for "gen" their
// maximum.
// REQUIRES: every sum fits U (else std::overflow_error naming the kind).
template <class U>
void write_record_rows(U const* record, record_rows<U> const& records, U* out, std::size_t width,
                       bool total, char const* operation) {
  std::size_t const tags = records.names->size();
  std::size_t const gen = slot(operator_type::generation);
  U* const sums = out + tags * width;
  if (total) std::fill_n(sums, width, U(0));
  bool overflow = false;
  for (std::size_t i = 0; i < tags; ++i) {
    U const* const counts = record + records.offsets[i];
    std::size_t const w = records.widths[i];
    std::fill(std::copy(counts, counts + w, out + i * width), out + (i + 1) * width, U(0));
    if (!total) continue;
    U const highest = std::max(sums[gen], counts[gen]);
    overflow |= add_row(sums, counts, gen);
    overflow |= add_row(sums + gen + 1, counts + gen + 1, w - gen - 1);
    sums[gen] = highest;
  }
  if (overflow) refuse_total(record, records, width, operation);
}

// A cell over the records: the median of their values, and the least and
// greatest.
template <class U>
struct cell_spread {
  U median;
  U least;
  U greatest;
};

// The spread of count values, value r at first[r * step]; values is room
// for count of them.
template <class U>
cell_spread<U> spread_of(U const* first, std::size_t count, std::size_t step, U* values) noexcept {
  for (std::size_t r = 0; r < count; ++r) values[r] = first[r * step];
  auto const [least, greatest] = std::minmax_element(values, values + count);
  cell_spread<U> spread{U(0), *least, *greatest};
  spread.median = median_in_place(values, values + count);
  return spread;
}

// Whether a median read from a file is one a table could have taken: among
// the values it is the median of.
template <class T>
bool spread_holds(T least, T median, T greatest) noexcept {
  return least <= median && median <= greatest;
}

}  // namespace counters::detail

#endif  // COUNTERS_SRC_ROW_STATISTICS_HPP
