// cvsim: transients in small thermal-hydraulic networks.
#include "driver/driver.h"

int main() {
  return cvsim::DRIVER();
}
