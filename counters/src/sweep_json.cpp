/*
 * Writes sweep_data and worst-case search results as JSON, reads them back with every field
 * checked, and runs the counters-compare command on top of the reader. Writing builds an ordered
 * tree and dumps it with an indent of two; writing to a path dumps first and only then hands the
 * text to replace_file. Reading a sweep streams the parser: a callback turns each point into a
 * sweep_data::point as soon as its object closes and drops it from the tree, bounding depth and
 * the size of a point. from_json then checks the rest of the tree and the taken points against the
 * names lists. The reader class puts the file's name and the field's path into every
 * sweep_file_error, and compare_command maps the outcome onto exit statuses 0, 1, 2 and 3.
 */
#include <counters/sweep_json.hpp>

#include <counters/compare.hpp>
#include "replace_file.hpp"
#include "row_statistics.hpp"
#include "sweep_names.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <locale>
#include <map>
#include <new>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace counters {

namespace {

using json = nlohmann::ordered_json;

// The keys come out in this order, since ordered_json keeps insertion order; "exact" and the
// presence of "exact_coefficients" both follow from the verdict text, and from_json reads
// "exact_coefficients" only when it is there.
json law_json(sweep_data::law_entry const& l) {
  json j{{"row", l.row},
         {"column", l.column},
         {"verdict", l.verdict},
         {"exact", l.verdict == "exact"},
         {"from", l.from},
         {"terms", l.terms},
         {"coefficients", l.coefficients}};
  if (l.verdict == "exact") j["exact_coefficients"] = l.exact_coefficients;
  j["largest_relative_error"] = l.largest_relative_error;
  j["tolerance"] = l.tolerance;
  j["text"] = l.text;
  return j;
}

// Builds the whole tree of a sweep, refusing one without points and checking the names with
// detail::require_names before anything else. The context's "sizes" list is gathered from the
// points, so it matches them.
json to_json(sweep_data const& data) {
  if (data.points.empty()) throw std::logic_error("write_json: the sweep holds no sizes");
  detail::require_names(data, "write_json");
  run_context const& c = data.context;
  std::vector<std::uint64_t> sizes;
  for (auto const& p : data.points) sizes.push_back(p.size);
  json context{{"work", c.work},
               {"shape", c.shape},
               {"seed", c.seed},
               {"sizes", sizes},
               {"repetitions", c.repetitions},
               {"count_type", c.count_type},
               {"compiler", c.compiler},
               {"standard_library", c.standard_library},
               {"cpp_standard", c.cpp_standard},
               {"build_type", c.build_type},
               {"library_version", c.library_version}};
  // Each point is written as "n", "repetitions" and its rows, each row with three lists per kind
  // and three per column, the keys point_from reads back.
  json points = json::array();
  for (auto const& p : data.points) {
    json rows = json::array();
    for (auto const& r : p.rows)
      rows.push_back({{"row", r.name},
                      {"kinds", r.kinds},
                      {"kinds_min", r.kinds_min},
                      {"kinds_max", r.kinds_max},
                      {"columns", r.columns},
                      {"columns_min", r.columns_min},
                      {"columns_max", r.columns_max}});
    points.push_back({{"n", p.size}, {"repetitions", p.repetitions}, {"rows", std::move(rows)}});
  }
  json laws = json::array();
  for (auto const& l : data.laws) laws.push_back(law_json(l));
  // "schema" is written from data.schema, and from_json takes back only schema_version.
  return json{{"schema", data.schema},  {"context", std::move(context)},
              {"kinds", data.kinds},    {"columns", data.columns},
              {"rows", data.rows},      {"points", std::move(points)},
              {"laws", std::move(laws)}};
}

// The layout nests five deep ("points", a point, "rows", a row, its counts);
// anything much deeper is not a sweep, and is refused as the parser reaches
// it.
constexpr int deepest = 16;

// The most values one point may hold, so that the tree of one point, the
// most the reader holds as a tree, stays small: a point holds three counts
// per kind and per column of each row, some hundred per row.
constexpr std::size_t most_point_values = std::size_t{1} << 22;

// Reads the fields of a parsed file, naming the file and the field in every
// refusal.
class reader {
 public:
  // name_ begins every refusal.
  explicit reader(std::string name) : name_(std::move(name)) {}

  // Every refusal reads "name: where: what", for instance "a.json: points[2].n: sizes must ascend;
  // 8 follows 16".
  [[noreturn]] void fail(std::string const& where, std::string const& what) const {
    throw sweep_file_error(name_ + ": " + where + ": " + what);
  }

  // Refuses a value that is not an object, or one without key; where names the object, so a
  // missing field reads "the file: the field "laws" is missing".
  nlohmann::json const& field(nlohmann::json const& object, char const* key,
                              std::string const& where) const {
    if (!object.is_object())
      fail(where, std::string("expected an object, found ") + object.type_name());
    auto const found = object.find(key);
    if (found == object.end()) fail(where, std::string("the field \"") + key + "\" is missing");
    return *found;
  }

