// Must not compile: built in the other mode of GNU's library than the
// library's compiled part (with -D_GLIBCXX_DEBUG against a library built
// without it), which would otherwise fail to link or mix two layouts of
// the same containers.
#include <counters/counters.hpp>

int main() { return 0; }
