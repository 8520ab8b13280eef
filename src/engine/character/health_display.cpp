/*
 * Drives the health HUD: a filler bar, a damage flash and a fading message. showDamage sets the
 * flash to full alpha and update fades it out over game time, while the message runs as a
 * coroutine of its own. A graphic that is not set is skipped.
 */
#include "platform/character.h"
#include "platform/time.h"
#include "platform/widgets.h"

namespace aw {

namespace {
void setAlpha(Graphic& g, float a) {
  Color c = g.color;
  c.a = a;
  g.color = c;
}
}  // namespace

void HealthDisplay::setHealth(float currentHealth) {
  if (healthFiller) healthFiller->setFillAmount(currentHealth / 100.0f);
}

void HealthDisplay::showDamage() {
  damaged = true;
  damageAlpha_ = 1;
  if (damageImage) {
    damageImage->object().setActive(true);
    setAlpha(*damageImage, 1);
  }
}

void HealthDisplay::update() {
  if (!damaged) return;
  // With damageFadeSeconds 0.5, a frame of 0.1 seconds takes off 0.2. Zero or less ends the flash
  // in one frame.
  damageAlpha_ -= damageFadeSeconds > 0 ? Time::deltaTime() / damageFadeSeconds : 1.0f;
  if (damageAlpha_ <= 0) {
    damageAlpha_ = 0;
    damaged = false;
  }
  if (damageImage) setAlpha(*damageImage, damageAlpha_);
}

void HealthDisplay::showText(const std::string& text, float seconds, float fadeSeconds) {
  // Two routines would fight over the same text, so a new message ends the running one.
  stopRoutine(message_);
  message_ = startRoutine(ShowText(text, seconds, fadeSeconds));
}

Routine HealthDisplay::ShowText(std::string text, float seconds, float fadeSeconds) {
  if (!messageText) co_return;
  messageText->object().setActive(true);
  messageText->setText(text);
  setAlpha(*messageText, 1);
  // In real time: the death message shows while the level-failed sequence freezes play.
  co_await waitRealSeconds(seconds);
  for (float t = 0; t < fadeSeconds && messageText; t += Time::unscaledDeltaTime()) {
    setAlpha(*messageText, 1 - t / fadeSeconds);
    co_await nextFrame();
  }
  if (messageText) {
    setAlpha(*messageText, 0);
    messageText->setText("");
  }
}

void HealthDisplay::reflect(Reflect<HealthDisplay>& r) {
  AW_FIELDS(healthFiller, damageImage, messageText, damageFadeSeconds);
}

}  // namespace aw