  // Like field, but a value of another type is named by the path with its key, such as "the
  // file.points".
  nlohmann::json const& array(nlohmann::json const& object, char const* key,
                              std::string const& where) const {
    nlohmann::json const& value = field(object, key, where);
    if (!value.is_array())
      fail(where + "." + key, std::string("expected an array, found ") + value.type_name());
    return value;
  }

  // A value that is not a string is refused with its type, as "expected a string, found number".
  std::string text(nlohmann::json const& value, std::string const& where) const {
    if (!value.is_string())
      fail(where, std::string("expected a string, found ") + value.type_name());
    return value.get<std::string>();
  }
  // The value's path is where with the key added, as "context.work".
  std::string text(nlohmann::json const& object, char const* key, std::string const& where) const {
    return text(field(object, key, where), where + "." + key);
  }

  // A parsed integer of 0 or more may be held as signed or unsigned, so both are taken; a negative
  // integer, a fraction such as 3.5 or any non-number is refused. Control never reaches the end,
  // as fail does not return.
  std::uint64_t whole(nlohmann::json const& value, std::string const& where) const {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0)
      return static_cast<std::uint64_t>(value.get<std::int64_t>());
    fail(where, std::string("expected a whole number of 0 or more within 64 bits, found ") +
                    describe(value));
  }
  std::uint64_t whole(nlohmann::json const& object, char const* key,
                      std::string const& where) const {
    return whole(field(object, key, where), where + "." + key);
  }

  // A count is never below 0: it is a number of operations.
  // Element i of the array key at where (named only when it is refused).
  std::int64_t count(nlohmann::json const& value, std::string const& where, char const* key,
                     std::size_t i) const {
    if (value.is_number_integer() && !value.is_number_unsigned() && value.get<std::int64_t>() >= 0)
      return value.get<std::int64_t>();
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() <=
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return static_cast<std::int64_t>(value.get<std::uint64_t>());
    fail(where + "." + key + "[" + std::to_string(i) + "]",
         std::string("expected a count of 0 or more within 64 signed bits, found ") +
             describe(value));
  }

  // Integers pass too and come back as double.
  double number(nlohmann::json const& value, std::string const& where) const {
    if (!value.is_number() || !std::isfinite(value.get<double>()))
      fail(where, std::string("expected a finite number, found ") + describe(value));
    return value.get<double>();
  }
  double number(nlohmann::json const& object, char const* key, std::string const& where) const {
    return number(field(object, key, where), where + "." + key);
  }

  // Each element is checked as a string, its path indexed, such as "the file.kinds[3]".
  std::vector<std::string> texts(nlohmann::json const& object, char const* key,
                                 std::string const& where) const {
    std::vector<std::string> result;
    nlohmann::json const& values = array(object, key, where);
    for (std::size_t i = 0; i < values.size(); ++i)
      result.push_back(text(values[i], where + "." + key + "[" + std::to_string(i) + "]"));
    return result;
  }

  // Names that label counts: at least one, each once, so that a name
  // finds one count.
  std::vector<std::string> names(nlohmann::json const& object, char const* key,
                                 std::string const& where) const {
    std::vector<std::string> result = texts(object, key, where);
    // An empty list is refused, so every width taken from one is at least 1.
    if (result.empty()) fail(where + "." + key, "empty");
    std::map<std::string_view, std::size_t> first;
    for (std::size_t i = 0; i < result.size(); ++i) {
      auto const [at, fresh] = first.emplace(result[i], i);
      if (!fresh)
        fail(
            where + "." + key + "[" + std::to_string(i) + "]",
            "\"" + result[i] + "\" is listed twice (also at [" + std::to_string(at->second) + "])");
    }
    return result;
  }

  // The array's length must equal size exactly; each element is then read by count, which names
  // its own index when refused.
  std::vector<std::int64_t> counts(nlohmann::json const& object, char const* key,
                                   std::string const& where, std::size_t size) const {
    nlohmann::json const& values = array(object, key, where);
    if (values.size() != size)
      fail(where + "." + key,
           "expected " + std::to_string(size) + " counts, found " + std::to_string(values.size()));
    std::vector<std::int64_t> result;
    result.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
      result.push_back(count(values[i], where, key, i));
    return result;
  }

 private:
  // Numbers are shown by value, as "the number -1", other values by type name, as "string".
  static std::string describe(nlohmann::json const& value) {
    if (value.is_number()) return "the number " + value.dump();
    return value.type_name();
  }

  std::string name_;
};

// Every median lies between its least and greatest value, as the rule of
// the tables' cells makes it (row_statistics.hpp).
void require_spread(reader const& read, std::vector<std::int64_t> const& median,
                    std::vector<std::int64_t> const& least,
                    std::vector<std::int64_t> const& greatest, std::string const& where) {
  // least and greatest are read at every index of median, so all three must be as long; counts,
  // reading all three with one width, makes them so.
  for (std::size_t k = 0; k < median.size(); ++k)
    if (!detail::spread_holds(least[k], median[k], greatest[k]))
      read.fail(where + "[" + std::to_string(k) + "]",
                "the median " + std::to_string(median[k]) + " is not between the least " +
                    std::to_string(least[k]) + " and the greatest " + std::to_string(greatest[k]));
}

