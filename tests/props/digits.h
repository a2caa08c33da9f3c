// Comparison of a computed property value with a reference value written to N digits.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace cvsim {

// Succeeds when value rounds to reference at the reference's last written decimal place:
// "116.78" accepts 116.775 to 116.785.
inline ::testing::AssertionResult agrees_to_digits(double value, const char* reference) {
  const double ref = std::strtod(reference, nullptr);
  const char* point = std::strchr(reference, '.');
  const int decimals = point ? int(std::strlen(point + 1)) : 0;
  const double tolerance = 0.5 * std::pow(10.0, -decimals) * (1.0 + 1e-9);
  if (std::fabs(value - ref) <= tolerance) return ::testing::AssertionSuccess();
  char shown[32];
  std::snprintf(shown, sizeof shown, "%.9g", value);
  return ::testing::AssertionFailure() << "value " << shown << " does not round to " << reference;
}

}  // namespace cvsim
