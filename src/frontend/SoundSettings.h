// The settings panel's sound rows: music and effects volume (in steps of 10 %) and mute, kept in
// the stored settings, which the window's mix reads. A stored value is written only when a press
// changes it.
#pragma once

#include <string_view>

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class Text;

class SoundSettings : public Behaviour {
  AW_TYPE(SoundSettings, Behaviour)
 public:
  Ref<Text> musicLabel;    // "Music 80%", "Music 80% (muted)"
  Ref<Text> effectsLabel;  // "Effects 80%", …

  void start() override;

  void MusicDown();
  void MusicUp();
  void MusicMute();
  void EffectsDown();
  void EffectsUp();
  void EffectsMute();

 protected:
  void onEnable() override { show(); }

 private:
  void show();
};

}  // namespace aw
