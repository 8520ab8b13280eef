#include "world/Dragable.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/log.h"

namespace aw {

void Dragable::start() {
  myRigidbody = getComponent<Rigidbody>();
  myTransform = &transform();
  ownCollider_ = getComponent<Collider>();
  if (!myRigidbody) Log::warning("Dragable on " + object().path() + " has no Rigidbody; it cannot be dragged");
  if (!cam) cam = Camera::main();
  if (!cam) {
    Log::error("Can't find camera tagged MainCamera");
    return;
  }
  sqrMoveLimit = moveLimit * moveLimit;
}

// Without a camera or a body there is nothing to drag with: the press is ignored, and so is its
// release, which would otherwise restore settings that were never saved.
void Dragable::onPointerDown() {
  Rigidbody* body = myRigidbody.get();
  if (!cam || !body || canMove) return;
  canMove = true;
  myTransform->translate(Vec3::up() * addHeightWhenClicked, Space::Self);
  gravitySetting = body->useGravity();
  freezeRotationSetting = body->freezeRotation();
  constraintsSetting_ = body->constraints();
  body->setUseGravity(false);
  body->setFreezeRotation(freezeRotationOnDrag);
  yPos = myTransform->position().y;
}

// The whole set of constraints comes back: putting back only the rotation freeze would clear a
// single frozen axis the body had before.
void Dragable::onPointerUp() {
  if (!canMove) return;
  canMove = false;
  Rigidbody* body = myRigidbody.get();
  if (!body) return;
  body->setUseGravity(gravitySetting);
  body->setConstraints(constraintsSetting_);
  if (!body->useGravity()) {
    Vec3 p = myTransform->position();
    p.y = yPos - addHeightWhenClicked;
    myTransform->setPosition(p);
  }
}

void Dragable::onCollisionEnter(const Collision& collision) {
  if (std::find(contacts_.begin(), contacts_.end(), collision.collider) == contacts_.end())
    contacts_.push_back(collision.collider);
  collisionCount = static_cast<int>(contacts_.size());
}

void Dragable::onCollisionExit(const Collision& collision) {
  std::erase(contacts_, collision.collider);
  collisionCount = static_cast<int>(contacts_.size());
}

void Dragable::forgetStaleContacts() {
  if (contacts_.empty()) return;
  if (Collider* own = ownCollider_.get(); own && !own->isActiveAndEnabled())
    contacts_.clear();
  else
    std::erase_if(contacts_, [](const Ref<Collider>& c) { return !c || !c->isActiveAndEnabled(); });
  collisionCount = static_cast<int>(contacts_.size());
}

void Dragable::fixedUpdate() {
  forgetStaleContacts();
  Rigidbody* body = myRigidbody.get();
  Camera* camera = cam.get();
  if (!canMove || !body || !camera) return;
  body->setVelocity(Vec3::zero());
  body->setAngularVelocity(Vec3::zero());
  Vec3 p = myTransform->position();
  p.y = yPos;
  myTransform->setPosition(p);
  Vec2 pointer = Input::pointerPosition();
  Vec3 target = camera->screenToWorldPoint({pointer.x, pointer.y, camTransform()->position().y - p.y});
  Vec3 delta = target - p;
  delta.y = 0;
  if (collisionCount > normalCollisionCount)
    delta = delta.normalized() * collisionMoveFactor;
  else if (delta.sqrLength() > sqrMoveLimit)
    delta = delta.normalized() * moveLimit;
  // The physics pose has not seen this step's height yet: the move keeps the held height.
  Vec3 from = body->position();
  from.y = yPos;
  body->movePosition(from + delta);
}

void Dragable::reflect(Reflect<Dragable>& r) {
  AW_FIELDS(normalCollisionCount, moveLimit, collisionMoveFactor, addHeightWhenClicked, freezeRotationOnDrag, cam);
  r.range("normalCollisionCount", Range::atLeast(0))
      .range("moveLimit", Range::between(0, 100))
      .range("collisionMoveFactor", Range::fraction())
      .range("addHeightWhenClicked", Range::between(0, 10));
}

}  // namespace aw
