// The system's formats as data: each a list of edit descriptors.
#pragma once

#include <span>

#include "textio/records.h"

namespace cvsim {

struct Descriptor {
  enum class Kind { i, f, e, x, a, literal };
  Kind kind;
  int w = 0;                   // field width (I, F, E) or columns skipped (X)
  int d = 0;                   // decimals (F) or significant digits (E)
  const char* text = nullptr;  // literal
};

// The descriptors of a format, with repeat groups written out.
std::span<const Descriptor> descriptors(Format format);

}  // namespace cvsim
