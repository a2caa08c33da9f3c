// Fuzz target: the list-directed reader and the text-line read on arbitrary bytes as the deck.
//
// The input is the deck on unit 9; records are read from it with a rotation of target lists
// (integers, floats, texts, the value-by-value read of an indexed record) until the deck
// ends. The only allowed end is a fatal read report (status 1); every float a read stores is
// finite, since a decimal beyond the float range does not convert.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "driver/run_state.h"
#include "fuzz/fuzz_support.h"
#include "model/run_end.h"
#include "model/store.h"
#include "textio/list_input.h"
#include "textio/records.h"
#include "textio/units.h"

namespace {

using namespace cvsim;

int null_fd = -1;

void check(real v) {
  if (!std::isfinite(v)) __builtin_trap();
}

// Reads record `kind` of the rotation.
void read_record(int kind) {
  int i1 = 0, i2 = 0;
  real r[6] = {};
  Text<16> name;
  Text<8> answer;
  Text<70> title;
  switch (kind) {
    case 0:
      read_list(deck_unit, {i1});
      break;
    case 1:
      read_line(deck_unit, title);
      break;
    case 2:
      read_list(deck_unit, {i1, i2});
      break;
    case 3:
      read_list(deck_unit, {r[0]});
      break;
    case 4: {
      // An indexed record: j first, the rest only when j was given.
      ListRead read(deck_unit);
      if (read.next(i1)) read.rest({r[0], r[1], r[2], r[3], r[4], r[5]});
      break;
    }
    case 5:
      read_list(deck_unit, {name});
      break;
    case 6:
      read_list(deck_unit, {i1, answer, r[0], i2, name, r[1]});
      break;
    default:
      read_line(deck_unit, answer);
      break;
  }
  for (real v : r) check(v);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enter_work_folder();
  null_fd = fuzz::open_once("/dev/null", O_RDWR);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::write_file("fuzz.deck", data, size);
  reset_run_state(null_fd, null_fd, null_fd);
  const int first = size > 0 ? data[0] % 8 : 0;
  try {
    connect_old(deck_unit, "fuzz.deck");
    // Every read takes at least one line, so the deck ends within size + 1 reads.
    for (std::size_t n = 0; n <= size + 1; ++n) read_record(static_cast<int>((first + n) % 8));
    __builtin_trap();  // a read that took no line
  } catch (const RunEnd& end) {
    if (end.status != exit_io_error) __builtin_trap();
  }
  close_units();
  return 0;
}
