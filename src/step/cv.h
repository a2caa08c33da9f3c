// CV: one time step of the whole network, ending with the step report; and the time advance
// that comes before every step.
#pragma once

namespace cvsim {

// time = time + dt, the sum rounded to the stored type: the time at the end of the step about
// to be taken, which the step and its report see. Every run of steps calls it before CV.
void advance_time();

void CV();

}  // namespace cvsim