// The widths of a point's rows as the file's lists say, where they came
// before the points (as write_json writes them); 0 where not yet known.
struct point_widths {
  // A width stays 0 when its list comes after the points; as names refuses an empty list, a known
  // width is never 0.
  std::size_t kinds = 0;
  std::size_t columns = 0;
};

// What of a file is kept: everything, or, for a comparison, which reads the
// columns alone, all but the counts per kind (checked all the same), which
// are most of a file.
enum class kept { all, columns };

// A point as the file holds it, its names and widths checked against the
// file's lists later (they may come after it).
sweep_data::point point_from(reader const& read, nlohmann::json const& p, std::string const& where,
                             point_widths const& known, kept keep) {
  sweep_data::point point;
  point.size = read.whole(p, "n", where);
  point.repetitions = read.whole(p, "repetitions", where);
  // A record count of 0 is refused here, as it is in the context.
  if (point.repetitions == 0)
    read.fail(where + ".repetitions", "0: every size has one record at least");
  // Any number of rows is taken here; from_json requires one per name in the file's rows list.
  nlohmann::json const& rows = read.array(p, "rows", where);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // Each row's path, such as "points[0].rows[1]", begins its refusals.
    std::string const at = where + ".rows[" + std::to_string(r) + "]";
    sweep_data::row row;
    row.name = read.text(rows[r], "row", at);
    // A row has as many kinds' counts as its own "kinds" array holds: fewer than the file's kinds
    // are allowed, and more are refused here when the file's kinds list came before the points.
    std::size_t const kinds = read.array(rows[r], "kinds", at).size();
    if (known.kinds != 0 && kinds > known.kinds)
      read.fail(at + ".kinds", "more counts than kinds (" + std::to_string(known.kinds) + ")");
    // The columns' width is the file's list when known, so a row of another length fails in
    // counts; else the row's own array sets it and from_json compares it with the list.
    std::size_t const columns =
        known.columns != 0 ? known.columns : read.array(rows[r], "columns", at).size();
    // The three kinds lists are read and their spread is checked even when they are then dropped,
    // so a comparison still checks them.
    auto median = read.counts(rows[r], "kinds", at, kinds);
    auto least = read.counts(rows[r], "kinds_min", at, kinds);
    auto greatest = read.counts(rows[r], "kinds_max", at, kinds);
    require_spread(read, median, least, greatest, at + ".kinds");
    // With kept::columns the row's kinds lists are left empty.
    if (keep == kept::all) {
      row.kinds = std::move(median);
      row.kinds_min = std::move(least);
      row.kinds_max = std::move(greatest);
    }
    row.columns = read.counts(rows[r], "columns", at, columns);
    row.columns_min = read.counts(rows[r], "columns_min", at, columns);
    row.columns_max = read.counts(rows[r], "columns_max", at, columns);
    point.rows.push_back(std::move(row));
  }
  return point;
}

