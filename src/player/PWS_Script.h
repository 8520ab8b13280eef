// A gun's or throwable's tuning in the player's item list, copied onto its PlayerWeaponScript
// when the mission starts (record; no defaults).
#pragma once

#include <string>
#include <vector>

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

struct AudioClip;
struct Picture;

struct PWS_Script {
  AW_RECORD(PWS_Script)

  std::vector<std::string> enemyTags;
  int damage = 0;
  const AudioClip* fireSound = nullptr;
  int maxRounds = 0;
  int roundLeft = 0;
  Ref<SceneObject> muzzleFlash;
  Ref<SceneObject> hitMark;
  const Template* projectileWeapon_template = nullptr;
  Ref<SceneObject> fireRaycastOrigin;
  int ThrowAnim_ID = 0;
  int WeaponShootAnim_ID = 0;
  const Picture* weaponSprite = nullptr;  // not applied: the weapon keeps its own picture
  bool isAvailable = false;
};

}  // namespace aw
