#ifndef CONFORMANCE_LIBRARY_HPP
#define CONFORMANCE_LIBRARY_HPP

// Which standard library this program was built with, from its headers, and
// which one it runs with, from the shared objects it has loaded: a build of
// the version matrix must have both of its own version.

#include <string>

namespace conformance {

struct library_identity {
  std::string name;     // "libstdc++", "libc++" or "unknown"
  int major = 0;        // the headers' major version
  std::string version;  // "16.0.6", "12 (20220819)"
  std::string runtime;  // the loaded shared library's path; "" when linked in
};

library_identity this_library();

// libc++'s version macro as major.minor.patch: MMmpp up to 15, MMmmpp from 16.
std::string libcxx_version(long encoded);
int libcxx_major(long encoded);

}  // namespace conformance

#endif  // CONFORMANCE_LIBRARY_HPP
