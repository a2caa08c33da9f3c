// Settings dump: one "set" record per model quantity, written to "cv.set" (unit 11).
#pragma once

namespace cvsim {

// Reads the model store and cvi_vars (nsgsextn, nsgsexte); writes unit 11, which must be
// connected to the new "cv.set".
void write_settings_dump();

}  // namespace cvsim
