/*
 * Carries out the player's combat, swimming and crate handling on behalf of buttons, physics
 * callbacks and operations called by name. Weapon switches run through cycle(), which walks a list
 * with a cursor and leaves buttons, pictures and counters matching the held weapon. A throw, melee
 * swing or takedown first tests its conditions, then switches movement input off, asks the
 * controller to start and schedules its ending by name; that ending gives the input back. The
 * fixed step renews the aim while firing and carries damage-window openings over to the next
 * physics step. start() has to run first, since it looks up the controller, animator and mission
 * objects used throughout.
 */
#include "player/PlayerScript.h"

#include <cmath>
#include <string>

#include "enemies/EnemyAI_Alternate.h"
#include "enemies/HealthManager.h"
#include "mission/GameManager.h"
#include "mission/UIController.h"
#include "platform/animation.h"
#include "platform/character.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/sound.h"
#include "platform/trace.h"
#include "platform/widgets.h"
#include "player/AttackZone.h"
#include "player/PlayerAttackCheck.h"
#include "player/PlayerWeaponScript.h"

namespace aw {

namespace {
// These are compared with the animator's state on layer 0. Throws and takedowns start from the two
// free states; a melee attack may also start from "AttackB", so one swing can follow another.
constexpr std::string_view kFreeMovement = "Free Movement";
constexpr std::string_view kFreeCrouch = "Free Crouch";
constexpr std::string_view kAttackB = "AttackB";

// The next owned weapon from the cursor on, with the cursor moved past it; null past the end.
template <class W>
W* nextOwned(const std::vector<Ref<W>>& list, int& cursor) {
  // The cursor moves past empty and unowned entries too. With entries owned, unowned, owned and
  // the cursor at 1, the call skips entry 1, returns entry 2 and leaves the cursor at 3; the next
  // call finds nothing and returns null.
  while (cursor < static_cast<int>(list.size())) {
    W* w = list[static_cast<std::size_t>(cursor++)].get();
    if (w && w->isAvailable) return w;
  }
  return nullptr;
}

template <class W>
void switchOff(const std::vector<Ref<W>>& list) {
  // Goes through the whole list rather than just the held weapon, so a mesh left on by any other
  // route is hidden as well.
  for (const Ref<W>& w : list)
    if (w) w->object().setActive(false);
}

// One press of a switch button: the next owned weapon becomes the held one, or, past the last,
// the slot empties. `before` and `after` are the kind's effects around taking a weapon.
template <class W, class Empty, class Before, class After>
void cycle(const std::vector<Ref<W>>& list, int& cursor, Ref<W>& held, Empty empty, Before before, After after) {
  W* found = nextOwned(list, cursor);
  // The kinds' empty() callbacks set the cursor back to 0, which closes the cycle. With a single
  // owned weapon, the first press takes it, the second empties the slot and the third takes it
  // again.
  if (!found) {
    empty();
    return;
  }
  if (found == held.get()) return;
  // The whole list goes dark before the found weapon is switched on; the other way round, the new
  // weapon would be hidden too. before() also runs while `held` is still the old weapon, and
  // after() once it is the new one.
  switchOff(list);
  before();
  found->object().setActive(true);
  held = found;
  after(*found);
}

void setText(const Ref<Text>& text, const std::string& s) {
  if (text) text->setText(s);
}
void setInteractable(const Ref<SceneObject>& o, bool on) {
  if (Button* b = componentOf<Button>(o)) b->setInteractable(on);
}
void setPicture(const Ref<SceneObject>& o, const Picture* picture) {
  if (Image* image = componentOf<Image>(o)) image->sprite = picture;
}

template <class W>
void warnEmptyElements(const std::string& where, const char* field, const std::vector<Ref<W>>& list) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (!list[i]) Log::warning(where + field + "[" + std::to_string(i) + "] is empty; it is never held");
}
}  // namespace

// What tells the special attacks apart.
struct PlayerScript::Takedown {
  const char* move;         // traced
  float turn;               // degrees added to the target's yaw once it faces the player
  const char* visionChild;  // the target's child switched off, so it stops seeing
  bool level;               // the distance is measured with both heights at 0
  float standOffFree;       // where the player stops, in "Free Movement"
  float standOffCrouch;     // and in "Free Crouch"
  const char* reaction;     // the target's animator state
  float reactionFade;       // its cross-fade; 0 plays it at once
  bool (ThirdPersonController::*start)();
  const char* end;  // the operation scheduled to end the move
  float endDelay;
};

