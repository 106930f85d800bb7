// The windows name commands from the program's one table of resource ids.
#pragma once

#include "base/resource_ids.h"
