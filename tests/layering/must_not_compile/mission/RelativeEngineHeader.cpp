// A game file that finds an engine header by a relative path, past its include root: the header
// itself refuses game code.
#include "../../../../src/engine/rng.h"
