// The window's sound: the synthesised clips, and what SDL's disk audio driver hears while the
// bundled missions play their playthroughs.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>

#include "app/cli.h"
#include "engine/engine.h"
#include "frontend/StoredFlags.h"
#include "support/scene_json.h"
#include "viewer/audio_director.h"
#include "viewer/audio_synth.h"
#include "viewer/temp_dir.h"

namespace aw {
namespace {

namespace fs = std::filesystem;
using viewer::Samples;

fs::path playthroughFile(const std::string& name) {
  return fs::path(ALLEYWAY_SOURCE_DIR) / "content/playthroughs" / name;
}

// The loudest sample, in dBFS (-inf for silence).
double peakDb(const Samples& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  int peak = 0;
  for (std::size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
  return 20 * std::log10(peak / 32768.0);
}

TEST(SoundClipsTest, EveryClipOfTheContentIsMadeTheSameEveryTimeAsAWholeWavUnderMinusOneDb) {
  const std::vector<std::string_view>& names = viewer::synthesisedClipNames();
  const nlohmann::json assets = nlohmann::json::parse(test::readSourceFile("content/assets.json"));
  for (const auto& c : assets["clips"]) {
    std::string name = c["name"];
    // The content's music source stands for the mood's music, which the window picks.
    if (name == "bgm") continue;
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << " has no recipe";
  }
  for (std::string_view name : names) {
    std::optional<Samples> first = viewer::synthesise(name), again = viewer::synthesise(name);
    ASSERT_TRUE(first && again) << name;
    EXPECT_EQ(*first, *again) << name;
    EXPECT_LE(peakDb(*first), -1.0) << name;
    EXPECT_GT(peakDb(*first), -20.0) << name << " is near silent";
    std::string wav = viewer::wavFile(*first);
    ASSERT_EQ(wav.size(), 44 + first->size() * 2) << name;
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(static_cast<unsigned char>(wav[24]) | static_cast<unsigned char>(wav[25]) << 8, 48000 & 0xffff);
  }
  EXPECT_FALSE(viewer::synthesise("noSuchClip"));
}

// While it lives, SDL's audio device is the disk driver writing `file`.
struct DiskAudio {
  explicit DiskAudio(const fs::path& file) {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  }
  ~DiskAudio() {
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
  }
};

// Every sample the disk driver has written, both ears.
Samples samplesIn(const fs::path& file) {
  std::ifstream f(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  Samples s(bytes.size() / 2);
  std::copy_n(bytes.data(), s.size() * 2, reinterpret_cast<char*>(s.data()));
  return s;
}

// A mission with its playthrough, heard through SDL's disk driver into `file`.
class Heard {
 public:
  Heard(const fs::path& dir, int scene, const std::string& playthrough, bool muted,
        const std::optional<fs::path>& contentOnDisk = {})
      : file_(dir / "heard.raw"), disk_(file_) {
    SessionOptions o;
    o.scene = scene;
    o.dataDir = dir / "data";
    o.input = playthroughFile(playthrough);
    int code = 0;
    engine_ = openSession(o, &trace_, diagnostics_, code);
    EXPECT_TRUE(engine_) << diagnostics_.str();
    if (!engine_) return;
    // The music is muted, so that only the effects are heard; `muted` mutes them too.
    engine_->settings().set(StoredKeys::MusicMuted, 1);
    engine_->settings().set(StoredKeys::EffectsVolume, 100);
    if (muted) engine_->settings().set(StoredKeys::EffectsMuted, 1);
    std::string error;
    sound_ = viewer::SoundDirector::open(*engine_, contentOnDisk, diagnostics_, error);
    EXPECT_TRUE(sound_) << error;
  }
  ~Heard() {
    sound_.reset();
    engine_.reset();
  }
  bool ready() const { return engine_ && sound_; }

  void playTo(std::int64_t frame) {
    while (engine_->clock().frame < frame) {
      engine_->runFrames(1);
      sound_->update();
    }
  }
  // The device plays in real time: what was started has been played out after a while.
  static void listen(double seconds) { SDL_Delay(static_cast<Uint32>(seconds * 1000)); }
  // Every sample written so far, both ears.
  Samples samples() const { return samplesIn(file_); }
  std::string trace() const { return trace_.str(); }
  std::string diagnostics() const { return diagnostics_.str(); }

 private:
  fs::path file_;
  DiskAudio disk_;
  std::ostringstream trace_, diagnostics_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<viewer::SoundDirector> sound_;
};

// The frame of the first trace line holding `part` when the playthrough runs headless (-1: none
// within `frames`), so that the cases follow a playthrough recorded again.
std::int64_t frameOf(int scene, const std::string& playthrough, std::string_view part, int frames) {
  SessionOptions o;
  o.scene = scene;
  o.keepSettings = false;
  o.input = playthroughFile(playthrough);
  std::ostringstream trace, err;
  int code = 0;
  std::unique_ptr<Engine> engine = openSession(o, &trace, err, code);
  if (!engine) return -1;
  engine->runFrames(frames);
  std::string t = trace.str();
  std::size_t at = t.find(part);
  if (at == std::string::npos) return -1;
  std::size_t line = t.rfind("{\"frame\":", at);
  return std::stoll(t.substr(line + 9));
}

struct SoundCase {
  const char* what;
  int scene;
  const char* playthrough;
  const char* traceLine;  // what the trace says when it happens
};

class SoundHeardTest : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundHeardTest, IsSilentBeforeAndHeardWhenItHappens) {
  const SoundCase& c = GetParam();
  // Mission 3's first shot comes near the end of its two-minute win.
  std::int64_t frame = frameOf(c.scene, c.playthrough, c.traceLine, 9000);
  ASSERT_GE(frame, 2) << c.what << " happens in " << c.playthrough;
  TempDir dir;
  Heard heard(dir.path(), c.scene, c.playthrough, false);
  ASSERT_TRUE(heard.ready());
  heard.playTo(frame - 2);
  Heard::listen(2.5);  // what sounded before has died away
  Samples before = heard.samples();
  constexpr std::size_t kQuarterSecond = 48000 / 4 * 2;
  ASSERT_GT(before.size(), kQuarterSecond);
  EXPECT_LT(peakDb(before, before.size() - kQuarterSecond), -60) << "silent before " << c.what;
  heard.playTo(frame + 30);
  Heard::listen(0.6);
  Samples after = heard.samples();
  EXPECT_GT(peakDb(after, before.size()), -40) << c.what << " is heard";
  EXPECT_NE(heard.trace().find(c.traceLine), std::string::npos) << c.what << " happened";
}

INSTANTIATE_TEST_SUITE_P(
    Missions, SoundHeardTest,
    ::testing::Values(SoundCase{"a punch", 1, "mission1_win.json", R"("event":"hit","object":"Thug1")"},
                      SoundCase{"a shot", 3, "mission3_win.json", R"("object":"Player/Rig/Pistol","clip":"gunShot")"},
                      SoundCase{"the car's engine", 6, "mission6_win.json",
                                R"("object":"GetawayCar/Engine","clip":"engine")"}),
    [](const auto& info) {
      return std::string(info.param.scene == 1 ? "Punch" : info.param.scene == 3 ? "Shot" : "Engine");
    });

TEST(SoundHeardTest, NothingIsHeardWithTheEffectsAndTheMusicMuted) {
  TempDir dir;
  Heard heard(dir.path(), 1, "mission1_win.json", true);
  ASSERT_TRUE(heard.ready());
  heard.playTo(700);
  Heard::listen(1);
  Samples all = heard.samples();
  ASSERT_FALSE(all.empty());
  EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](std::int16_t s) { return s == 0; }));
}

