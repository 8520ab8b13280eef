/*
 * Builds every clip as a float buffer by adding decaying tones and filtered noise, then scales it
 * to a set peak and rounds it to 16 bits. A request goes from synthesise to the recipe table, to
 * the recipe's own function, to toSamples. Recipes add layers at any level, since only their
 * balance counts until that last scaling. Loops need one more step before it: beds crossfade a
 * spare tail into their start, music folds its ringing tail over its start. No state is kept
 * between clips except constant tables filled on first use.
 */
#include "viewer/audio_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

namespace aw::viewer {

namespace {

using Buffer = std::vector<float>;

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// Rounds to the nearest sample, so 0.15 s gives 7200. Buffer sizes and layer positions both go
// through here, which keeps them on the same grid.
int samplesIn(double seconds) { return static_cast<int>(std::lround(seconds * kSampleRate)); }

// Amplitude decibels: 0 gives 1 and -6 gives about 0.501.
float dbToGain(float db) { return std::pow(10.0f, db / 20); }

// Equal temperament around note 69 at 440 Hz; twelve notes down, 57 gives 220 Hz.
float midiHz(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12); }

// xorshift32, seeded from the clip's name: each clip's noise is its own and the same every run.
struct Rng {
  std::uint32_t state;
  // An FNV-1a hash of the name. A state of zero would stay zero through every shift below, so it
  // is replaced by 1.
  explicit Rng(std::string_view seed) : state(2166136261u) {
    for (char c : seed) state = (state ^ static_cast<unsigned char>(c)) * 16777619u;
    if (state == 0) state = 1;
  }
  // Takes the top 24 bits over 2^24, which a float holds exactly, so the result is at least 0 and
  // stays under 1. Each call moves the state on: adding, removing or reordering draws in a recipe
  // changes all the noise that follows in that clip.
  float unit() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state >> 8) / 16777216.0f;
  }
  float bipolar() { return unit() * 2 - 1; }
};

// The loudness shape of a sound: a linear rise over `attack`, then an exponential fall with time
// constant `decay` (0: it holds).
struct Envelope {
  float amp = 1, attack = 0.002f, decay = 0;
  // The fall runs from t = 0, not from the end of the rise. With an attack longer than the decay
  // the peak therefore comes at t = decay: attack 0.12 and decay 0.05 are loudest at 50 ms, at
  // about 0.15 of amp. An attack of 0 starts at full level and skips the division.
  float at(float t) const {
    float rise = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
    return amp * rise * (decay > 0 ? std::exp(-t / decay) : 1.0f);
  }
};

enum class Wave { Sine, Organ, Square };

// The partials are whole multiples of the phase, so addTone may wrap the phase at a full turn
// without a jump. The sums of Organ and Square are not held to 1; toSamples sets the final peak.
float wave(Wave w, float phase) {
  switch (w) {
    case Wave::Sine: return std::sin(phase);
    case Wave::Organ: return std::sin(phase) + 0.5f * std::sin(2 * phase) + 0.25f * std::sin(3 * phase);
    case Wave::Square: return std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5;
  }
  return 0;
}

// A tone from `start` for `length` seconds whose frequency glides exponentially from f0 to f1.
void addTone(Buffer& b, double start, double length, float f0, float f1, Envelope env, Wave w = Wave::Sine) {
  // A tone that runs past the buffer is cut at its end, and a negative length adds nothing. The
  // start must not be negative, and f0 and f1 must both be above zero for the ratio and its power.
  int first = samplesIn(start), n = samplesIn(length);
  float phase = 0;
  for (int i = 0; i < n && first + i < static_cast<int>(b.size()); ++i) {
    float t = static_cast<float>(i) / kSampleRate, along = static_cast<float>(i) / static_cast<float>(n);
    // Equal times give equal ratios: halfway from 120 to 45 Hz the tone is at about 73.5 Hz, not
    // 82.5.
    float f = f0 * std::pow(f1 / f0, along);
    // The phase is summed sample by sample because the frequency moves; taking it as frequency
    // times time would bend the pitch of a glide. Wrapping keeps it small, so float precision does
    // not fade over long tones.
    phase = std::fmod(phase + kTwoPi * f / kSampleRate, kTwoPi);
    b[static_cast<std::size_t>(first + i)] += env.at(t) * wave(w, phase);
  }
}

enum class Filter { Low, Band, High };