void PlayerScript::start() {
  vtdc = getComponent<ThirdPersonController>();
  audioSource = getComponent<AudioSource>();
  animator = getComponent<Animator>();
  uicontroller = Scene::findComponentOn<UIController>("UIController");
  gm = Scene::findComponentOn<GameManager>("GameManager");
  // Kept as the parent that a picked-up crate is attached to.
  _transform = &transform();
  Cursor::setVisible(true);
  // Comes last because it tests the controller and animator references filled in above.
  checkSceneData();
}

// It reports and changes nothing: play goes on, and the methods below test these references
// themselves before using them.
void PlayerScript::checkSceneData() const {
  std::string where = "PlayerScript on " + object().path() + ": ";
  if (!vtdc) Log::warning(where + "no ThirdPersonController on the player; no move can start");
  if (!animator) Log::warning(where + "no Animator on the player; no move can start");
  if (!saz) Log::warning(where + "saz is empty; no special attack can start");
  warnEmptyElements(where, "MeleeWeaponMeshes", MeleeWeaponMeshes);
  warnEmptyElements(where, "RangedWeaponMeshes", RangedWeaponMeshes);
  warnEmptyElements(where, "ThrowWeaponMeshes", ThrowWeaponMeshes);
}

void PlayerScript::fixedUpdate() {
  // The order of these two lines matters: the flag is handed on before it is cleared. A window
  // that opens and closes between steps 5 and 6 is seen by step 6 through openedBeforeStep_, and
  // no longer by step 7 unless another has opened.
  openedBeforeStep_ = openedSinceStep_;
  openedSinceStep_ = false;
  // A dead player's zone target stays on guard.
  SceneObject* target = saz ? saz->currentTarget.get() : nullptr;
  HealthManager* hm = target ? target->getComponent<HealthManager>() : nullptr;
  if (hm && vtdc && vtdc->currentHealth <= 0 && hm->health > 0)
    if (Animator* a = target->getComponent<Animator>()) a->crossFade("Alert", 0.07f);
  // The nearest enemy can change during a burst, so the aim is renewed at each physics step until
  // StopFiring().
  if (isFiring) CheckDistance();
}

// ---------------------------------------------------------------------------------------------
// Weapon slots

const Picture* PlayerScript::noWeapon() const { return uicontroller ? uicontroller->noWeaponImage : nullptr; }

// Slot 0 shows the melee weapon, 1 the gun and 2 the throwable. A slot beyond the end of
// Detail_Section is ignored.
void PlayerScript::showSlot(std::size_t slot, const Picture* picture) {
  if (!uicontroller || slot >= uicontroller->Detail_Section.size()) return;
  if (Image* image = uicontroller->Detail_Section[slot].get()) image->sprite = picture;
}

// The counter is passed as a pointer to member, so one method serves both the gun and the
// throwable count, and it is only followed once the UI is known to exist.
void PlayerScript::showRounds(Ref<Text> UIController::*counter, int rounds) {
  if (uicontroller) setText(uicontroller.get()->*counter, std::to_string(rounds));
}

void PlayerScript::traceWeapon(const char* kind, const Behaviour* weapon) {
  Trace::event("weapon", {{"kind", kind}, {"weapon", weapon ? weapon->object().name() : std::string()}});
}

void PlayerScript::putAwayMelee() {
  switchOff(MeleeWeaponMeshes);
  setActive(Attack_Button, true);
  setActive(MeleeAttack_Butt, false);
  showSlot(0, noWeapon());
  // Reset before the early return below, so that the next press starts at the front of the list
  // even when nothing was held. The return itself just keeps an already empty slot from being
  // traced again.
  currentMeleeIndex = 0;
  if (!currentMeleeWeapon) return;
  currentMeleeWeapon = nullptr;
  traceWeapon("melee", nullptr);
}

