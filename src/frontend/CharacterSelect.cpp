/*
 * Turns a released tap into the choice of a character. Enabling the screen puts out the glows and
 * passes the unlocked-level count to the locks; after that, update() casts a ray through the
 * pointer and matches the name of the object hit against four targets, whose index picks the glow
 * and is stored as the choice.
 */
#include "frontend/CharacterSelect.h"

#include "frontend/CharacterSelectLock.h"
#include "frontend/MainMenuController.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/trace.h"

namespace aw {

namespace {
constexpr float kTapReach = 100;
// The order gives the index: "_CharacterC" is 2, as in showGlow().
constexpr const char* kTapTargets[] = {"_CharacterA", "_CharacterB", "_CharacterC", "_CharacterD"};
}  // namespace

void CharacterSelect::onEnable() {
  showGlow(-1);
  int unlocked = MMC ? MMC->LevelsUnlocked : 1;
  for (const Ref<CharacterSelectLock>& lock : Characters)
    if (lock) lock->UnlockCharacter(unlocked);
}

void CharacterSelect::showGlow(int index) {
  const Ref<SceneObject>* glows[] = {&CharacterA_Glow, &CharacterB_Glow, &CharacterC_Glow, &CharacterD_Glow};
  for (int i = 0; i < 4; ++i) setActive(*glows[i], i == index);
}

void CharacterSelect::update() {
  if (!Input::pointerReleased()) return;
  Camera* camera = componentOf<Camera>(CS_Camera);
  if (!camera) return;
  RaycastHit hit;
  if (!Physics::raycast(camera->screenPointToRay(Input::pointerPosition()), hit, kTapReach, InteractiveLayers.bits))
    return;
  const std::string& name = hit.collider->object().name();
  for (int i = 0; i < 4; ++i) {
    if (name != kTapTargets[i]) continue;
    showGlow(i);
    // The SelectCharacterA to D methods light a glow without storing a choice.
    SelectedCharacterIndex = i;
    Trace::event("character_selected", {{"index", i}});
    return;
  }
}

void CharacterSelect::reflect(Reflect<CharacterSelect>& r) {
  AW_FIELDS(MMC, InteractiveLayers, CS_Camera, Characters, CharacterA_Glow, CharacterB_Glow, CharacterC_Glow,
            CharacterD_Glow);
  AW_OPS(SelectCharacterA, SelectCharacterB, SelectCharacterC, SelectCharacterD);
}

}  // namespace aw
