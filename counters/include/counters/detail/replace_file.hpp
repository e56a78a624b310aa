#ifndef COUNTERS_DETAIL_REPLACE_FILE_HPP
#define COUNTERS_DETAIL_REPLACE_FILE_HPP

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

namespace counters::detail {

// Writes a file whole or not at all: write(stream) fills a temporary file
// beside path, which then takes path's place by a rename, so that a reader
// (or a failed run) never leaves half a file under path. On any failure,
// including an exception from write, the temporary file is removed and path
// is left as it was.
// Throws std::filesystem::filesystem_error naming path when the file cannot
// be created, written or put in place; operation opens its message.
template <class Write>
void replace_file(std::filesystem::path const& path, char const* operation, Write write) {
  namespace fs = std::filesystem;
  // Beside path, so that the rename stays within one file system; a random
  // suffix keeps two writers of the same path apart.
  fs::path temporary = path;
  temporary += ".partial-" + std::to_string(std::random_device()());

  auto const fail = [&](std::string const& what, std::error_code code) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw fs::filesystem_error(std::string(operation) + ": cannot " + what, path, code);
  };

  {
    errno = 0;
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) fail("create the file", std::error_code(errno != 0 ? errno : EIO, std::generic_category()));
    try {
      write(out);
    } catch (...) {
      out.close();
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw;
    }
    out.close();
    if (!out) fail("write the file", std::error_code(errno != 0 ? errno : EIO, std::generic_category()));
  }
  std::error_code code;
  fs::rename(temporary, path, code);
  if (code) fail("put the file in place", code);
}

}  // namespace counters::detail

#endif  // COUNTERS_DETAIL_REPLACE_FILE_HPP
