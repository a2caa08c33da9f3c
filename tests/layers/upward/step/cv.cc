// A step that includes only what lies below it: accepted.
#include "model/store.h"
#include "solver/gauss.h"
#include "step/phases.h"
