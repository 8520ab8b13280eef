// The UI tween kit: tween panels that open and close, and one-shot rotation and position tweens.
// Tweens animate their object's Transform (and a panel's fade alpha) once per frame, after
// update and the due routines, in game time, or in real time in real-time mode.
#pragma once

#include <optional>

#include "platform/maths.h"
#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class TweenSystem;

AW_NAMESPACE_ENUM(TweenCurve, 0, Linear, EaseIn, EaseOut, EaseInOut)
// The curve's value at t in [0, 1]: 0 at 0, 1 at 1.
float evaluateCurve(TweenCurve curve, float t);

// The common clock of the kit's components: an animation of `duration` seconds.
class Tween : public Component {
  AW_TYPE(Tween, Component)
 public:
  bool realTime() const { return realTime_; }
  void setRealTime(bool on) { realTime_ = on; }
  float duration() const { return duration_; }
  // Also the length of an animation under way, which keeps its progress.
  void setDuration(float seconds);  // negative counts as 0

  bool playing() const { return playing_; }
  // How far the current (or last) animation has run, 0 to 1.
  float progress() const { return progress_; }

 protected:
  Tween() = default;
  // Starts an animation from its beginning.
  void play();
  // Shows the animation at raw progress t (the curve is the caller's).
  virtual void apply(float t) = 0;
  virtual void finished() {}
  void onEnable() override;
  void onDisable() override;

 private:
  friend class TweenSystem;
  void advance(double gameSeconds, double realSeconds);

  bool realTime_ = false;
  float duration_ = 0.5f;
  double elapsed_ = 0;
  float progress_ = 0;
  bool playing_ = false;
};

// What a panel does once its closing animation has ended.
AW_NAMESPACE_ENUM(PanelClosedAction, 0, Nothing, Deactivate, Destroy)

// One of a panel's two animations (record): it runs between the panel's open pose, the
// Transform its scene data gives, and the closed pose it describes. Only the channels it sets
// move; one that sets none mirrors the other animation (with its own curve).
struct PanelAnimation {
  std::optional<Vec3> position;  // closed local position, as an offset from the open one
  std::optional<Vec3> scale;     // closed local scale
  std::optional<Vec3> rotation;  // closed local rotation, Euler degrees added to the open one
  std::optional<float> alpha;    // closed fade alpha (open is 1)
  TweenCurve curve = TweenCurve::EaseOut;

  bool animates() const { return position || scale || rotation || alpha; }
  void setPosition(Vec3 v) { position = v; }
  void setScale(Vec3 v) { scale = v; }
  void setRotation(Vec3 v) { rotation = v; }
  void setAlpha(float a) { alpha = math::clamp01(a); }
  AW_RECORD(PanelAnimation)
};

// A screen panel that is open or closed. Toggling plays the opening animation of a closed panel
// (switching its object on first) or the closing animation of an open one; a toggle during an
// animation turns it round from where it is. Traced as "panel". A panel that starts closed waits
// in its closed pose, switched off when its closed action is Deactivate.
class TweenPanel : public Tween {
  AW_TYPE(TweenPanel, Tween)
 public:
  bool startOpen = false;
  PanelAnimation opening;
  PanelAnimation closing;
  PanelClosedAction whenClosed = PanelClosedAction::Deactivate;

  void toggle();
  // Takes the open pose at once, without animating, tracing or switching anything on: for laying
  // out the open screen (the layout check).
  void layOutOpen();
  // Open, or opening.
  bool isOpen() const { return open_; }
  // The fade alpha, 1 when open; widgets beneath are drawn with it.
  float alpha() const { return pose_.alpha; }

 protected:
  void awake() override { settle(); }
  void apply(float t) override;
  void finished() override;

 private:
  struct Pose {
    Vec3 position;
    Vec3 rotation;  // Euler degrees, interpolated as such
    Vec3 scale;
    float alpha = 1;
  };
  // Takes the open pose from the Transform and moves to the start state, once.
  void settle();
  // `base` with the channels `a` moves set to its closed values.
  Pose closedPose(const PanelAnimation& a, Pose base) const;
  void show(const Pose& p);

  bool settled_ = false;
  bool open_ = false;
  Pose openPose_, from_, to_, pose_;
};

// Toggles the tween panel on a referenced object; nothing when it is empty or has none.
inline void togglePanel(const Ref<SceneObject>& panel) {
  if (TweenPanel* t = componentOf<TweenPanel>(panel)) t->toggle();
}

// A one-shot tween: each time the component is switched on it plays once from `from` to `to`.
// Its object going inactive pauses it; switching the component off and on again replays it.
class OneShotTween : public Tween {
  AW_TYPE(OneShotTween, Tween)
 public:
  Vec3 from;
  Vec3 to;
  TweenCurve curve = TweenCurve::Linear;

 protected:
  OneShotTween() = default;
  void onEnable() override;
  void onDisable() override;

 private:
  bool played_ = false;
};

// Local rotation, Euler degrees interpolated (so turns beyond 180 degrees spin the long way).
class TweenRotation : public OneShotTween {
 protected:
  void apply(float t) override;
};

// Local position.
class TweenPosition : public OneShotTween {
 protected:
  void apply(float t) override;
};

}  // namespace aw