void PlayerScript::putAwayGun() {
  switchOff(RangedWeaponMeshes);
  setInteractable(FireGun_Butt, false);
  // Only the display goes to 0; the gun keeps its own roundLeft, which is shown again when it is
  // next taken.
  showRounds(&UIController::gunAmmo_Count_UI, 0);
  showSlot(1, noWeapon());
  currentRangedWeaponsIndex = 0;
  if (!currentRangedWeapon) return;
  currentRangedWeapon = nullptr;
  traceWeapon("gun", nullptr);
}

// Melee weapon and gun exclude each other: taking one puts the other away. The throwable has a
// slot of its own and is left alone by both.
void PlayerScript::NextMeleeWeapon() {
  cycle(
      MeleeWeaponMeshes, currentMeleeIndex, currentMeleeWeapon, [&] { putAwayMelee(); },
      [&] {
        setActive(Attack_Button, false);
        if (currentRangedWeapon) putAwayGun();
      },
      [&](PlayerAttackCheck& w) {
        setActive(MeleeAttack_Butt, true);
        showSlot(0, w.weaponSprite);
        // A weapon without a button picture leaves the button with the one it had before.
        if (w.UIButtonSprite) setPicture(MeleeAttack_Butt, w.UIButtonSprite);
        traceWeapon("melee", &w);
      });
}

void PlayerScript::NextRangedWeapon() {
  cycle(
      RangedWeaponMeshes, currentRangedWeaponsIndex, currentRangedWeapon,
      [&] {
        putAwayGun();
        // Bare hands come back only if no melee weapon is held, since Attack_Button and
        // MeleeAttack_Butt stand in for each other.
        if (!currentMeleeWeapon) setActive(Attack_Button, true);
      },
      [&] {
        // putAwayMelee() also shows Attack_Button again, so bare hands stay on offer while a gun
        // is held.
        if (currentMeleeWeapon) putAwayMelee();
      },
      [&](PlayerWeaponScript& w) {
        setInteractable(FireGun_Butt, true);
        showRounds(&UIController::gunAmmo_Count_UI, w.roundLeft);
        showSlot(1, w.weaponSprite);
        traceWeapon("gun", &w);
      });
}

// Nothing else has to be put away for a throwable, hence the empty step before taking one.
void PlayerScript::NextThrowableWeapon() {
  cycle(
      ThrowWeaponMeshes, currentThrowWeaponIndex, currentThrowWeapon,
      [&] {
        switchOff(ThrowWeaponMeshes);
        setInteractable(ThrowAttack_Butt, false);
        if (uicontroller && uicontroller->NoThrowWeaponUIButtonImage)
          setPicture(ThrowAttack_Butt, uicontroller->NoThrowWeaponUIButtonImage);
        showRounds(&UIController::throw_Count_UI, 0);
        showSlot(2, noWeapon());
        currentThrowWeaponIndex = 0;
        if (!currentThrowWeapon) return;
        currentThrowWeapon = nullptr;
        traceWeapon("throwable", nullptr);
      },
      [] {},
      [&](PlayerWeaponScript& w) {
        setInteractable(ThrowAttack_Butt, true);
        showSlot(2, w.weaponSprite);
        showRounds(&UIController::throw_Count_UI, w.roundLeft);
        if (w.UIButtonSprite) setPicture(ThrowAttack_Butt, w.UIButtonSprite);
        traceWeapon("throwable", &w);
      });
}

