/*
 * Runs a fighter from idling to death. PlayerDetected, set off by scene state, a partner or a hit,
 * turns it from its route to chasing the player. From then on fixedUpdate compares the distance
 * left to walk with the stopping distance, and starts or drops the attack that suits
 * Current_Attack_Type. Punches and melee swings are routines that run beside it and are guarded by
 * handles. GetHit takes off health and leads to suffer or die; die settles the kill once, then
 * switches the body's parts off.
 */
#include "enemies/EnemyAI_Alternate.h"

#include "enemies/HandToHandCombat.h"
#include "enemies/HealthManager.h"
#include "enemies/HitCheck.h"
#include "enemies/MeleeWeapons.h"
#include "enemies/PlayerDetected.h"
#include "enemies/PlayerHit.h"
#include "enemies/RangedWeapons.h"
#include "enemies/WeaponScript.h"
#include "mission/GameManager.h"
#include "platform/animation.h"
#include "platform/character.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/rendering.h"
#include "platform/sound.h"
#include "platform/trace.h"

namespace aw {

namespace {
// Punchers have to come this close before fixedUpdate counts them as in range.
constexpr float kFistStoppingDistance = 0.7f;
// Both names must match the routines listed in reflect, as the loops are started and stopped by
// name.
constexpr const char* kPunching = "StartPunching";
constexpr const char* kMeleeAttack = "StartMeleeAttack";

// The helpers here accept a missing part and then do nothing, so callers need no null checks of
// their own.
void setBool(const Ref<Animator>& animator, const char* name, bool value) {
  if (animator) animator->setBool(name, value);
}
void setTrigger(const Ref<Animator>& animator, std::string_view name) {
  if (animator) animator->setTrigger(name);
}
template <class C>
void enable(C* component, bool on) {
  if (component) component->setEnabled(on);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Start-up

// The parts are fetched on awaking: a partner or a hit may reach the fighter before its start.
void EnemyAI_Alternate::awake() {
  // May be null when the scene has no such object; the uses below test for it, and the fighter
  // then has no player to chase.
  gameManager = Scene::findComponentOn<GameManager>("GameManager");
  rangedWeapons = getComponent<RangedWeapons>();
  meleeWeapons = getComponent<MeleeWeapons>();
  hand2handCombat = getComponent<HandToHandCombat>();
  nma = getComponent<NavMeshAgent>();
  animator = getComponent<Animator>();
  hm = getComponent<HealthManager>();
  aicc = getComponent<CharacterSteering>();
  _transform = &transform();
  cacheRigibody = getComponent<Rigidbody>();
}

void EnemyAI_Alternate::start() {
  if (NPCState == NPC_STATE::Player_Detected) PlayerDetected();
  if (!startAnim.empty()) {
    setBool(animator, "StartAnim", true);
    if (animator) animator->play(startAnim);
  }
  // An optimized fighter stands with its moving parts switched off. This comes after the detection
  // above, so a fighter that starts detected has its steering switched off again here.
  if (Optimized_AI == OPTIMIZED_AI::YES) {
    if (cacheRigibody) cacheRigibody->setKinematic(true);
    enable(aicc.get(), false);
    enable(nma.get(), false);
    enable(animator.get(), false);
  }
  InitializeWeapons();
  // PlayerDetected, if called above, tried to equip before InitializeWeapons had added the owned
  // weapons to the lists, so equipping is done again here.
  equipByAttackType();
  // Last, because it inspects the weapon that equipping has just chosen.
  checkSceneData();
}

// Only warns and changes nothing: each case it names is one the methods below pass over silently.
void EnemyAI_Alternate::checkSceneData() {
  auto warn = [this](const std::string& text) {
    Log::warning("EnemyAI_Alternate on " + object().path() + ": " + text);
  };
  if (!gameManager) warn("no object named \"GameManager\" with a GameManager; kills are not counted");
  if (!hm) warn("no HealthManager on the object; hits do nothing");
  if (getHitAudio.empty())
    warn("getHitAudio is empty; hits play no sound");
  else if (!getComponent<AudioSource>())
    warn("getHitAudio needs an AudioSource on the object");
  if (instantiateAfter.size() < instantiateObject.size())
    warn("instantiateAfter has " + std::to_string(instantiateAfter.size()) + " entries for " +
         std::to_string(instantiateObject.size()) + " in instantiateObject; the rest are never spawned");
  // The kill count is looked up at the same index as the object: a NumberOfEnemies entry at index
  // 2 needs at least three values in InstantiateAfter_NoKilled.
  for (std::size_t i = 0; i < std::min(instantiateAfter.size(), instantiateObject.size()); ++i)
    if (instantiateAfter[i] == EnableAfter::NumberOfEnemies && i >= InstantiateAfter_NoKilled.size())
      warn("InstantiateAfter_NoKilled has no entry " + std::to_string(i) + "; instantiateObject " + std::to_string(i) +
           " is never spawned");
  if (!rightforearm || !rightforearm->getComponent<BoxCollider>() || !rightforearm->getComponent<HitCheck>())
    warn("rightforearm needs a BoxCollider and a HitCheck (the fist)");
  if (rightforearm)
    for (HitCheck* volume : rightforearm->getComponentsInChildren<HitCheck>(true))
      if (!volume->eai) warn("HitCheck.eai of " + volume->object().path() + " is not set; it never hurts");
  switch (Current_Attack_Type) {
    case ATTACK_TYPE::HandToHand:
      if (!hand2handCombat) warn("no HandToHandCombat on the object; it cannot punch");
      break;
    case ATTACK_TYPE::MeleeWeapon: {
      HitCheck* weapon = meleeWeapons ? meleeWeapons->Current_Equipped_Weapon.get() : nullptr;
      // StartMeleeAttack alternates between triggers 0 and 1, hence the two asked for below.
      if (!weapon)
        warn("a MeleeWeapon fighter without an owned melee weapon cannot swing");
      else if (weapon->MeleeWeapon_Animation.size() < 2)
        warn("the melee weapon " + weapon->object().path() + " needs two triggers in MeleeWeapon_Animation");
      break;
    }
    case ATTACK_TYPE::RangedWeapon:
      if (!rangedWeapons || !rangedWeapons->Current_Equipped_Weapon)
        warn("a RangedWeapon fighter without an owned gun cannot shoot");
      else if (!rangedWeapons->RayCast_Pos)
        warn("RangedWeapons.RayCast_Pos is not set; its shots go nowhere");
      break;
  }
}

// Adds the weapons under the right forearm that are marked as owned. It appends without clearing,
// so running it again would list the same weapons twice.
void EnemyAI_Alternate::InitializeWeapons() {
  if (!rightforearm) return;
  if (meleeWeapons)
    for (HitCheck* weapon : rightforearm->getComponentsInChildren<HitCheck>(true))
      if (weapon->Attack_Type == HitCheck::AttackType::MeleeWeapon && weapon->hasWeapon)
        meleeWeapons->AvailableMeleeWeapon.push_back(weapon);
  if (rangedWeapons)
    for (WeaponScript* gun : rightforearm->getComponentsInChildren<WeaponScript>(true))
      if (gun->hasWeapon) rangedWeapons->AvailableRangedWeapons.push_back(gun);
}

// Called at start and again on each detection, so a fighter enters the chase with the weapon its
// attack type asks for.
void EnemyAI_Alternate::equipByAttackType() {
  switch (Current_Attack_Type) {
    case ATTACK_TYPE::RangedWeapon:
      if (rangedWeapons) rangedWeapons->EquipRangedWeapon();
      break;
    case ATTACK_TYPE::MeleeWeapon:
      if (meleeWeapons) meleeWeapons->EquipMeleeWeapon();
      break;
    case ATTACK_TYPE::HandToHand:
      if (nma) nma->stoppingDistance = kFistStoppingDistance;
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Awareness

SceneObject* EnemyAI_Alternate::player() const { return gameManager ? gameManager->player.get() : nullptr; }

// With no manager, player or controller the answer is false, and the fighter carries on.
bool EnemyAI_Alternate::playerIsDown() const {
  SceneObject* p = player();
  ThirdPersonController* controller = p ? p->getComponent<ThirdPersonController>() : nullptr;
  return controller && playerDown(*controller);
}

// Found by its type name, so this string has to follow the class if that is renamed.
Component* EnemyAI_Alternate::patrol() const { return object().getComponent("RunCirclesNavRoute"); }

// The guard makes repeated calls harmless: volumes, partners and hits may all report the same
// player, and only the first report has an effect until ResetDetection clears the flag.
void EnemyAI_Alternate::PlayerDetected() {
  if (isDead || playerDetected) return;
  NPCState = NPC_STATE::Player_Detected;
  // Set before the partners are alerted. Two fighters that list each other would otherwise call
  // back and forth without end; now the second finds the first already detected and skips it.
  playerDetected = true;
  object().setTag("Enemy");
  if (!startAnim.empty()) setBool(animator, "StartAnim", false);
  // Undoes the kinematic state an optimized start gave the body.
  if (cacheRigibody) cacheRigibody->setKinematic(false);
  // A route left running would hand the steering its next waypoint on arrival and pull the fighter
  // off the player.
  if (Component* route = patrol(); route && route->enabled()) route->setEnabled(false);
  enable(object().getComponent("PedestrianBehaviour"), false);
  if (CharacterSteering* steering = aicc.get()) {
    steering->setEnabled(true);
    steering->setTarget(player());
  }
  if (nma) nma->speed = ChaseSpeed;
  if (!partnersAlerted) AlertPartners();
  equipByAttackType();
}

// The alarm spreads: each partner reached runs its own PlayerDetected and so alerts its own
// partners. With any other setting it returns before partnersAlerted is set, so later detections
// and hits come here again to no effect.
void EnemyAI_Alternate::AlertPartners() {
  if (alertPartnersAfter != AlertPartnersAfter::PlayerDetected && alertPartnersAfter != AlertPartnersAfter::Both)
    return;
  for (const Ref<SceneObject>& partner : partners) {
    EnemyAI_Alternate* other = componentOf<EnemyAI_Alternate>(partner);
    if (other && !other->isDead && !other->playerDetected) other->PlayerDetected();
  }
  partnersAlerted = true;
}

void EnemyAI_Alternate::RunToPoint(SceneObject* target) {
  setBool(animator, "StartAnim", false);
  if (aicc) aicc->setTarget(target);
  if (nma) nma->speed = 1;
}

// Ends the one-second halt that GetHit imposes. The isDead test matters because the blow that
// scheduled this call may have been the lethal one.
void EnemyAI_Alternate::ChaseAgain() {
  if (!isDead && nma) nma->speed = ChaseSpeed;
}

void EnemyAI_Alternate::IdleWatch() {
  if (isDead) return;
  NPCState = NPC_STATE::Idle_Watch;
  setBool(animator, "StartAnim", true);
  if (aicc) aicc->setTarget(nullptr);
  if (nma) nma->speed = 0;
  // Must come last: enabling the route runs its onEnable, which sets the agent's speed and the
  // first waypoint as target. Done earlier, the two lines above would wipe both out.
  if (Component* route = patrol(); route && !route->enabled()) route->setEnabled(true);
}

// Makes the fighter lose the player and keeps its vision off for a while. Nothing happens if it is
// dead or has not detected anyone.
Routine EnemyAI_Alternate::ResetDetection() {
  if (isDead || !playerDetected) co_return;
  NPCState = NPC_STATE::Idle_Watch;
  if (aicc) aicc->setTarget(nullptr);
  setActive(EnemyVision, false);
  // Switched off, the volumes hear no leave: they forget the player here and arm again when
  // the player is inside as they come back on.
  if (EnemyVision)
    for (aw::PlayerDetected* volume : EnemyVision->getComponentsInChildren<aw::PlayerDetected>(true))
      volume->castLine = false;
  // Stops fixedUpdate from attacking and lets a later PlayerDetected pass its guard.
  playerDetected = false;
  stopFighting();
  // For these seven seconds the vision volumes cannot report the player, but a hit still wakes the
  // fighter through suffer.
  co_await waitSeconds(7);
  setActive(EnemyVision, true);
}

// ---------------------------------------------------------------------------------------------
// Fighting

void EnemyAI_Alternate::fixedUpdate() {
  NavMeshAgent* agent = nma.get();
  if (!playerDetected || !agent || !agent->isActiveAndEnabled()) return;
  // Before its first path the agent reads 0 left to walk; that is not being in range.
  if (!agent->hasDestination()) return;
  // Tested before the range, so a fighter standing over a fallen player stops too. This repeats on
  // every step while the player is down.
  if (playerIsDown()) {
    stopFighting();
    if (rangedWeapons) rangedWeapons->holdFire();
    return;
  }
  if (agent->remainingDistance() <= agent->stoppingDistance) {
    // The steering turns a fighter only toward its motion; one that came to a stop at an angle
    // would punch or swing past a player standing beside it.
    faceThePlayer();
    switch (Current_Attack_Type) {
      case ATTACK_TYPE::RangedWeapon:
        aim(true);
        // isFiring lets FireButton be called once per stay in range, not on every physics step;
        // leaving range clears it, so the next approach fires again.
        if (rangedWeapons && !rangedWeapons->isFiring) {
          rangedWeapons->isFiring = true;
          rangedWeapons->FireButton();
        }
        break;
      case ATTACK_TYPE::MeleeWeapon:
        // The stance flag marks the loop as already set going, so the steps that follow in range
        // do nothing more here.
        if (inFightingStance) break;
        setBool(animator, "FightStance", true);
        // The other loop may still be running if the attack type was changed in mid-fight; without
        // this both would set triggers.
        stopRoutine(kPunching);
        startLoop(kMeleeAttack, meleeAttack_);
        inFightingStance = true;
        break;
      case ATTACK_TYPE::HandToHand:
        if (inFightingStance) break;
        setBool(animator, "FightStance", true);
        stopRoutine(kMeleeAttack);
        startLoop(kPunching, punching_);
        inFightingStance = true;
        break;
    }
    return;
  }
  // Only the stance is dropped on leaving range. The attack loop is not stopped here, which is why
  // startLoop checks for a running one on the way back in.
  if (inFightingStance) {
    setBool(animator, "FightStance", false);
    inFightingStance = false;
  }
  if (Current_Attack_Type == ATTACK_TYPE::RangedWeapon) {
    aim(false);
    if (rangedWeapons) rangedWeapons->isFiring = false;
  }
}

// Used when the player is lost or down. It sets the speed to 0 without clearing the steering's
// target, so a caller that wants the target gone does that itself.
void EnemyAI_Alternate::stopFighting() {
  hitting = false;
  stopRoutine(kMeleeAttack);
  stopRoutine(kPunching);
  setBool(animator, "FightStance", false);
  aim(false);
  if (nma) nma->speed = 0;
  inFightingStance = false;
}

void EnemyAI_Alternate::aim(bool on) {
  // fixedUpdate calls this on every step, so the animator is written only when the value changes.
  if (aiming_ == on) return;
  aiming_ = on;
  setBool(animator, "Aim", on);
}

void EnemyAI_Alternate::startLoop(const char* name, RoutineHandle& handle) {
  // A second copy of the loop would double the rate of attacks, so a running one is kept.
  if (!isRunning(handle)) handle = startRoutine(name);
}

void EnemyAI_Alternate::faceThePlayer() {
  if (SceneObject* p = player()) {
    Vec3 at = p->transform().position();
    // The fighter's own height is used for the point, so it turns about the vertical and does not
    // tilt toward a player standing higher or lower.
    _transform->lookAt({at.x, _transform->position().y, at.z});
  }
}

Routine EnemyAI_Alternate::StartPunching() {
  // The wait comes before the trigger, so the first punch falls one full interval after the loop
  // starts; then PunchA and PunchB take turns.
  for (bool second = false; !isDead; second = !second) {
    if (!hand2handCombat) co_return;
    co_await waitSeconds(hand2handCombat->Hand2Hand_Attack_Speed);
    setTrigger(animator, second ? "PunchB" : "PunchA");
  }
}

// The weapon in hand is read at each wait; with none (no owned weapon) the loop ends.
Routine EnemyAI_Alternate::StartMeleeAttack() {
  // swing runs 0, 1, 0, 1. With a single trigger in the list, every second swing is skipped by the
  // size test below, though its wait is still spent.
  for (std::size_t swing = 0; !isDead; swing = 1 - swing) {
    if (!meleeWeapons || !meleeWeapons->Current_Equipped_Weapon) co_return;
    co_await waitSeconds(meleeWeapons->Current_Equipped_Weapon->Weapon_ReHit_Time);
    // Read again because the weapon may have been changed or lost during the wait.
    HitCheck* weapon = meleeWeapons ? meleeWeapons->Current_Equipped_Weapon.get() : nullptr;
    if (!weapon) co_return;
    faceThePlayer();
    if (swing < weapon->MeleeWeapon_Animation.size()) setTrigger(animator, weapon->MeleeWeapon_Animation[swing]);
  }
}

// stopFighting, GetHit and die also lower this flag, so a swing broken off before its end does not
// leave it raised.
void EnemyAI_Alternate::SetMeleeHittingTrue() { hitting = true; }
void EnemyAI_Alternate::SetMeleeHittingFalse() { hitting = false; }

// ---------------------------------------------------------------------------------------------
// Taking hits

void EnemyAI_Alternate::SetCanBeHit() {
  // Opens a 0.4 second window in which canBeHit is false. GetHit does not test the flag, so that
  // is left to its callers.
  canBeHit = false;
  startRoutine("CanBeHit");
}

Routine EnemyAI_Alternate::CanBeHit() {
  co_await waitSeconds(0.4);
  canBeHit = true;
}

void EnemyAI_Alternate::SetLevelFailIfKilled(bool val) { levelFailIfKilled = val; }

// A blow of 1000 kills at any health up to 1000, and goes through the same path as any other hit.
void EnemyAI_Alternate::CallGetHitFromAnimator() { GetHit(1000, false); }

void EnemyAI_Alternate::onCollisionEnter(const Collision& collision) {
  SceneObject* other = collision.object();
  if (other && (other->compareTag("PlayerCar") || other->compareTag("Delivery"))) GetHit(1000, false);
}

void EnemyAI_Alternate::onPointerDown() {
  if (SceneObject* p = player()) p->transform().lookAt(transform());
}

// The one way in for damage. Without a HealthManager it returns before touching anything, and both
// suffer and die rely on that.
void EnemyAI_Alternate::GetHit(int damage, bool showBlood) {
  HealthManager* health = hm.get();
  if (!health) return;
  if (levelFailIfKilled && gameManager) gameManager->startRoutine("LevelFailed", 1);
  setBool(animator, "StartAnim", false);
  hitting = false;
  if (nma) nma->speed = 0;
  // The halt set above lasts one second, after which ChaseAgain restores the chase speed.
  invoke("ChaseAgain", 1);
  if (animator) {
    animator->resetTrigger("GetHit");
    animator->setTrigger("GetHit");
  }
  // With health 20, a hit of 15 leaves 5 and the fighter suffers; a second leaves -10 and it dies,
  // where die sets 0. On a body already at 0 nothing is taken off, but die still runs again.
  if (health->health >= 1) health->health -= damage;
  Trace::event("hit", {{"object", object().path()}, {"damage", damage}, {"health", health->health}});
  if (health->health < 1)
    die();
  else
    suffer(showBlood);
  // Needed for a fighter killed by its first hit: die does not call PlayerDetected, so its
  // partners would hear nothing. A survivor has usually alerted them already through suffer.
  if (!partnersAlerted) AlertPartners();
}

void EnemyAI_Alternate::suffer(bool showBlood) {
  Vec3 at = transform().position();
  if (showBlood) {
    if (bloodParticle) Scene::instantiate(*bloodParticle, {at.x + 0.007f, at.y + 1.37f, at.z - 0.13f}, Quat());
    if (bloodSplash_Ground) Scene::instantiate(*bloodSplash_Ground, {at.x, at.y + 0.1f, at.z}, Quat());
  }
  AudioSource* source = getComponent<AudioSource>();
  if (source && !getHitAudio.empty())
    source->playOneShot(getHitAudio[Random::range(0, static_cast<int>(getHitAudio.size()))]);
  // A hit gives the player away even when no vision volume has seen him.
  if (!playerDetected) PlayerDetected();
}

// ---------------------------------------------------------------------------------------------
// Death

void EnemyAI_Alternate::die() {
  // Both loops end at once: a dead fighter neither punches nor turns to swing.
  stopRoutine(kPunching);
  stopRoutine(kMeleeAttack);
  hitting = false;
  // hm is used untested, as GetHit has already returned if there is none.
  hm->health = 0;
  // Later lethal hits come through here again, so the count, the spawns and the events are kept
  // inside this test and happen once per fighter.
  if (!isDead) {
    isDead = true;
    object().setTag("Untagged");
    Trace::event("death", {{"object", object().path()}});
    if (incrementEnemiesKilled && gameManager) {
      // Has to precede the block below, which compares the manager's tally after this kill.
      gameManager->EnemyKilled();
      Trace::event("kill", {{"object", object().path()},
                            {"killed", gameManager->enemiesDefeated},
                            {"levelEnemies", gameManager->levelEnemies}});
    }
    if (GameManager* gm = gameManager.get()) {
      // Even spawns tied to this fighter's own death need a GameManager, whereas ThisKilled fires
      // without one.
      spawnAfterDeath(gm->enemiesDefeated, gm->levelEnemies);
      // Both tests are for equality: with 3 defeated of 3 and NoKilled at 3, AllKilled and
      // NoOfKilled fire on the same death.
      if (gm->enemiesDefeated == gm->levelEnemies) AllKilled.invoke();
      if (gm->enemiesDefeated == NoKilled) NoOfKilled.invoke();
    }
    ThisKilled.invoke();
  }
  // Every lethal call switches the body off again; a takedown may have destroyed some parts.
  if (rightforearm) {
    enable(rightforearm->getComponent<BoxCollider>(), false);
    enable(rightforearm->getComponent<HitCheck>(), false);
  }
  setBool(animator, "Dead", true);
  // A patrol left on would go on steering the body toward its waypoints.
  enable(patrol(), false);
  enable(aicc.get(), false);
  if (nma) nma->speed = 0;
  enable(getComponent<CapsuleCollider>(), false);
  setEnabled(false);
  // With its capsule switched off the body could fall through the ground, so physics must stop
  // moving it.
  if (cacheRigibody) cacheRigibody->setKinematic(true);
  enable(nma.get(), false);
  s.clear();
  for (SpriteRenderer* sprite : object().getComponentsInChildren<SpriteRenderer>()) {
    if (!sprite->enabled()) continue;
    s.push_back(sprite);
    // The radar mark goes at once, while the body itself stays in view until Disable.
    if (sprite->object().name() == "radarSprite") sprite->object().setActive(false);
  }
  // The body lies for five seconds before the whole object goes off. A dead pedestrian then looks
  // free to its pool, and it is isDead that keeps it from being handed out again.
  invoke("Disable", 5);
}

void EnemyAI_Alternate::spawnAfterDeath(int killed, int levelEnemies) {
  Vec3 at = transform().position();
  // Objects and conditions are paired by index, so the longer list's surplus is ignored.
  std::size_t count = std::min(instantiateObject.size(), instantiateAfter.size());
  for (std::size_t i = 0; i < count; ++i) {
    bool holds = false;
    switch (instantiateAfter[i]) {
      case EnableAfter::AllEnemiesKilled: holds = killed == levelEnemies; break;
      case EnableAfter::ThisEnemyKilled: holds = true; break;
      case EnableAfter::NumberOfEnemies:
        // Holds only on the exact kill: an entry of 5 spawns when the tally reads 5 at this death,
        // not at 4 or 6.
        holds = i < InstantiateAfter_NoKilled.size() && killed == InstantiateAfter_NoKilled[i];
        break;
    }
    const SceneObject* original = instantiateObject[i].get();
    if (!holds || !original) continue;
    // Placed slightly above the body with the original's own rotation. The copy is then switched
    // on, since the original may be kept switched off in the scene.
    if (SceneObject* copy = Scene::instantiate(*original, {at.x, at.y + 0.1f, at.z}, original->transform().rotation()))
      copy->setActive(true);
  }
}

void EnemyAI_Alternate::Disable() { object().setActive(false); }

// ---------------------------------------------------------------------------------------------
// Scripted beating

Routine EnemyAI_Alternate::StartGettingHit() {
  // A beating apart from GetHit: every four seconds it takes 50 off directly. From 100, health is
  // 50 after four seconds and 0 after eight, when the Dead pose is set. isDead stays as it was, so
  // no kill is counted and nothing spawns, and the loop itself ends only if hm is gone.
  for (;;) {
    co_await waitSeconds(4);
    setTrigger(animator, "GetHit");
    if (!hm) co_return;
    if (hm->health >= 1) hm->health -= 50;
    if (hm->health <= 0) setBool(animator, "Dead", true);
  }
}

void EnemyAI_Alternate::reflect(Reflect<EnemyAI_Alternate>& r) {
  AW_FIELDS(NPCState, Optimized_AI, incrementEnemiesKilled, getHitAudio, startAnim, levelFailIfKilled, ChaseSpeed,
            Current_Attack_Type, bloodParticle, bloodSplash_Ground, rightforearm, leftforearm, EnemyVision,
            instantiateObject, instantiateAfter, InstantiateAfter_NoKilled, ThisKilled, AllKilled, NoOfKilled, NoKilled,
            updateArrow, updateAfter, numberOfEnemies3, partners, alertPartnersAfter);
  r.range("ChaseSpeed", Range::between(0, 100));
  AW_OPS(PlayerDetected, SetCanBeHit, SetMeleeHittingTrue, SetMeleeHittingFalse, RunToPoint, ChaseAgain, IdleWatch,
         SetLevelFailIfKilled, CallGetHitFromAnimator, Disable, AlertPartners, InitializeWeapons);
  AW_ROUTINES(CanBeHit, ResetDetection, StartGettingHit, StartPunching, StartMeleeAttack);
}

}  // namespace aw
