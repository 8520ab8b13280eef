// Registers the engine's own types (the scene-object type, engine components and asset kinds)
// with the type registry. Idempotent; every Engine calls it.
#pragma once

#ifndef AW_ENGINE_TARGET
#error "engine headers belong to the engine's targets; game code reaches the engine through platform/"
#endif

namespace aw {
void registerEngineTypes();

// One per engine folder, called by registerEngineTypes.
void registerPhysicsTypes();
void registerNavigationTypes();
void registerAnimationTypes();
void registerPresentationTypes();
void registerLockKitTypes();
void registerCharacterTypes();
}  // namespace aw