// The sweep of a parsed file whose points were taken out as the parser read
// them (so that the file's text and tree are never whole in memory).
sweep_data from_json(nlohmann::json const& j, std::vector<sweep_data::point> points,
                     std::string const& name) {
  reader const read(name);
  // A missing "schema" is named as not a sweep at all, before any other field is checked.
  if (!j.is_object() || !j.contains("schema"))
    throw sweep_file_error(name + ": not a sweep's JSON: no \"schema\" field");
  sweep_data data;
  // Only schema_version itself is read; an older or newer number is refused with both shown.
  std::uint64_t const schema = read.whole(j, "schema", "the file");
  if (schema != static_cast<std::uint64_t>(schema_version))
    throw sweep_file_error(name + ": schema " + std::to_string(schema) +
                           " is not one this version reads (" + std::to_string(schema_version) +
                           ")");
  data.schema = schema_version;

  // Each context field is required and must have its own type, with paths such as "context.seed".
  nlohmann::json const& c = read.field(j, "context", "the file");
  run_context& context = data.context;
  context.work = read.text(c, "work", "context");
  context.shape = read.text(c, "shape", "context");
  context.seed = read.whole(c, "seed", "context");
  context.repetitions = read.whole(c, "repetitions", "context");
  if (context.repetitions == 0)
    read.fail("context.repetitions", "0: every size has one record at least");
  context.count_type = read.text(c, "count_type", "context");
  context.compiler = read.text(c, "compiler", "context");
  context.standard_library = read.text(c, "standard_library", "context");
  context.cpp_standard = read.text(c, "cpp_standard", "context");
  context.build_type = read.text(c, "build_type", "context");
  context.library_version = read.text(c, "library_version", "context");

  // Each names list must be non-empty and free of repeats.
  data.kinds = read.names(j, "kinds", "the file");
  data.columns = read.names(j, "columns", "the file");
  data.rows = read.names(j, "rows", "the file");

  // Only checks that "points" is there and is an array: the callback took its points out as they
  // were parsed, so they come in through points.
  read.array(j, "points", "the file");
  if (points.empty()) read.fail("points", "no sizes");
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::string const where = "points[" + std::to_string(i) + "]";
    sweep_data::point& point = points[i];
    // Sizes must ascend strictly: 8 after 8 is refused as well as 8 after 16.
    if (i > 0 && point.size <= points[i - 1].size)
      read.fail(where + ".n", "sizes must ascend; " + std::to_string(point.size) + " follows " +
                                  std::to_string(points[i - 1].size));
    // Every point carries one row per name in rows, in that order, as the loop checks next.
    if (point.rows.size() != data.rows.size())
      read.fail(where + ".rows", "expected " + std::to_string(data.rows.size()) + " rows, found " +
                                     std::to_string(point.rows.size()));
    for (std::size_t r = 0; r < point.rows.size(); ++r) {
      std::string const at = where + ".rows[" + std::to_string(r) + "]";
      sweep_data::row const& row = point.rows[r];
      if (row.name != data.rows[r])
        read.fail(at + ".row", "expected \"" + data.rows[r] + "\", found \"" + row.name + "\"");
      // A row may hold fewer kinds' counts than there are kinds, never more.
      if (row.kinds.size() > data.kinds.size())
        read.fail(at + ".kinds",
                  "more counts than kinds (" + std::to_string(data.kinds.size()) + ")");
      // A row's columns must match the columns list exactly.
      if (row.columns.size() != data.columns.size())
        read.fail(at + ".columns", "expected " + std::to_string(data.columns.size()) +
                                       " counts, found " + std::to_string(row.columns.size()));
      // The columns' spread is checked here; the kinds' spread was checked by point_from as the
      // point was read.
      require_spread(read, row.columns, row.columns_min, row.columns_max, at + ".columns");
    }
  }
  data.points = std::move(points);

  // Each law's fields are required and typed; row and column are read as text only, not looked up
  // in the names lists.
  nlohmann::json const& laws = read.array(j, "laws", "the file");
  for (std::size_t i = 0; i < laws.size(); ++i) {
    std::string const where = "laws[" + std::to_string(i) + "]";
    sweep_data::law_entry l;
    l.row = read.text(laws[i], "row", where);
    l.column = read.text(laws[i], "column", where);
    l.verdict = read.text(laws[i], "verdict", where);
    l.terms = read.texts(laws[i], "terms", where);
    nlohmann::json const& coefficients = read.array(laws[i], "coefficients", where);
    for (std::size_t k = 0; k < coefficients.size(); ++k)
      l.coefficients.push_back(
          read.number(coefficients[k], where + ".coefficients[" + std::to_string(k) + "]"));
    // "exact_coefficients" is optional, as law_json writes it only for an exact verdict.
    if (laws[i].contains("exact_coefficients"))
      l.exact_coefficients = read.texts(laws[i], "exact_coefficients", where);
    l.from = read.whole(laws[i], "from", where);
    l.largest_relative_error = read.number(laws[i], "largest_relative_error", where);
    l.tolerance = read.number(laws[i], "tolerance", where);
    l.text = read.text(laws[i], "text", where);
    data.laws.push_back(std::move(l));
  }
  return data;
}

}  // namespace

// Writes with an indent of two spaces and a closing newline.
std::ostream& write_json(std::ostream& os, sweep_data const& data) {
  return os << to_json(data).dump(2) << '\n';
}

void write_json(std::string const& path, sweep_data const& data) {
  std::string const text = to_json(data).dump(2) + '\n';  // before the file: a refusal leaves none
  // The writer handed to replace_file only copies the finished text.
  detail::replace_file(path, "write_json", [&text](std::ostream& out) { out << text; });
}

