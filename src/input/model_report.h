// Model report: the whole model after the initial state, written to "cv.out" (unit 10).
#pragma once

namespace cvsim {

// Reads the model store and cvi_vars (title, iset, nbnd, nsgsextn, nsgsexte); writes unit 10.
void write_model_report();

}  // namespace cvsim
