// DRIVER: the run's owner. Placeholder until the batch dialogue lands.
#include "driver/driver.h"

#include "input/cvi.h"
#include "textio/records.h"

namespace cvsim {

int DRIVER() {
  int status = exit_normal;
  try {
    CVI();
  } catch (const RunEnd& end) {
    status = end.status;
  }
  if (!close_units() && status == exit_normal) status = exit_io_error;
  return status;
}

}  // namespace cvsim
