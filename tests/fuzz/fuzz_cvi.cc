// Fuzz target: the whole input phase (CVI) on an arbitrary deck, with fixed console answers.
//
// The input is the deck "fuzz.deck"; the operator names it and, should the phase return,
// answers 0 at the batch prompt. The phase must end in one of three ways: it returns, it
// rejects the deck (status 2), or it reports a fatal read error on the deck (status 1, the
// report naming unit 9). "cv.set" is removed before every input, so that a deck asking for
// the dump gets a fresh one.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "driver/driver.h"
#include "driver/run_state.h"
#include "fuzz/fuzz_support.h"
#include "model/run_end.h"
#include "model/store.h"
#include "textio/units.h"

namespace {

using namespace cvsim;

int answers_fd = -1, null_fd = -1, errors_fd = -1;

// The fatal report of a read of the deck: a syntax, conversion or end-of-file error on unit 9.
bool is_deck_read_report() {
  char line[200] = {};
  const ssize_t n = ::pread(errors_fd, line, sizeof line - 1, 0);
  if (n <= 0) return false;
  for (const char* number : {"(24)", "(59)", "(64)"}) {
    char head[32] = "cvsim: severe ";
    std::strcat(head, number);
    if (std::strncmp(line, head, std::strlen(head)) == 0) {
      return std::strstr(line, ", unit 9, file fuzz.deck\n") != nullptr;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enter_work_folder();
  fuzz::write_file("answers", "fuzz.deck\n0 0 0\n");
  fuzz::write_file("cv.out", "");
  answers_fd = fuzz::open_once("answers", O_RDONLY);
  null_fd = fuzz::open_once("/dev/null", O_RDWR);
  errors_fd = fuzz::open_once("errors", O_RDWR | O_CREAT | O_TRUNC);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::write_file("fuzz.deck", data, size);
  ::unlink("cv.set");
  if (::lseek(answers_fd, 0, SEEK_SET) != 0 || ::ftruncate(errors_fd, 0) != 0 ||
      ::lseek(errors_fd, 0, SEEK_SET) != 0) {
    __builtin_trap();
  }
  reset_run_state(answers_fd, null_fd, errors_fd);
  try {
    input_phase();
  } catch (const RunEnd& end) {
    if (end.status == exit_io_error) {
      if (!is_deck_read_report()) __builtin_trap();
    } else if (end.status != exit_deck_rejected) {
      __builtin_trap();
    }
  }
  if (!close_units()) __builtin_trap();
  return 0;
}
