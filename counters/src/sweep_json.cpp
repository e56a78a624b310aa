#include <counters/sweep_json.hpp>

#include <counters/compare.hpp>
#include "replace_file.hpp"
#include "sweep_names.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace counters {

namespace {

using json = nlohmann::ordered_json;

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

json to_json(sweep_data const& data) {
  if (data.points.empty()) throw std::logic_error("write_json: the sweep holds no sizes");
  detail::require_utf8_names(data, "write_json");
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
  return json{{"schema", data.schema}, {"context", std::move(context)}, {"kinds", data.kinds},
              {"columns", data.columns}, {"rows", data.rows},       {"points", std::move(points)},
              {"laws", std::move(laws)}};
}

// The layout nests five deep ("points", a point, "rows", a row, its counts);
// anything much deeper is not a sweep, and is refused before it is parsed.
constexpr int deepest = 16;

// Checks the nesting of text without parsing it, skipping strings.
void require_shallow(std::string const& text, std::string const& name) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char const c = text[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest)
        throw sweep_file_error(name + ": not a sweep's JSON: nested deeper than " + std::to_string(deepest) +
                               " levels");
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}

// Reads the fields of a parsed file, naming the file and the field in every
// refusal.
class reader {
 public:
  explicit reader(std::string name) : name_(std::move(name)) {}

  [[noreturn]] void fail(std::string const& where, std::string const& what) const {
    throw sweep_file_error(name_ + ": " + where + ": " + what);
  }

  nlohmann::json const& field(nlohmann::json const& object, char const* key, std::string const& where) const {
    if (!object.is_object()) fail(where, std::string("expected an object, found ") + object.type_name());
    auto const found = object.find(key);
    if (found == object.end()) fail(where, std::string("the field \"") + key + "\" is missing");
    return *found;
  }

  nlohmann::json const& array(nlohmann::json const& object, char const* key, std::string const& where) const {
    nlohmann::json const& value = field(object, key, where);
    if (!value.is_array())
      fail(where + "." + key, std::string("expected an array, found ") + value.type_name());
    return value;
  }

  std::string text(nlohmann::json const& value, std::string const& where) const {
    if (!value.is_string()) fail(where, std::string("expected a string, found ") + value.type_name());
    return value.get<std::string>();
  }
  std::string text(nlohmann::json const& object, char const* key, std::string const& where) const {
    return text(field(object, key, where), where + "." + key);
  }

  std::uint64_t whole(nlohmann::json const& value, std::string const& where) const {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0)
      return static_cast<std::uint64_t>(value.get<std::int64_t>());
    fail(where, std::string("expected a whole number of 0 or more within 64 bits, found ") + describe(value));
  }
  std::uint64_t whole(nlohmann::json const& object, char const* key, std::string const& where) const {
    return whole(field(object, key, where), where + "." + key);
  }

  std::int64_t count(nlohmann::json const& value, std::string const& where) const {
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return static_cast<std::int64_t>(value.get<std::uint64_t>());
    fail(where, std::string("expected a count within 64 signed bits, found ") + describe(value));
  }

  double number(nlohmann::json const& value, std::string const& where) const {
    if (!value.is_number() || !std::isfinite(value.get<double>()))
      fail(where, std::string("expected a finite number, found ") + describe(value));
    return value.get<double>();
  }
  double number(nlohmann::json const& object, char const* key, std::string const& where) const {
    return number(field(object, key, where), where + "." + key);
  }

  std::vector<std::string> texts(nlohmann::json const& object, char const* key, std::string const& where) const {
    std::vector<std::string> result;
    nlohmann::json const& values = array(object, key, where);
    for (std::size_t i = 0; i < values.size(); ++i)
      result.push_back(text(values[i], where + "." + key + "[" + std::to_string(i) + "]"));
    return result;
  }

  std::vector<std::int64_t> counts(nlohmann::json const& object, char const* key, std::string const& where,
                                   std::size_t size) const {
    nlohmann::json const& values = array(object, key, where);
    if (values.size() != size)
      fail(where + "." + key, "expected " + std::to_string(size) + " counts, found " + std::to_string(values.size()));
    std::vector<std::int64_t> result;
    for (std::size_t i = 0; i < values.size(); ++i)
      result.push_back(count(values[i], where + "." + key + "[" + std::to_string(i) + "]"));
    return result;
  }

 private:
  static std::string describe(nlohmann::json const& value) {
    if (value.is_number()) return "the number " + value.dump();
    return value.type_name();
  }

  std::string name_;
};

