// Registers the engine's own types (the scene-object type, engine components and asset kinds)
// with the type registry. Idempotent; every Engine calls it.
#pragma once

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
