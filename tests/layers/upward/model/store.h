// A store that reaches up to the driver: the layer check must refuse it.
#pragma once

#include "driver/driver.h"
