// A game file that reaches past the platform into the engine: the platform header is found, the
// engine header is not.
// clang-format off
#include "platform/scene.h"
#include "engine/engine.h"
// clang-format on
