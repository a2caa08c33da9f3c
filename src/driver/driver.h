// DRIVER: owns the run: connects "cv.out", runs the input phase and the batch dialogue, and
// returns the exit status after closing every unit.
#pragma once

namespace cvsim {

int DRIVER();

// The run up to the first batch prompt: connects "cv.out" (unit 10), runs CVI and flushes the
// files, the flush point that ends the input phase. May end the run as CVI does, or with 29 on
// a missing "cv.out". For DRIVER, and for the tests and benchmarks that load a deck in-process.
void input_phase();

}  // namespace cvsim