namespace {

// Parses in as a stream: on_event sees each event with its depth, where depth 1 is a field of the
// top object, depth 2 an element of "points", and anything deeper lies inside one point.
sweep_data read_json(std::istream& in, std::string const& name, kept keep) {
  // A stream without a buffer is refused before parsing.
  if (in.rdbuf() == nullptr) throw sweep_file_error(name + ": cannot be read");
  reader const read(name);
  // Each point becomes a sweep_data::point as soon as the parser has read
  // it, and leaves the tree: what is held is the data, never the whole text
  // or its tree.
  std::vector<sweep_data::point> points;
  // The last key read at the top, which tells whose array opens or closes at depth 1.
  std::string top_key;
  // Set at the first "points" key, so that a second one is refused.
  bool points_seen = false;
  // True only between the start and the end of the "points" array.
  bool in_points = false;
  point_widths known;
  std::size_t point_values = 0;  // values read of the point being read
  auto const on_event = [&](int depth, nlohmann::json::parse_event_t event,
                            nlohmann::json& parsed) {
    using event_t = nlohmann::json::parse_event_t;
    // Any container opening at depth 16 or more ends the parse at once, so a deeply nested file
    // never builds its nesting.
    bool const opens = event == event_t::object_start || event == event_t::array_start;
    if (opens && depth >= deepest)
      throw sweep_file_error(name + ": not a sweep's JSON: nested deeper than " +
                             std::to_string(deepest) + " levels");
    if (depth == 1 && event == event_t::key) {
      top_key = parsed.get<std::string>();
      // A second "points" would add its points to those of the first, which the tree alone would
      // not show.
      if (top_key == "points" && points_seen)
        read.fail("the file", "the field \"points\" appears twice");
      points_seen = points_seen || top_key == "points";
    }
    if (depth == 1 && event == event_t::array_start) in_points = top_key == "points";
    if (depth == 1 && event == event_t::array_end) {
      in_points = false;
      // A names list that ends before "points" gives its width to point_from; a list after the
      // points leaves it 0, and from_json checks widths instead. parsed here is the whole array,
      // kept in the tree.
      if (top_key == "kinds") known.kinds = parsed.size();
      if (top_key == "columns") known.columns = parsed.size();
    }
    // Events outside the points array, or of the array itself, go into the tree as usual.
    if (!in_points || depth < 2) return true;
    // Names the point being read by the count of points taken so far.
    auto const where = [&points] { return "points[" + std::to_string(points.size()) + "]"; };
    // Every event below a point counts, keys included, so one point can bring at most 2^22, that
    // is 4194304, events before it is refused.
    if (depth > 2) {
      if (++point_values > most_point_values)
        read.fail(where(), "more than " + std::to_string(most_point_values) +
                               " values: not a sweep's point");
      return true;
    }
    // Events at depth 2 start or end a point, so the count begins anew for each point.
    point_values = 0;
    // The finished point is converted, and returning false drops it from the tree, so the tree
    // holds at most the point being read.
    if (event == event_t::object_end) {
      points.push_back(point_from(read, parsed, where(), known, keep));
      return false;
    }
    // An element of "points" that is a scalar or an array is refused at once; an opening object
    // passes on.
    if (event == event_t::value || event == event_t::array_start)
      read.fail(where(), std::string("expected an object, found ") +
                             (event == event_t::value ? parsed.type_name() : "array"));
    return true;
  };
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in, on_event);
  } catch (nlohmann::json::exception const& e) {
    // Syntax errors are reported with the parser's own message after the file's name.
    throw sweep_file_error(name + ": not JSON: " + e.what());
  }
  // The rest of the tree, without its points, is checked by from_json.
  return from_json(j, std::move(points), name);
}

sweep_data read_json(std::string const& path, kept keep) {
  namespace fs = std::filesystem;
  // The reason a path cannot be read, in the system's words.
  std::error_code code;
  // The status comes first, so a missing path or one without permission is refused with the
  // system's reason.
  fs::file_status const status = fs::status(path, code);
  if (code) throw sweep_file_error(path + ": cannot be opened: " + code.message());
  // A directory is refused by name before any open.
  if (fs::is_directory(status))
    throw sweep_file_error(path + ": cannot be read: it is a directory");
  // errno is cleared so that a stale value is not reported; when the open sets none, the message
  // gives no reason.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw sweep_file_error(
        path + ": cannot be opened" +
        (errno != 0 ? ": " + std::generic_category().message(errno) : std::string()));
  return read_json(in, path, keep);
}

}  // namespace

// The public readers keep every count.
sweep_data read_sweep_json(std::istream& in, std::string const& name) {
  return read_json(in, name, kept::all);
}

sweep_data read_sweep_json(std::string const& path) { return read_json(path, kept::all); }

