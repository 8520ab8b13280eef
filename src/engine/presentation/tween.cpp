/*
 * Animates transforms over time. A tween enrols with TweenSystem while enabled, and each animate
 * pass hands it the frame's game and real seconds. Tween::advance turns these into a progress from
 * 0 to 1, gives it to the subclass's apply and, at the end, calls finished. TweenPanel uses this
 * to travel between an open and a closed pose, one-shot tweens to go once from one value to
 * another.
 */
#include "platform/tween.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/presentation/tween_system.h"
#include "platform/trace.h"

namespace aw {

float evaluateCurve(TweenCurve curve, float t) {
  // With t clamped each curve stays within 0 to 1, so the unclamped lerps fed with it do not
  // overshoot. EaseInOut joins two parabolas at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875.
  t = math::clamp01(t);
  switch (curve) {
    case TweenCurve::Linear: return t;
    case TweenCurve::EaseIn: return t * t;
    case TweenCurve::EaseOut: return 1 - (1 - t) * (1 - t);
    case TweenCurve::EaseInOut: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
  }
  return t;
}

// ------------------------------------------------------------------------------------------
// The clock

void TweenSystem::remove(const Tween& tween) {
  std::erase_if(tweens_, [&](const Ref<Tween>& t) { return !t || t.get() == &tween; });
}

void TweenSystem::animate(float gameSeconds) {
  double real = Engine::current().clock().unscaledDelta;
  // Copied: a tween that ends may switch objects, and so tweens, on or off.
  std::vector<Ref<Tween>> now = tweens_;
  // A tween switched off earlier in the pass is skipped here; one switched on during it is not in
  // the copy and first advances next frame.
  for (const Ref<Tween>& t : now)
    if (t && t->isActiveAndEnabled()) t->advance(gameSeconds, real);
}

void Tween::setDuration(float seconds) {
  duration_ = std::max(0.0f, seconds);
  // Progress is kept and the elapsed time refitted, so nothing jumps: halfway through 2 seconds, a
  // change to 4 sets elapsed to 2.
  elapsed_ = static_cast<double>(progress_) * duration_;
}

void Tween::play() {
  elapsed_ = 0;
  playing_ = true;
  // Applies the starting state at once. A zero duration counts as done here, so finished() runs
  // inside play() and advance never divides by zero.
  advance(0, 0);
}

void Tween::advance(double gameSeconds, double realSeconds) {
  if (!playing_) return;
  elapsed_ += realTime_ ? realSeconds : gameSeconds;
  // Frame times add up to the duration only within rounding.
  bool done = elapsed_ >= static_cast<double>(duration_) - 1e-9;
  progress_ = done ? 1.0f : static_cast<float>(elapsed_ / duration_);
  apply(progress_);
  if (!done) return;
  // Cleared before finished(), so that a play() started from there is not undone.
  playing_ = false;
  finished();
}

void Tween::onEnable() { Engine::current().system<TweenSystem>().add(*this); }
void Tween::onDisable() { Engine::current().system<TweenSystem>().remove(*this); }

void Tween::reflect(Reflect<Tween>& r) {
  r.field("realTime", &Tween::realTime_)
      .property("duration", &Tween::setDuration)
      .op("SetRealTime", &Tween::setRealTime)
      .op("SetDuration", &Tween::setDuration);
}

// ------------------------------------------------------------------------------------------
// Panels

void PanelAnimation::reflect(Reflect<PanelAnimation>& r) {
  AW_FIELDS(curve);
  r.property("position", &PanelAnimation::setPosition);
  r.property("scale", &PanelAnimation::setScale);
  r.property("rotation", &PanelAnimation::setRotation);
  r.property("alpha", &PanelAnimation::setAlpha);
}

void TweenPanel::settle() {
  if (settled_) return;
  settled_ = true;
  const Transform& t = transform();
  // The transform as it stands is taken for the open pose, so settle() must come before the first
  // show().
  openPose_ = {t.localPosition(), t.localEulerAngles(), t.localScale(), 1};
  open_ = startOpen;
  show(open_ ? openPose_ : closedPose(opening, openPose_));
  if (!open_ && whenClosed == PanelClosedAction::Deactivate) object().setActive(false);
}

TweenPanel::Pose TweenPanel::closedPose(const PanelAnimation& own, Pose base) const {
  // An animation without channels borrows the other one's. The addresses are compared, so `own`
  // must be the member itself, not a copy. Position and rotation are offsets from the open pose,
  // scale and alpha absolute: open at x 100 with offset -300 closes at -200.
  const PanelAnimation& a = own.animates() ? own : &own == &opening ? closing : opening;
  if (a.position) base.position = openPose_.position + *a.position;
  if (a.rotation) base.rotation = openPose_.rotation + *a.rotation;
  if (a.scale) base.scale = *a.scale;
  if (a.alpha) base.alpha = *a.alpha;
  return base;
}

void TweenPanel::show(const Pose& p) {
  pose_ = p;
  Transform& t = transform();
  // Channels that neither animation uses are not written, which leaves them free for other code to
  // set.
  if (opening.position || closing.position) t.setLocalPosition(p.position);
  if (opening.rotation || closing.rotation) t.setLocalEulerAngles(p.rotation);
  if (opening.scale || closing.scale) t.setLocalScale(p.scale);
}

void TweenPanel::toggle() {
  SceneObject& o = object();
  if (o.destroyRequested()) return;
  settle();
  open_ = !open_;
  Trace::event("panel", {{"object", o.path()}, {"opening", open_}});
  if (open_) {
    // From rest the opening starts at its own closed pose; turned round, from where it is.
    if (!playing()) show(closedPose(opening, openPose_));
    to_ = openPose_;
  } else {
    // What the closing does not animate stays where it is.
    to_ = closedPose(closing, pose_);
  }
  from_ = pose_;
  // The clock passes over inactive objects, so a panel deactivated on closing must be switched on
  // to open.
  if (open_ && !o.activeSelf()) o.setActive(true);
  play();
}

void TweenPanel::layOutOpen() {
  settle();
  open_ = true;
  show(openPose_);
}

void TweenPanel::apply(float t) {
  float e = evaluateCurve(open_ ? opening.curve : closing.curve, t);
  show({Vec3::lerpUnclamped(from_.position, to_.position, e), Vec3::lerpUnclamped(from_.rotation, to_.rotation, e),
        Vec3::lerpUnclamped(from_.scale, to_.scale, e), math::lerpUnclamped(from_.alpha, to_.alpha, e)});
}

void TweenPanel::finished() {
  if (open_) return;
  switch (whenClosed) {
    case PanelClosedAction::Nothing: break;
    case PanelClosedAction::Deactivate: object().setActive(false); break;
    case PanelClosedAction::Destroy: Scene::destroy(object()); break;
  }
}

void TweenPanel::reflect(Reflect<TweenPanel>& r) {
  AW_FIELDS(startOpen, opening, closing, whenClosed);
  r.op("Toggle", &TweenPanel::toggle);
}

// ------------------------------------------------------------------------------------------
// One-shot tweens

void OneShotTween::onEnable() {
  Tween::onEnable();
  // Switching the object off keeps elapsed_ and playing_, so an interrupted run resumes here
  // instead of starting over.
  if (played_) return;
  played_ = true;
  play();
}

void OneShotTween::onDisable() {
  Tween::onDisable();
  // Switched off itself, rather than with its object: the next switching on replays it.
  if (!enabled()) played_ = false;
}

void OneShotTween::reflect(Reflect<OneShotTween>& r) { AW_FIELDS(from, to, curve); }

void TweenRotation::apply(float t) {
  // Angles are blended one by one, not along the shortest way: from 350 to 10 passes through 180.
  transform().setLocalEulerAngles(Vec3::lerpUnclamped(from, to, evaluateCurve(curve, t)));
}

void TweenPosition::apply(float t) {
  transform().setLocalPosition(Vec3::lerpUnclamped(from, to, evaluateCurve(curve, t)));
}

}  // namespace aw
