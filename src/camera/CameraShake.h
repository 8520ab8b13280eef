// Shakes the object it sits on (a camera or its carrier) from waypoint to waypoint around its rest
// point, local (0, 0, 0) with no rotation, tilting it towards each waypoint, with an amplitude that
// dies away over the shake's duration. A rumble sound on the object follows the shake's speed and
// the background music gives way to it.
#pragma once

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class AudioSource;

class CameraShake : public Behaviour {
  AW_TYPE(CameraShake, Behaviour)
 public:
  // One shake's parameters, kept in scene data by whoever asks for it.
  struct Properties {
    float angle = 0;     // degrees in the local x-y plane of the first displacement, 0 = +x
    float strength = 0;  // largest displacement
    float maxSpeed = 0;  // travel speed at the start
    float minSpeed = 0;  // travel speed once died away; above 0 for a shake that ends on its own
    float duration = 0;  // game seconds over which the amplitude decays
    float noisePercent = 0;
    float dampingPercent = 0;  // 0 keeps the amplitude up longer, 1 drops it early
    float rotationPercent = 0;

    Properties() = default;
    // `speed` becomes maxSpeed; the percentages are clamped to 0 to 1.
    Properties(float angle, float strength, float speed, float duration, float noisePercent, float dampingPercent,
               float rotationPercent);
    AW_RECORD(Properties)
  };

  static constexpr float maxAngle = 10;  // tilt in degrees at full rotation share and damping factor
  RoutineHandle currentShakeRoutine;
  Ref<SceneObject> AM;  // "AudioManager", looked up at each start
  Ref<AudioSource> BGMusic;

  // Replaces any running shake, which leaves the object where it was.
  void StartShake(Properties properties);
  Routine Shake(Properties properties);
  // 1 at x = 0 falling to 0 at x = 1 (x clamped), sooner for a higher dampingPercent.
  static float DampingCurve(float x, float dampingPercent);
};

}  // namespace aw
