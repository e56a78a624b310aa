// counters-plot SWEEP.csv [OUT]: draws a sweep's CSV (written by write_csv)
// with gnuplot: one panel per row, operations per element against n on
// log-log axes, one line per column with its law in the legend. Writes
// OUT.png and OUT.svg (OUT defaults to the CSV's path without ".csv"), as
// write_csv writes a file: a regular file replaced whole, a FIFO or device
// written through.
//
// gnuplot runs plot_sweep.gp (installed in share/counters, or beside this
// program in the build tree) after the definitions this program writes, with
// its arguments given directly (no shell), into a private directory; no
// name from the CSV reaches it other than as a quoted string value.

#include "sweep_plot.hpp"

#include "replace_file.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

char const* const usage = "usage: counters-plot SWEEP.csv [OUT]\n";

// A failure this program reports in its own words, with status 2.
struct failure {
  std::string message;
};

// A directory of this run's own, removed with everything in it.
class private_directory {
 public:
  private_directory() {
    std::string pattern = (fs::temp_directory_path() / "counters-plot-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw failure{"cannot create a directory for gnuplot's output in " +
                    fs::temp_directory_path().string() + ": " + std::strerror(errno)};
    path_ = pattern;
  }
  private_directory(private_directory const&) = delete;
  private_directory& operator=(private_directory const&) = delete;
  ~private_directory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  fs::path const& path() const noexcept { return path_; }

 private:
  fs::path path_;
};

// plot_sweep.gp: installed under share/counters beside bin/, or beside this
// program in the build tree.
fs::path script_path(char const* argv0) {
  std::error_code code;
  fs::path program = fs::read_symlink("/proc/self/exe", code);
  if (code) program = fs::absolute(argv0 != nullptr ? argv0 : "counters-plot");
  fs::path const here = program.parent_path();
  for (fs::path const& candidate :
       {here / ".." / "share" / "counters" / "plot_sweep.gp", here / "plot_sweep.gp"})
    if (fs::is_regular_file(candidate, code)) return candidate;
  throw failure{"plot_sweep.gp is neither in " + (here / ".." / "share" / "counters").string() +
                " nor beside " + program.string()};
}

std::string read_whole(fs::path const& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad()) throw failure{"cannot read gnuplot's output " + path.string()};
  return text.str();
}

// Runs gnuplot on the files, in order, with no shell between; gnuplot's
// standard output goes to standard error, so that this program's standard
// output holds its own lines only.
void run_gnuplot(std::vector<std::string> const& files) {
  std::vector<std::string> arguments{"gnuplot"};
  arguments.insert(arguments.end(), files.begin(), files.end());
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  pid_t child = 0;
  int const spawned = ::posix_spawnp(&child, "gnuplot", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned == ENOENT) throw failure{"gnuplot is not installed (Debian: gnuplot-nox)"};
  if (spawned != 0) throw failure{std::string("cannot run gnuplot: ") + std::strerror(spawned)};
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR)
      throw failure{std::string("cannot wait for gnuplot: ") + std::strerror(errno)};
  if (WIFSIGNALED(status))
    throw failure{"gnuplot was ended by signal " + std::to_string(WTERMSIG(status))};
  if (WEXITSTATUS(status) != 0)
    throw failure{"gnuplot failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")"};
}

int plot(std::vector<std::string> const& arguments, char const* argv0) {
  if (arguments.empty() || arguments.size() > 2 || arguments[0] == "-h" ||
      arguments[0] == "--help") {
    bool const asked = !arguments.empty() && (arguments[0] == "-h" || arguments[0] == "--help");
    (asked ? std::cout : std::cerr) << usage;
    return asked ? 0 : 2;
  }
  std::string const& csv = arguments[0];
  std::string out = arguments.size() == 2 ? arguments[1] : csv;
  if (arguments.size() == 1 && out.size() > 4 && out.compare(out.size() - 4, 4, ".csv") == 0)
    out.erase(out.size() - 4);
  if (out.empty() || out == "-")
    throw failure{"OUT must name the pictures' path without .png and .svg"};

  std::ifstream in(csv, std::ios::binary);
  if (!in) throw failure{csv + ": cannot be opened: " + std::strerror(errno)};
  if (fs::is_directory(csv)) throw failure{csv + ": is a directory"};
  counters::plot::sweep_plot const drawing = counters::plot::read_sweep_csv(in, csv);

  fs::path const script = script_path(argv0);
  private_directory const scratch;
  counters::plot::plot_outputs const outputs{(scratch.path() / "plot.png").string(),
                                             (scratch.path() / "plot.svg").string()};
  fs::path const definitions = scratch.path() / "definitions.gp";
  {
    std::ofstream file(definitions, std::ios::binary);
    counters::plot::write_definitions(file, drawing, outputs);
    file.close();
    if (!file) throw failure{"cannot write gnuplot's input in " + scratch.path().string()};
  }
  run_gnuplot({definitions.string(), script.string()});

  for (auto const& [made, wanted] :
       {std::pair{outputs.png, out + ".png"}, std::pair{outputs.svg, out + ".svg"}}) {
    std::string const picture = read_whole(made);
    if (picture.empty())
      throw failure{"gnuplot wrote no " + fs::path(wanted).extension().string() + " picture"};
    counters::detail::put_file(wanted, "counters-plot", picture);
  }
  std::cout << "Wrote " << out << ".png and " << out << ".svg\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> const arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  int status = 2;
  try {
    status = plot(arguments, argc > 0 ? argv[0] : nullptr);
  } catch (failure const& f) {
    std::cerr << "counters-plot: " << f.message << '\n';
    return 2;
  } catch (fs::filesystem_error const& e) {
    // Its message opens with "counters-plot: " already.
    std::cerr << counters::detail::file_error_text(e) << '\n';
    return 2;
  } catch (std::bad_alloc const&) {
    std::cerr << "counters-plot: " << (arguments.empty() ? "" : arguments[0] + ": ")
              << "not enough memory to read it\n";
    return 2;
  } catch (std::exception const& e) {
    std::cerr << "counters-plot: " << e.what() << '\n';
    return 2;
  }
  // What was written must have reached standard output.
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "counters-plot: cannot write to standard output\n";
    return 2;
  }
  return status;
}
