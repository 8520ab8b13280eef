/*
 * Mixes the playing voices into one stereo stream on SDL's audio thread. The game's side adds
 * voices and sets targets under the device lock; the callback, which SDL runs under the same lock,
 * moves gains and pitch towards those targets, applies fades, drops finished voices and limits the
 * sum. Voices point to their clips without copying them, so a clip must outlive its voices.
 */
#include "viewer/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace aw::viewer {

namespace {
constexpr int kChannels = 2;
// About 21 ms of sound per callback at 48 kHz.
constexpr Uint16 kDeviceFrames = 1024;
const float kCeiling = std::pow(10.0f, -1.0f / 20);  // -1 dBFS
// The limiter lets go over a fifth of a second; it clamps at once.
const float kRelease = 1 - std::exp(-1.0f / (0.2f * kSampleRate));
// Gain and pitch changes glide over this long, so that moving sources do not crackle.
constexpr float kGlideSeconds = 0.05f;

// Moves by at most one step and cannot overshoot: from 0.5 to 0.52 with step 0.03 lands on 0.52.
float glide(float now, float target, float step) {
  return now < target ? std::min(target, now + step) : std::max(target, now - step);
}
}  // namespace

std::unique_ptr<Mixer> Mixer::open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = kChannels;
  want.samples = kDeviceFrames;
  want.callback = callback;
  // Made before the device opens because the callback needs its address. Device 0 tells the
  // destructor there is nothing to close, so on failure the subsystem is released once, below.
  std::unique_ptr<Mixer> m(new Mixer(0));
  want.userdata = m.get();
  // The final 0 allows no format changes: SDL converts if the hardware differs, and render can
  // count on 16-bit stereo.
  m->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (m->device_ == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // SDL opens devices paused; sound starts here.
  SDL_PauseAudioDevice(m->device_, 0);
  return m;
}

Mixer::~Mixer() {
  if (device_ == 0) return;
  // Closing ends the callback before the voices it reads are destroyed.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Mixer::callback(void* mixer, Uint8* stream, int bytes) {
  static_cast<Mixer*>(mixer)->render(reinterpret_cast<std::int16_t*>(stream),
                                     bytes / static_cast<int>(kChannels * sizeof(std::int16_t)));
}

// Call with the device locked; the pointer is good until voices_ changes.
Mixer::Playing* Mixer::find(Voice voice) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Playing& p) { return p.id == voice; });
  return it == voices_.end() ? nullptr : &*it;
}

// Returns 0, no voice, for an empty clip. The gains apply from the first sample, and a fade of
// 0.15 s rises over 7200 samples.
Mixer::Voice Mixer::start(const Samples& clip, Bus bus, bool loop, Gains gains, float pitch, float fade) {
  if (clip.empty()) return 0;
  SDL_LockAudioDevice(device_);
  Playing p;
  p.id = next_++;
  p.clip = &clip;
  p.bus = bus;
  p.loop = loop;
  p.gains = p.target = gains;
  p.pitch = p.targetPitch = pitch;
  if (fade > 0) {
    p.fade = 0;
    p.fadeStep = 1 / (fade * kSampleRate);
  }
  voices_.push_back(p);
  SDL_UnlockAudioDevice(device_);
  return p.id;
}

void Mixer::set(Voice voice, Gains gains, float pitch) {
  SDL_LockAudioDevice(device_);
  // A voice that has already ended is not found, and the call does nothing.
  if (Playing* p = find(voice)) {
    p->target = gains;
    p->targetPitch = pitch;
  }
  SDL_UnlockAudioDevice(device_);
}

void Mixer::stop(Voice voice, float fade) {
  SDL_LockAudioDevice(device_);
  // The voice stays until render has faded it out. The 5 ms floor avoids a click and a division by
  // zero.
  if (Playing* p = find(voice)) p->fadeStep = -1 / (std::max(fade, 0.005f) * kSampleRate);
  SDL_UnlockAudioDevice(device_);
}

void Mixer::setBusGain(Bus bus, float gain) {
  SDL_LockAudioDevice(device_);
  busGain_[static_cast<int>(bus)] = gain;
  SDL_UnlockAudioDevice(device_);
}

void Mixer::render(std::int16_t* out, int frames) {
  mix_.assign(static_cast<std::size_t>(frames * kChannels), 0);
  // A change of 1 takes the full glide time, 2400 samples.
  float step = 1 / (kGlideSeconds * kSampleRate);
  float from[2] = {busNow_[0], busNow_[1]};
  // Bus gains move once per block; the voices blend from the old value to the new across it.
  for (int b = 0; b < 2; ++b) busNow_[b] = glide(busNow_[b], busGain_[b], step * static_cast<float>(frames));
  for (Playing& p : voices_) {
    const Samples& s = *p.clip;
    auto length = static_cast<double>(s.size());
    int bus = static_cast<int>(p.bus);
    // A voice at fade 0 still runs if it is fading in.
    for (int i = 0; i < frames && (p.fade > 0 || p.fadeStep > 0); ++i) {
      if (p.position >= length) {
        if (!p.loop) break;
        // Keeps the fraction past the end, so a loop does not drift at uneven pitches.
        p.position = std::fmod(p.position, length);
      }
      auto at = static_cast<std::size_t>(p.position);
      float frac = static_cast<float>(p.position - static_cast<double>(at));
      // Interpolates towards the next sample; at the end a loop wraps to its first and a one-shot
      // holds its last.
      float a = s[at], next = s[at + 1 < s.size() ? at + 1 : (p.loop ? 0 : at)];
      float sample = (a + (next - a) * frac) / 32768.0f;
      float t = static_cast<float>(i) / static_cast<float>(frames);
      float bg = (from[bus] + (busNow_[bus] - from[bus]) * t) * p.fade;
      p.gains.left = glide(p.gains.left, p.target.left, step);
      p.gains.right = glide(p.gains.right, p.target.right, step);
      p.pitch = glide(p.pitch, p.targetPitch, step);
      mix_[static_cast<std::size_t>(i * 2)] += sample * p.gains.left * bg;
      mix_[static_cast<std::size_t>(i * 2 + 1)] += sample * p.gains.right * bg;
      p.position += p.pitch;
      p.fade = std::clamp(p.fade + p.fadeStep, 0.0f, 1.0f);
      if (p.fadeStep > 0 && p.fade >= 1) p.fadeStep = 0;
    }
  }
  std::erase_if(voices_, [](const Playing& p) {
    return (p.fade <= 0 && p.fadeStep <= 0) || (!p.loop && p.position >= static_cast<double>(p.clip->size()));
  });
  for (int i = 0; i < frames; ++i) {
    float& l = mix_[static_cast<std::size_t>(i * 2)];
    float& r = mix_[static_cast<std::size_t>(i * 2 + 1)];
    float peak = std::max(std::abs(l), std::abs(r));
    // One gain serves both channels, so limiting does not shift the stereo image. A peak of 1.78
    // needs about 0.5.
    float needed = peak > kCeiling ? kCeiling / peak : 1;
    limiter_ = needed < limiter_ ? needed : limiter_ + (1 - limiter_) * kRelease;
    limiter_ = std::min(limiter_, needed);
    for (float v : {l, r})
      *out++ = static_cast<std::int16_t>(std::lround(std::clamp(v * limiter_, -kCeiling, kCeiling) * 32767));
  }
}

}  // namespace aw::viewer
