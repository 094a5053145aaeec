// Compiled only by the layering test, which expects this include to fail.
#include "kit/MenuLook.h"
#include "plugin/SolvarkProcessor.h"