// Noise through a state-variable filter whose cutoff glides from c0 to c1.
void addNoise(Buffer& b, Rng& rng, double start, double length, float c0, float c1, Envelope env, Filter kind,
              float q = 0.7f) {
  int first = samplesIn(start), n = samplesIn(length);
  float low = 0, band = 0;
  for (int i = 0; i < n && first + i < static_cast<int>(b.size()); ++i) {
    float t = static_cast<float>(i) / kSampleRate, along = static_cast<float>(i) / static_cast<float>(n);
    // The cap holds f below at about 0.88. This form of filter grows without bound when its cutoff
    // is too large a share of the sample rate.
    float cutoff = std::min(7000.0f, c0 * std::pow(c1 / c0, along));
    float f = 2 * std::sin(std::numbers::pi_v<float> * cutoff / kSampleRate);
    // The order is part of the filter: low takes the band of the sample before, high takes the new
    // low with the old band, and band then takes the new high.
    low += f * band;
    float high = rng.bipolar() - low - q * band;
    band += f * high;
    float out = kind == Filter::Low ? low : kind == Filter::Band ? band : high;
    b[static_cast<std::size_t>(first + i)] += env.at(t) * out;
  }
}

// Multiplies by a slow swell of `cycles` whole periods over the buffer, so that a loop stays whole.
void swell(Buffer& b, int cycles, float depth) {
  for (std::size_t i = 0; i < b.size(); ++i) {
    float along = static_cast<float>(i) / static_cast<float>(b.size());
    b[i] *= 1 - depth * 0.5f * (1 + std::sin(kTwoPi * static_cast<float>(cycles) * along));
  }
}

// A bed made `loop` seconds plus a little: the extra tail fades into the start, so the loop has no seam.
Buffer bed(double loop) { return Buffer(static_cast<std::size_t>(samplesIn(loop + 0.1))); }
// The buffer must be at least `loop` long. For a 4 s bed, n is 192000 and fade is 4800. At i = 0
// the result is b[n], the sample that naturally follows the last one kept, so the wrap is
// continuous; by the end of the fade the bed's own start has taken over.
Buffer crossfadeLoop(Buffer b, double loop) {
  std::size_t n = static_cast<std::size_t>(samplesIn(loop)), fade = b.size() - n;
  for (std::size_t i = 0; i < fade; ++i) {
    float w = static_cast<float>(i) / static_cast<float>(fade);
    b[i] = b[i] * w + b[n + i] * (1 - w);
  }
  b.resize(n);
  return b;
}
// Music: what rings past the loop's end sounds over its start, as it would when played again.
Buffer foldLoop(Buffer b, std::size_t n) {
  for (std::size_t i = n; i < b.size(); ++i) b[i % n] += b[i];
  b.resize(n);
  return b;
}

// Silence of the given length, for the layers to add to.
Buffer oneShot(double seconds) { return Buffer(static_cast<std::size_t>(samplesIn(seconds))); }

// --- effects

Buffer hit(std::string_view seed, float f0, float f1, float decay, float slap, double length) {
  Rng rng(seed);
  Buffer b = oneShot(length);
  addTone(b, 0, length, f0, f1, {1, 0.002f, decay});
  addNoise(b, rng, 0, length, slap, slap * 0.5f, {0.6f, 0.001f, decay / 3}, Filter::Band, 0.5f);
  return b;
}

// The second layer is a 6 ms tick on top of the duller step at `centre`.
Buffer footstep(std::string_view seed, float centre) {
  Rng rng(seed);
  Buffer b = oneShot(0.15);
  addNoise(b, rng, 0, 0.15, centre, centre * 0.7f, {1, 0.002f, 0.025f}, Filter::Band);
  addNoise(b, rng, 0, 0.05, 2200, 1800, {0.3f, 0.001f, 0.006f}, Filter::Band);
  return b;
}

Buffer grunt(std::string_view seed, float pitch, double length) {
  Rng rng(seed);
  Buffer b = oneShot(length);
  addTone(b, 0, length, pitch, pitch * 0.7f, {0.8f, 0.03f, 0.12f}, Wave::Organ);
  addNoise(b, rng, 0, length, 700, 500, {0.4f, 0.03f, 0.1f}, Filter::Band, 0.3f);
  return b;
}

