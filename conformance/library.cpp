#include "library.hpp"

#include "build_info.hpp"

#include <cstring>
#include <string_view>
#include <version>

#include <link.h>

namespace conformance {

std::string libcxx_version(long encoded) {
  bool const wide = encoded >= 100000;  // 160006 is 16.0.6; 15007 is 15.0.7
  long const minor = wide ? encoded / 100 % 100 : encoded / 100 % 10;
  return std::to_string(libcxx_major(encoded)) + "." + std::to_string(minor) + "." +
         std::to_string(encoded % 100);
}

int libcxx_major(long encoded) {
  return static_cast<int>(encoded >= 100000 ? encoded / 10000 : encoded / 1000);
}

namespace {

#if defined(_LIBCPP_VERSION)
constexpr char const* library_name = "libc++";
constexpr int header_major =
    _LIBCPP_VERSION >= 100000 ? _LIBCPP_VERSION / 10000 : _LIBCPP_VERSION / 1000;
constexpr char const* shared_object = "libc++.so";
#elif defined(__GLIBCXX__)
constexpr char const* library_name = "libstdc++";
constexpr int header_major = _GLIBCXX_RELEASE;
constexpr char const* shared_object = "libstdc++.so";
#else
constexpr char const* library_name = "unknown";
constexpr int header_major = 0;
constexpr char const* shared_object = "";
#endif

constexpr bool same(char const* a, char const* b) {
  return std::string_view(a) == std::string_view(b);
}

static_assert(
    same(build_info::expected_library, "") || same(build_info::expected_library, library_name),
    "this build was configured for another standard library than the one its headers are");
static_assert(
    build_info::expected_version == 0 || build_info::expected_version == header_major,
    "this build was configured for another version of its standard library than its headers are");

// The path of the first loaded object whose file name starts with prefix.
std::string loaded(char const* prefix) {
  struct search {
    char const* prefix;
    std::string found;
  } wanted{prefix, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto& w = *static_cast<search*>(data);
        if (info->dlpi_name == nullptr) return 0;
        std::string_view const path(info->dlpi_name);
        auto const slash = path.rfind('/');
        std::string_view const file = path.substr(slash == std::string_view::npos ? 0 : slash + 1);
        if (file.substr(0, std::strlen(w.prefix)) != w.prefix) return 0;
        w.found = path;
        return 1;
      },
      &wanted);
  return wanted.found;
}

}  // namespace

library_identity this_library() {
  library_identity l;
  l.name = library_name;
  l.major = header_major;
#if defined(_LIBCPP_VERSION)
  l.version = libcxx_version(_LIBCPP_VERSION);
#elif defined(__GLIBCXX__)
  l.version = std::to_string(_GLIBCXX_RELEASE) + " (" + std::to_string(__GLIBCXX__) + ")";
#endif
  if (*shared_object != '\0') l.runtime = loaded(shared_object);
  return l;
}

}  // namespace conformance
