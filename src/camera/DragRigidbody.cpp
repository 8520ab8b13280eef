/*
 * Hangs a temporary spring joint on the body under the pointer and moves the joint's target each
 * frame until the drag ends. beginDrag saves the body's two drag values before raising them and
 * endDrag writes them back, so the two must stay paired. Besides release, losing the joint or the
 * main camera also ends the drag. As long as it lasts, update starts ShakeCamera again whenever no
 * hold-off is pending.
 */
#include "camera/DragRigidbody.h"

#include "platform/input.h"
#include "platform/rendering.h"

namespace aw {

namespace {
constexpr float kRange = 100;
constexpr float kSpring = 50, kDamper = 5, kMaxDistance = 0.2f;
constexpr float kDragWhileHeld = 10, kAngularDragWhileHeld = 5;
}  // namespace

void DragRigidbody::start() { cameraShake = Scene::findComponent<CameraShake>(); }

void DragRigidbody::update() {
  if (Input::pointerPressed()) beginDrag();
  if (!body_) return;
  Camera* cam = Camera::main();
  if (!Input::pointerHeld() || !joint_ || !cam) {
    endDrag();
    return;
  }
  joint_->targetPosition = cam->screenPointToRay(Input::pointerPosition()).point(distance_);
  if (!shakeRequested_) startRoutine(ShakeCamera());
}

// Switched off, a drag ends and so does a pending hold-off (its routine may have ended with the object).
void DragRigidbody::onDisable() {
  endDrag();
  shakeRequested_ = false;
}

void DragRigidbody::beginDrag() {
  // Finishes a drag still under way, whose saved drag values would otherwise be overwritten below
  // and never restored.
  endDrag();
  Camera* cam = Camera::main();
  RaycastHit hit;
  if (!cam || !Physics::raycast(cam->screenPointToRay(Input::pointerPosition()), hit, kRange, InteractiveLayers.bits))
    return;
  Rigidbody* body = hit.rigidbody();
  if (!body || body->isKinematic()) return;
  SpringJoint& joint = body->object().addComponent<SpringJoint>();
  joint.spring = kSpring;
  joint.damper = kDamper;
  joint.maxDistance = kMaxDistance;
  // Kept in the body's own space, so the spring stays on the pressed spot as the body turns.
  joint.anchor = body->transform().inverseTransformPoint(hit.point);
  joint.targetPosition = hit.point;
  body_ = body;
  joint_ = &joint;
  distance_ = hit.distance;
  // Must be read before the setters below, or endDrag would restore the raised values.
  bodyDrag_ = body->drag();
  bodyAngularDrag_ = body->angularDrag();
  body->setDrag(kDragWhileHeld);
  body->setAngularDrag(kAngularDragWhileHeld);
}

void DragRigidbody::endDrag() {
  // Body and joint are checked separately, as either may be gone already; with no drag under way
  // this does nothing.
  if (Rigidbody* body = body_.get()) {
    body->setDrag(bodyDrag_);
    body->setAngularDrag(bodyAngularDrag_);
  }
  if (SpringJoint* joint = joint_.get()) Scene::destroy(*joint);
  body_ = nullptr;
  joint_ = nullptr;
}

Routine DragRigidbody::ShakeCamera() {
  // Set before the wait, so that updates during it start no second routine.
  shakeRequested_ = true;
  if (CameraShake* shake = cameraShake.get()) shake->StartShake(ShakeProperties);
  co_await waitSeconds(ShakeProperties.duration);
  shakeRequested_ = false;
}

void DragRigidbody::reflect(Reflect<DragRigidbody>& r) {
  AW_FIELDS(InteractiveLayers, ShakeProperties);
  AW_ROUTINES(ShakeCamera);
}

}  // namespace aw
