#include "frontend/exit.h"

#include "ads/AdsManager.h"
#include "frontend/Screens.h"
#include "platform/application.h"
#include "platform/character.h"
#include "platform/input.h"
#include "platform/time.h"

namespace aw {

namespace {
constexpr int kAppExitPlacement = 7;
}

void exit::start() {
  if (!instanc) {
    Scene::keepAcrossLoads(object());
    instanc = &object();
  }
  Player = Scene::findWithTag("Player");
}

bool exit::answersBack() const {
  // In a mission the back key belongs to its pause panel.
  if (Scene::buildIndex() != 0) return false;
  exit* kept = instanc ? instanc->getComponent<exit>() : nullptr;
  return !kept || kept == this || !kept->ExitPanel;
}

void exit::update() {
  if (Input::backPressed() && !exitcall && answersBack()) Exit();
}

SceneObject* exit::findPlayer() {
  if (!Player) Player = Scene::findWithTag("Player");
  return Player.get();
}

float exit::playScale() {
  SceneObject* p = findPlayer();
  ThirdPersonController* c = p ? p->getComponent<ThirdPersonController>() : nullptr;
  return c && c->isActiveAndEnabled() ? c->timeScale : Time::timeScale();
}

void exit::Exit() {
  // Without a panel there is nothing to close again: freezing would stop play for good.
  if (exitcall || !ExitPanel) return;
  // Closing gives back the play the dialog found: a paused mission or a pending consent
  // question stays frozen.
  resumeScale_ = playScale();
  toggleDialog(ExitPanel, "exit");
  exitcall = true;
  Time::setPlayTimeScale(0);
  closepanel = false;
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitial(kAppExitPlacement);
}

void exit::exitclose() {
  // A close with the panel shut would open it.
  if (closepanel || !exitcall) return;
  exitcall = false;
  closepanel = true;
  toggleDialog(ExitPanel, "exit");
  Time::setPlayTimeScale(resumeScale_);
}

void exit::Quit() { Application::quit(); }

void exit::reflect(Reflect<exit>& r) {
  AW_FIELDS(ExitPanel);
  AW_OPS(Exit, exitclose, Quit);
}

}  // namespace aw
