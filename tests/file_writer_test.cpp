// Catches a file writer that damages what a path names (a device, FIFO or link replaced, a mode or
// owner lost, a read-only file overwritten) or blames the wrong obstacle.

#include "scratch_directory.hpp"

#include "replace_file.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using test_support::descriptor_in_file;
using test_support::read;

constexpr char const* old_text = "old\n";
constexpr char const* new_text = "new\n";

void put_new(fs::path const& path) {
  counters::detail::replace_file(path, "test", [](std::ostream& out) { out << new_text; });
}

bool is_root() { return ::geteuid() == 0; }

struct stat lstat_of(fs::path const& path) {
  struct stat s {};
  EXPECT_EQ(::lstat(path.c_str(), &s), 0) << path;
  return s;
}

mode_t mode_of(fs::path const& path) { return lstat_of(path).st_mode & 07777; }

// Everything under root, by relative name: type and mode, then the content
// of a file or the target of a link. Equal before and after means nothing
// was changed, replaced or left behind.
std::map<std::string, std::string> snapshot(fs::path const& root) {
  std::map<std::string, std::string> seen;
  for (auto const& entry : fs::recursive_directory_iterator(root)) {
    struct stat const s = lstat_of(entry.path());
    std::string what = std::to_string(s.st_mode);
    if (S_ISLNK(s.st_mode)) what.append(" -> ").append(fs::read_symlink(entry.path()).string());
    if (S_ISREG(s.st_mode)) what.append(" ").append(read(entry.path()));
    seen[entry.path().lexically_relative(root).string()] = what;
  }
  return seen;
}

// Standard output into a string for as long as it lives.
struct captured_cout {
  std::ostringstream text;
  std::streambuf* const kept = std::cout.rdbuf(text.rdbuf());
  captured_cout() = default;
  captured_cout(captured_cout const&) = delete;
  captured_cout& operator=(captured_cout const&) = delete;
  ~captured_cout() { std::cout.rdbuf(kept); }
};

// A scratch directory with ways to fill it.
class FileWriter : public test_support::scratch_directory {
 protected:
  fs::path file(fs::path const& name, mode_t mode) const {
    fs::path const path = dir_ / name;
    std::ofstream(path) << old_text;
    fs::permissions(path, static_cast<fs::perms>(mode));
    return path;
  }

  fs::path link(fs::path const& name, fs::path const& target) const {
    fs::create_symlink(target, dir_ / name);
    return dir_ / name;
  }

