#include "mission/NumberText.h"

#include <cmath>
#include <cstdio>

namespace aw {

std::string formatGeneral(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
  std::string s = buf;
  if (s == "-0") s = "0";
  // %G writes two exponent digits at least ("1E+07"), which is the form wanted.
  return s;
}

}  // namespace aw