sweep_data from_json(nlohmann::json const& j, std::string const& name) {
  reader const read(name);
  if (!j.is_object() || !j.contains("schema"))
    throw sweep_file_error(name + ": not a sweep's JSON: no \"schema\" field");
  sweep_data data;
  std::uint64_t const schema = read.whole(j, "schema", "the file");
  if (schema != static_cast<std::uint64_t>(schema_version))
    throw sweep_file_error(name + ": schema " + std::to_string(schema) + " is not one this version reads (" +
                           std::to_string(schema_version) + ")");
  data.schema = schema_version;

  nlohmann::json const& c = read.field(j, "context", "the file");
  run_context& context = data.context;
  context.work = read.text(c, "work", "context");
  context.shape = read.text(c, "shape", "context");
  context.seed = read.whole(c, "seed", "context");
  context.repetitions = read.whole(c, "repetitions", "context");
  context.count_type = read.text(c, "count_type", "context");
  context.compiler = read.text(c, "compiler", "context");
  context.standard_library = read.text(c, "standard_library", "context");
  context.cpp_standard = read.text(c, "cpp_standard", "context");
  context.build_type = read.text(c, "build_type", "context");
  context.library_version = read.text(c, "library_version", "context");

  data.kinds = read.texts(j, "kinds", "the file");
  data.columns = read.texts(j, "columns", "the file");
  data.rows = read.texts(j, "rows", "the file");
  if (data.rows.empty()) read.fail("rows", "no rows");
  if (data.columns.empty()) read.fail("columns", "no columns");

  nlohmann::json const& points = read.array(j, "points", "the file");
  if (points.empty()) read.fail("points", "no sizes");
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::string const where = "points[" + std::to_string(i) + "]";
    sweep_data::point point;
    point.size = read.whole(points[i], "n", where);
    if (!data.points.empty() && point.size <= data.points.back().size)
      read.fail(where + ".n", "sizes must ascend; " + std::to_string(point.size) + " follows " +
                                  std::to_string(data.points.back().size));
    point.repetitions = read.whole(points[i], "repetitions", where);
    nlohmann::json const& rows = read.array(points[i], "rows", where);
    if (rows.size() != data.rows.size())
      read.fail(where + ".rows", "expected " + std::to_string(data.rows.size()) + " rows, found " +
                                     std::to_string(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
      std::string const at = where + ".rows[" + std::to_string(r) + "]";
      sweep_data::row row;
      row.name = read.text(rows[r], "row", at);
      if (row.name != data.rows[r]) read.fail(at + ".row", "expected \"" + data.rows[r] + "\", found \"" + row.name + "\"");
      std::size_t const width = read.array(rows[r], "kinds", at).size();
      if (width > data.kinds.size())
        read.fail(at + ".kinds", "more counts than kinds (" + std::to_string(data.kinds.size()) + ")");
      row.kinds = read.counts(rows[r], "kinds", at, width);
      row.kinds_min = read.counts(rows[r], "kinds_min", at, width);
      row.kinds_max = read.counts(rows[r], "kinds_max", at, width);
      row.columns = read.counts(rows[r], "columns", at, data.columns.size());
      row.columns_min = read.counts(rows[r], "columns_min", at, data.columns.size());
      row.columns_max = read.counts(rows[r], "columns_max", at, data.columns.size());
      point.rows.push_back(std::move(row));
    }
    data.points.push_back(std::move(point));
  }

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
      l.coefficients.push_back(read.number(coefficients[k], where + ".coefficients[" + std::to_string(k) + "]"));
    if (laws[i].contains("exact_coefficients")) l.exact_coefficients = read.texts(laws[i], "exact_coefficients", where);
    l.from = read.whole(laws[i], "from", where);
    l.largest_relative_error = read.number(laws[i], "largest_relative_error", where);
    l.tolerance = read.number(laws[i], "tolerance", where);
    l.text = read.text(laws[i], "text", where);
    data.laws.push_back(std::move(l));
  }
  return data;
}

}  // namespace

