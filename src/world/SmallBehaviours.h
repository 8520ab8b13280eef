// Small behaviours that stage missions and screens, each independent and set from scene data.
#pragma once

#include <string>
#include <vector>

#include "platform/reflection.h"
#include "platform/rendering.h"
#include "platform/scene.h"

namespace aw {

// Switches its object off (or destroys it) `time` game seconds after each enabling.
class DisableMe : public Behaviour {
  AW_TYPE(DisableMe, Behaviour)
 public:
  bool destroy = false;
  float time = 0;

  void onEnable() override;

 private:
  Routine DisableAfter();
};

// Hides every renderer of its object and of its active descendants; they keep working unseen.
class DisableAllMeshes : public Behaviour {
  AW_TYPE(DisableAllMeshes, Behaviour)
 public:
  std::vector<Ref<Renderer>> renderers;

  void start() override;
};

// Removes the scripted vehicle named exactly "Van" when it drives into the volume, once.
class DestroyObjectCollision : public Behaviour {
  AW_TYPE(DestroyObjectCollision, Behaviour)
 public:
  void onTriggerEnter(Collider& other) override;
};

// Poses an arriving story character (a name containing "Cousin") and pins its body there.
class Rotate_Axis : public Behaviour {
  AW_TYPE(Rotate_Axis, Behaviour)
 public:
  float x = 0, y = 0, z = 0;  // local Euler angles of the pose
  bool changeRotation = false;
  bool isNPCAlone = false;  // kept for scene data

  void onTriggerEnter(Collider& other) override;
};

// Scrolls its renderer's texture along u, `scrollSpeed` texture widths a game second.
class WaterMovement : public Behaviour {
  AW_TYPE(WaterMovement, Behaviour)
 public:
  float scrollSpeed = 0.5f;
  Ref<Renderer> rend;

  void start() override;
  void update() override;
};

// Spins a loading icon about its own z axis by speed / 75 degrees a frame (so with the frame rate).
class RotateLoading : public Behaviour {
  AW_TYPE(RotateLoading, Behaviour)
 public:
  float speed = 0;

  void update() override;
};

// Sets an integer parameter of its object's animator when it starts (registered as
// "AnimatorController"; the C++ name leaves the platform's animator controller its own).
class AnimationStarter : public Behaviour {
  AW_TYPE(AnimationStarter, Behaviour)
 public:
  bool Idle = false;  // true: nothing is set at start
  std::string AnimationParameterName;
  int AnimationParameterInteger = 0;

  void start() override;
  void PlayAnimation(std::string Anim_Name, int Anim_Int);
};

}  // namespace aw
