#pragma once

// The fixture schema as it was when the generator was built, so that the program runs
// without the source tree.

#include <string_view>

namespace demo {

std::string_view embeddedSchema();

} // namespace demo