// The engine's fundamental over the last `seconds` (left ear): sign changes after two poles of
// low-pass at 80 Hz, which leave the fundamental above its harmonics and the rumble.
double fundamentalHz(const Samples& s, double seconds) {
  std::size_t frames = static_cast<std::size_t>(seconds * 48000), last = s.size() / 2;
  const double a = 1 - std::exp(-2 * std::numbers::pi * 80 / 48000);
  double low = 0, lower = 0;
  int crossings = 0;
  bool negative = false;
  for (std::size_t i = last - frames, settled = i + 4800; i < last; ++i) {
    low += a * (s[i * 2] - low);
    lower += a * (low - lower);
    if (i >= settled && (lower < 0) != negative) ++crossings;
    negative = lower < 0;
  }
  return crossings / 2 / (static_cast<double>(frames - 4800) / 48000);
}

TEST(SoundHeardTest, TheCarsEngineRisesInPitchWithItsSpeedBand) {
  auto band = [](int b) {
    return frameOf(6, "mission6_win.json", R"("object":"GetawayCar","band":)" + std::to_string(b), 3600);
  };
  std::int64_t one = band(1), two = band(2), three = band(3);
  ASSERT_TRUE(one > 0 && two > one && three > two) << one << ", " << two << ", " << three;
  TempDir dir;
  Heard heard(dir.path(), 6, "mission6_win.json", false);
  ASSERT_TRUE(heard.ready());
  heard.playTo((one + two) / 2);
  Heard::listen(1.2);
  Samples slow = heard.samples();
  heard.playTo(three + 10);
  Heard::listen(1.2);
  Samples fast = heard.samples();
  // Band 1 plays the loop at 0.92 of its pitch, band 3 at 1.16.
  double slowHz = fundamentalHz(slow, 1), fastHz = fundamentalHz(fast, 1);
  EXPECT_GT(fastHz / slowHz, 1.1) << slowHz << " Hz, then " << fastHz << " Hz";
}

