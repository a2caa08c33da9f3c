// cvsim: transients in small thermal-hydraulic networks. Without arguments it is the console
// program and its dialogue, exactly as released; with arguments, the command line.
#include "cli/command_line.h"
#include "driver/driver.h"
#include "textio/stop.h"
#include "textio/units.h"

int main(int argc, char** argv) {
  cvsim::hold_console_descriptors();
  if (argc > 1) return cvsim::command_line(argc, argv);
  // The console program stops in order at a step boundary or console read (cvsim run
  // catches the signals itself; plot and check keep their default actions).
  cvsim::catch_stop_signals();
  return cvsim::DRIVER();
}
