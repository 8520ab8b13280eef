// The lock-and-hacking kit: mini-games inside containers that run one scene-data action list
// when the mini-game succeeds and another when it fails. The mini-games: a safe dial, lock
// picking, a plug panel and bomb wires, each played with screen buttons (and the lock pick with
// the pointer too).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/reflection.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace aw {

class LockContainer : public Behaviour {
  AW_TYPE(LockContainer, Behaviour)
 public:
  Ref<Behaviour> gameManager;                   // the mission manager; its routines are started by name
  std::vector<Ref<SceneObject>> screenObjects;  // hidden while the mini-game runs
  Ref<SceneObject> miniGame;                    // switched on while it runs
  ActionList onSuccess;
  ActionList onFailure;

  // Hides the screen objects and starts the mini-game; a container opens once, and only with a
  // mini-game.
  void Open();
  // Called by the mini-game when it ends; fires the matching list once.
  void Succeeded();
  void Failed();
  bool running() const { return running_; }
  bool finished() const { return finished_; }

  // Hook operations for the lists: show the screen objects again, then end the mission
  // through the mission manager's routine after 1 second.
  void LevelComplete();
  void LevelFail();
  // Hook for a container off the mission's path: shows the screen objects again, play goes on.
  void Leave();

 protected:
  void awake() override;
  void start() override;

 private:
  void finish(const ActionList& list, bool success);
  void endMission(const char* routine);
  void showScreenObjects();
  bool running_ = false;
  bool finished_ = false;
};

// What the mini-games share: input counts only while their container runs; each graded try is
// traced, a wrong one costs one of the attempts the game allows and the last one fails the
// container. Scene data a game cannot be played with is an error naming the field, found as its
// file loads (or, for a game added by code, when the container or the game itself awakes).
class LockMiniGame : public Behaviour {
  AW_TYPE(LockMiniGame, Behaviour)
 public:
  Ref<LockContainer> container;
  Ref<Text> statusText;  // optional: the game's state, for the player

  int attemptsLeft() const { return attemptLimit() - misses_; }
  // Checks the scene data, once.
  void validate() override;

 protected:
  void awake() override { validate(); }
  void start() override;
  bool playing() const { return container && container->running(); }
  // A graded try; a wrong one may end the game in failure.
  void attempt(bool right);
  void succeed();
  void fail();
  // Writes status() into statusText.
  void showStatus();
  // Names a count field that must be above 0.
  void requirePositive(std::string_view field, float value);

  virtual int attemptLimit() const = 0;
  virtual void checkSceneData() = 0;
  virtual std::string status() const = 0;

 private:
  int misses_ = 0;
  bool checked_ = false;
};

// A safe dial: enter `code` digit by digit; a wrong full entry costs an attempt.
class SafeDial : public LockMiniGame {
  AW_TYPE(SafeDial, LockMiniGame)
 public:
  std::string code = "000";
  int maxAttempts = 3;

  void Dial(int digit);
  const std::string& entered() const { return entered_; }

 protected:
  int attemptLimit() const override { return maxAttempts; }
  void checkSceneData() override;
  std::string status() const override;

 private:
  std::string entered_;
};

// Lock picking: turn the pick (buttons, or the pointer across the lock's rectangle, from -90° at
// its left edge to 90° at its right) and tension the lock. Within `tolerance` of the sweet spot
// the lock opens; anywhere else the pick breaks and a new one starts at 0°. The last pick broken
// fails the container.
class LockPicking : public LockMiniGame, public PointerDragHandler {
  AW_TYPE(LockPicking, LockMiniGame)
 public:
  float sweetSpot = 0;  // degrees, -90 to 90
  float tolerance = 5;  // degrees either side
  int picks = 3;

  void TurnPick(float degrees);
  void Tension();
  float pickAngle() const { return pickAngle_; }

  void onWidgetDown(Vec2 p) override { pointAt(p); }
  void onWidgetDrag(Vec2 p) override { pointAt(p); }

 protected:
  int attemptLimit() const override { return picks; }
  void checkSceneData() override;
  std::string status() const override;

 private:
  void pointAt(Vec2 screenPoint);
  void setAngle(float degrees);
  float pickAngle_ = 0;
};

// A plug panel: press a plug, then a socket. Plug i belongs in socket `sockets[i]`; a wrong
// socket costs an attempt and drops the plug; all plugs in place open the container.
class PlugPanel : public LockMiniGame {
  AW_TYPE(PlugPanel, LockMiniGame)
 public:
  std::vector<int> sockets;
  int maxAttempts = 3;

  void SelectPlug(int plug);
  void SelectSocket(int socket);
  int selectedPlug() const { return selected_; }
  int connected() const { return static_cast<int>(plugged_.size()); }

 protected:
  int attemptLimit() const override { return maxAttempts; }
  void checkSceneData() override;
  std::string status() const override;

 private:
  bool isPlugged(int plug) const;
  std::vector<int> plugged_;  // the plugs in place, in the order they went in
  int selected_ = -1;
};

// Bomb wires: cut the wires of `cutOrder` in that order. Cutting any other wire fails the
// container at once, and so does the timer when `timeLimit` game seconds of play have passed.
class BombWires : public LockMiniGame {
  AW_TYPE(BombWires, LockMiniGame)
 public:
  std::vector<std::string> wires;
  std::vector<std::string> cutOrder;
  float timeLimit = 30;

  void Cut(std::string_view wire);
  float timeLeft() const { return timeLimit - elapsed_; }
  bool isCut(std::string_view wire) const;

  void update() override;

 protected:
  int attemptLimit() const override { return 1; }
  void checkSceneData() override;
  std::string status() const override;

 private:
  std::vector<std::string> cut_;  // in the order they were cut
  float elapsed_ = 0;
};

}  // namespace aw
