#include "static_init_globals.hpp"

namespace static_init {

values table_b{value(3), value(4)};
// Initialised after table_b, which the same translation unit orders.
iterator first_b(table_b.begin());

}  // namespace static_init
