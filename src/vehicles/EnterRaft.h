// The raft: its boarding trigger, which gets the player on and off as a car's door does, and the
// raft itself, paddled with the left stick to a goal that completes the level.
#pragma once

#include <vector>

#include "platform/physics.h"
#include "platform/reflection.h"
#include "vehicles/VehicleEntry.h"

namespace aw {

class Animator;
class AudioSource;
struct AudioClip;

// On the boarding trigger beneath the raft's root object, which has a child
// "CameraFollowTransform" for the cameras to track.
class EnterRaft : public VehicleEntry {
  AW_TYPE(EnterRaft, VehicleEntry)
 public:
  std::vector<Ref<SceneObject>> raftControllers;

  void EnterExitRaft(bool enter) { startTransition(enter); }

  void awake() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

 protected:
  const std::vector<Ref<SceneObject>>& controllers() const override { return raftControllers; }
  void switchCameras(SceneObject& raft, bool enter) override;
  SceneObject* mapTarget(SceneObject& raft) const override;
  const char* kind() const override { return "raft"; }
};

// On the raft's object, with its body, a sound source and a trigger volume that meets the goal.
class RaftController : public Behaviour {
  AW_TYPE(RaftController, Behaviour)
 public:
  Ref<SceneObject> leftStick;  // the on-screen stick that sets the "Vertical" and "Horizontal" axes
  int inputMultiplier = 100;
  Ref<SceneObject> player;  // the rider; the raft takes input only while it is active
  std::vector<const AudioClip*> splashAudio;
  Ref<Animator> playerAnimator;
  float speed = 0;
  Ref<Rigidbody> myRigidbody;
  Ref<AudioSource> myAudio;

  void validate() override;
  void start() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;
};

}  // namespace aw
