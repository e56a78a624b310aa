#ifndef COUNTERS_SRC_REPLACE_FILE_HPP
#define COUNTERS_SRC_REPLACE_FILE_HPP

#include <cerrno>
#include <filesystem>
#include <ios>
#include <iostream>
#include <ostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// The standard library can neither open a file without truncating it, nor
// look at an open file's type, nor give a file an owner: what follows uses
// the POSIX calls for those.

namespace counters::detail {

// A descriptor, closed on every way out.
class file_descriptor {
 public:
  explicit file_descriptor(int fd) noexcept : fd_(fd) {}
  file_descriptor(file_descriptor const&) = delete;
  file_descriptor& operator=(file_descriptor const&) = delete;
  ~file_descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }

  int get() const noexcept { return fd_; }
  bool is_open() const noexcept { return fd_ >= 0; }

  // Closes now and answers close's error, 0 if none: a file system may
  // report a failed write only here.
  int close() noexcept {
    int const fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// A file error's message without the standard library's own lead
// ("filesystem error: "): the operation, what it could not do, the reason,
// the path.
inline std::string file_error_text(std::filesystem::filesystem_error const& e) {
  std::string text = e.what();
  std::string const lead = "filesystem error: ";
  if (text.compare(0, lead.size(), lead) == 0) text.erase(0, lead.size());
  return text;
}

[[noreturn]] inline void throw_file_error(char const* operation, char const* what,
                                          std::filesystem::path const& obstacle, int code) {
  throw std::filesystem::filesystem_error(std::string(operation) + ": cannot " + what, obstacle,
                                          std::error_code(code, std::generic_category()));
}

// Writes all of text to fd, going on after a signal or a short write;
// answers errno, or 0 when everything was written.
inline int write_all(int fd, std::string const& text) noexcept {
  char const* next = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t const written = ::write(fd, next, left);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;
    next += written;
    left -= static_cast<std::size_t>(written);
  }
  return 0;
}

// The name a chain of symbolic links ends at, each relative link read from
// its own directory: the file that open would reach, or would create for a
// link that points nowhere yet. A path that is no link is its own end.
inline std::filesystem::path link_end(std::filesystem::path path, char const* operation) {
  namespace fs = std::filesystem;
  // As many links as Linux follows in one lookup.
  for (int links = 0; links < 40; ++links) {
    std::error_code code;
    if (!fs::is_symlink(fs::symlink_status(path, code))) return path;
    fs::path const target = fs::read_symlink(path, code);
    if (code) throw_file_error(operation, "read the link", path, code.value());
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  throw_file_error(operation, "follow the links", path, ELOOP);
}

// The descriptor path leads to when it names one of this process's own open
// descriptors (/dev/fd/N, /proc/self/fd/N, /dev/stdout, or a link to one of
// them), or -1. Such a path is a link the system makes to the file behind
// the descriptor; the file is written through the descriptor, after what
// the process has written there, never replaced.
inline int own_descriptor(std::filesystem::path path) {
  namespace fs = std::filesystem;
  std::string const process = "/proc/" + std::to_string(::getpid());
  auto const own_directory = [&process](fs::path const& directory) {
    // /proc/PID/fd, or /proc/PID/task/TID/fd of one of its threads.
    std::string const d = directory.string();
    if (d == process + "/fd") return true;
    std::string const task = process + "/task/";
    return d.compare(0, task.size(), task) == 0 && directory.filename() == "fd" &&
           directory.parent_path().parent_path() == fs::path(process) / "task";
  };
  for (int links = 0; links < 40; ++links) {
    std::error_code code;
    fs::path const parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
    fs::path const directory = fs::canonical(parent, code);
    if (!code && own_directory(directory)) {
      std::string const number = path.filename().string();
      int fd = 0;
      for (char const c : number) {
        if (c < '0' || c > '9' || fd > 99999999) return -1;
        fd = fd * 10 + (c - '0');
      }
      return number.empty() ? -1 : fd;
    }
    if (!fs::is_symlink(fs::symlink_status(path, code))) return -1;
    fs::path const target = fs::read_symlink(path, code);
    if (code) return -1;
    path = target.is_absolute() ? target : parent / target;
  }
  return -1;
}

// A name beside target for the temporary file, within the directory's
// limit on the length of a name (a name the system accepts must leave room
// for the suffix): target's name, shortened if need be, then the suffix.
inline std::filesystem::path temporary_beside(std::filesystem::path const& target,
                                              std::string const& suffix) {
  std::filesystem::path const directory = target.has_parent_path() ? target.parent_path() : ".";
  long limit = ::pathconf(directory.c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = 255;  // the usual limit, where the system does not say
  std::string const tail = ".partial-" + suffix;
  std::string name = target.filename().string();
  std::size_t const room = static_cast<std::size_t>(limit) > tail.size()
                               ? static_cast<std::size_t>(limit) - tail.size()
                               : 0;
  if (name.size() > room) name.resize(room);
  return target.has_parent_path() ? target.parent_path() / (name + tail)
                                  : std::filesystem::path(name + tail);
}

// Puts text under target whole or not at all: it fills a temporary file
// beside target, which then takes target's place by a rename, so that a
// reader (or a failed run) never finds half a file. old is the file being
// replaced, if any: its permission bits, and its owner where the process may
// set it, pass to the new file.
inline void replace_regular_file(std::filesystem::path const& target, char const* operation,
                                 std::string const& text, struct stat const* old) {
  namespace fs = std::filesystem;
  // Beside target, so that the rename stays within one file system; a random
  // suffix keeps two writers of one path apart, and O_EXCL guarantees that
  // the file is this writer's own. A new file gets the usual mode (umask
  // applied); a replacement stays private until it has the old file's bits.
  fs::path temporary;
  int created = -1;
  std::random_device suffix;
  for (int tries = 0; created < 0 && tries < 100; ++tries) {
    temporary = temporary_beside(target, std::to_string(suffix()));
    created = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
                     old != nullptr ? 0600 : 0666);
    if (created < 0 && errno != EEXIST) break;
  }
  if (created < 0) {
    int const code = errno;
    // The directory is what refused, not the file the caller named.
    fs::path const directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
    throw_file_error(operation, "create a temporary file in the directory", directory, code);
  }
  file_descriptor out(created);
  auto const fail = [&](char const* what, int code) {
    ::unlink(temporary.c_str());
    throw_file_error(operation, what, target, code);
  };

  if (int const code = write_all(out.get(), text)) fail("write the file", code);
  if (old != nullptr) {
    // The owner first, since a change of owner clears the set-id bits, which
    // are kept only with their owner. A process that may not give the file
    // away (not root, not in the group) keeps it as its own.
    bool const owner_kept = ::fchown(out.get(), old->st_uid, old->st_gid) == 0;
    mode_t const bits = old->st_mode & (owner_kept ? 07777 : 0777);
    if (::fchmod(out.get(), bits) != 0) fail("keep the file's permissions", errno);
  }
  // On disk before the rename, so that a crash leaves the old text or the
  // new one, never an empty file.
  if (::fsync(out.get()) != 0) fail("write the file", errno);
  if (int const code = out.close()) fail("write the file", code);
  if (::rename(temporary.c_str(), target.c_str()) != 0) fail("put the file in place", errno);
}

// Puts text under path, by what path names:
// - "-", and a path to the process's standard output (/dev/stdout,
//   /dev/fd/1, /proc/self/fd/1): written to std::cout, in order with what
//   the program has written there already;
// - a path to another of the process's open descriptors (/dev/stderr,
//   /dev/fd/N): written through that descriptor;
// - a FIFO, a device, or anything else that is not a regular file: written
//   straight through, as any writer would (a FIFO without a reader waits for
//   one);
// - a regular file, or a symbolic link to one: replaced whole or not at all,
//   keeping its permission bits (and owner, where the process may set it); a
//   link stays and its target is replaced; a file with other hard links is
//   replaced under this name only;
// - nothing yet (or a link that points nowhere yet): created the same way.
// A file that no one may write is refused with EACCES also for root, whom
// open lets through.
inline void put_file(std::filesystem::path const& path, char const* operation,
                     std::string const& text) {
  int const descriptor = path == "-" ? STDOUT_FILENO : own_descriptor(path);
  if (descriptor == STDOUT_FILENO) {
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    std::cout.flush();
    if (!std::cout) throw_file_error(operation, "write to standard output", path, EIO);
    return;
  }
  if (descriptor >= 0) {
    if (descriptor == STDERR_FILENO) std::cerr.flush();
    int const flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
      throw_file_error(operation, "write the file", path, EBADF);
    if (int const code = write_all(descriptor, text))
      throw_file_error(operation, "write the file", path, code);
    return;
  }

  // Not truncated: for a regular file this open only asks whether the
  // process may write it, and finds out what path leads to.
  file_descriptor existing(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  if (!existing.is_open()) {
    int const code = errno;
    // Nothing there yet (or a missing directory, named when the temporary
    // file cannot be created).
    if (code != ENOENT && code != ENOTDIR)
      throw_file_error(operation, "open the file for writing", path, code);
    replace_regular_file(link_end(path, operation), operation, text, nullptr);
    return;
  }
  struct stat old {};
  if (::fstat(existing.get(), &old) != 0)
    throw_file_error(operation, "open the file for writing", path, errno);

  if (!S_ISREG(old.st_mode)) {
    if (int const code = write_all(existing.get(), text))
      throw_file_error(operation, "write the file", path, code);
    if (int const code = existing.close())
      throw_file_error(operation, "write the file", path, code);
    return;
  }

  if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    throw_file_error(operation, "open the file for writing", path, EACCES);
  existing.close();  // a probe: the file is replaced, not written
  std::filesystem::path const target = link_end(path, operation);
  // The name must still lead to the file that was opened; it does not when
  // the file was renamed meanwhile, or path names a descriptor of a deleted
  // file.
  struct stat named {};
  if (::stat(target.c_str(), &named) != 0 || named.st_dev != old.st_dev ||
      named.st_ino != old.st_ino)
    throw_file_error(operation, "find the file's name", path, ENOENT);
  replace_regular_file(target, operation, text, &old);
}

// Writes to path what write(stream) produces, as put_file says: a regular
// file is replaced whole or not at all; a FIFO, a device and standard output
// are written straight through. The whole text is produced first, so that
// an exception from write leaves everything as it was.
// REQUIRES: path is not empty (else std::invalid_argument).
// Throws std::filesystem::filesystem_error naming the obstacle (the file, or
// the directory where the temporary file could not be created) when the
// file cannot be opened, created, written or put in place; operation opens
// its message.
template <class Write>
void replace_file(std::filesystem::path const& path, char const* operation, Write write) {
  if (path.empty()) throw std::invalid_argument(std::string(operation) + ": empty path");
  std::ostringstream text;
  write(static_cast<std::ostream&>(text));
  if (!text)
    throw std::filesystem::filesystem_error(std::string(operation) + ": cannot produce the text",
                                            path, std::make_error_code(std::io_errc::stream));
  put_file(path, operation, text.str());
}

}  // namespace counters::detail

#endif  // COUNTERS_SRC_REPLACE_FILE_HPP
