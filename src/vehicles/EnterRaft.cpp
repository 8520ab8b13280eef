/*
 * Offers the raft through the same screen buttons as the cars, and moves it once the rider is
 * aboard. EnterRaft is the boarding side: its trigger aims the buttons, and its camera hook hands
 * the view from the player's camera to one that follows a named child of the raft. RaftController
 * is the moving side: each update turns the input axes into force, torque, animation and sound,
 * and touching the goal completes the level. The two classes share no state.
 */
#include "vehicles/EnterRaft.h"

#include "mission/GameManager.h"
#include "mission/UIController.h"
#include "platform/animation.h"
#include "platform/camera_rig.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/time.h"
#include "vehicles/EnterCar.h"

namespace aw {

namespace {
constexpr const char* kFollowPoint = "CameraFollowTransform";
// Both are scaled by the frame time and inputMultiplier. At full stick, 0.02 s and a multiplier of
// 100, the push is 0.02 * 1 * 120 * 100 = 240 and the turn 0.02 * 1 * 25 * 100 = 50.
constexpr float kForcePerInput = 120;
constexpr float kTorquePerInput = 25;

void aimAt(const Ref<SceneObject>& button, SceneObject* door) {
  if (auto* b = componentOf<CarDoorButton>(button)) b->currentCar = door;
}
}  // namespace

void EnterRaft::awake() {
  VehicleEntry::awake();
  if (!vehicle().transform().find(kFollowPoint))
    Log::warning("EnterRaft on " + object().path() + ": the raft has no child \"" + kFollowPoint +
                 "\" for the cameras to follow");
}

void EnterRaft::onTriggerEnter(Collider& other) {
  if (!uicontroller || !(other.object().compareTag("Player") || other.object().compareTag("PlayerCar"))) return;
  UIController& ui = *uicontroller;
  setActive(ui.EnterCarDoor_UI, true);
  aimAt(ui.EnterCarDoor_UI, &object());
  aimAt(ui.ExitCarDoor_UI, &object());
}

// The exit button keeps pointing at this trigger; only the enter button is hidden and cleared.
void EnterRaft::onTriggerExit(Collider& other) {
  if (!uicontroller || !other.object().compareTag("Player")) return;
  setActive(uicontroller->EnterCarDoor_UI, false);
  aimAt(uicontroller->EnterCarDoor_UI, nullptr);
}

// Gives null when the raft lacks the child, which awake has warned about; switchCameras then
// passes that null on as its target.
SceneObject* EnterRaft::mapTarget(SceneObject& raft) const {
  Transform* point = raft.transform().find(kFollowPoint);
  return point ? &point->object() : nullptr;
}

void EnterRaft::switchCameras(SceneObject& raft, bool enter) {
  if (!gm) return;
  // Done before the follow camera is looked up, so the player's camera is switched even when
  // car_Cam has none.
  if (auto* own = componentOf<ThirdPersonCamera>(gm->player_Cam)) own->setEnabled(!enter);
  auto* follow = componentOf<FollowCamera>(gm->car_Cam);
  if (!follow) return;
  // The target is set before the camera is enabled, so it never starts on an old one.
  if (enter) follow->SetTarget(mapTarget(raft));
  follow->setEnabled(enter);
}

void EnterRaft::reflect(Reflect<EnterRaft>& r) {
  AW_FIELDS(raftControllers);
  AW_OPS(EnterExitRaft);
}

void RaftController::validate() {
  if (!player) Log::fieldWarning(*this, "player", "not set; the raft never takes input");
}

// Looked up once and kept. A missing component only drops its own part of update: sound, animation
// or movement.
void RaftController::start() {
  myAudio = getComponent<AudioSource>();
  playerAnimator = componentOf<Animator>(player);
  myRigidbody = getComponent<Rigidbody>();
}

void RaftController::update() {
  if (!player || !player->activeInHierarchy()) return;
  // Signed: a negative value pushes the raft backwards and reaches the animator as it is.
  speed = Input::axis("Vertical");
  if (Animator* a = playerAnimator.get()) a->setFloat("Speed", speed);
  float dt = Time::deltaTime();
  float scale = static_cast<float>(inputMultiplier);
  if (Rigidbody* body = myRigidbody.get()) {
    body->addRelativeForce({0, 0, dt * speed * kForcePerInput * scale});
    body->addTorque(transform().up() * (dt * Input::axis("Horizontal") * kTorquePerInput * scale));
  }
  // One splash at a time; a raft with no splash clips stays quiet.
  AudioSource* audio = myAudio.get();
  // Only the forward axis counts here, so turning on the spot makes no splash. The empty list must
  // be ruled out before a clip is picked.
  if (!audio || audio->isPlaying() || speed == 0 || splashAudio.empty()) return;
  audio->clip = splashAudio[static_cast<std::size_t>(Random::range(0, static_cast<int>(splashAudio.size())))];
  audio->play();
}

void RaftController::onTriggerEnter(Collider& other) {
  // Switched off at the first touch, so a second trigger of the raft meeting it changes nothing.
  if (!other.object().compareTag("LevelCompleteTarget") || !other.object().activeInHierarchy()) return;
  if (auto* manager = Scene::findComponentOn<GameManager>("GameManager")) manager->LevelComplete_Direct(1);
  // Runs even when no manager was found, so the goal is used up either way.
  other.object().setActive(false);
}

void RaftController::reflect(Reflect<RaftController>& r) {
  AW_FIELDS(leftStick, inputMultiplier, player, splashAudio);
  // At 0 the stick has no effect on the body; at 1000 it pushes ten times as hard as at the
  // default of 100.
  r.range("inputMultiplier", Range::between(0, 1000));
}

}  // namespace aw
