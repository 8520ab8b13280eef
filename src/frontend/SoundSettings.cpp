/*
 * Runs the music and effects rows with one set of helpers, each row described by a Channel that
 * ties its title to its stored keys. No volume or mute is cached: a press reads the store, writes
 * the new value and redraws both labels through show.
 */
#include "frontend/SoundSettings.h"

#include <algorithm>
#include <string>

#include "frontend/StoredFlags.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/widgets.h"

namespace aw {

namespace {

constexpr int kStep = 10;

struct Channel {
  std::string_view title, volumeKey, mutedKey;
};
constexpr Channel kMusic{"Music", StoredKeys::MusicVolume, StoredKeys::MusicMuted};
constexpr Channel kEffects{"Effects", StoredKeys::EffectsVolume, StoredKeys::EffectsMuted};

// Clamped on reading, so a stored 250 counts as 100 while the store keeps 250.
int volumeOf(const Channel& c) { return std::clamp(Store::getInt(c.volumeKey, StoredKeys::DefaultVolume), 0, 100); }

void setVolume(const Channel& c, int delta) {
  // From 95 a step up gives 105, clamped to 100; another press then changes nothing and skips the
  // write.
  int now = volumeOf(c), next = std::clamp(now + delta, 0, 100);
  if (next != now) Store::setInt(c.volumeKey, next);
}

// A mute never stored counts as off, so the first press stores it as on.
void toggleMute(const Channel& c) { StoredFlags::SetBool(c.mutedKey, !StoredFlags::GetBool(c.mutedKey, false)); }

void label(Text* text, const Channel& c) {
  if (!text) return;
  std::string s = std::string(c.title) + " " + std::to_string(volumeOf(c)) + "%";
  if (StoredFlags::GetBool(c.mutedKey, false)) s += " (muted)";
  text->setText(s);
}

}  // namespace

void SoundSettings::start() {
  // Only warns about an out-of-range volume; the stored value stays until a press changes it.
  for (const Channel* c : {&kMusic, &kEffects})
    if (int stored = Store::getInt(c->volumeKey, StoredKeys::DefaultVolume); stored < 0 || stored > 100)
      Log::warning("stored setting \"" + std::string(c->volumeKey) + "\" holds " + std::to_string(stored) +
                   ", not a volume from 0 to 100; it is read as " + std::to_string(volumeOf(*c)));
}

void SoundSettings::show() {
  label(musicLabel.get(), kMusic);
  label(effectsLabel.get(), kEffects);
}

void SoundSettings::MusicDown() {
  setVolume(kMusic, -kStep);
  show();
}
void SoundSettings::MusicUp() {
  setVolume(kMusic, kStep);
  show();
}
void SoundSettings::MusicMute() {
  toggleMute(kMusic);
  show();
}
void SoundSettings::EffectsDown() {
  setVolume(kEffects, -kStep);
  show();
}
void SoundSettings::EffectsUp() {
  setVolume(kEffects, kStep);
  show();
}
void SoundSettings::EffectsMute() {
  toggleMute(kEffects);
  show();
}

void SoundSettings::reflect(Reflect<SoundSettings>& r) {
  AW_FIELDS(musicLabel, effectsLabel);
  AW_OPS(MusicDown, MusicUp, MusicMute, EffectsDown, EffectsUp, EffectsMute);
}

}  // namespace aw
