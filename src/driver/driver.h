// DRIVER: owns the run: connects "cv.out", runs the input phase and the batch dialogue, and
// returns the exit status after closing every unit.
#pragma once

namespace cvsim {

int DRIVER();

// The steps of one batch: calls step(k) for k = 1 to nsteps, none when nsteps is 0 or less,
// for every nsteps up to 2147483647. The step counter k stops at nsteps, so it never steps
// past the largest int. For the driver's batches and the command line's alike.
template <class Step>
void repeat_steps(int nsteps, Step&& step) {
  if (nsteps <= 0) return;
  for (int k = 1;; ++k) {
    step(k);
    if (k == nsteps) return;
  }
}

// The run up to the first batch prompt: connects "cv.out" (unit 10), runs CVI and flushes the
// files, the flush point that ends the input phase. May end the run as CVI does, or with 29 on
// a missing "cv.out". For DRIVER, and for the tests and benchmarks that load a deck in-process.
void input_phase();

}  // namespace cvsim
