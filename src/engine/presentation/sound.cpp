/*
 * Models playback as bookkeeping: play() stores the clip and its start time and writes a trace
 * event, and isPlaying() compares the time gone by with the clip's length. Both play() and
 * playOneShot() first pass canPlay(), which warns and refuses when the source is off or the clip
 * is null.
 */
#include "platform/sound.h"

#include <charconv>

#include "engine/engine.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace aw {

namespace {
// The volume as the trace shows it: the float's shortest decimal form (0.8f reads 0.8).
double traced(float volume) {
  // Widening the float directly would show 0.8f as 0.800000011920929, so it goes through text; 32
  // characters hold any float's shortest form.
  char text[32];
  char* end = std::to_chars(text, text + sizeof text, volume).ptr;
  double value = volume;
  std::from_chars(text, end, value);
  return value;
}
}  // namespace

void AudioClip::read(ContentReader& r) {
  if (!r.expect(ContentReader::Kind::Map)) return;
  bool hasLength = false;
  r.members([&](std::string_view key, ContentReader& v) {
    if (key != "length") {
      v.error("unknown field of a clip (length)");
      return;
    }
    // Set before the value is checked, so a bad length is reported once and not also as missing.
    hasLength = true;
    if (!v.expect(ContentReader::Kind::Float)) return;
    if (v.number() < 0)
      v.error("a clip's length is seconds, at least 0");
    else
      length = static_cast<float>(v.number());
  });
  if (!hasLength) r.error("a clip needs a \"length\" in seconds");
}

double AudioSource::clock() const {
  const Clock& c = Engine::current().clock();
  return realTime ? c.real : c.now();
}

bool AudioSource::canPlay(const AudioClip* c, const char* what) const {
  // A source that is off is reported ahead of a missing clip.
  const char* why = !isActiveAndEnabled() ? "the source is switched off" : !c ? "there is no clip" : nullptr;
  if (why) Log::warning(std::string(what) + " on " + object().path() + ": " + why + "; nothing plays");
  return !why;
}

void AudioSource::setVolume(float v) { volume_ = math::clamp01(v); }

void AudioSource::play() {
  if (!canPlay(clip, "AudioSource::play")) return;
  playing_ = clip;
  startedAt_ = clock();
  Trace::event("sound", {{"object", object().path()}, {"clip", clip->name}, {"volume", traced(volume_)}});
}

void AudioSource::stop() { playing_ = nullptr; }

// Leaves playing_ alone, so stop() and isPlaying() take no notice of one-shots. The scale
// multiplies the source's volume: 0.5 with a scale of 0.5 is traced as 0.25.
void AudioSource::playOneShot(const AudioClip* oneShot, float volumeScale) {
  if (!canPlay(oneShot, "AudioSource::playOneShot")) return;
  Trace::event(
      "sound",
      {{"object", object().path()}, {"clip", oneShot->name}, {"volume", traced(math::clamp01(volume_ * volumeScale))}});
}

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  // A looping source counts as playing until stop(), whatever its clip's length.
  return loop || clock() - startedAt_ < static_cast<double>(playing_->length);
}

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

void AudioSource::reflect(Reflect<AudioSource>& r) {
  AW_FIELDS(clip, loop, playOnAwake, realTime);
  r.property("volume", &AudioSource::setVolume);
  r.op("Play", &AudioSource::play);
  r.op("Stop", &AudioSource::stop);
}

}  // namespace aw
