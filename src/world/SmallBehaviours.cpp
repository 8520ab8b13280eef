/*
 * Implements a set of independent behaviours that share no state. Some act once, at start or when
 * a collider enters; others recompute or advance something every frame, and one waits in a
 * routine. Each `reflect` names the fields that scene data can set.
 */
#include "world/SmallBehaviours.h"

#include "platform/animation.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace aw {

// The routine ends with the object when it is switched off, so each enabling waits afresh.
void DisableMe::onEnable() { startRoutine(DisableAfter()); }

// `destroy` is read only after the wait, so a change made during it still decides the outcome.
Routine DisableMe::DisableAfter() {
  co_await waitSeconds(time);
  if (destroy)
    Scene::destroy(object());
  else
    object().setActive(false);
}

void DisableMe::reflect(Reflect<DisableMe>& r) { AW_FIELDS(destroy, time); }

void DisableAllMeshes::start() {
  // Emptied first, so the list holds just the renderers hidden by this call.
  renderers.clear();
  for (Renderer* r : object().getComponentsInChildren<Renderer>()) {
    renderers.emplace_back(r);
    r->setEnabled(false);
  }
}

void DisableAllMeshes::reflect(Reflect<DisableAllMeshes>&) {}

void DestroyObjectCollision::onTriggerEnter(Collider& other) {
  if (other.object().name() != "Van") return;
  Scene::destroy(other.object());
  // Switching off its own collider is what limits the removal to one; any other name has returned
  // above and leaves the volume armed.
  if (Collider* own = getComponent<Collider>()) own->setEnabled(false);
}

void DestroyObjectCollision::reflect(Reflect<DestroyObjectCollision>&) {}

// A character that arrives without a body of its own is posed and left as it is.
void Rotate_Axis::onTriggerEnter(Collider& other) {
  SceneObject& arriving = other.object();
  if (!changeRotation || arriving.name().find("Cousin") == std::string::npos) return;
  arriving.transform().setLocalEulerAngles({x, y, z});
  // A kinematic body ignores forces and gravity, so physics cannot tip the character out of the
  // pose.
  if (Rigidbody* body = arriving.getComponent<Rigidbody>()) body->setKinematic(true);
}

void Rotate_Axis::reflect(Reflect<Rotate_Axis>& r) { AW_FIELDS(x, y, z, changeRotation, isNPCAlone); }

void WaterMovement::start() {
  rend = getComponent<Renderer>();
  if (!rend) Log::warning("WaterMovement on " + object().path() + " has no renderer to scroll");
}

// The offset comes from the level's time instead of being summed per frame, so rounding does not
// build up: at speed 0.5, 4 seconds give 2.0.
void WaterMovement::update() {
  if (Renderer* r = rend.get()) r->material().textureOffset = {Time::timeSinceLevelLoad() * scrollSpeed, 0};
}

void WaterMovement::reflect(Reflect<WaterMovement>& r) { AW_FIELDS(scrollSpeed); }

// A speed of 150 turns it 2 degrees a frame, which is 120 degrees a second at 60 frames.
void RotateLoading::update() { transform().rotate({0, 0, speed / 75}, Space::Self); }

void RotateLoading::reflect(Reflect<RotateLoading>& r) { AW_FIELDS(speed); }

void AnimationStarter::start() {
  if (!Idle) PlayAnimation(AnimationParameterName, AnimationParameterInteger);
}

// `Idle` holds back only the call from start(); a direct call here sets the parameter regardless.
void AnimationStarter::PlayAnimation(std::string Anim_Name, int Anim_Int) {
  if (Animator* animator = getComponent<Animator>())
    animator->setInteger(Anim_Name, Anim_Int);
  else
    Log::warning("AnimatorController on " + object().path() + " has no Animator to set \"" + Anim_Name + "\" on");
}

void AnimationStarter::reflect(Reflect<AnimationStarter>& r) {
  AW_FIELDS(Idle, AnimationParameterName, AnimationParameterInteger);
}

}  // namespace aw
