// The languages the editor colours, each with a Language menu item.
#pragma once

#include "core/DocumentTypes.h"
