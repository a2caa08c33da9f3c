// A text unit that includes a property header, of its own rank: refused as well.
#pragma once

#include "model/store.h"
#include "props/saturation.h"
