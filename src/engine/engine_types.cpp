/*
 * Fills the global type registry with the engine's own types, directly or through one registration
 * function per engine folder.
 */
#include "engine/engine_types.h"

#include "platform/reflection.h"
#include "platform/scene_loader.h"

namespace aw {

void SceneObject::reflect(Reflect<SceneObject>& r) { r.op("SetActive", &SceneObject::setActive); }

void registerEngineTypes() {
  // A function-local static runs its initialiser on the first call only, so later calls add
  // nothing twice.
  static const bool done = [] {
    TypeRegistry& reg = TypeRegistry::global();
    reg.add<SceneObject>("SceneObject").isSceneObject = true;
    Reflect<Behaviour>(reg.add<Behaviour>("Behaviour")).op("StartRoutine", &Behaviour::StartRoutine);
    reg.add<SceneLoader>("SceneLoader");
    registerPresentationTypes();
    registerPhysicsTypes();
    registerNavigationTypes();
    registerAnimationTypes();
    registerLockKitTypes();
    registerCharacterTypes();
    return true;
  }();
  (void)done;
}

}  // namespace aw