TEST(SoundHeardTest, AWavInTheContentFolderReplacesItsClipAndABadOneIsSaidAndReplacesNothing) {
  TempDir dir;
  fs::create_directories(dir / "content/sounds");
  std::ofstream(dir / "content/sounds/punch.wav", std::ios::binary) << viewer::wavFile(Samples(4800, 0));
  std::ofstream(dir / "content/sounds/kick.wav", std::ios::binary) << "not a sound";
  // The blow that finishes the first thug: he has no grunt left, so the punch is all there is to hear.
  std::int64_t punch =
      frameOf(1, "mission1_win.json", R"("event":"hit","object":"Thug1","damage":25,"health":0)", 3600);
  ASSERT_GE(punch, 2);
  Heard heard(dir.path(), 1, "mission1_win.json", false, dir / "content");
  ASSERT_TRUE(heard.ready());
  EXPECT_NE(heard.diagnostics().find("sounds/kick.wav"), std::string::npos) << heard.diagnostics();
  EXPECT_EQ(heard.diagnostics().find("punch.wav"), std::string::npos) << heard.diagnostics();
  heard.playTo(punch - 2);
  Heard::listen(2.5);
  std::size_t before = heard.samples().size();
  heard.playTo(punch + 30);
  Heard::listen(0.6);
  EXPECT_EQ(peakDb(heard.samples(), before), -INFINITY) << "the silent punch of the content folder";
}

TEST(MixerTest, ManyLoudVoicesTogetherStayUnderMinusOneDb) {
  TempDir dir;
  DiskAudio disk(dir / "mix.raw");
  std::string error;
  std::unique_ptr<viewer::Mixer> mixer = viewer::Mixer::open(error);
  ASSERT_TRUE(mixer) << error;
  mixer->setBusGain(viewer::Bus::Effects, 1);
  Samples shot = *viewer::synthesise("explosion");
  for (int i = 0; i < 16; ++i) mixer->start(shot, viewer::Bus::Effects, false, {1, 1});
  Heard::listen(1);
  mixer.reset();
  double peak = peakDb(samplesIn(dir / "mix.raw"));
  EXPECT_LE(peak, -1.0);
  EXPECT_GT(peak, -1.5) << "the limiter holds the sum at its ceiling, not far below";
}

}  // namespace
}  // namespace aw