  // A character device of the given minor number of the memory devices
  // (3 null, 7 full): made here by root, so that a writer that replaces it
  // harms nothing else; otherwise the system's own, which a process without
  // root cannot replace.
  fs::path device(char const* name, unsigned minor) const {
    struct statvfs mount {};
    bool const devices_work =
        ::statvfs(dir_.c_str(), &mount) == 0 && (mount.f_flag & ST_NODEV) == 0;
    fs::path const made = dir_ / name;
    if (is_root() && devices_work && ::mknod(made.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0)
      return made;
    return fs::path("/dev") / name;
  }
};

TEST_F(FileWriter, AFileIsReplacedWithItsPermissionBits) {
  mode_t const mask = ::umask(0);
  ::umask(mask);
  struct mode_case {
    char const* name;
    mode_t mode;  // 0: no file yet
    mode_t expected;
  };
  mode_case const cases[] = {
      {"new.csv", 0, 0666 & ~mask}, {"private.csv", 0600, 0600}, {"group.csv", 0660, 0660},
      {"everyone.csv", 0666, 0666}, {"script.sh", 0755, 0755},   {"odd.csv", 0602, 0602},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path const path = c.mode != 0 ? file(c.name, c.mode) : dir_ / c.name;
    put_new(path);
    EXPECT_TRUE(S_ISREG(lstat_of(path).st_mode));
    EXPECT_EQ(read(path), new_text);
    EXPECT_EQ(mode_of(path), c.expected);
  }
  EXPECT_EQ(snapshot(dir_).size(), std::size(cases)) << "a temporary file was left behind";
}

TEST_F(FileWriter, RootKeepsTheOwnerAndItsSetIdBits) {
  if (!is_root())
    GTEST_SKIP() << "skipped: not run as root, and only root may give a file to another user";
  fs::path const path = file("owned.csv", 0640);
  ASSERT_EQ(::chown(path.c_str(), 4242, 4343), 0);
  ASSERT_EQ(::chmod(path.c_str(), 06750), 0);  // after chown, which clears them
  put_new(path);
  struct stat const s = lstat_of(path);
  EXPECT_EQ(s.st_uid, 4242u);
  EXPECT_EQ(s.st_gid, 4343u);
  EXPECT_EQ(s.st_mode & 07777, 06750u);
  EXPECT_EQ(read(path), new_text);
}

TEST_F(FileWriter, ALinkStaysAndTheFileItPointsToIsReplaced) {
  struct link_case {
    char const* what;
    std::vector<std::pair<fs::path, fs::path>> links;  // name, target; the first is written
    bool file_exists;
  };
  // Every chain ends at dir_/data.csv.
  link_case const cases[] = {
      {"a link beside its file", {{"out.csv", "data.csv"}}, true},
      {"an absolute link", {{"out.csv", ""}}, true},
      {"a chain through another directory, each link read from its own",
       {{"out.csv", "sub/hop"}, {"sub/hop", "../data.csv"}},
       true},
      {"a link to a file not there yet", {{"out.csv", "data.csv"}}, false},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directory(dir_ / "sub");
    if (c.file_exists) file("data.csv", 0600);
    for (auto const& [name, target] : c.links)
      link(name, target.empty() ? dir_ / "data.csv" : target);
    auto before = snapshot(dir_);

    put_new(dir_ / c.links.front().first);

    auto after = snapshot(dir_);
    EXPECT_EQ(read(dir_ / "data.csv"), new_text);
    if (c.file_exists) {
      EXPECT_EQ(mode_of(dir_ / "data.csv"), 0600u);
    }
    // The links unchanged, and nothing else there but the file.
    before.erase("data.csv");
    after.erase("data.csv");
    EXPECT_EQ(after, before);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
  }
}

TEST_F(FileWriter, AFifoIsWrittenStraightThrough) {
  fs::path const path = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  // Open first and without blocking: the writer's open finds a reader, and
  // the read below takes what is there and returns.
  int const reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  put_new(path);
  std::string got;
  char buffer[64];
  for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
    got.append(buffer, static_cast<std::size_t>(n));
  ::close(reader);
  EXPECT_EQ(got, new_text);
  EXPECT_TRUE(S_ISFIFO(lstat_of(path).st_mode));
  EXPECT_EQ(snapshot(dir_).size(), 1u) << "a temporary file was left behind";
}

TEST_F(FileWriter, ACharacterDeviceIsWrittenStraightThrough) {
  fs::path const path = device("null", 3);
  struct stat const before = lstat_of(path);
  put_new(path);
  struct stat const after = lstat_of(path);
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_rdev, before.st_rdev);
  EXPECT_EQ(snapshot(dir_).size(), path.parent_path() == dir_ ? 1u : 0u);
}

TEST_F(FileWriter, StandardOutputIsWrittenInOrderAndNothingIsCreated) {
  struct in_directory {
    fs::path const kept = fs::current_path();
    explicit in_directory(fs::path const& dir) { fs::current_path(dir); }
    in_directory(in_directory const&) = delete;
    in_directory& operator=(in_directory const&) = delete;
    ~in_directory() { fs::current_path(kept); }
  } const here(dir_);
  for (char const* path : {"-", "/dev/stdout"}) {
    SCOPED_TRACE(path);
    struct stat const before = lstat_of("/dev/stdout");
    {
      captured_cout captured;
      std::cout << "before ";
      put_new(path);
      EXPECT_EQ(captured.text.str(), std::string("before ") + new_text);
    }
    struct stat const after = lstat_of("/dev/stdout");
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_TRUE(snapshot(dir_).empty()) << "a file was created";
  }
}

TEST_F(FileWriter, TheProcesssOwnDescriptorsAreWrittenThroughNeverReplaced) {
  // Standard output sent to a file, named every way there is: the text
  // follows what the program wrote there, and the file stays the same file.
  link("to_stdout", "/proc/self/fd/1");
  std::vector<std::string> const paths{"-",
                                       "/dev/stdout",
                                       "/dev/fd/1",
                                       "/proc/self/fd/1",
                                       "/proc/" + std::to_string(::getpid()) + "/fd/1",
                                       (dir_ / "to_stdout").string()};
  for (std::string const& path : paths) {
    SCOPED_TRACE(path);
    fs::path const out = dir_ / "stdout.txt";
    struct stat before {};
    {
      descriptor_in_file const redirected(STDOUT_FILENO, out);
      before = lstat_of(out);
      std::cout << "earlier output\n";
      put_new(path);
      std::cout << "later output\n";
    }
    EXPECT_EQ(read(out), std::string("earlier output\n") + new_text + "later output\n");
    EXPECT_EQ(lstat_of(out).st_ino, before.st_ino);
    fs::remove(out);
  }
  // Another open descriptor: written at its own offset.
  fs::path const log = dir_ / "log.txt";
  {
    int const fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "first\n", 6), 6);
    struct stat const before = lstat_of(log);
    put_new("/dev/fd/" + std::to_string(fd));
    EXPECT_EQ(lstat_of(log).st_ino, before.st_ino);
    // A descriptor open for reading only cannot be written through.
    int const reading = ::open(log.c_str(), O_RDONLY);
    try {
      put_new("/proc/self/fd/" + std::to_string(reading));
      ADD_FAILURE() << "no exception";
    } catch (fs::filesystem_error const& e) {
      EXPECT_EQ(e.code(), std::make_error_code(std::errc::bad_file_descriptor)) << e.what();
    }
    ::close(reading);
    ::close(fd);
  }
  EXPECT_EQ(read(log), std::string("first\n") + new_text);
}