// Low-pass noise that closes from 3500 to 500 Hz, with its decay tied to the length so longer
// splashes also ring longer.
Buffer splash(std::string_view seed, double length) {
  Rng rng(seed);
  Buffer b = oneShot(length);
  addNoise(b, rng, 0, length, 3500, 500, {1, 0.004f, static_cast<float>(length) / 4}, Filter::Low);
  // Six droplets at random times. With a length of 0.5 they start between 0.05 and 0.35 s and last
  // 0.06 s, so all of them end inside the clip.
  for (int i = 0; i < 6; ++i)
    addTone(b, 0.05 + rng.unit() * length * 0.6, 0.06, 400 + rng.unit() * 600, 900 + rng.unit() * 500,
            {0.25f, 0.005f, 0.015f});
  return b;
}

// Each note rings on to the end of the clip under the later ones, with an octave above it that
// dies twice as fast. A note's time must lie before `length` to be heard.
Buffer blips(std::initializer_list<std::pair<double, float>> notes, double length) {
  Buffer b = oneShot(length);
  for (auto [at, hz] : notes) {
    addTone(b, at, length - at, hz, hz, {0.7f, 0.002f, 0.12f});
    addTone(b, at, length - at, hz * 2, hz * 2, {0.2f, 0.002f, 0.06f});
  }
  return b;
}

Buffer punch() { return hit("punch", 120, 70, 0.06f, 1800, 0.3); }
Buffer kick() { return hit("kick", 85, 45, 0.11f, 900, 0.4); }
Buffer propHit() { return hit("propHit", 190, 150, 0.05f, 1200, 0.35); }

// 420 and 690 Hz are not in a whole-number ratio, so the pair sounds struck rather than like one
// musical note.
Buffer bat() {
  Rng rng("bat");
  Buffer b = oneShot(0.35);
  addTone(b, 0, 0.35, 420, 410, {1, 0.001f, 0.07f});
  addTone(b, 0, 0.35, 690, 680, {0.7f, 0.001f, 0.05f});
  addNoise(b, rng, 0, 0.05, 2500, 2500, {0.5f, 0.0005f, 0.008f}, Filter::Band);
  return b;
}

Buffer knife() {
  Rng rng("knife");
  Buffer b = oneShot(0.35);
  addNoise(b, rng, 0, 0.35, 1500, 6500, {1, 0.12f, 0.05f}, Filter::Band, 0.3f);
  return b;
}

Buffer swing() {
  Rng rng("swing");
  Buffer b = oneShot(0.4);
  addNoise(b, rng, 0, 0.4, 400, 1400, {1, 0.15f, 0.08f}, Filter::Band, 0.4f);
  return b;
}

// Three layers by speed of decay: a 30 ms crack, a tone dropping from 150 to 50 Hz, and a low
// noise tail of 150 ms.
Buffer gunShot() {
  Rng rng("gunShot");
  Buffer b = oneShot(0.45);
  addNoise(b, rng, 0, 0.45, 6000, 3000, {1, 0.0005f, 0.03f}, Filter::Low);
  addTone(b, 0, 0.45, 150, 50, {0.6f, 0.001f, 0.1f});
  addNoise(b, rng, 0, 0.45, 700, 300, {0.4f, 0.002f, 0.15f}, Filter::Low);
  return b;
}

Buffer explosion() {
  Rng rng("explosion");
  Buffer b = oneShot(1.8);
  addNoise(b, rng, 0, 1.8, 1200, 150, {1, 0.005f, 0.5f}, Filter::Low);
  addTone(b, 0, 1.8, 55, 28, {0.9f, 0.004f, 0.35f});
  return b;
}

Buffer smokePop() {
  Rng rng("smokePop");
  Buffer b = oneShot(0.8);
  addNoise(b, rng, 0, 0.8, 700, 500, {1, 0.002f, 0.12f}, Filter::Band);
  addNoise(b, rng, 0, 0.8, 4000, 3000, {0.3f, 0.05f, 0.4f}, Filter::High);
  return b;
}

// A short click comes first; the thump and its noise follow 20 ms later and end at 0.52 s, inside
// the buffer.
Buffer door(std::string_view seed, float thump) {
  Rng rng(seed);
  Buffer b = oneShot(0.6);
  addNoise(b, rng, 0, 0.03, 3000, 3000, {0.5f, 0.0005f, 0.01f}, Filter::Band);
  addTone(b, 0.02, 0.5, thump, thump * 0.7f, {1, 0.002f, 0.08f});
  addNoise(b, rng, 0.02, 0.5, 800, 400, {0.6f, 0.002f, 0.06f}, Filter::Low);
  return b;
}

Buffer lockPick() {
  Buffer b = oneShot(0.4);
  for (double at : {0.0, 0.12, 0.24}) {
    addTone(b, at, 0.1, 3200, 3100, {0.6f, 0.0005f, 0.01f});
    addTone(b, at, 0.1, 4100, 4000, {0.4f, 0.0005f, 0.008f});
  }
  return b;
}

