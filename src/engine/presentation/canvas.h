// The canvas layout of any object, with or without a RectTransform of its own (for the viewer).
#pragma once

#ifndef AW_ENGINE_TARGET
#error "engine headers belong to the engine's targets; game code reaches the engine through platform/"
#endif

#include <array>

#include "platform/maths.h"
#include "platform/scene.h"

namespace aw {

// The corners of the object's rectangle on screen: lower left, upper left, upper right, lower right.
std::array<Vec2, 4> screenCorners(const SceneObject& object);

}  // namespace aw
