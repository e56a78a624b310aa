#ifndef COUNTERS_CONTEXT_HPP
#define COUNTERS_CONTEXT_HPP

// What a sweep measured and how the counting code was built: written into
// every CSV and JSON file, so that two files can be compared knowingly.
// Counts depend on the compiler, the standard library and the build (a
// standard algorithm steps differently at -O0 and -O2), so the build is the
// one of the code that counted: the caller's translation unit, not this
// library's.

#include <cstddef>
#include <cstdint>
#include <string>

namespace counters {

// The version of the files' layout; it changes only when a reader of the
// old layout would misread the new one.
inline constexpr int schema_version = 1;

// What a sweep measured and how the code that counted was built: what the
// files carry, so that two runs can be compared knowingly.
struct run_context {
  // What was measured: "std::sort", "insertion sort".
  std::string work;
  // The input's shape ("random", see shapes.hpp), or empty for the caller's
  // own inputs.
  std::string shape;
  // The seed of the first repetition (repetition r uses seed + r).
  std::uint64_t seed = 0;
  // Records per size.
  std::size_t repetitions = 0;
  // The count type: "long long".
  std::string count_type;
  // "g++ 12.2.0", "clang++ 14.0.6".
  std::string compiler;
  // "libstdc++ 12 (20230411)", "libc++ 14000".
  std::string standard_library;
  // "C++17", "C++20".
  std::string cpp_standard;
  // "optimised", "unoptimised", with ", NDEBUG" and ", debug mode" where set.
  std::string build_type;
  // This library's version: "1.0.0".
  std::string library_version;
};

// The library's version, as compiled into it.
std::string library_version();

namespace detail {

// The build of the translation unit that calls it. Only code that runs in
// the caller's translation units (the templates of sweep and the runner)
// calls it; the compiled library never does, so that it reports the build
// of the code that counted.
inline run_context build_of_caller() {
  run_context c;
#if defined(__clang__)
  c.compiler = "clang++ " + std::to_string(__clang_major__) + "." +
               std::to_string(__clang_minor__) + "." + std::to_string(__clang_patchlevel__);
#elif defined(__GNUC__)
  c.compiler = "g++ " + std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__) + "." +
               std::to_string(__GNUC_PATCHLEVEL__);
#elif defined(_MSC_VER)
  c.compiler = "msvc " + std::to_string(_MSC_FULL_VER);
#else
  c.compiler = "unknown";
#endif
#if defined(_LIBCPP_VERSION)
  c.standard_library = "libc++ " + std::to_string(_LIBCPP_VERSION);
#elif defined(__GLIBCXX__)
  c.standard_library =
      "libstdc++ " + std::to_string(_GLIBCXX_RELEASE) + " (" + std::to_string(__GLIBCXX__) + ")";
#elif defined(_MSVC_STL_VERSION)
  c.standard_library = "msvc stl " + std::to_string(_MSVC_STL_VERSION);
#else
  c.standard_library = "unknown";
#endif
  switch (__cplusplus) {
    case 201703L:
      c.cpp_standard = "C++17";
      break;
    case 202002L:
      c.cpp_standard = "C++20";
      break;
    case 202302L:
      c.cpp_standard = "C++23";
      break;
    default:
      c.cpp_standard = "C++ " + std::to_string(__cplusplus);
      break;
  }
#if defined(__OPTIMIZE__)
  c.build_type = "optimised";
#else
  c.build_type = "unoptimised";
#endif
#if defined(NDEBUG)
  c.build_type += ", NDEBUG";
#endif
#if defined(_GLIBCXX_DEBUG) || defined(_LIBCPP_DEBUG)
  c.build_type += ", debug mode";
#endif
  return c;
}

}  // namespace detail
}  // namespace counters

#endif  // COUNTERS_CONTEXT_HPP