Buffer click() {
  Rng rng("click");
  Buffer b = oneShot(0.12);
  addTone(b, 0, 0.12, 1800, 1700, {1, 0.0005f, 0.006f});
  addNoise(b, rng, 0, 0.02, 5000, 5000, {0.3f, 0.0005f, 0.003f}, Filter::High);
  return b;
}

// The notes form an A minor chord, 220 to 440 Hz, over a falling low tone and a burst of noise.
Buffer titleSting() {
  Rng rng("titleSting");
  Buffer b = oneShot(1.8);
  for (int note : {57, 60, 64, 69}) addTone(b, 0, 1.8, midiHz(note), midiHz(note), {0.3f, 0.01f, 0.7f}, Wave::Organ);
  addTone(b, 0, 1.8, 55, 40, {0.8f, 0.005f, 0.5f});
  addNoise(b, rng, 0, 1.8, 2500, 600, {0.3f, 0.002f, 0.3f}, Filter::Low);
  return b;
}

// No decay, so each tone holds. They end on whole cycles, 440 and 330 of them, so there is no step
// in the wave where one gives way to the other.
Buffer alarm() {
  Buffer b = oneShot(1.0);
  addTone(b, 0, 0.5, 880, 880, {0.8f, 0.005f}, Wave::Square);
  addTone(b, 0.5, 0.5, 660, 660, {0.8f, 0.005f}, Wave::Square);
  return b;
}

// A quick crack, then two slow low rolls; the second starts at 0.9 s and ends exactly with the
// buffer.
Buffer thunder() {
  Rng rng("thunder");
  Buffer b = oneShot(3.5);
  addNoise(b, rng, 0, 3.5, 2500, 800, {0.6f, 0.003f, 0.12f}, Filter::Low);
  addNoise(b, rng, 0.05, 3.4, 220, 120, {1, 0.3f, 1.1f}, Filter::Low, 0.4f);
  addNoise(b, rng, 0.9, 2.6, 180, 90, {0.8f, 0.2f, 0.8f}, Filter::Low, 0.4f);
  return b;
}

// Both noises hold a constant level through the 4.1 s, as the crossfade needs sound in the tail.
// Drops start before 4 s, and one that runs past it is carried into the loop's start.
Buffer rain() {
  Rng rng("rain");
  Buffer b = bed(4);
  addNoise(b, rng, 0, 4.1, 3500, 3500, {0.5f, 0}, Filter::Band, 0.8f);
  addNoise(b, rng, 0, 4.1, 900, 900, {0.3f, 0}, Filter::Low);
  for (int i = 0; i < 40; ++i)
    addTone(b, rng.unit() * 4, 0.03, 2500 + rng.unit() * 2000, 1800, {0.08f, 0.001f, 0.005f});
  return crossfadeLoop(std::move(b), 4);
}

Buffer harbour() {
  Rng rng("harbour");
  Buffer b = bed(4);
  addNoise(b, rng, 0, 4.1, 450, 450, {1, 0}, Filter::Low, 0.5f);
  swell(b, 2, 0.7f);
  addTone(b, 1.3, 1.2, 72, 66, {0.25f, 0.3f, 0.4f});
  return crossfadeLoop(std::move(b), 4);
}

// Three strokes of 0.8 s fill the 2.4 s loop exactly; only the quiet noise reaches into the tail.
Buffer swim() {
  Rng rng("swim");
  Buffer b = bed(2.4);
  for (double at : {0.0, 0.8, 1.6}) addNoise(b, rng, at, 0.8, 700, 300, {1, 0.05f, 0.18f}, Filter::Band, 0.5f);
  addNoise(b, rng, 0, 2.5, 400, 400, {0.15f, 0}, Filter::Low);
  return crossfadeLoop(std::move(b), 2.4);
}

// Two detuned saws (whole cycles in the loop, so it stays seamless) and a rumble; the mixer's pitch
// follows the car's speed.
Buffer engine() {
  Rng rng("engine");
  Buffer b = bed(1);
  for (float hz : {55.0f, 56.0f})
    for (int h = 1; h <= 12; ++h)
      addTone(b, 0, 1.1, hz * static_cast<float>(h), hz * static_cast<float>(h), {0.5f / static_cast<float>(h), 0});
  addNoise(b, rng, 0, 1.1, 300, 300, {0.4f, 0}, Filter::Low);
  swell(b, 8, 0.2f);
  return crossfadeLoop(std::move(b), 1);
}

