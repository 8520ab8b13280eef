#include "vehicles/VehicleEntry.h"

#include "camera/miniCameraScript.h"
#include "mission/GameManager.h"
#include "mission/UIController.h"
#include "platform/time.h"
#include "platform/trace.h"
#include "platform/tween.h"

namespace aw {

namespace {
constexpr double kFadeSeconds = 0.7;
constexpr float kFadeDuration = 3;  // the fade panel's ordinary duration

// A panel in a list is toggled; any other object is switched.
void switchAll(const std::vector<Ref<SceneObject>>& objects, bool on) {
  for (const Ref<SceneObject>& o : objects) {
    if (!o) continue;
    // Toggling ignores `on`: a panel's new state depends on the one it was in.
    if (TweenPanel* panel = o->getComponent<TweenPanel>())
      panel->toggle();
    else
      o->setActive(on);
  }
}

// Hangs the minimap camera under `parent` and centres the map on `target`.
void moveMinimap(SceneObject& cam, SceneObject* target, Transform* parent, Vec3 position, Quat rotation) {
  if (auto* script = cam.getComponent<miniCameraScript>()) script->MiniMapTarget = target;
  cam.transform().setParent(parent);
  cam.transform().setLocalPosition(position);
  cam.transform().setLocalRotation(rotation);
}
}  // namespace

// At awake objects later in the scene file are not yet found; by start every one is.
void VehicleEntry::findManagers() {
  if (!uicontroller) uicontroller = Scene::findComponentOn<UIController>("UIController");
  if (!gm) gm = Scene::findComponentOn<GameManager>("GameManager");
}

void VehicleEntry::startTransition(bool enter) { startRoutine("EnterExit_Car_Transition", enter); }

Routine VehicleEntry::EnterExit_Car_Transition(bool enter) {
  Ref<SceneObject> fade = uicontroller ? uicontroller->FadePanel : Ref<SceneObject>();
  // Lives in the routine's frame along with `fade`, so its reference stays valid after each wait.
  auto setFadeDuration = [&](float seconds) {
    if (TweenPanel* panel = componentOf<TweenPanel>(fade)) panel->setDuration(seconds);
  };
  Ref<SceneObject> minimap = gm ? gm->minimapCam : Ref<SceneObject>();
  setActive(minimap, false);
  setFadeDuration(static_cast<float>(kFadeSeconds));
  togglePanel(fade);
  co_await waitSeconds(kFadeSeconds);

  setActive(minimap, true);
  switchAll(enter ? enabledObjects_Enter : enabledObjects_Exit, true);
  switchAll(enter ? disabledObjects_Enter : disabledObjects_Exit, false);
  togglePanel(fade);
  // The parent is the entry trigger itself rather than the vehicle's root, so the player still
  // rides along beneath it.
  if (SceneObject* player = gm ? gm->player.get() : nullptr)
    player->transform().setParent(enter ? &transform() : nullptr);
  DriveMode(vehicle(), enter);
  co_await waitSeconds(kFadeSeconds);
  // Restored only after the second fade has had its time, since the panel belongs to the UI
  // controller.
  setFadeDuration(kFadeDuration);
}

void VehicleEntry::DriveMode(SceneObject& v, bool enter) {
  if (!gm) return;
  GameManager& m = *gm;
  setActive(m.player, !enter);
  if (enter) switchCameras(v, true);
  if (SceneObject* cam = m.minimapCam.get()) {
    if (enter) {
      // At the vehicle's own origin it would look down from the road and see nothing: it keeps the
      // height above the vehicle that it had on foot.
      float height = cam->transform().position().y - v.transform().position().y;
      moveMinimap(*cam, mapTarget(v), &v.transform(), {0, height, 0}, Quat::euler(90, 0, 0));
    } else if (auto* script = cam->getComponent<miniCameraScript>()) {
      const miniCameraScript::Home& home = script->home();
      moveMinimap(*cam, m.player.get(), home.parent ? &home.parent->transform() : nullptr, home.position,
                  home.rotation);
    }
  }
  for (const Ref<SceneObject>& c : controllers()) setActive(c, enter);
  setDriven(v, enter);
  if (!enter) switchCameras(v, false);
  Trace::event("vehicle", {{"vehicle", v.path()}, {"kind", kind()}, {"driving", enter}});
}

void VehicleEntry::reflect(Reflect<VehicleEntry>& r) {
  AW_FIELDS(uicontroller, gm, enabledObjects_Enter, disabledObjects_Enter, enabledObjects_Exit, disabledObjects_Exit);
  AW_ROUTINES(EnterExit_Car_Transition);
}

}  // namespace aw
