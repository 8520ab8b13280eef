// A standalone damageable character: the kit's damage lowers its health and its sprite bar,
// sends the kit's hit messages and swaps its two object lists; it never dies of it.
#include <gtest/gtest.h>

#include "items_fixture.h"
#include "platform/character.h"
#include "player/vCharacterStandalone.h"

namespace aw {
namespace {

using test::CombatFixture;
using test::json;

// Hears the kit's messages on the object it sits on.
struct KitMessages : HitParticleReceiver {
  AW_TYPE(KitMessages, Behaviour)
  static inline std::vector<std::string> heard;
  // Both records are static, so the Dummy's and the Attacker's instances write to the same place
  // and the order of messages across the two objects can be checked.
  static inline HittEffectInfo effect;
  void TriggerHitParticle(const HittEffectInfo& info) override {
    heard.push_back("particle " + object().name());
    effect = info;
  }
  void PlayHitSound() { heard.push_back("sound " + object().name()); }
  void GamepadVibration(float strength) { heard.push_back("vibration " + std::to_string(strength)); }
};
// These two are plain methods and are listed here as operations; TriggerHitParticle is not, being
// an override of a virtual method of HitParticleReceiver.
void KitMessages::reflect(Reflect<KitMessages>& r) { AW_OPS(PlayHitSound, GamepadVibration); }

class StandaloneCharacter : public ::testing::Test {
 protected:
  void SetUp() override {
    // The type has to be registered before the fixture is built, because the scene below names
    // "KitMessages" among its components.
    TypeRegistry::global().addAll<KitMessages>();
    // The list is static and outlives a test, so messages from an earlier one would otherwise be
    // counted here.
    KitMessages::heard.clear();
    // "Calm" starts active and "Hurt" inactive, so a swap shows on both. The bar sits two levels
    // below the character and is not named in its settings, so the character has to find it by
    // itself.
    f = std::make_unique<CombatFixture>(
        test::withObjects({{{"id", "dummy"},
                            {"name", "Dummy"},
                            {"position", {3, 0, 4}},
                            {"components",
                             {{{"type", "vCharacterStandalone"},
                               {"maxHealth", 80},
                               {"maxStamina", 30},
                               {"healthRecoveryDelay", 2},
                               {"enableObjects", {"calm"}},
                               {"disableObjects", {"hurt"}}},
                              {{"type", "KitMessages"}}}},
                            {"children",
                             {{{"id", "calm"}, {"name", "Calm"}},
                              {{"id", "hurt"}, {"name", "Hurt"}, {"active", false}},
                              {{"name", "BarHolder"},
                               {"children",
                                {{{"name", "Bar"},
                                  {"components", {{{"type", "HealthSlider"}, {"maxValue", 80}, {"fill", "fill"}}}},
                                  {"children", {{{"id", "fill"}, {"name", "Fill"}}}}}}}}}}},
                           {{"name", "Attacker"}, {"components", {{{"type", "KitMessages"}}}}}}));
    // The component belongs to the fixture's scene, so this pointer is good only as long as f is.
    dummy = &f->component<vCharacterStandalone>("Dummy");
  }
  std::unique_ptr<CombatFixture> f;
  vCharacterStandalone* dummy = nullptr;
};

TEST_F(StandaloneCharacter, StartsFullAndFindsItsBar) {
  EXPECT_EQ(dummy->currentHealth, 80);
  EXPECT_EQ(dummy->currentStamina, 30);
  EXPECT_EQ(dummy->currentHealthRecoveryDelay, 2);
  EXPECT_FALSE(dummy->isDead);
  EXPECT_EQ(dummy->healthSlider.get(), &f->component<HealthSlider>("Bar"));
}

TEST_F(StandaloneCharacter, ABlowLowersHealthAndBarSendsTheKitsMessagesAndSwapsTheLists) {
  // The delay starts at its full 2, so it is zeroed first; otherwise the reset made by the blow
  // could not be seen.
  dummy->currentHealthRecoveryDelay = 0;
  Damage blow{20, false, false, &f->object("Attacker"), {3, 1.5f, 0}, 1, "Punch"};
  dummy->TakeDamage(blow);
  EXPECT_EQ(dummy->currentHealth, 60);
  EXPECT_EQ(dummy->currentHealthRecoveryDelay, 2);
  EXPECT_FLOAT_EQ(f->component<HealthSlider>("Bar").value, 60);
  // The fill is scaled to the share of health left: 60 / 80 = 0.75.
  EXPECT_FLOAT_EQ(f->object("Fill").transform().localScale().x, 0.75f);
  EXPECT_EQ(KitMessages::heard,
            (std::vector<std::string>{"particle Dummy", "sound Attacker", "vibration " + std::to_string(0.25f)}));
  // At the character's feet line, the blow's height, looking from the blow toward it.
  EXPECT_EQ(KitMessages::effect.position, (Vec3{3, 1.5f, 4}));
  // The blow at (3, 0) and the character at (3, 4) on the ground plane differ only along z, so the
  // rotation must leave forward unchanged. Comparing turned vectors avoids relying on the
  // quaternion's sign, as two opposite ones describe the same turn.
  EXPECT_NEAR((KitMessages::effect.rotation * Vec3::forward() - Vec3::forward()).length(), 0, 1e-5f);
  EXPECT_EQ(KitMessages::effect.hitName, "Punch");
  // The blow switches the objects in enableObjects off and those in disableObjects on, the reverse
  // of what the two field names suggest.
  EXPECT_FALSE(f->object("Calm").activeSelf());
  EXPECT_TRUE(f->object("Hurt").activeSelf());
  EXPECT_NE(f->traced("hit").find(R"("object":"Dummy","damage":20,"health":60)"), std::string::npos);
}

TEST_F(StandaloneCharacter, NeverDiesOfItsBlowsAndIgnoresThemOnceDead) {
  Damage blow;  // 15, no sender
  // Six blows of 15 take 90 from 80, so health runs on to -10 with no floor, while the bar's value
  // is held at 0. Having no sender must not stop the damage.
  for (int i = 0; i < 6; ++i) dummy->TakeDamage(blow);
  EXPECT_EQ(dummy->currentHealth, -10);
  EXPECT_FALSE(dummy->isDead);
  EXPECT_FLOAT_EQ(f->component<HealthSlider>("Bar").value, 0) << "the bar stops at empty";
  // No blow sets this flag, so the test sets it by hand. Once it is up, TakeDamage leaves health
  // as it was.
  dummy->isDead = true;
  dummy->TakeDamage(blow);
  EXPECT_EQ(dummy->currentHealth, -10);
}

}  // namespace
}  // namespace aw
