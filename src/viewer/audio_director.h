// What the window hears of a session: it listens to the engine's events as they happen and
// turns them into sound. The content's sound sources play their clips (placed at their objects,
// fading with distance from the listener, loops while their source plays); fights, shots,
// pickups, doors, water and cars sound from the events that tell of them; each scene has its
// music mood and its ambient beds, and the mood changes on mission events. Volumes and mutes come
// from the stored settings. The headless runner has none of this.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "platform/sound.h"
#include "viewer/audio_mixer.h"

namespace aw::viewer {

class SoundDirector {
 public:
  // Null when there is no audio device (the reason in `error`): the session plays silent.
  // Clips come from `sounds/NAME.wav` in the content folder on disk when there is one (a bad
  // file is said on `err` and the made one plays), else from the synthesiser.
  static std::unique_ptr<SoundDirector> open(Engine& engine, const std::optional<std::filesystem::path>& contentOnDisk,
                                             std::ostream& err, std::string& error);
  ~SoundDirector();
  SoundDirector(const SoundDirector&) = delete;
  SoundDirector& operator=(const SoundDirector&) = delete;

  // Follows the listener, the loops' sources, the player's steps, the mood and the settings;
  // called after each pass of frames.
  void update();

 private:
  struct Listener {
    Vec3 position, right{1, 0, 0};
    bool placed = false;
  };
  // A loop that sounds while its source plays the clip.
  struct Loop {
    Mixer::Voice voice;
    Ref<AudioSource> source;
    Ref<SceneObject> object;  // where it sounds when there is no source (the player's swimming)
    float volume;
  };

  SoundDirector(Engine& engine, std::unique_ptr<Mixer> mixer) : engine_(engine), mixer_(std::move(mixer)) {}
  void loadClips(const std::optional<std::filesystem::path>& contentOnDisk, std::ostream& err);
  const Samples* clip(std::string_view name) const;
  void heard(std::string_view event, std::initializer_list<TraceField> fields);
  void sceneLoaded(std::string_view scene);
  void contentSound(std::string_view path, std::string_view clip, float volume);
  // A one-shot at `where` (null: not placed, as the interface's sounds).
  void effect(std::string_view clip, SceneObject* where, float volume = 1);
  void effectAt(std::string_view clip, std::optional<Vec3> where, float volume);
  Gains place(std::optional<Vec3> where, float volume) const;
  std::optional<Vec3> positionOf(SceneObject* object) const;
  SceneObject* objectAt(std::string_view path) const;
  float pitchOf(const Loop& loop, float& volume) const;
  void followListener();
  void followLoops();
  void followSteps();
  void followSettings();
  void followMusic();

  Engine& engine_;
  std::map<std::string, Samples, std::less<>> clips_;  // outlives the mixer, whose voices play them
  std::unique_ptr<Mixer> mixer_;
  Listener listener_;
  std::vector<Loop> loops_;
  std::vector<Mixer::Voice> beds_;
  std::vector<std::string> startedThisPass_;                  // one of a clip at a time, however many events ask
  std::vector<std::pair<Ref<SceneObject>, int>> speedBands_;  // the driven cars' bands
  std::string sceneMood_, mood_, playingMood_;
  Mixer::Voice music_ = 0;
  Ref<AudioSource> musicSource_;  // the scene's music source: its volume scales the music
  std::vector<std::string> openDialogues_;
  bool inConversation_ = false, driving_ = false, swimming_ = false;
  Ref<SceneObject> player_;
  std::optional<Vec3> lastStep_;
  float stride_ = 0;
  int nextStep_ = 0;
};

}  // namespace aw::viewer
