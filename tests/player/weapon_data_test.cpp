// Weapons with scene data they cannot use: a warning naming the object and the field when the
// weapon starts, and moves that then do nothing rather than fail.
#include <gtest/gtest.h>

#include "combat_fixture.h"

namespace aw {
namespace {

using test::CombatFixture;
using test::findById;
using test::json;
using test::owning;

TEST(WeaponData, AWeaponItCannotUseIsNamedWhenItStartsAndItsMovesDoNothing) {
  // Each row breaks one piece of an otherwise working weapon, then tries the move that would need
  // it. The expected warning is given without its "warning: " prefix and line end.
  struct Case {
    const char* id;
    std::function<void(json& weapon)> spoil;
    const char* take;  // the switch button
    std::function<void(CombatFixture&)> use;
    std::string warning;
  };
  // The edits rely on the order of the components: in the fists, entry 0 holds the script and
  // entry 1 the trigger collider.
  const Case cases[] = {
      {"fists", [](json& w) { w["components"].erase(1); }, "SwitchMeleeButton",
       [](CombatFixture& f) { f.press("MeleeButton"); },
       "PlayerAttackCheck on Player/Rig/Fists: no trigger collider on the object; this volume never meets a target"},
      {"fists", [](json& w) { w["components"][0]["ps"] = nullptr; }, "SwitchMeleeButton",
       [](CombatFixture& f) { f.press("MeleeButton"); },
       "PlayerAttackCheck on Player/Rig/Fists: ps is empty; this volume never deals a blow"},
      {"pistol", [](json& w) { w["components"][0].erase("fireRaycastOrigin"); }, "SwitchGunButton",
       [](CombatFixture& f) { f.ps->WeaponFire(); },
       "PlayerWeaponScript on Player/Rig/Pistol: fireRaycastOrigin is empty; it can neither shoot nor throw"},
      {"blades", [](json& w) { w["components"][0].erase("projectileWeapon_template"); }, "SwitchThrowableButton",
       [](CombatFixture& f) { f.ps->currentThrowWeapon->ThrowBladeAttack(10); },
       "PlayerWeaponScript on Player/Rig/Blades: a throwable (ThrowAnim_ID 1) with an empty projectileWeapon_template; "
       "its throws release nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    // The weapon is marked as owned before it is spoiled. Without that the switch button would
    // pass over it, it would not be taken in hand, and its moves would prove nothing.
    CombatFixture f([&](json& s) {
      owning({c.id})(s);
      c.spoil(*findById(s["objects"], c.id));
    });
    f.press(c.take);
    f.run(2);
    c.use(f);
    f.runSeconds(1);
    // The whole output is compared, so a second warning, or one repeated when the move is used,
    // fails the test as well.
    EXPECT_EQ(f.diagnostics.str(), "warning: " + c.warning + "\n");
    // Joining the two traces checks with one comparison that neither a blow nor a throw was
    // recorded.
    EXPECT_EQ(f.traced("melee_hit") + f.traced("throw"), "");
    f.diagnostics.str("");
  }
}

TEST(WeaponData, ABladeWithoutBodyOrTriggerIsNamed) {
  CombatFixture f({}, [](std::map<std::string, std::string>& files) {
    // The template has the blade script alone, with no body and no collider, so both checks must
    // report in the same start.
    files["templates/DullKnife.json"] = R"({"name": "DullKnife", "components": [{"type": "NinjaBlades"}]})";
  });
  Scene::instantiate(*Scene::findTemplate("DullKnife"), {0, 1, 5}, Quat());
  f.run(1);
  // The comparison is exact, so the order of the two warnings matters too.
  EXPECT_EQ(f.diagnostics.str(),
            "warning: NinjaBlades on DullKnife: no Rigidbody on the object; a throw cannot send it off\n"
            "warning: NinjaBlades on DullKnife: no trigger collider on the object; it strikes nothing\n");
  f.diagnostics.str("");
}

}  // namespace
}  // namespace aw