// Works on buttons, meshes and the melee cursor. Neither currentRangedWeapon nor
// currentMeleeWeapon changes here, so Firing() still goes by the gun taken through
// NextRangedWeapon().
void PlayerScript::Equip_Unequip_Gun() {
  isGunEquipped = !isGunEquipped;
  for (const Ref<SceneObject>* button : {&SpecialAttack_Button, &Attack_Button, &switchMelee, &CrouchButton})
    setActive(*button, !isGunEquipped);
  setActive(FireGun_Butt, isGunEquipped);
  // Always the first gun; with none, only the buttons change.
  if (!RangedWeaponMeshes.empty() && RangedWeaponMeshes[0]) RangedWeaponMeshes[0]->object().setActive(isGunEquipped);
  if (isGunEquipped) {
    switchOff(MeleeWeaponMeshes);
    setActive(MeleeAttack_Butt, false);
    if (vtdc) vtdc->isCrouching = false;
  } else {
    currentMeleeIndex = 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Aiming

void PlayerScript::CheckDistance() {
  Vec3 me = transform().position();
  // The loop runs over a copy because dead entries are erased from enemiesInSight on the way,
  // which would invalidate iterators into it. The copy also keeps `e` valid while std::erase
  // compares against it.
  const std::vector<Ref<SceneObject>> seen = enemiesInSight;
  for (const Ref<SceneObject>& e : seen) {
    SceneObject* enemy = e.get();
    EnemyAI_Alternate* ai = enemy ? enemy->getComponent<EnemyAI_Alternate>() : nullptr;
    if (!ai || ai->isDead) {
      // Gone or dead: out of the list, and the search's choice so far is dropped; the best
      // distance stays, so only a living enemy nearer still can be chosen after it.
      std::erase(enemiesInSight, e);
      currentFireTarget = nullptr;
      continue;
    }
    float d = Vec3::distance(enemy->transform().position(), me);
    // closestDistance starts at 100, so an enemy at 100 or farther is not chosen. The comparison
    // is strict: with living enemies at 12, 7 and 7, the first one at 7 wins.
    if (d < closestDistance) {
      closestDistance = d;
      currentFireTarget = enemy;
    }
  }
  // If the search chose nobody and dropped nobody, this is still the target of an earlier call,
  // and the player turns to it again.
  if (SceneObject* target = currentFireTarget.get()) {
    Vec3 p = target->transform().position();
    // Looking at the target's x and z but at the player's own height turns the player about the
    // vertical axis alone; a target on higher ground would otherwise tilt the body.
    transform().lookAt({p.x, me.y, p.z});
  }
  // The next search has to start afresh. Left at 7, the limit would shut out the same enemy still
  // standing at 7, as well as one farther off that is now the nearest.
  closestDistance = 100;
}

// ---------------------------------------------------------------------------------------------
// Moves

bool PlayerScript::inState(std::initializer_list<std::string_view> states) const {
  // Without an animator the answer is no for whatever states are asked, which is what keeps
  // throws, swings and takedowns from starting.
  if (!animator) return false;
  AnimatorStateInfo s = animator->currentState(0);
  for (std::string_view name : states)
    if (s.isName(name)) return true;
  return false;
}

// A missing controller counts as not alive.
bool PlayerScript::alive() const { return vtdc && vtdc->currentHealth > 0; }

// Throws, melee swings and takedowns switch this off at the start and on again in their ending. A
// new early return in a start method belongs before the switch-off, or the player is left unable
// to move.
void PlayerScript::setMovementInput(bool on) {
  if (vtdc) vtdc->movementInput = on;
}

// `started` is the controller's own answer, so a move it refused is traced as well.
void PlayerScript::traceMove(const char* move, const SceneObject* target, bool started) {
  Trace::event("player_move",
               {{"move", move}, {"target", target ? target->path() : std::string()}, {"started", started}});
}

void PlayerScript::Firing() {
  PlayerWeaponScript* gun = currentRangedWeapon.get();
  if (inDynamicAction || !gun) return;
  // Set before the controller answers, so fixedUpdate() aims from now on whether or not the firing
  // stance started.
  isFiring = true;
  bool started = vtdc && vtdc->firingStart(gun->WeaponShootAnim_ID);
  traceMove("fire", currentFireTarget.get(), started);
}

// Dropping the target and the distance makes the next burst choose its enemy anew rather than turn
// to the last one.
void PlayerScript::StopFiring() {
  isFiring = false;
  closestDistance = 100;
  currentFireTarget = nullptr;
  if (vtdc) vtdc->firingStop();
  if (animator) animator->setInteger("WeaponShootID", 0);
}

// Firing() starts the stance; a shot is a separate call to this method. The gun counts its own
// rounds, and with none left it fires nothing and just refreshes the counter.
void PlayerScript::WeaponFire() {
  if (PlayerWeaponScript* gun = currentRangedWeapon.get()) gun->Fire();
}

void PlayerScript::ThrowWeaponAttack_Start() {
  PlayerWeaponScript* w = currentThrowWeapon.get();
  if (isAttacking || !w || w->roundLeft < 1) return;
  if (!inState({kFreeMovement, kFreeCrouch})) return;
  setMovementInput(false);
  bool started = vtdc && vtdc->throwStart(w->ThrowAnim_ID);
  // The enemy chosen here is the one ThrowBladesFire() later measures its distance to.
  CheckDistance();
  // Scheduled even if the controller refused the throw, because movement input is already off and
  // this ending gives it back.
  invoke("ThrowWeaponAttack_End", 2);
  traceMove("throw", currentFireTarget.get(), started);
}

void PlayerScript::ThrowBladesFire() {
  PlayerWeaponScript* w = currentThrowWeapon.get();
  if (!w || isAttacking) return;
  // Works as a latch: a second release during the same throw is turned away until
  // ThrowWeaponAttack_End() clears it. It also blocks a new throw and SpecialMeleeAttack()
  // meanwhile.
  isAttacking = true;
  SceneObject* target = currentFireTarget.get();
  // With no target the blade or explosive is thrown as if one stood 10 away.
  w->ThrowBladeAttack(target ? Vec3::distance(target->transform().position(), transform().position()) : 10.0f);
}

void PlayerScript::ThrowWeaponAttack_End() {
  // The ending can be called directly as well as by the schedule. A scheduled call left pending
  // would cut short the next throw.
  cancelInvoke("ThrowWeaponAttack_End");
  isAttacking = false;
  if (vtdc) vtdc->throwEnd();
  setMovementInput(true);
}

// Adds the health and throw tests that MeleeAttack_Start() does not make itself.
void PlayerScript::SpecialMeleeAttack() {
  if (alive() && !isAttacking) MeleeAttack_Start();
}

void PlayerScript::MeleeAttack_Start() {
  // Without a held weapon there is no attack id to play: nothing happens, the stick stays on.
  PlayerAttackCheck* w = currentMeleeWeapon.get();
  // Any swim value other than exactly 0 rules out a swing, so the attack is blocked for the whole
  // blend in and out of water and relies on SetSwimTo0() finishing at 0.
  if (!w || swimAnimatorValue != 0 || inDynamicAction) return;
  // Comes before the state test, so a press that is then refused still turns the player to the
  // nearest enemy.
  CheckDistance();
  if (!inState({kFreeMovement, kFreeCrouch, kAttackB})) return;
  setMovementInput(false);
  bool started = vtdc && vtdc->meleeAttackStart(w->MeleeAttack_ID);
  invoke("MeleeAttack_End", 2);
  traceMove("melee", currentFireTarget.get(), started);
}

void PlayerScript::MeleeAttack_End() {
  cancelInvoke("MeleeAttack_End");
  meleeHitting = false;
  if (vtdc) vtdc->meleeAttackEnd();
  setMovementInput(true);
}

void PlayerScript::setTrail(bool on) {
  SceneObject* weapon = currentMeleeWeapon ? &currentMeleeWeapon->object() : nullptr;
  if (TrailRenderer* trail = weapon ? weapon->getComponentInChildren<TrailRenderer>() : nullptr) trail->setEnabled(on);
}

void PlayerScript::SetMeleeHittingTrue() {
  // A repeated call within an open window must not raise the count: hit volumes tell windows apart
  // by it and would strike the same target twice in one swing.
  if (meleeHitting) return;
  meleeHitting = true;
  ++meleeWindows_;
  openedSinceStep_ = true;
  setTrail(true);
}

void PlayerScript::SetMeleeHittingFalse() {
  if (!meleeHitting) return;
  // openedSinceStep_ stays set on purpose, so a window that closes before the next physics step is
  // still seen by it.
  meleeHitting = false;
  setTrail(false);
}

// ---------------------------------------------------------------------------------------------
// Special attacks

void PlayerScript::SpecialAttack() {
  SceneObject* target = saz ? saz->currentTarget.get() : nullptr;
  if (!alive() || !target) return;
  transform().lookAt(target->transform());
  // The player has just been turned to the target, so p is the direction from player to target.
  // With p at 100 the range is 10 to 190: a target heading of 150 has its back turned and is
  // knocked out, while 280 leads to the counter.
  float t = target->transform().localEulerAngles().y;
  float p = transform().localEulerAngles().y;
  // The target faces away when its heading lies within 90 degrees of the player's. The headings
  // (0 to 360) are compared as plain numbers, as the moves were tuned: 350 against 10 counts as
  // face to face.
  if (p - 90 <= t && t <= p + 90)
    KnockOutAttackStart();
  else
    CounterKnockOutAttack1Start();
}

void PlayerScript::startTakedown(const Takedown& move) {
  SceneObject* target = saz ? saz->currentTarget.get() : nullptr;
  HealthManager* hm = target ? target->getComponent<HealthManager>() : nullptr;
  // The tests come before anything is changed, because the steps below strip the target of
  // components and cannot be undone.
  if (!hm || hm->health <= 0) return;
  if (!inState({kFreeMovement, kFreeCrouch})) return;
  bool crouched = inState({kFreeCrouch});
  setMovementInput(false);

  Transform& me = transform();
  Transform& it = target->transform();
  me.lookAt(it);
  // Both turn to face each other so that move.turn has a fixed starting point. With the player at
  // yaw 0 the target faces 180; a turn of -180 brings it to 0, its back to the player.
  it.lookAt(me);
  Vec3 e = it.localEulerAngles();
  it.setLocalEulerAngles({e.x, e.y + move.turn, e.z});
  if (Transform* eyes = it.find(move.visionChild)) eyes->object().setActive(false);

  // Step in to the move's stand-off along the player's own forward axis.
  Vec3 from = me.localPosition(), to = it.localPosition();
  // Leaves the height difference out of the step. A target 3 ahead and 4 higher would otherwise
  // measure 5 away, and the player would step too far.
  if (move.level) from.y = to.y = 0;
  // Relies on the player already facing the target. At a distance of 2 with a stand-off of 0.6 the
  // player moves 1.4 forward; at 0.4 the result is -0.2, a step back.
  me.translate({0, 0, Vec3::distance(from, to) - (crouched ? move.standOffCrouch : move.standOffFree)});

  // The target is left without movement and without its body for the rest of the mission.
  if (NavMeshAgent* agent = target->getComponent<NavMeshAgent>()) agent->speed = 0;
  // The casts give the differing component types one common element type; those the target lacks
  // are null and skipped.
  for (Component* c : {static_cast<Component*>(target->getComponent<CharacterSteering>()),
                       static_cast<Component*>(target->getComponent<Locomotion>()),
                       static_cast<Component*>(target->getComponent<CapsuleCollider>()),
                       static_cast<Component*>(target->getComponent<Rigidbody>())})
    if (c) Scene::destroy(*c);
  if (Animator* reacting = target->getComponent<Animator>()) {
    // Root motion is switched off so that the reaction clip cannot carry the target away from the
    // stand-off just set.
    reacting->setApplyRootMotion(false);
    reacting->crossFade(move.reaction, move.reactionFade);
  }
  bool started = vtdc && (vtdc.get()->*move.start)();
  // Scheduled whatever the controller answered, since movement input has to come back in either
  // case.
  invoke(move.end, move.endDelay);
  traceMove(move.move, target, started);
}

void PlayerScript::endTakedown(bool (ThirdPersonController::*end)()) {
  if (vtdc) (vtdc.get()->*end)();
  setMovementInput(true);
  // With the zone's target dropped, SpecialAttack() does nothing until the zone has one again.
  if (saz) saz->currentTarget = nullptr;
}

// The move for a target facing away: the turn of -180 shows its back to the player again after
// startTakedown() has made the two face each other. Standing or crouched, the player stops at the
// same distance.
void PlayerScript::KnockOutAttackStart() {
  startTakedown({.move = "knockout",
                 .turn = -180,
                 .visionChild = "EnemyVision",
                 .level = true,
                 .standOffFree = 0.6f,
                 .standOffCrouch = 0.6f,
                 .reaction = "GetKnockOutAnim1",
                 .reactionFade = 0,
                 .start = &ThirdPersonController::knockOutStart,
                 .end = "KnockOutAttackEnd",
                 .endDelay = 5});
}

// The move for a target facing the player: it is left 30 degrees off face to face, and a crouched
// player stops closer than a standing one.
void PlayerScript::CounterKnockOutAttack1Start() {
  startTakedown({.move = "counter_knockout",
                 .turn = -30,
                 .visionChild = "EnemyVision",
                 .level = false,
                 .standOffFree = 0.5932034f,
                 .standOffCrouch = 0.3f,
                 .reaction = "GetCounterKnockOutAnim1",
                 .reactionFade = 0.3f,
                 .start = &ThirdPersonController::counterKnockOutStart,
                 .end = "CounterKnockOutAttack1End",
                 .endDelay = 3});
}

// SpecialAttack() does not choose this one; it is offered as an operation of its own. The target
// stays squarely face to face, and a different vision child is switched off.
void PlayerScript::CounterKnockOutAttack2Start() {
  startTakedown({.move = "counter_knockout2",
                 .turn = 0,
                 .visionChild = "EnemyVisionFront",
                 .level = false,
                 .standOffFree = 1,
                 .standOffCrouch = 0.8f,
                 .reaction = "GetCounterKnockOut2Anim1",
                 .reactionFade = 0,
                 .start = &ThirdPersonController::counterKnockOut2Start,
                 .end = "CounterKnockOutAttack2End",
                 .endDelay = 2});
}

void PlayerScript::CounterKnockOutAttack() { CounterKnockOutAttack1Start(); }
// The names of these three endings appear as strings in the .end fields above, so renaming one
// means changing its string as well.
void PlayerScript::KnockOutAttackEnd() { endTakedown(&ThirdPersonController::knockOutEnd); }
void PlayerScript::CounterKnockOutAttack1End() { endTakedown(&ThirdPersonController::counterKnockOutEnd); }
void PlayerScript::CounterKnockOutAttack2End() { endTakedown(&ThirdPersonController::counterKnockOut2End); }

// ---------------------------------------------------------------------------------------------
// Swimming, crates and story volumes

namespace {
// A full blend from 0 to 1 takes about ten steps, with one wait before each.
constexpr float kSwimStep = 0.1f;
constexpr double kSwimStepSeconds = 0.01;
}  // namespace

void PlayerScript::showBlockedArea(const SceneObject* barrier) {
  SceneObject* notice = uicontroller ? uicontroller->blockedAreaText.get() : nullptr;
  if (!notice) return;
  notice->setActive(barrier != nullptr);
  if (Transform* t = notice->transform().find("Text"))
    if (Text* text = t->object().getComponent<Text>()) text->setText(barrier ? barrier->name() : std::string());
}

void PlayerScript::startSwimBlend(const char* routine) {
  if (vtdc) vtdc->isCrouching = false;
  // Both blends are stopped before one starts, because they write the same value in opposite
  // directions and would pull against each other.
  stopRoutine("SetSwimTo0");
  stopRoutine("SetSwimTo1");
  startRoutine(routine);
}

void PlayerScript::onCollisionEnter(const Collision& collision) {
  SceneObject* o = collision.object();
  if (!o) return;
  if (o->compareTag("blockedArea")) showBlockedArea(o);
  if (o->compareTag("Water")) startSwimBlend("SetSwimTo1");
}

void PlayerScript::onCollisionExit(const Collision& collision) {
  SceneObject* o = collision.object();
  if (!o) return;
  if (o->compareTag("blockedArea")) showBlockedArea(nullptr);
  if (o->compareTag("Water")) startSwimBlend("SetSwimTo0");
}

// Each blend starts from the animator's value, so a reversal half-way blends back from there.
Routine PlayerScript::SetSwimTo1() {
  Ref<Animator> a = animator;
  if (!a) co_return;
  swimAnimatorValue = a->getFloat("Swim");
  while (swimAnimatorValue < 1) {
    co_await waitSeconds(kSwimStepSeconds);
    // Tested again after each wait, as the animator may be gone by the time the routine resumes.
    if (!a) co_return;
    swimAnimatorValue += kSwimStep;
    a->setFloat("Swim", swimAnimatorValue);
    if (vtdc) vtdc->walkOnly = false;
  }
  // Steps of 0.1 can overshoot: a blend picked up at 0.95 goes to 1.05 and is brought back to
  // exactly 1.
  if (swimAnimatorValue > 1) {
    swimAnimatorValue = 1;
    a->setFloat("Swim", 1);
  }
}

Routine PlayerScript::SetSwimTo0() {
  Ref<Animator> a = animator;
  if (!a) co_return;
  swimAnimatorValue = a->getFloat("Swim");
  while (swimAnimatorValue > 0) {
    co_await waitSeconds(kSwimStepSeconds);
    if (!a) co_return;
    swimAnimatorValue -= kSwimStep;
    a->setFloat("Swim", swimAnimatorValue);
  }
  if (swimAnimatorValue < 0) {
    // The exact 0 matters beyond the animation: MeleeAttack_Start() refuses any other value. A
    // blend reaching 0.05 steps to -0.05 and is set to 0 here.
    swimAnimatorValue = 0;
    a->setFloat("Swim", 0);
  }
}

void PlayerScript::DynamicActionButton() {
  // Crouching prevents picking up but not putting down. Either way the zone must report allowPick.
  if (!inDynamicAction && vtdc && vtdc->isCrouching) return;
  if (saz && saz->interactionType == SpecialAttackZoneScript::InteractionType::allowPick)
    CratePickDrop(!inDynamicAction);
}

// A carried crate destroyed meanwhile still ends the carrying on a drop: the player would
// otherwise walk, unable to fight, for good.
void PlayerScript::CratePickDrop(bool isPicked) {
  SceneObject* crate = saz ? saz->currentTarget_Dynamic.get() : nullptr;
  if (isPicked && !crate) return;
  if (crate) {
    Rigidbody* body = crate->getComponent<Rigidbody>();
    Collider* collider = crate->getComponent<Collider>();
    // While carried, the crate is taken out of the physics simulation and its collider is off, so
    // it follows the player without pushing against anything; a drop restores both.
    if (body) body->setKinematic(isPicked);
    if (collider) collider->setEnabled(!isPicked);
    Transform& t = crate->transform();
    if (isPicked) {
      // Attached first, because the local position and angles below are relative to the new
      // parent.
      t.setParent(_transform);
      t.setLocalPosition({0, 1.5f, 0.2f});
      t.setLocalEulerAngles({-12, 0, 0});
    } else {
      t.setParent(nullptr);
    }
  }
  // While this is set, Firing() and MeleeAttack_Start() return at once.
  inDynamicAction = isPicked;
  if (animator) {
    animator->setBool("InDynamicAction", isPicked);
    animator->setFloat("PickCrate", isPicked ? 1.0f : 0.0f);
  }
  if (vtdc) vtdc->walkOnly = isPicked;
}

// The story volumes belong to the world folder, above this one: they are recognised by name.
void PlayerScript::onTriggerEnter(Collider& other) {
  // The dynamic_cast yields null both when there is no such component and when it is not a
  // Behaviour, so other triggers leave the current area as it is.
  if (!gm) return;
  if (auto* story = dynamic_cast<Behaviour*>(other.object().getComponent("TriggerActionScript_Old")))
    gm->currentAreaOfBreak = story;
}

void PlayerScript::onTriggerExit(Collider& other) {
  if (gm && other.object().getComponent("TriggerActionScript_Old")) gm->currentAreaOfBreak = nullptr;
}

void PlayerScript::reflect(Reflect<PlayerScript>& r) {
  AW_FIELDS(saz, Attack_Button, SpecialAttack_Button, CrouchButton, switchMelee, FireGun_Butt, MeleeAttack_Butt,
            ThrowAttack_Butt, MeleeWeaponMeshes, RangedWeaponMeshes, ThrowWeaponMeshes, enemiesInSight,
            swim_lineRenderer);
  // The names passed to invoke() and startRoutine() are among the operations and routines listed
  // here, so a renamed method needs its string changed too.
  AW_OPS(NextMeleeWeapon, NextRangedWeapon, NextThrowableWeapon, Equip_Unequip_Gun, Firing, StopFiring, WeaponFire,
         CheckDistance, ThrowWeaponAttack_Start, ThrowBladesFire, ThrowWeaponAttack_End, SpecialAttack,
         KnockOutAttackStart, KnockOutAttackEnd, CounterKnockOutAttack, CounterKnockOutAttack1Start,
         CounterKnockOutAttack1End, CounterKnockOutAttack2Start, CounterKnockOutAttack2End, SpecialMeleeAttack,
         MeleeAttack_Start, MeleeAttack_End, SetMeleeHittingTrue, SetMeleeHittingFalse);
  AW_OPS(DynamicActionButton, CratePickDrop);
  AW_ROUTINES(SetSwimTo1, SetSwimTo0);
}

}  // namespace aw
