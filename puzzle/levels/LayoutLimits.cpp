/*
 * Accepts finite values from -1000 to 1000 inclusive; NaN and infinities fail.
 */
#include "puzzle/levels/LayoutLimits.h"

#include <cmath>

bool LayoutLimits::IsSaneCoordinate(float value) {
  return std::isfinite(value) && std::fabs(value) <= kMaxCoordinate;
}
