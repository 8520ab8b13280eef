/*
 * Runs lock puzzles: a container hides its screen objects, shows the mini-game and, when that
 * ends, hides it again and invokes the success or failure action list. The four games turn player
 * input into right or wrong tries through the shared attempt(), which counts misses, redraws the
 * status and fails the game when no attempts remain. A game reports its own success to the
 * container. The container accepts one result, and the screen objects stay hidden until
 * LevelComplete, LevelFail or Leave brings them back.
 */
#include "platform/lock_kit.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/engine_types.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/trace.h"

namespace aw {

namespace {

template <class T>
bool contains(const std::vector<T>& list, const T& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The first value that appears twice in the list, or null.
template <class T>
const T* firstRepeat(const std::vector<T>& list) {
  // Only the elements before the current one are searched, so the result is the value whose second
  // appearance comes first: {4, 7, 7, 4} gives 7. The pointer leads into the list and is good only
  // while the list is unchanged.
  for (auto it = list.begin(); it != list.end(); ++it)
    if (std::find(list.begin(), it, *it) != it) return &*it;
  return nullptr;
}

std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// A float's shortest decimal form: 0.5, -120, 7.
std::string formatNumber(float value) {
  char text[32];
  // to_chars writes no terminating zero, so the string is built from the start and the end pointer
  // it returns.
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The container.

void LockContainer::awake() {
  if (!miniGame) return;
  for (LockMiniGame* game : miniGame->getComponents<LockMiniGame>()) game->validate();
}

void LockContainer::start() {
  if (!gameManager)
    Log::fieldWarning(*this, "gameManager", "is not set: the mini-game's end starts no mission routine");
  if (!miniGame) Log::fieldWarning(*this, "miniGame", "is not set: the container does not open");
}

// Without a mini-game nothing could end it, and the screen objects would stay hidden.
void LockContainer::Open() {
  if (running_ || finished_ || !miniGame) return;
  running_ = true;
  Trace::event("lock_open", {{"object", object().path()}});
  for (auto& o : screenObjects)
    if (o) o->setActive(false);
  miniGame->setActive(true);
}

void LockContainer::finish(const ActionList& list, bool success) {
  // Only the first result after Open() counts. Both flags change before the list is invoked, so an
  // action that calls Succeeded() or Failed() again returns here instead of running a list twice,
  // and one that calls Open() finds the lock finished.
  if (!running_) return;
  running_ = false;
  finished_ = true;
  Trace::event("lock_result", {{"object", object().path()}, {"success", success}});
  if (miniGame) miniGame->setActive(false);
  list.invoke();
}

void LockContainer::Succeeded() { finish(onSuccess, true); }
void LockContainer::Failed() { finish(onFailure, false); }

void LockContainer::showScreenObjects() {
  for (auto& o : screenObjects)
    if (o) o->setActive(true);
}

void LockContainer::endMission(const char* routine) {
  // Done first, so the screen objects come back even when no routine can be started.
  showScreenObjects();
  if (!gameManager) {
    Log::error("lock container on " + object().path() + " has no gameManager");
    return;
  }
  gameManager->startRoutine(routine, 1);
}

void LockContainer::LevelComplete() { endMission("LevelComplete"); }
void LockContainer::LevelFail() { endMission("LevelFailed"); }
void LockContainer::Leave() { showScreenObjects(); }

void LockContainer::reflect(Reflect<LockContainer>& r) {
  AW_FIELDS(gameManager, screenObjects, miniGame, onSuccess, onFailure);
  AW_OPS(Open, Succeeded, Failed, LevelComplete, LevelFail, Leave);
}

// ---------------------------------------------------------------------------------------------
// What the mini-games share.

void LockMiniGame::validate() {
  if (checked_) return;
  checked_ = true;
  checkSceneData();
}

void LockMiniGame::start() {
  if (!container) Log::fieldWarning(*this, "container", "is not set: the mini-game opens nothing");
  showStatus();
}

// Books one try for the game that calls it. The miss is counted before attemptsLeft() is read for
// the trace and the final test. A right try does not end the game here, since a panel or a bomb
// may need several; the caller decides and calls succeed().
void LockMiniGame::attempt(bool right) {
  if (!right) ++misses_;
  Trace::event("lock_try",
               {{"object", object().path()}, {"type", typeName()}, {"right", right}, {"attemptsLeft", attemptsLeft()}});
  showStatus();
  if (!right && attemptsLeft() <= 0) fail();
}

void LockMiniGame::succeed() {
  if (container) container->Succeeded();
}

void LockMiniGame::fail() {
  if (container) container->Failed();
}

void LockMiniGame::showStatus() {
  if (Text* t = statusText.get()) t->setText(status());
}

void LockMiniGame::requirePositive(std::string_view field, float value) {
  if (value <= 0) Log::fieldError(*this, field, "must be above 0, found " + formatNumber(value));
}

void LockMiniGame::reflect(Reflect<LockMiniGame>& r) { AW_FIELDS(container, statusText); }

// ---------------------------------------------------------------------------------------------
// Safe dial.

void SafeDial::Dial(int digit) {
  if (!playing() || digit < 0 || digit > 9) return;
  // With the code 407, the digits 4 and 0 only redraw the status; the 7 completes the entry and
  // triggers the comparison.
  entered_ += static_cast<char>('0' + digit);
  if (entered_.size() < code.size()) {
    showStatus();
    return;
  }
  bool right = entered_ == code;
  // Cleared before attempt() redraws the status, so the next entry begins with dashes alone. It
  // also keeps entered_ no longer than code, which the unsigned subtraction in status() relies on.
  entered_.clear();
  attempt(right);
  if (right) succeed();
}

void SafeDial::checkSceneData() {
  if (code.empty())
    Log::fieldError(*this, "code", "is empty: no entry opens the safe");
  else if (!std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }))
    Log::fieldError(*this, "code", quoted(code) + " holds more than the digits 0 to 9 that the dial enters");
  requirePositive("maxAttempts", static_cast<float>(maxAttempts));
}

std::string SafeDial::status() const {
  return std::string(entered_.size(), '*') + std::string(code.size() - entered_.size(), '-') +
         "  attempts left: " + std::to_string(attemptsLeft());
}

void SafeDial::reflect(Reflect<SafeDial>& r) {
  AW_FIELDS(code, maxAttempts);
  AW_OPS(Dial);
}

// ---------------------------------------------------------------------------------------------
// Lock picking.

void LockPicking::setAngle(float degrees) {
  // Turning past the end stops there: from 80, a turn of 20 gives 90.
  pickAngle_ = std::clamp(degrees, -90.0f, 90.0f);
  showStatus();
}

void LockPicking::TurnPick(float degrees) {
  if (playing()) setAngle(pickAngle_ + degrees);
}

void LockPicking::pointAt(Vec2 p) {
  auto* rect = getComponent<RectTransform>();
  if (!playing() || !rect) return;
  auto corners = rect->screenCorners();
  float left = corners[0].x, width = corners[2].x - corners[0].x;
  // Maps the pointer's place across the rectangle to an angle: the left edge is -90, the middle 0,
  // the right edge 90. With left 100 and width 200, x = 250 gives -90 + 180 * 150 / 200 = 45.
  // Points outside the rectangle end at the clamp in setAngle().
  if (width > 0) setAngle(-90 + 180 * (p.x - left) / width);
}

void LockPicking::Tension() {
  if (!playing()) return;
  // Both ends count as right: a sweetSpot of 40 with a tolerance of 5 accepts 35 to 45.
  bool right = std::fabs(pickAngle_ - sweetSpot) <= tolerance;
  if (!right) pickAngle_ = 0;  // the broken pick is replaced by a new one, straight
  attempt(right);
  if (right) succeed();
}

void LockPicking::checkSceneData() {
  if (std::fabs(sweetSpot) > 90)
    Log::fieldError(*this, "sweetSpot",
                    "must lie within -90 to 90, found " + formatNumber(sweetSpot) + ": the pick never reaches it");
  if (tolerance < 0) Log::fieldError(*this, "tolerance", "must be at least 0, found " + formatNumber(tolerance));
  requirePositive("picks", static_cast<float>(picks));
}

std::string LockPicking::status() const {
  return "pick at " + formatNumber(pickAngle_) + "°  picks left: " + std::to_string(attemptsLeft());
}

void LockPicking::reflect(Reflect<LockPicking>& r) {
  AW_FIELDS(sweetSpot, tolerance, picks);
  AW_OPS(TurnPick, Tension);
}

// ---------------------------------------------------------------------------------------------
// Plug panel.

bool PlugPanel::isPlugged(int plug) const { return contains(plugged_, plug); }

void PlugPanel::SelectPlug(int plug) {
  // sockets is indexed by plug and holds the socket that plug belongs in, so its size is also the
  // number of plugs.
  if (!playing() || plug < 0 || plug >= static_cast<int>(sockets.size()) || isPlugged(plug)) return;
  selected_ = plug;
  showStatus();
}

void PlugPanel::SelectSocket(int socket) {
  if (!playing() || selected_ < 0) return;
  // Only rightly connected plugs are in plugged_, so their entries in sockets are the occupied
  // ones. Choosing such a socket costs no attempt and keeps the selection.
  for (int p : plugged_)
    if (sockets[static_cast<std::size_t>(p)] == socket) return;  // taken
  // The selection is dropped whether the try is right or wrong, so a plug has to be selected again
  // for the next one. With sockets {2, 0, 1}, plug 0 is right only in socket 2.
  int plug = std::exchange(selected_, -1);
  bool right = sockets[static_cast<std::size_t>(plug)] == socket;
  if (right) plugged_.push_back(plug);
  attempt(right);
  if (right && connected() == static_cast<int>(sockets.size())) succeed();
}

void PlugPanel::checkSceneData() {
  if (sockets.empty()) Log::fieldError(*this, "sockets", "is empty: there is no plug to connect");
  if (std::any_of(sockets.begin(), sockets.end(), [](int s) { return s < 0; }))
    Log::fieldError(*this, "sockets", "holds a socket below 0, which no button selects");
  if (const int* twice = firstRepeat(sockets))
    Log::fieldError(*this, "sockets",
                    "names socket " + std::to_string(*twice) + " for two plugs: a socket takes one plug");
  requirePositive("maxAttempts", static_cast<float>(maxAttempts));
}

std::string PlugPanel::status() const {
  return std::to_string(connected()) + " of " + std::to_string(sockets.size()) +
         " connected  attempts left: " + std::to_string(attemptsLeft());
}

void PlugPanel::reflect(Reflect<PlugPanel>& r) {
  AW_FIELDS(sockets, maxAttempts);
  AW_OPS(SelectPlug, SelectSocket);
}

// ---------------------------------------------------------------------------------------------
// Bomb wires.

bool BombWires::isCut(std::string_view wire) const { return contains(cut_, std::string(wire)); }

void BombWires::Cut(std::string_view wire) {
  if (!playing() || isCut(wire)) return;
  if (!contains(wires, std::string(wire))) {
    Log::warning("BombWires on " + object().path() + ": no wire named " + quoted(wire) + "; nothing cut");
    return;
  }
  // The number of wires cut so far is the place of the next one in cutOrder. With cutOrder red,
  // blue and red already cut, next is 1 and only blue is right; once the list is used up, a
  // further cut is wrong.
  std::size_t next = cut_.size();
  bool right = next < cutOrder.size() && cutOrder[next] == wire;
  cut_.emplace_back(wire);
  attempt(right);
  if (right && cut_.size() == cutOrder.size()) succeed();
}

void BombWires::update() {
  if (!playing()) return;
  elapsed_ += Time::deltaTime();
  showStatus();
  if (timeLeft() <= 0) fail();
}

void BombWires::checkSceneData() {
  if (wires.empty()) Log::fieldError(*this, "wires", "is empty: there is no wire to cut");
  if (const std::string* twice = firstRepeat(wires))
    Log::fieldError(*this, "wires", "names " + quoted(*twice) + " twice: a cut could not tell them apart");
  if (cutOrder.empty()) Log::fieldError(*this, "cutOrder", "is empty: no cut defuses the bomb");
  for (const std::string& w : cutOrder)
    if (!contains(wires, w))
      Log::fieldError(*this, "cutOrder", "names " + quoted(w) + ", which is not one of the wires");
  if (const std::string* twice = firstRepeat(cutOrder))
    Log::fieldError(*this, "cutOrder", "names " + quoted(*twice) + " twice: a wire is cut once");
  requirePositive("timeLimit", timeLimit);
}

std::string BombWires::status() const {
  // Rounded up, so 0.2 seconds left still shows 1 and 0 appears only when the time has run out.
  return std::to_string(static_cast<int>(std::ceil(std::max(0.0f, timeLeft())))) + " s  " +
         std::to_string(cut_.size()) + " of " + std::to_string(cutOrder.size()) + " cut";
}

void BombWires::reflect(Reflect<BombWires>& r) {
  AW_FIELDS(wires, cutOrder, timeLimit);
  AW_OPS(Cut);
}

void registerLockKitTypes() {
  TypeRegistry::global().addAll<LockContainer, LockMiniGame, SafeDial, LockPicking, PlugPanel, BombWires>();
}

}  // namespace aw