TEST_F(FileWriter, TheLongestNameTheSystemTakesCanBeWritten) {
  // The temporary name beside the file must fit the system's limit too.
  long const longest = ::pathconf(dir_.c_str(), _PC_NAME_MAX);
  ASSERT_GT(longest, 10);
  for (std::size_t const length : {std::size_t{250}, static_cast<std::size_t>(longest)}) {
    fs::path const path = dir_ / std::string(length, 'n');
    put_new(path);
    EXPECT_EQ(read(path), new_text);
    put_new(path);  // and replaced
    EXPECT_EQ(snapshot(dir_).size(), 1u) << "a temporary file was left behind";
    fs::remove(path);
  }
}

TEST_F(FileWriter, AnObstacleIsRefusedNamedAndLeftAsItWas) {
  struct refusal_case {
    char const* what;
    // Makes the obstacle; answers the path to write and what the error names.
    std::function<std::pair<fs::path, fs::path>()> make;
    std::errc error;
  };
  auto const itself = [](fs::path const& path) { return std::pair{path, path}; };
  std::vector<refusal_case> cases{
      {"a file no one may write", [&] { return itself(file("read_only.csv", 0444)); },
       std::errc::permission_denied},
      {"a link to such a file",
       [&] {
         file("read_only.csv", 0444);
         return itself(link("out.csv", "read_only.csv"));
       },
       std::errc::permission_denied},
      {"a directory", [&] { return itself(dir_); }, std::errc::is_a_directory},
      {"a missing directory",
       [&] {
         return std::pair{dir_ / "missing" / "out.csv", dir_ / "missing"};
       },
       std::errc::no_such_file_or_directory},
      {"a link into a missing directory",
       [&] {
         return std::pair{link("out.csv", "missing/out.csv"), dir_ / "missing"};
       },
       std::errc::no_such_file_or_directory},
      {"a file where a directory should be",
       [&] {
         return std::pair{file("plain", 0644) / "out.csv", dir_ / "plain"};
       },
       std::errc::not_a_directory},
      {"links in a loop",
       [&] {
         link("b", "a");
         return itself(link("a", "b"));
       },
       std::errc::too_many_symbolic_link_levels},
      {"a device with no room", [&] { return itself(device("full", 7)); },
       std::errc::no_space_on_device},
  };
  if (!is_root())  // root may create files anywhere
    cases.push_back({"a directory the process may not write",
                     [&] {
                       fs::create_directory(dir_ / "closed");
                       fs::permissions(dir_ / "closed", fs::perms(0555));
                       return std::pair{dir_ / "closed" / "out.csv", dir_ / "closed"};
                     },
                     std::errc::permission_denied});

  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    auto const [path, obstacle] = c.make();
    auto const before = snapshot(dir_);
    try {
      put_new(path);
      ADD_FAILURE() << "no exception";
    } catch (fs::filesystem_error const& e) {
      EXPECT_EQ(e.code(), std::make_error_code(c.error)) << e.what();
      EXPECT_EQ(e.path1(), obstacle) << e.what();
      EXPECT_NE(std::string(e.what()).find("test: cannot"), std::string::npos) << e.what();
    }
    EXPECT_EQ(snapshot(dir_), before);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
  }
}

TEST_F(FileWriter, AnEmptyPathIsRefusedBeforeAnythingIsWritten) {
  captured_cout captured;
  bool wrote = false;
  try {
    counters::detail::replace_file("", "test", [&wrote](std::ostream&) { wrote = true; });
    ADD_FAILURE() << "no exception";
  } catch (std::invalid_argument const& e) {
    EXPECT_STREQ(e.what(), "test: empty path");
  }
  EXPECT_FALSE(wrote);
  EXPECT_EQ(captured.text.str(), "");
}

}  // namespace
