#ifndef TESTS_RUN_PROGRAM_HPP
#define TESTS_RUN_PROGRAM_HPP

// Runs one of the project's commands as a process, its arguments handed over
// as they are (no shell), and collects its exit status and output.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

struct run_options {
  std::filesystem::path directory;  // where it runs; the test's own when empty
  std::string input = "/dev/null";  // what its standard input reads
  std::string output;               // where its standard output goes; collected when empty
  bool output_closed = false;       // standard output not open at all
  rlim_t address_space = 0;         // a limit on its memory, in bytes; none when 0

  static run_options in(std::filesystem::path const& directory) {
    run_options o;
    o.directory = directory;
    return o;
  }
  static run_options reading(std::string const& input) {
    run_options o;
    o.input = input;
    return o;
  }
  static run_options writing_to(std::string const& output) {
    run_options o;
    o.output = output;
    return o;
  }
  static run_options without_output() {
    run_options o;
    o.output_closed = true;
    return o;
  }
};

struct run_result {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;  // standard output, when collected
  std::string err;  // standard error
};

// The program named by the environment variable (set by CTest for the test).
inline std::string program_from(char const* variable) {
  char const* program = std::getenv(variable);
  EXPECT_NE(program, nullptr) << "set " << variable << " to the program under test";
  return program != nullptr ? program : "/nonexistent";
}

// The program's path as the search path finds it, or empty.
inline std::string find_program(std::string const& name) {
  char const* path = std::getenv("PATH");
  std::string const directories = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  for (;;) {
    std::size_t const end = directories.find(':', start);
    std::filesystem::path const candidate =
        std::filesystem::path(directories.substr(start, end - start)) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    if (end == std::string::npos) return "";
    start = end + 1;
  }
}

// Runs program with arguments; its output is collected through files in
// scratch.
inline run_result run_program(std::string const& program, std::vector<std::string> const& arguments,
                              std::filesystem::path const& scratch,
                              run_options const& options = {}) {
  std::string const out_file = (scratch / "run.stdout").string();
  std::string const err_file = (scratch / "run.stderr").string();
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_t const child = ::fork();
  if (child == 0) {
    // In the child only calls that are safe after fork, then exec.
    auto const redirect = [](char const* path, int flags, int fd) {
      int const opened = ::open(path, flags, 0600);
      if (opened < 0 || ::dup2(opened, fd) < 0) ::_exit(120);
      ::close(opened);
    };
    if (!options.directory.empty() && ::chdir(options.directory.c_str()) != 0) ::_exit(121);
    redirect(options.input.c_str(), O_RDONLY, STDIN_FILENO);
    if (options.output_closed)
      ::close(STDOUT_FILENO);
    else
      redirect(options.output.empty() ? out_file.c_str() : options.output.c_str(),
               O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
    redirect(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
    if (options.address_space != 0) {
      struct rlimit const limit{options.address_space, options.address_space};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(122);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  run_result result;
  EXPECT_GT(child, 0) << "cannot fork";
  if (child < 0) return result;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  auto const whole = [](std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  if (options.output.empty() && !options.output_closed) result.out = whole(out_file);
  result.err = whole(err_file);
  std::filesystem::remove(out_file);
  std::filesystem::remove(err_file);
  return result;
}

}  // namespace test_support

#endif  // TESTS_RUN_PROGRAM_HPP
