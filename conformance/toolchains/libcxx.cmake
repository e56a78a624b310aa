# Builds with clang++-N against libc++ N unpacked (not installed) under
# CONFORMANCE_LIBCXX_ROOT, so that several libc++ versions, whose Debian
# packages cannot be installed together, stand side by side. The program
# finds the same version's runtime libraries through its run path.
#
#   CONFORMANCE_LIBCXX_VERSION  the major version: 13, 14, 15, 16 ...
#   CONFORMANCE_LIBCXX_ROOT     where its packages were unpacked (dpkg -x)

# try_compile reads this file again in a project of its own: hand it the
# two settings.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CONFORMANCE_LIBCXX_VERSION CONFORMANCE_LIBCXX_ROOT)

if(NOT CONFORMANCE_LIBCXX_VERSION MATCHES "^[0-9]+$")
  message(FATAL_ERROR "CONFORMANCE_LIBCXX_VERSION must be a major version, not \"${CONFORMANCE_LIBCXX_VERSION}\"")
endif()
set(llvm "${CONFORMANCE_LIBCXX_ROOT}/usr/lib/llvm-${CONFORMANCE_LIBCXX_VERSION}")
if(NOT EXISTS "${llvm}/include/c++/v1/version")
  message(FATAL_ERROR "no libc++ ${CONFORMANCE_LIBCXX_VERSION} headers under ${CONFORMANCE_LIBCXX_ROOT}: "
                      "unpack its packages there first (make conformance does)")
endif()

set(CMAKE_CXX_COMPILER "clang++-${CONFORMANCE_LIBCXX_VERSION}")

# Only these headers: none of the compiler's own standard library search.
# Boost's hashing (under the library's exact fits) still names
# std::unary_function, which libc++ 16 drops from C++17 on unless asked to
# keep it; no algorithm depends on it.
set(CMAKE_CXX_FLAGS_INIT "-nostdinc++ -D_LIBCPP_ENABLE_CXX17_REMOVED_UNARY_BINARY_FUNCTION")
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES "${llvm}/include/c++/v1" "${llvm}/include")

# Only these libraries, named by path (the packages' libc++.so is a linker
# script naming a libunwind.so that only the -dev package of libunwind has),
# and found again at run time through the run path. An old-style run path
# also serves the libraries' own dependencies (libc++abi, libunwind).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib++ -Wl,--disable-new-dtags -Wno-unused-command-line-argument")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-nostdlib++ -Wl,--disable-new-dtags -Wno-unused-command-line-argument")
set(CMAKE_CXX_STANDARD_LIBRARIES_INIT
    "\"${llvm}/lib/libc++.so.1\" \"${llvm}/lib/libc++abi.so.1\" \"${llvm}/lib/libunwind.so.1\"")
set(CMAKE_BUILD_RPATH "${llvm}/lib")
