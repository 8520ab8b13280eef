// A physics object the player slides across the ground by pressing it and dragging the pointer:
// while pressed it floats at a fixed height with gravity off and moves toward the point under the
// pointer, at most `moveLimit` a physics step, and only creeps while pressed against something.
#pragma once

#include <vector>

#include "platform/physics.h"
#include "platform/reflection.h"
#include "platform/rendering.h"
#include "platform/scene.h"

namespace aw {

class Dragable : public Behaviour {
  AW_TYPE(Dragable, Behaviour)
 public:
  int normalCollisionCount = 1;  // contacts when resting freely (the ground)
  float moveLimit = 0.5f;        // largest move a physics step
  float collisionMoveFactor = 0.01f;
  float addHeightWhenClicked = 0;
  bool freezeRotationOnDrag = true;
  Ref<Camera> cam;  // scene data, else the main camera
  Ref<Rigidbody> myRigidbody;
  Transform* myTransform = nullptr;  // its own
  bool canMove = false;              // a drag is in progress
  float yPos = 0;                    // the height held during the drag
  bool gravitySetting = false, freezeRotationSetting = false;
  float sqrMoveLimit = 0;
  int collisionCount = 0;  // current collision contacts

  // The camera's transform, read through the camera so that it never outlives it.
  Transform* camTransform() const { return cam ? &cam->transform() : nullptr; }

  void start() override;
  void onPointerDown() override;
  void onPointerUp() override;
  void onCollisionEnter(const Collision& collision) override;
  void onCollisionExit(const Collision& collision) override;
  void fixedUpdate() override;

 private:
  // Drops contacts the platform will not report the end of: with a collider switched off on
  // either side (the object carried, say) no leave comes.
  void forgetStaleContacts();

  Ref<Collider> ownCollider_;
  std::vector<Ref<Collider>> contacts_;
  RigidbodyConstraints constraintsSetting_ = RigidbodyConstraints::None;
};

}  // namespace aw
