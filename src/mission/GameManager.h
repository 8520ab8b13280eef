// The mission manager: counts enemies, cash and lock picks, decides level complete, runs the
// end sequences, sells shop items, relays the on-screen buttons and holds the mission's shared
// references. One per mission scene, on the object named "GameManager".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class AudioSource;
class UIController;
class ShopItem;
class ThirdPersonController;

class GameManager : public Behaviour {
  AW_TYPE(GameManager, Behaviour)
 public:
  Ref<SceneObject> minimapCam;
  Ref<SceneObject> player;
  Ref<SceneObject> player_Cam;
  Ref<SceneObject> car_Cam;
  Ref<SceneObject> currentCar;
  std::vector<Ref<SceneObject>> carControllers;
  Ref<Behaviour> currentAreaOfBreak;  // the story trigger the player stands in
  Ref<UIController> uicontroller;
  std::vector<Ref<AudioSource>> audioManager;
  Ref<ShopItem> currentItem;  // the shop point the player stands in
  int enemiesDefeated = 0;
  int levelEnemies = 0;
  std::string Currency;
  float cashRequired = 0;
  float cashEarned = 0;
  int HealthConsumed = 0;
  int healthRequired = 0;
  int lockpickCount = 0;
  int lockPickRequired = 0;
  bool allKilledComplete = false;
  Ref<SceneObject> directional_Light;
  int graphicsQuality = 0;
  bool allowPublic_Firing = true;
  std::vector<Ref<SceneObject>> CharacterMeshes;
  std::vector<Ref<SceneObject>> CharacterHairProps;
  std::vector<Ref<SceneObject>> CharacterNPCs;

  void start() override;

  void AddCash(float amount);
  void RemoveCash(float amount);
  void AddLockPick(int amount);
  void RemoveLockPick(int amount);
  void EnemyKilled();
  void CheckObjectives();
  Routine LevelComplete(int delay);
  Routine LevelFailed(int delay);
  // Fails the mission "Out of time" after `seconds` of game time, showing the time left.
  void StartCountdown(int seconds);
  Routine Countdown(int seconds);
  void LevelComplete_Direct(int delay);
  void LevelFailed_Direct(int delay);
  void UseItem();
  void PauseGame(int val);
  void LockUnlockPlayerMovement(bool val);
  void ConversationUpdate();
  void ConversationComplete();
  Routine Thunder();

  // The in-game control buttons' relays to the player.
  void Switch_MeleeWeapon();
  void Switch_RangedWeapon();
  void Switch_ThrowableWeapon();
  void SpecialAttack();
  void WalkRun();
  void Player_Firing();
  void Player_StopFiring();
  void MeleeAttackStart();
  void ThrowAttackStart();

  // The player's third-person controller, or null.
  ThirdPersonController* playerController() const;
  // True once an end sequence has frozen play and opened its panel.
  bool missionEnded() const { return missionEnded_; }

 private:
  void dressChosenCharacter();
  void showLockPicks();
  // Calls an operation of the player's combat behaviour, which lives in a folder above this one.
  void toPlayer(std::string_view operation);
  // The first end sequence to reach its end wins; later ones change nothing.
  bool claimEnd();

  bool missionEnded_ = false;
};

}  // namespace aw
