// cvsim: transients in small thermal-hydraulic networks.
#include "driver/driver.h"
#include "textio/stop.h"

int main() {
  cvsim::catch_stop_signals();
  return cvsim::DRIVER();
}