// --- music: a few bars of chords, bass, an arpeggio and drums per mood

struct Chord {
  int root;  // MIDI note
  bool minor;
};

struct Mood {
  std::string_view name;
  float bpm;
  std::vector<Chord> bars;    // one chord a bar
  std::string_view drums;     // 16 steps a bar: k kick, s snare, h hat, . rest
  std::string_view bass;      // 8 steps a bar: x the chord's root
  std::string_view arpeggio;  // 16 steps a bar: 0-3 a chord tone, . rest
};

// At 100 bpm a step is 0.15 s and a bar 2.4 s, so four bars loop at 460800 samples. The two extra
// seconds hold notes and drums started near the end, for foldLoop to bring round.
Buffer music(const Mood& m) {
  Rng rng(m.name);
  double step = 60.0 / m.bpm / 4;  // a sixteenth
  std::size_t loop = static_cast<std::size_t>(samplesIn(step * 16 * static_cast<double>(m.bars.size())));
  Buffer b(loop + static_cast<std::size_t>(samplesIn(2)));
  for (std::size_t bar = 0; bar < m.bars.size(); ++bar) {
    const Chord& c = m.bars[bar];
    // Root, third, fifth and octave: a minor chord on 57 gives 57, 60, 64 and 69. The held chord
    // uses the first three; the octave is there for the arpeggio's 3.
    std::array<int, 4> tones{c.root, c.root + (c.minor ? 3 : 4), c.root + 7, c.root + 12};
    double barStart = step * 16 * static_cast<double>(bar);
    for (int i = 0; i < 3; ++i) {
      float hz = midiHz(tones[static_cast<std::size_t>(i)]);
      addTone(b, barStart, step * 16, hz, hz, {0.12f, 0.15f, static_cast<float>(step) * 14});
    }
    for (int s = 0; s < 16; ++s) {
      double at = barStart + step * s;
      // The patterns are indexed without a length check: drums and arpeggio need 16 characters,
      // bass needs 8.
      char drum = m.drums[static_cast<std::size_t>(s)];
      if (drum == 'k') addTone(b, at, 0.3, 120, 45, {0.9f, 0.001f, 0.12f});
      if (drum == 's') {
        addNoise(b, rng, at, 0.25, 1800, 1500, {0.45f, 0.001f, 0.07f}, Filter::Band, 0.6f);
        addTone(b, at, 0.2, 190, 170, {0.3f, 0.001f, 0.04f});
      }
      // A hat sounds under the kick and snare too, at less than half its own level.
      if (drum == 'h' || drum == 'k' || drum == 's')
        addNoise(b, rng, at, 0.06, 7000, 7000, {drum == 'h' ? 0.12f : 0.05f, 0.001f, 0.015f}, Filter::High);
      // A bass step is two sixteenths, so s = 6 reads character 3. The note is two octaves under
      // the root: 57 becomes 33, 55 Hz.
      if (s % 2 == 0 && m.bass[static_cast<std::size_t>(s / 2)] == 'x') {
        float hz = midiHz(c.root - 24);
        addTone(b, at, step * 2, hz, hz, {0.35f, 0.005f, static_cast<float>(step) * 1.5f}, Wave::Organ);
      }
      // The digit picks a chord tone, played an octave up: 2 in a minor chord on 57 is 64 + 12 =
      // 76.
      if (char a = m.arpeggio[static_cast<std::size_t>(s)]; a >= '0' && a <= '3') {
        float hz = midiHz(tones[static_cast<std::size_t>(a - '0')] + 12);
        addTone(b, at, step * 2, hz, hz, {0.1f, 0.003f, static_cast<float>(step)});
      }
    }
  }
  return foldLoop(std::move(b), loop);
}

// Recipes keep references to these elements, so the list has to stay fixed once built.
const std::vector<Mood>& moods() {
  static const std::vector<Mood> all{
      {"musicMenu",
       100,
       {{57, true}, {53, false}, {60, false}, {55, false}},
       "k...h...s...h.h.",
       "x..x..x.",
       "0.1.2.1.0.1.2.3."},
      {"musicTension", 88, {{50, true}, {46, false}}, "k.....h.k...s...", "x.......", "0...........0..."},
      {"musicChase",
       140,
       {{52, true}, {48, false}, {50, false}, {47, true}},
       "k.h.s.h.k.k.s.hh",
       "xxxxxxxx",
       "0.2.1.2.0.2.1.3."},
      {"musicNight", 72, {{48, true}, {44, false}}, "k.......s.......", "x...x...", "0...2...1...3..."},
      {"musicWin",
       112,
       {{60, false}, {65, false}, {67, false}, {60, false}},
       "k.h.s.h.k.h.s.h.",
       "x.x.x.x.",
       "0123321001233210"},
      {"musicFail", 70, {{57, true}, {50, true}}, "k.......s.......", "x.......", "3...2...1...0..."},
  };
  return all;
}

