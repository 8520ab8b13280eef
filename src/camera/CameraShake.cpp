/*
 * Moves an object along a chain of straight legs, as a routine that takes one step per frame.
 * StartShake replaces the running routine, and Shake picks a waypoint for each leg, with
 * DampingCurve scaling its distance, tilt and speed by the share of the duration that has passed.
 * Once the curve is down to 0 the waypoint is the rest point, and a leg that also starts there has
 * length 0, which ends the loop.
 */
#include "camera/CameraShake.h"

#include <cmath>
#include <numbers>

#include "platform/random.h"
#include "platform/sound.h"
#include "platform/time.h"

namespace aw {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

CameraShake::Properties::Properties(float angle, float strength, float speed, float duration, float noisePercent,
                                    float dampingPercent, float rotationPercent)
    : angle(angle),
      strength(strength),
      maxSpeed(speed),
      duration(duration),
      noisePercent(math::clamp01(noisePercent)),
      dampingPercent(math::clamp01(dampingPercent)),
      rotationPercent(math::clamp01(rotationPercent)) {}

void CameraShake::Properties::reflect(Reflect<Properties>& r) {
  AW_FIELDS(angle, strength, maxSpeed, minSpeed, duration, noisePercent, dampingPercent, rotationPercent);
}

float CameraShake::DampingCurve(float x, float dampingPercent) {
  // The exponent runs from 2 at damping 0 to 0.25 at damping 1. Halfway through (x = 0.5) that
  // gives about 0.75 cubed = 0.42 against 0.16 cubed = 0.004.
  float e = math::lerp(2, 0.25f, dampingPercent);
  float b = 1 - std::pow(math::clamp01(x), e);
  return b * b * b;
}

void CameraShake::StartShake(Properties properties) {
  if (SceneObject* am = Scene::find("AudioManager")) {
    AM = am;
    Transform* music = am->transform().find("BGMusic");
    BGMusic = music ? music->object().getComponent<AudioSource>() : nullptr;
  }
  // Two routines running at once would both write the transform, so the old one stops first.
  if (currentShakeRoutine) stopRoutine(currentShakeRoutine);
  currentShakeRoutine = startRoutine(Shake(properties));
}

// One step per frame. A leg of length 0 is complete at once (its step would otherwise divide 0 by
// 0 in a frame with no game time and leave the object at NaN), and so is a duration of 0 or less:
// its first leg leads back to the rest point.
Routine CameraShake::Shake(Properties p) {
  Transform& t = transform();  // the routine ends with its object
  float completion = p.duration > 0 ? 0 : 1;
  float move = 0;
  // Half a turn is taken off because the first leg adds it back: an angle of 90 degrees starts at
  // -90 and the first waypoint lies at +90, along +y.
  float direction = p.angle * 0.017453292f - kPi;
  Vec3 previousWaypoint, currentWaypoint;
  float legLength = 0, legSpeed = 0;
  Quat previousRotation, targetRotation;
  bool firstStep = true;
  do {
    if (firstStep || move >= 1) {
      firstStep = false;
      float d = DampingCurve(completion, p.dampingPercent);
      // Each leg turns half a circle, to swing across the rest point, give or take the noise: a
      // random value of 0.75 with noisePercent 0.4 adds 18 degrees.
      direction += (Random::value() - 0.5f) * kPi * p.noisePercent + kPi;
      currentWaypoint = Vec3(std::cos(direction), std::sin(direction), 0) * (p.strength * d);
      // Starts from where the object is now, so a shake that replaces another carries on without a
      // jump.
      previousWaypoint = t.localPosition();
      legLength = Vec3::distance(previousWaypoint, currentWaypoint);
      // x and y are swapped because a displacement along x tilts about the y axis, and one along y
      // about the x axis.
      Vec3 tilt = Vec3(currentWaypoint.y, currentWaypoint.x, 0).normalized();
      targetRotation = Quat::euler(tilt * (p.rotationPercent * d * maxAngle));
      previousRotation = t.localRotation();
      legSpeed = math::lerp(p.minSpeed, p.maxSpeed, d);
      move = 0;
    }
    float dt = Time::deltaTime();
    if (p.duration > 0) completion += dt / p.duration;
    // `move` is the fraction of the leg covered: at speed 2 on a leg of 0.5, a frame of 0.05 s
    // adds 0.2.
    move = legLength > 0 ? move + dt / legLength * legSpeed : 1;
    t.setLocalPosition(Vec3::lerp(previousWaypoint, currentWaypoint, move));
    t.setLocalRotation(Quat::slerp(previousRotation, targetRotation, move));
    if (AudioSource* rumble = getComponent<AudioSource>()) {
      rumble->setVolume(legSpeed);
      if (AudioSource* music = BGMusic.get()) music->setVolume(1 - legSpeed);
    }
    co_await nextFrame();
  } while (legLength > 0);
}

void CameraShake::reflect(Reflect<CameraShake>&) {}

}  // namespace aw
