// Numbers as the game's texts show them.
#pragma once

#include <string>

namespace aw {

// The shortest general form of a single-precision value with at most 7 significant digits and
// no trailing zeros: 500, 12.5, -30, 1040, 1E+07.
std::string formatGeneral(float value);

}  // namespace aw
