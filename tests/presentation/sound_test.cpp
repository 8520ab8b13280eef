// Sound sources: plays are traced, and a clip sounds for its length in game or real time.
#include "platform/sound.h"

#include <gtest/gtest.h>

#include "platform/time.h"
#include "probe.h"

namespace aw {
namespace {

using test::countEvents;
using test::SceneFixture;

const AudioClip* clip(const SceneFixture& f, std::string_view name) {
  // The lookup is by asset kind and name, and the cast yields null if the result is not an
  // AudioClip.
  return dynamic_cast<const AudioClip*>(f.content->findAsset(*AssetSlot<AudioClip>::kind, name));
}

const std::map<std::string, std::string> kClips = {
    {"assets.json", R"({"clips":[{"name":"click","length":0.5},{"name":"thunder","length":2}]})"}};

TEST(Sound, AClipSoundsForItsLengthInGameTimeOrInRealTime) {
  struct Case {
    bool realTime;
    float timeScale;
    int frames;
    bool playing;
  };
  // The 0.5 s click lasts 30 frames at full speed and 60 at half speed. Each pair of cases stands
  // one frame to either side of the end, so none depends on rounding at the exact boundary.
  const Case cases[] = {
      {false, 1, 29, true},    {false, 1, 31, false},  // 0.5 s at 60 frames a second
      {false, 0, 600, true},                           // frozen game time holds the clip
      {true, 0, 29, true},     {true, 0, 31, false},   // real time runs on
      {false, 0.5f, 59, true}, {false, 0.5f, 61, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "realTime " << c.realTime << ", time scale " << c.timeScale << ", " << c.frames
                                    << " frames");
    SceneFixture f(
        {std::string(R"({"objects":[{"name":"Radio","components":[{"type":"AudioSource","clip":"click","realTime":)") +
         (c.realTime ? "true" : "false") + "}]}]}"},
        kClips);
    ASSERT_TRUE(f.load());
    Time::setTimeScale(c.timeScale);
    auto& radio = f.component<AudioSource>("Radio");
    // The scene does not ask for playOnAwake, so the source is silent until play() is called.
    EXPECT_FALSE(radio.isPlaying());
    radio.play();
    f.engine->runFrames(c.frames);
    EXPECT_EQ(radio.isPlaying(), c.playing);
  }
}

// The source starts on an inactive object, so playOnAwake has nothing to do until the object is
// switched on.
TEST(Sound, EveryPlayIsTracedAndALoopSoundsUntilStoppedOrSwitchedOff) {
  SceneFixture f({R"({"objects":[{"name":"AudioManager","children":[
    {"name":"BGMusic","active":false,"components":[{"type":"AudioSource","clip":"thunder","loop":true,
      "playOnAwake":true,"volume":2}]}]}]})"},
                 kClips);
  ASSERT_TRUE(f.load());
  SceneObject& music = f.object("BGMusic");
  auto& source = f.component<AudioSource>("BGMusic");
  EXPECT_EQ(source.volume(), 1.0f);  // clamped
  music.setActive(true);             // plays on becoming active
  // Ten seconds is five times the length of the 2 s clip, so only the loop can keep it sounding.
  f.engine->runFrames(600);
  EXPECT_TRUE(source.isPlaying());
  source.stop();
  EXPECT_FALSE(source.isPlaying());
  source.play();
  // Deactivating the object ends the sound, and activating it again starts a fresh play instead of
  // resuming the old one.
  music.setActive(false);
  EXPECT_FALSE(source.isPlaying());
  music.setActive(true);  // and again
  source.setVolume(0.8f);
  source.playOneShot(clip(f, "click"), 0.5f);
  // The three plays are the first activation, the explicit play() and the second activation.
  // Repeats of the loop add no trace lines.
  EXPECT_EQ(countEvents(f, "sound", R"("object":"AudioManager/BGMusic","clip":"thunder")"), 3);
  // A one-shot's volume is multiplied by the source's: 0.8 * 0.5 = 0.4.
  EXPECT_EQ(countEvents(f, "sound", R"("clip":"click","volume":0.4)"), 1);
}

// One source has no clip and the other has a clip but sits on an inactive object; each refusal
// gives its own reason and leaves no sound line in the trace.
TEST(Sound, APlayThatCannotSoundSaysWhyAndPlaysNothing) {
  SceneFixture f({R"({"objects":[{"name":"Mute","components":[{"type":"AudioSource"}]},
    {"name":"Off","active":false,"components":[{"type":"AudioSource","clip":"click"}]}]})"},
                 kClips);
  ASSERT_TRUE(f.load());
  f.component<AudioSource>("Mute").play();
  f.component<AudioSource>("Off").play();
  EXPECT_FALSE(f.component<AudioSource>("Off").isPlaying());
  EXPECT_EQ(countEvents(f, "sound"), 0);
  EXPECT_NE(f.diagnostics.str().find("AudioSource::play on Mute: there is no clip"), std::string::npos);
  EXPECT_NE(f.diagnostics.str().find("AudioSource::play on Off: the source is switched off"), std::string::npos);
}

TEST(Sound, BadClipsAreContentErrors) {
  struct Case {
    const char* assets;
    const char* error;
  };
  // A clip's length is required and may not be negative, and a field that clips do not have is an
  // error too.
  for (Case c :
       {Case{R"({"clips":[{"name":"click"}]})", R"(assets.json: click: a clip needs a "length" in seconds)"},
        Case{R"({"clips":[{"name":"click","length":-1}]})", "assets.json: click: length: a clip's length is seconds"},
        Case{R"({"clips":[{"name":"click","length":1,"loud":true}]})", "click: loud: unknown field of a clip"}}) {
    SCOPED_TRACE(c.assets);
    registerGameTypes();
    // The scene is empty, so the single error can only come from the asset file.
    auto errors = Content::check(test::makeSource({R"({"objects":[]})"}, {{"assets.json", c.assets}}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text().find(c.error), std::string::npos) << errors[0].text();
  }
  // Here the clips are valid and the scene asks for one that does not exist, so the error names
  // the scene file, the object and the field.
  auto errors = Content::check(test::makeSource(
      {R"({"objects":[{"name":"Radio","components":[{"type":"AudioSource","clip":"nope"}]}]})"}, kClips));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text(), "scenes/scene0.json: Radio: clip: unknown clips 'nope'");
}

}  // namespace
}  // namespace aw