std::ostream& write_json(std::ostream& os, sweep_data const& data) { return os << to_json(data).dump(2) << '\n'; }

void write_json(std::string const& path, sweep_data const& data) {
  std::string const text = to_json(data).dump(2) + '\n';  // before the file: a refusal leaves none
  detail::replace_file(path, "write_json", [&text](std::ostream& out) { out << text; });
}

sweep_data read_sweep_json(std::istream& in, std::string const& name) {
  std::ostringstream whole;
  // An empty stream leaves whole failed and empty: the parser says so.
  if (in.rdbuf() != nullptr) whole << in.rdbuf();
  if (in.bad()) throw sweep_file_error(name + ": cannot be read");
  std::string const text = whole.str();
  require_shallow(text, name);
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (nlohmann::json::exception const& e) {
    throw sweep_file_error(name + ": not JSON: " + e.what());
  }
  return from_json(j, name);
}

sweep_data read_sweep_json(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw sweep_file_error(path + ": cannot be opened");
  return read_sweep_json(in, path);
}

int compare_command(std::vector<std::string> const& arguments, std::ostream& out, std::ostream& err) {
  char const* const usage = "usage: counters-compare OLD.json NEW.json [--threshold PERCENT]\n";
  std::vector<std::string> files;
  double threshold = -1;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string const& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      out << usage;
      return 0;
    }
    if (argument == "--threshold") {
      if (i + 1 == arguments.size()) {
        err << "counters-compare: --threshold needs a percentage\n" << usage;
        return 2;
      }
      std::string const& value = arguments[++i];
      std::istringstream parse(value);
      parse >> threshold;
      if (!parse || !parse.eof() || !std::isfinite(threshold) || threshold < 0) {
        err << "counters-compare: --threshold needs a percentage of 0 or more, not \"" << value << "\"\n" << usage;
        return 2;
      }
    } else if (!argument.empty() && argument[0] == '-' && argument != "-") {
      err << "counters-compare: unknown option \"" << argument << "\"\n" << usage;
      return 2;
    } else {
      files.push_back(argument);
    }
  }
  if (files.size() != 2) {
    err << "counters-compare: expected two files, found " << files.size() << "\n" << usage;
    return 2;
  }
  comparison result;
  try {
    sweep_data const before = read_sweep_json(files[0]);
    sweep_data const after = read_sweep_json(files[1]);
    result = compare(before, after, files[0], files[1]);
  } catch (sweep_file_error const& e) {
    err << "counters-compare: " << e.what() << '\n';
    return 2;
  } catch (std::invalid_argument const& e) {
    std::string message = e.what();
    std::string const own = "compare: ";
    if (message.compare(0, own.size(), own) == 0) message.erase(0, own.size());
    err << "counters-compare: " << message << '\n';
    return 2;
  }
  out << result;
  if (threshold < 0) return 0;
  auto const rises = result.rises_above(threshold);
  std::ostringstream percent;
  percent << threshold;
  if (rises.empty()) {
    out << "\nno count rose by more than " << percent.str() << "%\n";
    return 0;
  }
  out << "\n" << rises.size() << (rises.size() == 1 ? " count" : " counts") << " rose by more than "
      << percent.str() << "%:\n";
  for (auto const& r : rises) {
    std::ostringstream change;
    if (std::isinf(r.change.percent))
      change << "from 0";
    else
      change << std::fixed;
    change.precision(1);
    if (!std::isinf(r.change.percent)) change << '+' << r.change.percent << '%';
    out << "  " << r.row << " " << r.column << " at n = " << r.change.size << ": " << r.change.before << " -> "
        << r.change.after << " (" << change.str() << ")\n";
  }
  return 1;
}

}  // namespace counters
