#include "platform/lock_kit.h"

#include "engine/engine_types.h"
#include "platform/log.h"

namespace aw {

void LockContainer::Open() {
  if (running_) return;
  running_ = true;
  for (auto& o : screenObjects)
    if (o) o->setActive(false);
  if (miniGame) miniGame->setActive(true);
}

void LockContainer::finish(const ActionList& list) {
  if (!running_) return;
  running_ = false;
  if (miniGame) miniGame->setActive(false);
  list.invoke();
}

void LockContainer::start() {
  if (!gameManager)
    Log::fieldWarning(*this, "gameManager", "is not set: the mini-game's end starts no mission routine");
}

void LockContainer::Succeeded() { finish(onSuccess); }
void LockContainer::Failed() { finish(onFailure); }

void LockContainer::endMission(const char* routine) {
  for (auto& o : screenObjects)
    if (o) o->setActive(true);
  if (!gameManager) {
    Log::error("lock container on " + object().path() + " has no gameManager");
    return;
  }
  gameManager->startRoutine(routine, 1);
}

void LockContainer::LevelComplete() { endMission("LevelComplete"); }
void LockContainer::LevelFail() { endMission("LevelFailed"); }

void LockContainer::reflect(Reflect<LockContainer>& r) {
  AW_FIELDS(gameManager, screenObjects, miniGame, onSuccess, onFailure);
  AW_OPS(Open, Succeeded, Failed, LevelComplete, LevelFail);
}

void SafeDial::start() {
  if (!container) Log::fieldWarning(*this, "container", "is not set: the dial opens nothing");
}

void SafeDial::Dial(int digit) {
  if (!container || !container->running() || digit < 0 || digit > 9 || failures_ >= maxAttempts) return;
  entered_ += static_cast<char>('0' + digit);
  if (entered_.size() < code.size()) return;
  bool right = entered_ == code;
  entered_.clear();
  if (right) {
    container->Succeeded();
  } else if (++failures_ >= maxAttempts) {
    container->Failed();
  }
}

void SafeDial::reflect(Reflect<SafeDial>& r) {
  AW_FIELDS(container, code, maxAttempts);
  AW_OPS(Dial);
}

void registerLockKitTypes() { TypeRegistry::global().addAll<LockContainer, SafeDial>(); }

}  // namespace aw
