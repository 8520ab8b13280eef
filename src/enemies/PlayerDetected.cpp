/*
 * Gives a fighter or camera its sense of the player through a trigger volume. For the vision types
 * that need a clear view, entering and leaving the trigger merely flips castLine, and fixedUpdate
 * does the looking: it tests a line from the eye to the player and hands a clear one to
 * AlertEnemy, which reacts by vision type. The rear sense bypasses that path and reports straight
 * from onTriggerStay. All of it relies on the references that start() resolves through the
 * GameManager object.
 */
#include "enemies/PlayerDetected.h"

#include <string>

#include "enemies/EnemyAI_Alternate.h"
#include "enemies/SightList.h"
#include "mission/GameManager.h"
#include "mission/UIController.h"
#include "platform/character.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/trace.h"

namespace aw {

namespace {
constexpr Vec3 kEyeHeight{0, 1.3f, 0};
constexpr Vec3 kAimHeight{0, 0.6f, 0};
}  // namespace

void PlayerDetected::start() {
  _transform = &transform();
  gameManager_ = Scene::findComponentOn<GameManager>("GameManager");
  SceneObject* player = gameManager_ ? gameManager_->player.get() : nullptr;
  playerScript = player ? player->getComponent<SightList>() : nullptr;
  playerController_ = player ? player->getComponent<ThirdPersonController>() : nullptr;
  enemy_ = componentOf<EnemyAI_Alternate>(parentEnemyObject);
  checkSceneData();
}

void PlayerDetected::checkSceneData() const {
  auto warn = [this](const std::string& text) { Log::warning("PlayerDetected on " + object().path() + ": " + text); };
  // The first two checks form one chain because a missing manager also leaves playerScript null; a
  // single warning then names the root cause.
  if (!gameManager_)
    warn("no object named \"GameManager\" with a GameManager; it never sees the player");
  else if (!playerScript)
    warn("GameManager.player has no PlayerScript; it never sees the player");
  // A camera may stand alone, so a parent without a fighter is worth a warning for the other
  // vision types only.
  if (!parentEnemyObject)
    warn("parentEnemyObject is not set; it never sees the player");
  else if (!enemy_ && visionType != VisionType::Camera)
    warn("parentEnemyObject " + parentEnemyObject->path() + " has no EnemyAI_Alternate; nobody is told");
  if (!hasTrigger(object())) warn("no trigger collider on the object; nothing ever enters it");
  if (visionType == VisionType::Camera && !caughtText) warn("caughtText is not set; no caught message shows");
  if (visionType == VisionType::RunOnSight && !runOnSightTarget)
    warn("runOnSightTarget is not set; the lookout stands where it is");
}

// ---------------------------------------------------------------------------------------------
// The player coming and going

void PlayerDetected::onTriggerEnter(Collider& other) {
  if (visionType != VisionType::RearVision && other.object().compareTag("Player")) castLine = true;
}

void PlayerDetected::onTriggerExit(Collider& other) {
  if (visionType != VisionType::RearVision && other.object().compareTag("Player")) castLine = false;
}

// The rear sense needs no sight: a standing, undisguised player next to the fighter is noticed.
void PlayerDetected::onTriggerStay(Collider& other) {
  if (visionType != VisionType::RearVision || blind() || !other.object().compareTag("Player")) return;
  // Without a controller the crouch cannot be read, and the player counts as standing.
  if (playerController_ && playerController_->isCrouching) return;
  // The disguise is recognised by the name of the object that entered, which still carries the
  // "Player" tag.
  if (other.object().name() == "PoliceDisguise") return;
  trace();
  if (enemy_) enemy_->PlayerDetected();
  silence();
}

void PlayerDetected::fixedUpdate() {
  if (!castLine || blind() || !parentEnemyObject || !playerScript) return;
  // Both heights are added along world up to the objects' origins. With both standing at y = 0,
  // the line slopes from 1.3 down to 0.6.
  Vec3 eye = parentEnemyObject->transform().position() + kEyeHeight;
  Vec3 aim = playerScript->transform().position() + kAimHeight;
  // The collider the line reports must itself be tagged "Player"; if a wall is reported instead,
  // nothing happens this step and the next step tests again.
  if (Physics::linecast(eye, aim, hit) && hit.collider && hit.collider->object().compareTag("Player")) AlertEnemy();
}

// ---------------------------------------------------------------------------------------------
// Seeing the player

void PlayerDetected::AlertEnemy() {
  // AlertEnemy is also registered as an operation, so it cannot count on the check in fixedUpdate.
  if (blind()) return;
  switch (visionType) {
    case VisionType::RunOnSight:
      // The alarm is raised once: the mission fails 2 s after the first sighting, however long
      // the lookout keeps the player in sight.
      if (alarmed_) return;
      alarmed_ = true;
      trace();
      failMission(2, "Seen by the lookout");
      setActive(caughtText, true);
      if (enemy_) enemy_->RunToPoint(runOnSightTarget.get());
      break;
    case VisionType::Camera:
      trace();
      failMission(1, "Seen by the camera");
      setActive(caughtText, true);
      // The camera passes the sighting on only if its parent carries both a fighter and a
      // CharacterSteering; otherwise it just fails the mission.
      if (enemy_ && parentEnemyObject->getComponent<CharacterSteering>()) enemy_->PlayerDetected();
      silence();
      break;
    case VisionType::FrontVision:
      trace();
      if (enemy_) enemy_->PlayerDetected();
      silence();
      break;
    case VisionType::RearVision: break;
  }
}

// With no fighter attached this is false, which keeps a standalone camera working.
bool PlayerDetected::blind() const { return enemy_ && enemy_->isDead; }

void PlayerDetected::silence() {
  SceneObject* holder = object().parent();
  (holder ? *holder : object()).setActive(false);
}

void PlayerDetected::failMission(int delay, std::string reason) {
  if (!gameManager_) return;
  if (UIController* screens = gameManager_->uicontroller.get()) screens->ShowFailReason(std::move(reason));
  // The routine is started on the game manager rather than on this volume, which the camera case
  // switches off right afterwards.
  gameManager_->startRoutine("LevelFailed", delay);
}

void PlayerDetected::trace() const {
  Trace::event("detected", {{"object", parentEnemyObject ? parentEnemyObject->path() : std::string()},
                            {"volume", object().path()},
                            {"vision", enumTable<VisionType>().memberName(static_cast<int>(visionType))}});
}

// An object may carry solid colliders beside its trigger, so one trigger among them is enough.
bool hasTrigger(const SceneObject& o) {
  for (const Collider* c : o.getComponents<Collider>())
    if (c->isTrigger()) return true;
  return false;
}

void PlayerDetected::reflect(Reflect<PlayerDetected>& r) {
  AW_FIELDS(parentEnemyObject, visionType, caughtText, runOnSightTarget);
  AW_OPS(AlertEnemy);
}

}  // namespace aw
