// The character-controller kit: the player's third-person controller, which moves and animates
// the player from the on-screen stick, keeps the player's health and owns the mission's time
// scale, and its head-up display.
#pragma once

#include <string>

#include "platform/animation.h"
#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class Image;
class Text;

// The head-up display of the kit: a health filler (fill = health / 100), a damage image shown
// when the player is hurt and fading out, and a message text.
class HealthDisplay : public Behaviour {
  AW_TYPE(HealthDisplay, Behaviour)
 public:
  Ref<Image> healthFiller;
  Ref<Image> damageImage;
  Ref<Text> messageText;
  float damageFadeSeconds = 1;
  bool damaged = false;

  void setHealth(float currentHealth);
  void showDamage();
  // Shows `text` for `seconds`, then fades it out over `fadeSeconds`, in real time.
  void showText(const std::string& text, float seconds, float fadeSeconds);

  void update() override;

 private:
  Routine ShowText(std::string text, float seconds, float fadeSeconds);
  RoutineHandle message_;
  float damageAlpha_ = 0;
};

// The kit's sprite health bar over a damageable character: its `fill` object's x scale is the
// value left over the maximum.
class HealthSlider : public Behaviour {
  AW_TYPE(HealthSlider, Behaviour)
 public:
  float maxValue = 100;
  float value = 100;  // starts at maxValue
  Ref<SceneObject> fill;

  // Lowers the bar by a blow's damage, not below 0.
  void damage(float amount);

  void awake() override;
};

class ThirdPersonController : public Behaviour {
  AW_TYPE(ThirdPersonController, Behaviour)
 public:
  // Health.
  float maxHealth = 100;
  float currentHealth = 100;      // starts at maxHealth
  float healthRecovery = 0;       // health per second once the recovery countdown has run out
  float healthRecoveryDelay = 0;  // seconds after a hit before recovery starts
  float currentHealthRecoveryDelay = 0;
  Ref<HealthDisplay> hud;

  // Copied into the global time scale after every frame.
  float timeScale = 1;

  // Flags the game reads and writes.
  bool lockMovement = false;
  bool walkOnly = false;  // walk instead of run
  bool isCrouching = false;
  bool movementInput = true;  // false: the stick is ignored
  bool isJumping = false;     // a move is running; the controller starts none of its own
  bool isDead = false;

  // Locomotion, in world units per second and degrees per second.
  float walkSpeed = 1.5f;
  float runSpeed = 4;
  float crouchSpeed = 1;
  float turnSpeed = 540;

  // Custom damage: health may fall below 0; the death check runs on the next update.
  void CustomDamage(int amount);
  // Sets the time-scale value (0 freezes play, 1 runs it).
  void PauseGame(int value);
  // The crouch button: crouches a standing player and stands a crouching one up.
  void ToggleCrouch();

  // The move operations. Each start takes effect only in its guard states and then sets the
  // jumping flag and the animator bool "IsJumping"; each end that takes effect clears both.
  // They answer whether they took effect.
  bool meleeAttackStart(int attackId);
  bool meleeAttackEnd();
  bool throwStart(int throwId);
  bool throwEnd();
  bool firingStart(int shootId);
  bool firingStop();
  bool knockOutStart();
  bool knockOutEnd();
  bool counterKnockOutStart();
  bool counterKnockOutEnd();
  bool counterKnockOut2Start();
  bool counterKnockOut2End();

  // The current speed of the walk, for the camera and the animator.
  float speed() const { return speed_; }
  // The layer-0 state is "Free Movement" or "Free Crouch".
  bool inIdleStates() const;

  void awake() override;
  void update() override;
  void lateUpdate() override;

 private:
  bool inState(std::initializer_list<std::string_view> names) const;
  bool beginMove();
  bool endMove();
  // The knockout moves: a bool raised from the idle states, lowered in the move's last state.
  bool startFlagMove(const char* flag);
  bool endFlagMove(const char* flag, std::string_view endState);
  void move(float dt);
  // How much of a level move the player can walk before the solid world stops him.
  Vec3 walkable(Vec3 move) const;
  void recoverHealth(float dt);
  void checkDeath();

  Ref<Animator> animator_;
  float speed_ = 0;
};

}  // namespace aw
