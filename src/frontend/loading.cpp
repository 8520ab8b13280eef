/*
 * Runs the opening of the front end and hands over to the menu. start looks up the menu's
 * controller, picks one of two routines by MainMenuController::DirectLS and toggles the fade.
 * Without a controller the menu object still comes on, but its panels and the closing routine are
 * skipped.
 */
#include "frontend/loading.h"

#include "frontend/MainMenuController.h"
#include "frontend/PlayUIAnim.h"
#include "frontend/Screens.h"
#include "platform/log.h"
#include "platform/rendering.h"
#include "platform/widgets.h"

namespace aw {

void loading::start() {
  MMC = Mainmenu ? Mainmenu->getComponent<MainMenuController>() : nullptr;
  if (!MMC) Log::warning("loading on " + object().path() + ": Mainmenu carries no MainMenuController");
  Screen::setResolution(1600, 900, true);
  startRoutine(MainMenuController::DirectLS ? "DirectLS" : "st");
  toggleFade();
}

void loading::toggleFade() {
  if (PlayUIAnim* fade = componentOf<PlayUIAnim>(fadePanel)) fade->PlayAnim();
}

// The waits add up to 12 seconds (5 + 1 + 4 + 2). The fade is a toggle, so leaving out one call
// would reverse the later ones.
Routine loading::st() {
  traceScreen("splash");
  co_await waitSeconds(5);
  toggleFade();
  co_await waitSeconds(1);
  toggleFade();
  setActive(disclaimer, false);
  co_await waitSeconds(4);
  toggleFade();
  co_await waitSeconds(2);
  if (MMC) showScreen(MMC->MMPanel, "main_menu");
  setActive(Mainmenu, true);
  object().setActive(false);
  // Started on the menu's controller, because this object has just been switched off.
  if (MMC) MMC->startRoutine("Consoli_MainMenu");
}

Routine loading::DirectLS() {
  toggleFade();
  setActive(disclaimer, false);
  if (Image* splash = getComponent<Image>()) splash->setEnabled(false);
  setActive(ChildImage, false);
  setActive(Mainmenu, true);
  if (MMC) {
    showScreen(MMC->LSPanel, "level_select");
    setActive(MMC->MMPanel, false);
    // A level select without items has nothing to hide.
    if (!MMC->LSItems.empty()) setActive(MMC->LSItems[0], false);
  }
  co_await waitSeconds(1);
  toggleFade();
  if (MMC) MMC->startRoutine("Consoli_Loading1");
}

void loading::reflect(Reflect<loading>& r) {
  AW_FIELDS(Mainmenu, fadePanel, disclaimer, ChildImage);
  AW_ROUTINES(st, DirectLS);
}

}  // namespace aw
