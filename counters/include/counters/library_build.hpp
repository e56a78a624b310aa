#ifndef COUNTERS_LIBRARY_BUILD_HPP
#define COUNTERS_LIBRARY_BUILD_HPP

// The compiled part of the library shares standard containers with its
// callers, so both must be built with the same standard library mode. GNU's
// debug mode (_GLIBCXX_DEBUG) gives the containers another layout and other
// names: a program built in it against a library built without it (or the
// other way round) would not link, or worse. The library's targets say how
// it was built (COUNTERS_LIBRARY_GLIBCXX_DEBUG, 1 for debug mode, 0 without;
// CMake and pkg-config pass it), and a mismatch stops here with the remedy.

#include <cstddef>  // defines __GLIBCXX__ with GNU's library

// A build that does not say how the library was built (no target, no
// pkg-config file) takes it for the usual one.
#if defined(__GLIBCXX__) && defined(COUNTERS_LIBRARY_GLIBCXX_DEBUG) && \
    COUNTERS_LIBRARY_GLIBCXX_DEBUG
#if !defined(_GLIBCXX_DEBUG)
#error \
    "counters: the library was built with _GLIBCXX_DEBUG (GNU's debug mode), but this build does not define it; build with -D_GLIBCXX_DEBUG too, or use a build of the library without it"
#endif
#elif defined(__GLIBCXX__) && defined(_GLIBCXX_DEBUG)
#error \
    "counters: this build defines _GLIBCXX_DEBUG (GNU's debug mode), but the library was built without it; build the library with -D_GLIBCXX_DEBUG too (cmake -DCMAKE_CXX_FLAGS=-D_GLIBCXX_DEBUG, or add_subdirectory so that it takes this build's flags), or build without it"
#endif

#endif  // COUNTERS_LIBRARY_BUILD_HPP