namespace {

// Builds the tree of a worst-case search, refusing one without points and checking its names
// first.
json worst_case_json(worst_case_results const& r) {
  if (r.points.empty()) throw std::logic_error("write_json: the search holds no sizes");
  detail::require_search_names(r, "write_json");
  // JSON has no NaN or infinity, so a bound or ratio that is not finite is written as null, and
  // worst_case_from reads null back as NaN.
  auto const finite = [](double x) { return std::isfinite(x) ? json(x) : json(nullptr); };
  json points = json::array();
  for (worst_case_point const& p : r.points) {
    json shapes = json::array();
    for (auto const& [name, count] : p.shapes)
      shapes.push_back({{"shape", name}, {"count", count}});
    points.push_back({{"n", p.size},
                      {"count", p.count},
                      {"method", p.method},
                      {"exact", p.exact},
                      {"evaluations", p.evaluations},
                      {"bound", finite(p.bound)},
                      {"ratio", finite(p.ratio)},
                      {"parameters", p.parameters},
                      {"input", p.input},
                      {"shapes", std::move(shapes)}});
  }
  // The search's counts are nested whole, in the same layout a sweep file has.
  json j{{"schema", schema_version},
         {"work", r.work},
         {"row", r.row},
         {"column", r.column},
         {"kinds", r.kinds},
         {"element_moves", r.element_moves},
         {"mapped_elements", r.mapped_elements},
         {"inputs", r.inputs},
         {"parameters", r.parameters},
         {"bound", r.bound},
         {"seed", r.seed},
         {"growth", r.growth},
         {"growth_law", r.growth_law},
         {"points", std::move(points)},
         {"counts", to_json(r.counts)}};
  // Every text must be UTF-8: the dump refuses otherwise, naming no field.
  try {
    // The dumped text is dropped; write_json dumps again with its indent.
    static_cast<void>(j.dump());
  } catch (nlohmann::json::exception const&) {
    throw std::invalid_argument("write_json: a name of the search is not UTF-8");
  }
  return j;
}

// Reads a search back field by field; its nested counts go through the sweep reader, with all its
// checks.
worst_case_results worst_case_from(nlohmann::json const& j, std::string const& name) {
  reader const read(name);
  std::string const top = "the file";
  // Any schema other than schema_version is refused.
  if (read.whole(j, "schema", top) != static_cast<std::uint64_t>(schema_version))
    read.fail(top + ".schema", "a layout this library does not read");
  worst_case_results r;
  r.work = read.text(j, "work", top);
  r.row = read.text(j, "row", top);
  r.column = read.text(j, "column", top);
  r.kinds = read.texts(j, "kinds", top);
  // Reads a field that must be true or false; any other type is refused with its path.
  auto const flag = [&](char const* key) {
    nlohmann::json const& value = read.field(j, key, top);
    if (!value.is_boolean()) read.fail(top + "." + key, "expected true or false");
    return value.get<bool>();
  };
  r.element_moves = flag("element_moves");
  r.mapped_elements = flag("mapped_elements");
  r.inputs = read.text(j, "inputs", top);
  r.parameters = read.texts(j, "parameters", top);
  r.bound = read.text(j, "bound", top);
  r.seed = read.whole(j, "seed", top);
  r.growth = read.text(j, "growth", top);
  r.growth_law = read.text(j, "growth_law", top);
  nlohmann::json const& points = read.array(j, "points", top);
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::string const where = "points[" + std::to_string(i) + "]";
    nlohmann::json const& p = points[i];
    worst_case_point point;
    point.size = read.whole(p, "n", where);
    // The sizes must ascend strictly, as in a sweep.
    if (!r.points.empty() && point.size <= r.points.back().size)
      read.fail(where + ".n", "the sizes are not strictly ascending");
    // A point's count has the range of any count, 0 up to the int64_t maximum.
    point.count = read.count(read.field(p, "count", where), where, "count", 0);
    point.method = read.text(p, "method", where);
    nlohmann::json const& exact = read.field(p, "exact", where);
    if (!exact.is_boolean()) read.fail(where + ".exact", "expected true or false");
    point.exact = exact.get<bool>();
    point.evaluations = read.whole(p, "evaluations", where);
    // Null stands for a value that was not finite and becomes NaN; any number given must be
    // finite.
    for (char const* key : {"bound", "ratio"}) {
      nlohmann::json const& value = read.field(p, key, where);
      double const x = value.is_null() ? std::numeric_limits<double>::quiet_NaN()
                                       : read.number(value, where + "." + key);
      (std::string(key) == "bound" ? point.bound : point.ratio) = x;
    }
    // Both lists hold whole numbers; only the parameters' length is checked against the search's
    // parameter names.
    for (char const* key : {"parameters", "input"}) {
      nlohmann::json const& values = read.array(p, key, where);
      std::vector<std::uint64_t>& into =
          std::string(key) == "input" ? point.input : point.parameters;
      for (std::size_t k = 0; k < values.size(); ++k)
        into.push_back(read.whole(values[k], where + "." + key + "[" + std::to_string(k) + "]"));
    }
    if (point.parameters.size() != r.parameters.size())
      read.fail(where + ".parameters",
                "expected " + std::to_string(r.parameters.size()) + " values, one per parameter");
    nlohmann::json const& shapes = read.array(p, "shapes", where);
    // Each shape is a name with a count, kept in file order.
    for (std::size_t k = 0; k < shapes.size(); ++k) {
      std::string const at = where + ".shapes[" + std::to_string(k) + "]";
      point.shapes.emplace_back(read.text(shapes[k], "shape", at),
                                read.count(read.field(shapes[k], "count", at), at, "count", 0));
    }
    r.points.push_back(std::move(point));
  }
  // A search without points is refused, as worst_case_json refuses to write one.
  if (r.points.empty()) read.fail(top + ".points", "empty");
  // The counts' subtree is dumped back to text and parsed again by the streaming reader, so it
  // gets the checks of a sweep file; its refusals read "name: counts: ...".
  std::istringstream counts(read.field(j, "counts", top).dump());
  r.counts = read_json(counts, name + ": counts", kept::all);
  return r;
}

}  // namespace

// Writes with an indent of two spaces and a closing newline.
std::ostream& write_json(std::ostream& os, worst_case_results const& results) {
  return os << worst_case_json(results).dump(2) << '\n';
}

// As for a sweep, the text is complete before replace_file is called, so a refused search touches
// no file.
void write_json(std::string const& path, worst_case_results const& results) {
  std::string const text = worst_case_json(results).dump(2) + '\n';
  detail::replace_file(path, "write_json", [&text](std::ostream& out) { out << text; });
}

// Unlike a sweep, a search is parsed whole into one tree before its fields are read.
worst_case_results read_worst_case_json(std::istream& in, std::string const& name) {
  if (in.rdbuf() == nullptr) throw sweep_file_error(name + ": cannot be read");
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (nlohmann::json::exception const& e) {
    throw sweep_file_error(name + ": not JSON: " + e.what());
  }
  return worst_case_from(j, name);
}

