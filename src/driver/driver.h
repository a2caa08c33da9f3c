// DRIVER: owns the run: connects "cv.out", runs the input phase and the batch dialogue, and
// returns the exit status after closing every unit.
#pragma once

namespace cvsim {

int DRIVER();

}  // namespace cvsim
