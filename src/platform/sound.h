// Sound: named clips with a length, sound sources and listeners. Headless, nothing is heard:
// every play is traced as "sound" (with the volume it plays at) and a source knows whether its
// clip is still sounding.
#pragma once

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

// A named clip (asset kind "clips"): {"name": "click", "length": 0.25}, length in seconds.
struct AudioClip : Asset {
  float length = 0;

  void read(ContentReader& r);
  static FieldShape shape() {
    FieldShape s;
    s.schema = R"({"type": "object", "required": ["length"], "additionalProperties": false,
                   "properties": {"length": {"type": "number", "minimum": 0, "description": "seconds"}}})";
    return s;
  }
};

class AudioSource : public Component {
  AW_TYPE(AudioSource, Component)
 public:
  const AudioClip* clip = nullptr;
  bool loop = false;
  // Plays each time the source becomes active and enabled.
  bool playOnAwake = false;
  // Measures its clip in real seconds instead of game seconds (it sounds on while play is frozen).
  bool realTime = false;

  float volume() const { return volume_; }
  void setVolume(float v);  // clamped to [0, 1]

  // Plays `clip` from its start. Switched off, or with no clip, it logs a warning and plays nothing.
  void play();
  void stop();
  // Plays a clip once over whatever this source plays, at volume() × volumeScale; it does not
  // count in isPlaying.
  void playOneShot(const AudioClip* oneShot, float volumeScale = 1);
  // The clip of the last play() is sounding: until its length has run out (in game or real
  // seconds), and until stopped when looping. Switching the source off stops it.
  bool isPlaying() const;

 protected:
  void onEnable() override;
  void onDisable() override { stop(); }

 private:
  bool canPlay(const AudioClip* c, const char* what) const;
  double clock() const;

  float volume_ = 1;
  const AudioClip* playing_ = nullptr;
  double startedAt_ = 0;
};

// The ears of a camera; switched on and off with setEnabled.
class AudioListener : public Component {};

}  // namespace aw
