#include "static_init_globals.hpp"

namespace static_init {

// Two values made from ints, copied into the vector; the list's two are
// destroyed.
values table_a{value(1), value(2)};

}  // namespace static_init
