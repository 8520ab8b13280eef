#include <algorithm>
#include <cmath>

#include "engine/physics/collider_extent.h"
#include "platform/character.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/time.h"

namespace aw {

namespace {
constexpr std::string_view kFreeMovement = "Free Movement";
constexpr std::string_view kFreeCrouch = "Free Crouch";

// The sweep stops this far short of what it meets, measured along the surface's normal, so that
// the next sweep starts outside it.
constexpr float kSkinWidth = 0.005f;
// The swept capsule is this much thinner than his own, which thus ends 0.005 inside the static
// geometry he walks into: the physics world sees a body's collider touch only what its bounds
// reach, and a blocked area's notice or the water's swim blend wait for that touch. From bodies
// (a crate, a car) he keeps as far again, outside: standing in one he would shove it along.
constexpr float kContactDepth = 0.01f;
// Whatever stands lower than this above the bottom of his capsule (a kerb, the lip of the
// harbour's water) does not stop him: he walks level, and the sweep's capsule starts this high.
constexpr float kStepHeight = 0.3f;

// Sets a parameter of the kit's own locomotion only when the controller file has it.
void setIfPresent(const Ref<Animator>& a, std::string_view name, float v) {
  if (a && a->hasParameter(name)) a->setFloat(name, v);
}
void setIfPresent(const Ref<Animator>& a, std::string_view name, bool v) {
  if (a && a->hasParameter(name)) a->setBool(name, v);
}
}  // namespace

void ThirdPersonController::awake() {
  animator_ = getComponent<Animator>();
  currentHealth = maxHealth;
  currentHealthRecoveryDelay = healthRecoveryDelay;
}

bool ThirdPersonController::inState(std::initializer_list<std::string_view> names) const {
  if (!animator_) return false;
  AnimatorStateInfo s = animator_->currentState(0);
  for (auto n : names)
    if (s.isName(n)) return true;
  return false;
}

bool ThirdPersonController::inIdleStates() const { return inState({kFreeMovement, kFreeCrouch}); }

bool ThirdPersonController::beginMove() {
  isJumping = true;
  if (animator_) animator_->setBool("IsJumping", true);
  return true;
}

bool ThirdPersonController::endMove() {
  isJumping = false;
  if (animator_) animator_->setBool("IsJumping", false);
  return true;
}

bool ThirdPersonController::meleeAttackStart(int attackId) {
  if (!animator_ || !inState({kFreeMovement, kFreeCrouch, "AttackB"})) return false;
  animator_->setInteger("MeleeAttackID", attackId);
  animator_->setTrigger("MyMeleeTrigger");
  animator_->resetTrigger("HitReaction");
  return beginMove();
}

bool ThirdPersonController::meleeAttackEnd() {
  if (!animator_) return false;
  animator_->setInteger("MeleeAttackID", 0);
  return endMove();
}

bool ThirdPersonController::throwStart(int throwId) {
  if (!animator_ || !inIdleStates()) return false;
  animator_->setBool("throwBlades", true);
  animator_->setInteger("ThrowAttackID", throwId);
  return beginMove();
}

bool ThirdPersonController::throwEnd() {
  if (!animator_) return false;
  animator_->setBool("throwBlades", false);
  return endMove();
}

bool ThirdPersonController::firingStart(int shootId) {
  if (!animator_ || !inState({kFreeMovement})) return false;
  animator_->setBool("Firing", true);
  animator_->setInteger("WeaponShootID", shootId);
  return beginMove();
}

bool ThirdPersonController::firingStop() {
  if (!animator_ || !inState({kFreeMovement, "Fire", "AutoRifle"})) return false;
  animator_->setBool("Firing", false);
  animator_->setInteger("WeaponShootID", 0);
  return endMove();
}

bool ThirdPersonController::startFlagMove(const char* flag) {
  if (!animator_ || !inIdleStates()) return false;
  animator_->setBool(flag, true);
  return beginMove();
}

bool ThirdPersonController::endFlagMove(const char* flag, std::string_view endState) {
  if (!animator_ || !inState({endState})) return false;
  animator_->setBool(flag, false);
  return endMove();
}

bool ThirdPersonController::knockOutStart() { return startFlagMove("KnockOut"); }
bool ThirdPersonController::knockOutEnd() { return endFlagMove("KnockOut", "KnockOutAnim3"); }
bool ThirdPersonController::counterKnockOutStart() { return startFlagMove("CounterKnockOut"); }
bool ThirdPersonController::counterKnockOutEnd() { return endFlagMove("CounterKnockOut", "CounterKnockOutAnim1"); }
bool ThirdPersonController::counterKnockOut2Start() { return startFlagMove("CounterKnockOut2"); }
bool ThirdPersonController::counterKnockOut2End() { return endFlagMove("CounterKnockOut2", "CounterKnockOut2Anim1"); }

void ThirdPersonController::PauseGame(int value) {
  if (Time::allowedTimeScale(static_cast<float>(value), "ThirdPersonController on " + object().path() + ": PauseGame"))
    timeScale = static_cast<float>(value);
}
void ThirdPersonController::ToggleCrouch() { isCrouching = !isCrouching; }

void Time::setPlayTimeScale(float scale, std::string_view caller) {
  if (!allowedTimeScale(scale, caller)) return;
  ThirdPersonController* running = Scene::findComponent<ThirdPersonController>();
  if (running && running->enabled()) running->timeScale = scale >= 0 ? scale : 0;  // NaN too
  setTimeScale(scale, caller);
}

void ThirdPersonController::CustomDamage(int amount) {
  currentHealth -= static_cast<float>(amount);
  currentHealthRecoveryDelay = healthRecoveryDelay;
  if (HealthDisplay* h = hud.get()) {
    h->showDamage();
    h->setHealth(currentHealth);
  }
  if (animator_) animator_->setInteger("Recoil_ID", 1);
}

// The only way the player's death ends the mission: the manager's level-failed sequence.
void ThirdPersonController::checkDeath() {
  if (currentHealth > 0 || isDead) return;
  SceneObject& root = transform().root().object();
  root.sendMessage("DropRightWeapon");
  root.sendMessage("DropLeftWeapon");
  isDead = true;
  setIfPresent(animator_, "isDead", true);
  if (HealthDisplay* h = hud.get()) h->showText("You are Dead!", 2, 0.5f);
  SceneObject* manager = Scene::find("GameManager");
  if (!manager) return;
  for (auto& c : manager->components()) {
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (b && b->typeInfo() && b->typeInfo()->routine("LevelFailed")) {
      b->startRoutine("LevelFailed", 2);
      return;
    }
  }
}

void ThirdPersonController::update() {
  float dt = Time::deltaTime();
  checkDeath();
  recoverHealth(dt);
  move(dt);
}

// The stick moves the player relative to the main camera's heading.
void ThirdPersonController::move(float dt) {
  bool canMove = movementInput && !lockMovement && !isDead;
  Vec2 stick = canMove ? Vec2{Input::axis("Horizontal"), Input::axis("Vertical")} : Vec2{};
  float magnitude = std::min(1.0f, stick.length());
  Vec3 forward = Vec3::forward(), right = Vec3::right();
  if (Camera* cam = Camera::main()) {
    forward = Vec3::projectOnPlane(cam->transform().forward(), Vec3::up()).normalized();
    if (forward.sqrLength() < 0.5f) forward = Vec3::forward();
    right = Vec3::cross(Vec3::up(), forward);
  }
  float top = isCrouching ? crouchSpeed : (walkOnly ? walkSpeed : runSpeed);
  speed_ = top * magnitude;
  setIfPresent(animator_, "InputMagnitude", walkOnly || isCrouching ? magnitude * 0.5f : magnitude);
  setIfPresent(animator_, "IsCrouching", isCrouching);
  if (magnitude < 1e-3f || dt <= 0) return;
  Vec3 dir = (forward * stick.y + right * stick.x).normalized();
  Transform& t = transform();
  t.setPosition(t.position() + walkable(dir * (speed_ * dt)));
  t.setRotation(Quat::rotateTowards(t.rotation(), Quat::lookRotation(dir), turnSpeed * dt));
}

// The player's capsule is swept along the move against the solid colliders of the layers his
// own collides with: he stops at what he meets and slides along it with the rest of the move,
// which a second sweep checks. Without a solid capsule he walks freely.
Vec3 ThirdPersonController::walkable(Vec3 move) const {
  auto* capsule = getComponent<CapsuleCollider>();
  if (!capsule || !capsule->enabled() || capsule->isTrigger()) return move;
  const Transform& t = transform();
  CapsuleExtent e = capsuleExtent(*capsule, worldScale(t));
  Vec3 axis;
  (e.axis == 0 ? axis.x : e.axis == 2 ? axis.z : axis.y) = e.cylinder / 2;
  Vec3 centre = t.transformPoint(capsule->center()), half = t.transformDirection(axis);
  Vec3 low = centre - half, high = centre + half;
  if (low.y > high.y) std::swap(low, high);
  low.y = std::min(low.y + kStepHeight, high.y);

  int mask = Physics::collisionMask(object().layer());
  CastFilter filter{.ignoreTriggers = true, .ignore = &object()};
  Vec3 done;
  for (int sweep = 0; sweep < 2 && move.sqrLength() > 0; ++sweep) {
    float length = move.length();
    Vec3 dir = move / length;
    RaycastHit hit;
    if (!Physics::capsuleCast(low + done, high + done, e.radius - kContactDepth, dir, hit, length + kSkinWidth, mask,
                              filter))
      return done + move;
    // He slides along walls only: a surface met from above or below (its normal within 6 degrees
    // of the vertical) stops him.
    Vec3 level{hit.normal.x, 0, hit.normal.z};
    Vec3 wall = level.sqrLength() > 0.01f ? level.normalized() : Vec3::zero();
    float facing = wall == Vec3::zero() ? 1.0f : -Vec3::dot(dir, wall);
    float skin = kSkinWidth + (hit.rigidbody() ? kContactDepth : 0.0f);
    float reach = std::clamp(hit.distance - skin / std::max(facing, kSkinWidth), 0.0f, length);
    done += dir * reach;
    if (wall == Vec3::zero()) break;
    move = Vec3::projectOnPlane(dir * (length - reach), wall);
  }
  return done;
}

void ThirdPersonController::recoverHealth(float dt) {
  if (isDead || dt <= 0) return;
  if (currentHealthRecoveryDelay > 0) {
    currentHealthRecoveryDelay -= dt;
    return;
  }
  if (healthRecovery > 0 && currentHealth < maxHealth) {
    currentHealth = std::min(maxHealth, currentHealth + healthRecovery * dt);
    if (HealthDisplay* h = hud.get()) h->setHealth(currentHealth);
  }
}

void ThirdPersonController::lateUpdate() { Time::setTimeScale(timeScale); }

void ThirdPersonController::reflect(Reflect<ThirdPersonController>& r) {
  AW_FIELDS(maxHealth, healthRecovery, healthRecoveryDelay, hud, lockMovement, walkOnly, isCrouching, walkSpeed,
            runSpeed, crouchSpeed, turnSpeed);
  AW_OPS(CustomDamage, PauseGame, ToggleCrouch);
  for (const char* speed : {"walkSpeed", "runSpeed", "crouchSpeed"}) r.range(speed, Range::between(0, 100));
  r.range("maxHealth", Range::aboveUpTo(0, 1e6)).range("healthRecovery", Range::between(0, 1e6));
  r.range("PauseGame", Range::between(0, Time::kMaxTimeScale));
}

}  // namespace aw