// Scales to a peak of `db` dBFS and rounds to 16 bits.
Samples toSamples(const Buffer& b, float db) {
  float peak = 0;
  for (float v : b) peak = std::max(peak, std::abs(v));
  float gain = peak > 0 ? dbToGain(db) / peak : 0;
  Samples out(b.size());
  std::transform(b.begin(), b.end(), out.begin(), [&](float v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v * gain, -1.0f, 1.0f) * 32767));
  });
  return out;
}

// A clip is rendered only when `make` is called; building the table costs no synthesis.
struct Recipe {
  std::string_view name;
  std::function<Buffer()> make;
  float peakDb;
};

// The seed inside a recipe is written apart from its name, so both need changing together if a
// clip is renamed and its noise is to follow. Music is appended after the effects, and this order
// is what synthesisedClipNames reports.
const std::vector<Recipe>& recipes() {
  static const std::vector<Recipe> all = [] {
    std::vector<Recipe> r{
        {"punch", punch, -3},
        {"kick", kick, -3},
        {"bat", bat, -3},
        {"knife", knife, -4},
        {"swing", swing, -6},
        {"gunShot", gunShot, -2},
        {"explosion", explosion, -2},
        {"smokePop", smokePop, -4},
        {"propHit", propHit, -4},
        {"fighterGrunt1", [] { return grunt("fighterGrunt1", 130, 0.4); }, -6},
        {"fighterGrunt2", [] { return grunt("fighterGrunt2", 105, 0.5); }, -6},
        {"footstep1", [] { return footstep("footstep1", 320); }, -12},
        {"footstep2", [] { return footstep("footstep2", 380); }, -12},
        {"footstep3", [] { return footstep("footstep3", 290); }, -12},
        {"footstep4", [] { return footstep("footstep4", 430); }, -12},
        {"splash1", [] { return splash("splash1", 0.5); }, -4},
        {"splash2", [] { return splash("splash2", 0.6); }, -4},
        {"swim", swim, -8},
        {"door", [] { return door("door", 110); }, -4},
        {"carDoor", [] { return door("carDoor", 70); }, -4},
        {"lockPick", lockPick, -8},
        {"cash",
         [] {
           return blips({{0, 1318.5f}, {0.09, 1760}}, 0.6);
         },
         -5},
        {"buy",
         [] {
           return blips({{0, 987.8f}, {0.08, 1318.5f}, {0.16, 1975.5f}}, 0.5);
         },
         -5},
        {"click", click, -9},
        {"titleSting", titleSting, -3},
        {"alarm", alarm, -8},
        {"thunder", thunder, -3},
        {"rain", rain, -12},
        {"harbour", harbour, -10},
        {"engine", engine, -6},
    };
    for (const Mood& m : moods()) r.push_back({m.name, [&m] { return music(m); }, -6});
    return r;
  }();
  return all;
}

// Writes the low byte first whatever the machine's own order, as WAV wants: 0x1234 goes out as 34
// 12.
void put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>(v >> 8);
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xffff));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

const std::vector<std::string_view>& synthesisedClipNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> n;
    for (const Recipe& r : recipes()) n.push_back(r.name);
    return n;
  }();
  return names;
}

// Renders afresh on each call and keeps nothing, so a caller that plays a clip often should hold
// on to the result.
std::optional<Samples> synthesise(std::string_view name) {
  for (const Recipe& r : recipes())
    if (r.name == name) return toSamples(r.make(), r.peakDb);
  return std::nullopt;
}

std::string wavFile(const Samples& samples) {
  auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 44 of header less 8 is 36, plus the data. One
  // second of sound has 96000 data bytes.
  put32(out, 36 + bytes);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, kSampleRate);
  // Bytes a second, then bytes a frame, then bits a sample; all three follow from mono 16-bit and
  // must change with it.
  put32(out, kSampleRate * 2);
  put16(out, 2);
  put16(out, 16);
  out += "data";
  put32(out, bytes);
  for (std::int16_t s : samples) put16(out, static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace aw::viewer
