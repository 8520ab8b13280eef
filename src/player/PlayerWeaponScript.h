// A gun or a throwable of the player, on its own object under the player's rig. The combat
// controller selects it, reads its rounds and animation ids, and asks it for a shot (one ray from
// the muzzle) or a throw (a projectile copied at the release point: a blade flies straight, an
// explosive is lobbed to land on the target).
#pragma once

#include <string>
#include <vector>

#include "platform/physics.h"
#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class AudioSource;
class GameManager;
class Text;
class UIController;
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
  RaycastHit hit;  // the last shot's hit; empty after a miss
  // The layers a shot's ray meets; by default all but "Ignore Raycast". Trigger volumes never
  // stop it (the project's queries pass through triggers).
  LayerMask shotLayers{Layers::kDefaultQueryMask};

  void awake() override;
  void start() override;

  // One shot of a gun.
  void Fire();
  // The release of a throwable toward a target `distance` away.
  void ThrowBladeAttack(float distance);

 private:
  Transform* origin() const { return fireRaycastOrigin ? &fireRaycastOrigin->transform() : nullptr; }
  void showRounds(Ref<Text> UIController::*counter) const;
};

}  // namespace aw
