// The lock-and-hacking kit: mini-games inside containers that run one scene-data action list
// when the mini-game succeeds and another when it fails.
#pragma once

#include <string>
#include <vector>

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class LockContainer : public Behaviour {
  AW_TYPE(LockContainer, Behaviour)
 public:
  Ref<Behaviour> gameManager;                   // the mission manager; its routines are started by name
  std::vector<Ref<SceneObject>> screenObjects;  // hidden while the mini-game runs
  Ref<SceneObject> miniGame;                    // switched on while it runs
  ActionList onSuccess;
  ActionList onFailure;

  // Hides the screen objects and starts the mini-game.
  void Open();
  // Called by the mini-game when it ends; fires the matching list once.
  void Succeeded();
  void Failed();
  bool running() const { return running_; }

  // Hook operations for the lists: show the screen objects again, then end the mission
  // through the mission manager's routine after 1 second.
  void LevelComplete();
  void LevelFail();

 protected:
  void start() override;

 private:
  void finish(const ActionList& list);
  void endMission(const char* routine);
  bool running_ = false;
};

// A safe dial: enter `code` digit by digit; a wrong full entry costs an attempt, and the last
// allowed wrong entry fails the container.
class SafeDial : public Behaviour {
  AW_TYPE(SafeDial, Behaviour)
 public:
  Ref<LockContainer> container;
  std::string code = "000";
  int maxAttempts = 3;

  void Dial(int digit);
  const std::string& entered() const { return entered_; }
  int attemptsLeft() const { return maxAttempts - failures_; }

 protected:
  void start() override;

 private:
  std::string entered_;
  int failures_ = 0;
};

}  // namespace aw
