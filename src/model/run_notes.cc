// The one instance of the run's notes.
#include "model/run_notes.h"

namespace cvsim {

RunNotes run_notes;

}  // namespace cvsim