// A file that cannot be opened is refused without the system's reason.
worst_case_results read_worst_case_json(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw sweep_file_error(path + ": cannot be opened");
  return read_worst_case_json(in, path);
}

namespace {

// Printed for --help, and after every mistake in the arguments.
char const* const compare_usage =
    "usage: counters-compare [options] OLD.json NEW.json\n"
    "  -                    reads that run from standard input\n"
    "  --threshold P        exit 1 when a count rose by more than P percent, listing each such rise once;\n"
    "                       exit 3 when the new run lacks a row, column or size it would judge\n"
    "  --column NAME        judge only this column (again for more columns)\n"
    "  --from N             judge only the sizes from N on\n"
    "  --different-works    compare two works measured on the same inputs (v1 against v2)\n"
    "Options take their value as the next argument or after '=' (--threshold=5).\n";

struct compare_arguments {
  // The operands in order, OLD then NEW, where "-" stands for standard input.
  std::vector<std::string> files;
  bool different_works = false;
  bool judged = false;  // a threshold was given
  // The percentage, columns and first size that a threshold judges.
  threshold limit;
  // Whether --from was given at all, for the rule that it needs --threshold.
  bool from_given = false;
};

// A mistake in the arguments, said in the words of the usage.
struct usage_error {
  // The message without the program's name, which compare_command adds.
  std::string message;
};

// Reads the arguments in order; at the first --help or -h it sets help and leaves the rest unread.
compare_arguments parse_compare_arguments(std::vector<std::string> const& arguments, bool& help) {
  compare_arguments parsed;
  bool options_end = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string argument = arguments[i];
    // "-", an empty argument, anything not starting with '-', and everything after "--" are files.
    if (options_end || argument == "-" || argument.empty() || argument[0] != '-') {
      parsed.files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options_end = true;
      continue;
    }
    if (argument == "--help" || argument == "-h") {
      help = true;
      return parsed;
    }
    if (argument == "--different-works") {
      parsed.different_works = true;
      continue;
    }
    // The value after '=' or as the next argument.
    std::string value;
    bool has_value = false;
    // "--threshold=5" is split into the option and "5"; "--different-works=x" ends up unknown, as
    // only the three options that take values are matched after the split.
    if (auto const equals = argument.find('='); equals != std::string::npos) {
      value = argument.substr(equals + 1);
      argument.erase(equals);
      has_value = true;
    }
    if (argument != "--threshold" && argument != "--column" && argument != "--from")
      throw usage_error{"unknown option \"" + arguments[i] + "\""};
    if (!has_value) {
      // Without '=', the next argument is the value whatever it looks like: "--column -x" judges a
      // column named "-x".
      if (i + 1 == arguments.size()) throw usage_error{argument + " needs a value"};
      value = arguments[++i];
    }
    if (argument == "--threshold") {
      std::istringstream number(value);
      // The classic locale reads "2.5" the same under any global locale.
      number.imbue(std::locale::classic());
      double percent = -1;
      number >> percent;
      // The whole value must be read: "5%" stops before its end and is refused, as are "" and
      // "-1".
      if (value.empty() || !number || !number.eof() || !std::isfinite(percent) || percent < 0)
        throw usage_error{"--threshold needs a percentage of 0 or more, not \"" + value + "\""};
      parsed.limit.percent = percent;
      parsed.judged = true;
    } else if (argument == "--column") {
      if (value.empty()) throw usage_error{"--column needs a column's name"};
      parsed.limit.columns.push_back(value);
    } else {
      std::uint64_t from = 0;
      // from_chars takes no sign, space or trailing text: "-3" and "64k" are refused, while "0" is
      // taken.
      auto const [end, error] = std::from_chars(value.data(), value.data() + value.size(), from);
      if (value.empty() || error != std::errc() || end != value.data() + value.size())
        throw usage_error{"--from needs a size, a whole number of 0 or more, not \"" + value +
                          "\""};
      parsed.limit.from = from;
      parsed.from_given = true;
    }
  }
  // Exactly two files are needed, at most one of them standard input.
  if (parsed.files.size() != 2)
    throw usage_error{"expected two files, found " + std::to_string(parsed.files.size())};
  if (parsed.files[0] == "-" && parsed.files[1] == "-")
    throw usage_error{"only one of the runs can be read from standard input"};
  // --column or --from without --threshold is an error rather than ignored.
  if (!parsed.judged && (!parsed.limit.columns.empty() || parsed.from_given))
    throw usage_error{"--column and --from say what --threshold judges: give --threshold too"};
  return parsed;
}

// What a threshold judged, for the verdict's line: " in Compare at n ≥ 64".
std::string judged_scope(threshold const& limit) {
  std::string scope;
  for (std::size_t i = 0; i < limit.columns.size(); ++i)
    scope += (i == 0 ? " in " : i + 1 == limit.columns.size() ? " and " : ", ") + limit.columns[i];
  if (limit.from > 0) scope += " at n ≥ " + std::to_string(limit.from);
  return scope;
}

