// The mix the window plays: voices of clips (once or looping, at a gain for each ear and a pitch
// that glide to new values), two buses (music and effects) with their own gains, and a limiter
// that keeps the sum under -1 dBFS. Runs on SDL's audio device.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "viewer/audio_synth.h"

namespace aw::viewer {

enum class Bus { Music, Effects };

struct Gains {
  float left = 0, right = 0;
};

class Mixer {
 public:
  using Voice = std::uint32_t;  // 0 is no voice

  // Null, with the reason in `error`, when there is no audio device (the game plays silent).
  static std::unique_ptr<Mixer> open(std::string& error);
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // `clip` must outlive the voice. A voice fades in over `fade` seconds.
  Voice start(const Samples& clip, Bus bus, bool loop, Gains gains, float pitch = 1, float fade = 0);
  void set(Voice voice, Gains gains, float pitch);
  void stop(Voice voice, float fade);
  void setBusGain(Bus bus, float gain);

  // Mixes `frames` stereo frames into `out` (what the device's callback does).
  void render(std::int16_t* out, int frames);

 private:
  struct Playing {
    Voice id = 0;
    const Samples* clip = nullptr;
    Bus bus = Bus::Effects;
    bool loop = false;
    double position = 0;
    Gains gains, target;
    float pitch = 1, targetPitch = 1;
    float fade = 1, fadeStep = 0;  // fadeStep < 0: stopping
  };
  explicit Mixer(SDL_AudioDeviceID device) : device_(device) {}
  Playing* find(Voice voice);
  static void callback(void* mixer, Uint8* stream, int bytes);

  SDL_AudioDeviceID device_;
  std::vector<Playing> voices_;
  Voice next_ = 1;
  float busGain_[2] = {0, 0}, busNow_[2] = {0, 0};  // silent until told
  float limiter_ = 1;
  std::vector<float> mix_;
};

}  // namespace aw::viewer
