// A gun or a throwable of the player, on its own object under the player's rig. The combat
// controller selects it, reads its rounds and animation ids, and asks it for a shot or a throw.
#pragma once

#include <string>
#include <vector>

#include "platform/physics.h"
#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class AudioSource;
class GameManager;
struct AudioClip;
struct Picture;

class PlayerWeaponScript : public Behaviour {
  AW_TYPE(PlayerWeaponScript, Behaviour)
 public:
  std::vector<std::string> enemyTags;  // tags a shot may hit
  int damage = 0;
  const AudioClip* fireSound = nullptr;
  int maxRounds = 0;  // a refill sets roundLeft to it
  int roundLeft = 0;
  Ref<SceneObject> muzzleFlash;
  Ref<SceneObject> hitMark;
  const Template* projectileWeapon_template = nullptr;  // throwables: copied per throw
  Ref<SceneObject> fireRaycastOrigin;                   // the muzzle, or the release point of a throw
  int ThrowAnim_ID = 0;
  int WeaponShootAnim_ID = 0;
  const Picture* weaponSprite = nullptr;
  const Picture* UIButtonSprite = nullptr;  // throw button picture while selected; may be empty
  bool isAvailable = false;                 // the player owns it
  bool ShowBlood = true;
  Ref<GameManager> gm;
  Ref<AudioSource> audiosource;
  RaycastHit hit;  // the last shot's hit

  void start() override;

  // The seam for the weapon's own logic, which builds on these fields: one shot of a gun, and
  // the release of a throwable toward a target `distance` away. Until it lands they do nothing.
  void Fire();
  void ThrowBladeAttack(float distance);
};

}  // namespace aw