// The comparison and, with a threshold, the verdict; answers the status:
// 1 for a rise, else 3 when the threshold could not judge all it was asked
// to (the new run lacks some of it, or no size is in both), else 0.
int write_comparison(std::ostream& out, comparison const& result,
                     compare_arguments const& arguments) {
  // The comparison is printed whether or not a threshold was given.
  out << result;
  if (!arguments.judged) return 0;
  auto const rises = result.rises_above(arguments.limit);
  auto const unjudged = result.unjudged(arguments.limit);
  std::ostringstream percent;
  // The percentage is printed in the stream's default form, "5" for 5 and "2.5" for 2.5.
  percent << arguments.limit.percent;
  std::string const scope = judged_scope(arguments.limit);
  // With nothing unjudged the line ends at the scope; otherwise it adds " of those judged".
  if (rises.empty()) {
    out << "\nno count rose by more than " << percent.str() << '%' << scope
        << (unjudged.empty() ? "" : " of those judged") << '\n';
  } else {
    out << '\n'
        << rises.size() << (rises.size() == 1 ? " count" : " counts") << " rose by more than "
        << percent.str() << '%' << scope << ":\n";
    for (auto const& r : rises)
      out << "  " << r.row << " " << r.column << " at n = " << r.change.size << ": "
          << r.change.before << " -> " << r.change.after << " ("
          << (std::isinf(r.change.percent) ? "from 0" : change_text(r.change)) << ")\n";
  }
  if (!unjudged.empty()) {
    out << "not judged:\n";
    for (auto const& what : unjudged) out << "  " << what << '\n';
  }
  // A rise outranks what was not judged.
  return !rises.empty() ? 1 : !unjudged.empty() ? 3 : 0;
}

}  // namespace

// Runs counters-compare on arguments, writing the comparison to out and every error to err. It
// answers 0, 1 or 3 as write_comparison says, or 2 for bad arguments, an unreadable run, a refused
// comparison or failed output.
int compare_command(std::vector<std::string> const& arguments, std::ostream& out,
                    std::ostream& err) {
  compare_arguments parsed;
  try {
    bool help = false;
    parsed = parse_compare_arguments(arguments, help);
    if (help) {
      // Help goes to out, and the status is 2 if it could not be written.
      if (out << compare_usage << std::flush) return 0;
      err << "counters-compare: cannot write to standard output\n";
      return 2;
    }
  } catch (usage_error const& e) {
    // Every usage error prints its message and then the usage to err, with status 2.
    err << "counters-compare: " << e.message << '\n' << compare_usage;
    return 2;
  }

  // Each file read in turn, so that any failure (memory included) names it.
  std::vector<sweep_data> runs;
  std::vector<std::string> names;
  for (std::string const& file : parsed.files) {
    std::string const name = file == "-" ? "standard input" : file;
    try {
      // Both runs are read with kept::columns: their kinds' counts are checked, then dropped.
      runs.push_back(file == "-" ? read_json(std::cin, name, kept::columns)
                                 : read_json(file, kept::columns));
    } catch (sweep_file_error const& e) {
      err << "counters-compare: " << e.what() << '\n';
      return 2;
    } catch (std::bad_alloc const&) {
      err << "counters-compare: " << name << ": not enough memory to read it\n";
      return 2;
    } catch (std::exception const& e) {
      err << "counters-compare: " << name << ": " << e.what() << '\n';
      return 2;
    }
    names.push_back(name);
  }

  int status = 0;
  try {
    compare_options options;
    options.different_works = parsed.different_works;
    // names[0] and names[1] label the two runs in the output.
    comparison const result = compare(runs[0], runs[1], names[0], names[1], options);
    // Each --column must match the column of some series in the result; otherwise nothing is
    // judged and the status is 2.
    for (auto const& column : parsed.limit.columns)
      if (std::none_of(result.series.begin(), result.series.end(),
                       [&column](series_change const& s) { return s.column == column; })) {
        err << "counters-compare: --column " << column << ": no such column in both runs\n";
        return 2;
      }
    status = write_comparison(out, result, parsed);
  } catch (std::invalid_argument const& e) {
    std::string message = e.what();
    std::string const own = "compare: ";
    // compare's own "compare: " prefix is removed, since the message is reprinted under the
    // program's name.
    if (message.compare(0, own.size(), own) == 0) message.erase(0, own.size());
    err << "counters-compare: " << message;
    // When the works differ and --different-works was not given, the hint names that option.
    if (runs[0].context.work != runs[1].context.work && !parsed.different_works)
      err << " (--different-works compares two works on the same inputs)";
    err << '\n';
    return 2;
  } catch (std::bad_alloc const&) {
    err << "counters-compare: not enough memory to compare " << names[0] << " and " << names[1]
        << '\n';
    return 2;
  }
  // Whatever was written must have reached the output.
  if (!out.flush()) {
    err << "counters-compare: cannot write to standard output\n";
    return 2;
  }
  return status;
}

}  // namespace counters
