/*
 * Builds the body's animation clips in code, each as a named list of poses with times in seconds.
 * A pose starts from a base stance such as relaxed, guard or seated, and chained turns are added
 * to its joints. The turns accumulate and their order matters, so a new pose is made by copying a
 * base, not by undoing turns. humanoidClips hands the finished poses to even, timed or stride,
 * which set the key times. Left and right halves of a movement share one description through
 * mirrored.
 */
#include "clips.h"

#include <cmath>

namespace aw::models {

namespace {

constexpr Vec3 kAcross = Vec3::right(), kUp = Vec3::up(), kAhead = Vec3::forward();

// Relies on the order of the Joint enum: the left arm's joints and the left leg's must each stay
// one unbroken run, or spread turns the wrong way for a joint that moved.
bool leftSide(Joint j) { return (j >= kUpperArmL && j <= kHandL) || (j >= kUpperLegL && j <= kFootL); }

// Multiplying on the right turns the joint about its own axes as they stand after its earlier
// turns. Swings of one joint in a row simply add up, while a spread between two swings changes
// what the second does. The result is divided by its length so that long chains of turns stay unit
// quaternions.
Pose& turn(Pose& p, Joint j, Vec3 axis, float degrees) {
  Quat r = p.rotation[j] * Quat::angleAxis(degrees, axis);
  float n = std::sqrt(Quat::dot(r, r));
  p.rotation[j] = {r.x / n, r.y / n, r.z / n, r.w / n};
  return p;
}

// A clip of poses at even steps over `length` seconds.
Clip even(std::string name, float length, const std::vector<Pose>& poses) {
  // Needs at least two poses, since the step is length / (count - 1); a still clip passes the same
  // pose twice. Three poses over 2 seconds land at 0, 1 and 2.
  Clip c{std::move(name), {}};
  for (std::size_t i = 0; i < poses.size(); ++i)
    c.keys.push_back({length * static_cast<float>(i) / static_cast<float>(poses.size() - 1), poses[i]});
  return c;
}

// A clip of poses at given fractions of its length.
Clip timed(std::string name, float length, const std::vector<std::pair<float, Pose>>& keys) {
  // Keys keep the order given, so the fractions must rise from 0 to 1.
  Clip c{std::move(name), {}};
  for (const auto& [at, pose] : keys) c.keys.push_back({at * length, pose});
  return c;
}

// A stride: four poses for the left foot's half (contact, down, passing, up), mirrored for the
// right's, back to the first.
Clip stride(std::string name, float length, const std::array<Pose, 4>& half) {
  // Gives nine keys, eight steps: a walk of 1 second has one every 0.125 s and the right foot's
  // contact at 0.5 s. The closing copy of the first pose lets the clip loop without a jump.
  std::vector<Pose> poses(half.begin(), half.end());
  for (const Pose& p : half) poses.push_back(p.mirrored());
  poses.push_back(half[0]);
  return even(std::move(name), length, poses);
}

// Angles in degrees at the widest point of the stride, added to those of the base pose; bob is the
// height the hips fall and, at 0.6 of it, rise.
struct Gait {
  float legs, knees, arms, elbows, lean, bob;
};

// Each arm swings against the leg of its own side, and the chest twists by a quarter of the arm's
// angle.
std::array<Pose, 4> gait(const Pose& base, const Gait& g) {
  auto pose = [&](float frontLeg, float frontKnee, float backLeg, float backKnee, float arm, float bob) {
    Pose p = base;
    p.swing(kUpperLegL, frontLeg).swing(kLowerLegL, -frontKnee).swing(kUpperLegR, backLeg).swing(kLowerLegR, -backKnee);
    p.swing(kFootL, frontKnee * 0.3f).swing(kFootR, backKnee * 0.3f);
    p.swing(kUpperArmL, -arm).swing(kUpperArmR, arm).swing(kLowerArmL, g.elbows).swing(kLowerArmR, g.elbows);
    p.twist(kChest, arm * 0.25f).lean(kSpine, g.lean).offset({0, bob, 0});
    return p;
  };
  // With legs = 28 the left leg goes 28, 16.8, 0, -14 and the right -22.4, -25.2, 8.4, 22.4. The
  // mirrored contact that follows has -22.4 and 28, so both legs carry on smoothly into the second
  // half.
  return {pose(g.legs, g.knees * 0.2f, -g.legs * 0.8f, g.knees * 0.5f, g.arms, 0),
          pose(g.legs * 0.6f, g.knees * 0.6f, -g.legs * 0.9f, g.knees * 0.3f, g.arms * 0.6f, -g.bob),
          pose(0, g.knees * 0.1f, g.legs * 0.3f, g.knees * 1.6f, 0, 0),
          pose(-g.legs * 0.5f, 0, g.legs * 0.8f, g.knees * 0.9f, -g.arms * 0.5f, g.bob * 0.6f)};
}

Pose relaxed() {
  Pose p;
  p.spread(kUpperArmL, 8).spread(kUpperArmR, 8).swing(kLowerArmL, 12).swing(kLowerArmR, 12);
  return p;
}

// Fists up in front of the face.
Pose guard() {
  Pose p;
  p.swing(kUpperArmL, 35).spread(kUpperArmL, 12).swing(kLowerArmL, 105);
  p.swing(kUpperArmR, 30).spread(kUpperArmR, 15).swing(kLowerArmR, 110);
  p.swing(kUpperLegL, 12).swing(kLowerLegL, -18).swing(kUpperLegR, -8).swing(kLowerLegR, -10);
  p.twist(kHips, 15).twist(kChest, -10).offset({0, -0.04f, 0});
  return p;
}

// The knees bend back as far as the thighs come forward, 85 degrees, which leaves the shins
// upright.
Pose seated(float hipDrop) {
  Pose p = relaxed();
  p.swing(kUpperLegL, 85).swing(kUpperLegR, 85).swing(kLowerLegL, -85).swing(kLowerLegR, -85);
  p.swing(kFootL, 0).offset({0, -hipDrop, 0.05f});
  return p;
}

Pose pistolAim() {
  Pose p;
  p.swing(kUpperArmR, 88).spread(kUpperArmR, -12).swing(kLowerArmR, 4);
  p.swing(kUpperArmL, 70).spread(kUpperArmL, -25).swing(kLowerArmL, 35);
  p.twist(kChest, 12).swing(kUpperLegL, 10).swing(kUpperLegR, -6);
  return p;
}

// The drop is the skeleton's own hip height less 0.14, so bodies of different sizes come to rest
// at the same height: hips at 0.94 go down by 0.80.
Pose lying(const Skeleton& s) {
  Pose p;
  p.lean(kHips, -88).offset({0, -(s.position[kHips].y - 0.14f), -0.35f});
  p.spread(kUpperArmL, 60).spread(kUpperArmR, 70).swing(kLowerArmL, 20).swing(kLowerArmR, 35);
  p.swing(kUpperLegL, 88).swing(kUpperLegR, 80).spread(kUpperLegR, 10).swing(kLowerLegL, -8).swing(kLowerLegR, -20);
  p.twist(kHead, 25);
  return p;
}

}  // namespace

// Negated so that positive degrees bring a hanging limb forward; a knee therefore bends with a
// negative swing and an elbow with a positive one.
Pose& Pose::swing(Joint j, float degrees) { return turn(*this, j, kAcross, -degrees); }
// The sign flips between the sides, so the same number on both limbs gives a symmetric pose.
Pose& Pose::spread(Joint j, float degrees) { return turn(*this, j, kAhead, leftSide(j) ? degrees : -degrees); }
Pose& Pose::twist(Joint j, float degrees) { return turn(*this, j, kUp, degrees); }

// Writes each joint's reflected rotation to its partner on the other side, into a new pose because
// both sides are still being read. Mirroring twice gives the first pose back.
Pose Pose::mirrored() const {
  Pose m;
  for (int j = 0; j < kJointCount; ++j) {
    Quat q = rotation[static_cast<std::size_t>(j)];
    // A reflection through the x = 0 plane keeps a rotation's x and turns its y and z about.
    m.rotation[models::mirrored(static_cast<Joint>(j))] = Quat{q.x, -q.y, -q.z, q.w};
  }
  m.hips = {-hips.x, hips.y, hips.z};
  return m;
}

// The skeleton's measurements matter only to the lying and seated poses; the rest use fixed angles
// and offsets.
std::vector<Clip> humanoidClips(const Skeleton& s) {
  std::vector<Clip> clips;
  Pose rest = relaxed();
  Pose breathe = rest;
  breathe.lean(kChest, -2).spread(kUpperArmL, 2).spread(kUpperArmR, 2).offset({0, 0.005f, 0});
  clips.push_back(even("idle", 2, {rest, breathe, rest}));

  clips.push_back(stride("walk", 1.0f, gait(rest, {28, 20, 22, 18, 3, 0.025f})));
  // Starts from an untouched pose, so the elbows bend by exactly 85 and not by relaxed's 12 more.
  clips.push_back(stride("run", 0.66f, gait(Pose{}, {45, 55, 45, 85, 14, 0.05f})));
  // The gait's angles add to this crouch: at contact the left thigh is at 40 + 18 = 58 degrees.
  Pose low = rest;
  low.swing(kUpperLegL, 40).swing(kUpperLegR, 40).swing(kLowerLegL, -60).swing(kLowerLegR, -60).lean(kSpine, 20);
  low.swing(kFootL, 20).swing(kFootR, 20).offset({0, -0.22f, 0});
  clips.push_back(stride("crouch_walk", 1.2f, gait(low, {18, 14, 10, 30, 6, 0.015f})));

  Pose g = guard(), bounce = g;
  bounce.offset({0, -0.02f, 0}).lean(kChest, 3);
  clips.push_back(even("fight_idle", 1, {g, bounce, g}));

  // Strikes: anticipation, contact at 45% of the clip, recovery. The animator states' damage
  // windows hold that moment.
  auto strike = [&](std::string name, float length, Pose wind, Pose hit) {
    // Holds the hit from 45% to 65%, so a punch_a of 0.6 s stays extended from 0.27 to 0.39 s.
    // Starting and ending in the guard lets strikes join each other and fight_idle.
    clips.push_back(timed(std::move(name), length, {{0, g}, {0.25f, wind}, {0.45f, hit}, {0.65f, hit}, {1, g}}));
  };
  // Both poses are reused below and must be reset before each strike, or the last one's turns
  // would carry over.
  Pose wind = g, hit = g;
  wind.twist(kChest, -20).swing(kUpperArmR, -10).swing(kLowerArmR, 20);
  hit = g;
  // The guard's right elbow is bent by 110, so -100 leaves 10: an almost straight arm.
  hit.twist(kChest, 30).swing(kUpperArmR, 55).spread(kUpperArmR, -5).swing(kLowerArmR, -100).lean(kSpine, 8);
  strike("punch_a", 0.6f, wind, hit);
  wind = g;
  wind.twist(kChest, 20).swing(kUpperArmL, -5).spread(kUpperArmL, 25);
  hit = g;
  hit.twist(kChest, -35).swing(kUpperArmL, 50).spread(kUpperArmL, 30).swing(kLowerArmL, -20).lean(kSpine, 6);
  strike("punch_b", 0.7f, wind, hit);
  wind = g;
  wind.swing(kUpperLegR, 50).swing(kLowerLegR, -90).lean(kSpine, -8);
  hit = g;
  hit.swing(kUpperLegR, 85).swing(kLowerLegR, 90).swing(kUpperLegL, -12).swing(kLowerLegL, 12).lean(kSpine, -18);
  strike("kick", 0.7f, wind, hit);
  Pose bat = rest;
  bat.swing(kUpperArmR, 150)
      .spread(kUpperArmR, -20)
      .swing(kLowerArmR, 40)
      .swing(kUpperArmL, 130)
      .spread(kUpperArmL, -45);
  wind = bat;
  wind.twist(kChest, -45).twist(kSpine, -15);
  hit = rest;
  hit.swing(kUpperArmR, 85).spread(kUpperArmR, -40).swing(kUpperArmL, 80).spread(kUpperArmL, -60).twist(kChest, 50);
  hit.twist(kSpine, 15).lean(kSpine, 10);
  strike("bat_swing", 1, wind, hit);
  wind = g;
  wind.swing(kUpperArmR, 120).spread(kUpperArmR, 40).swing(kLowerArmR, 30).twist(kChest, -25);
  hit = g;
  hit.swing(kUpperArmR, 60).spread(kUpperArmR, -50).swing(kLowerArmR, -90).twist(kChest, 35);
  strike("knife_slash", 0.6f, wind, hit);
  // The throw lets go at half its length, inside its state's firing window.
  Pose reach = rest, release = rest;
  reach.swing(kUpperArmR, 160).swing(kLowerArmR, 70).twist(kChest, -30).lean(kSpine, -10).swing(kUpperLegL, 20);
  release.swing(kUpperArmR, 80).swing(kLowerArmR, -80).twist(kChest, 25).lean(kSpine, 15).swing(kUpperLegL, 20);
  clips.push_back(timed("throw", 0.8f, {{0, rest}, {0.35f, reach}, {0.5f, release}, {0.7f, release}, {1, rest}}));

  Pose aim = pistolAim(), aimBreath = aim;
  aimBreath.lean(kChest, 2);
  clips.push_back(even("pistol_aim", 1, {aim, aimBreath, aim}));
  Pose recoil = aim;
  recoil.swing(kUpperArmR, 18).swing(kLowerArmR, 20).lean(kChest, -5);
  // The kick peaks after 0.06 s and takes the other 0.24 s to settle back into the aim.
  clips.push_back(timed("pistol_shot", 0.3f, {{0, aim}, {0.2f, recoil}, {1, aim}}));

  Pose hurt = rest;
  hurt.lean(kChest, -20).lean(kNeck, -15).spread(kUpperArmL, 30).spread(kUpperArmR, 30).offset({0, -0.03f, -0.08f});
  clips.push_back(timed("hit_reaction", 0.5f, {{0, rest}, {0.3f, hurt}, {1, rest}}));
  // The fall ends in the same pose that knocked_out holds, so the second can follow the first
  // without a jump.
  Pose down = lying(s), falling = rest;
  falling.lean(kHips, -35).swing(kLowerLegL, -40).swing(kLowerLegR, -60).swing(kUpperLegL, 30).swing(kUpperArmL, 60);
  falling.swing(kUpperArmR, 70).offset({0, -0.35f, -0.15f});
  clips.push_back(timed("knockdown", 1, {{0, rest}, {0.35f, falling}, {0.7f, down}, {1, down}}));
  clips.push_back(even("knocked_out", 2, {down, down}));

  // Swimming: the body flat in the water, a crawl of alternating arms and a flutter kick.
  Pose flat;
  flat.lean(kHips, 75).offset({0, -0.55f, 0});
  Pose strokeA = flat, strokeB = flat;
  strokeA.swing(kUpperArmL, 170).swing(kUpperArmR, 10).swing(kUpperLegL, 12).swing(kUpperLegR, -12).twist(kChest, 15);
  strokeB = strokeA.mirrored();
  clips.push_back(even("swim", 1.2f, {strokeA, strokeB, strokeA}));

  // Takes just the contact pose of a gait. Its arms are alike on both sides, so mirroring swaps
  // the legs and leaves the hands in place.
  Pose push = gait(rest, {20, 16, 0, 10, 12, 0.01f})[0];
  push.swing(kUpperArmL, 80).swing(kUpperArmR, 80).swing(kLowerArmL, 20).swing(kLowerArmR, 20).lean(kSpine, 20);
  clips.push_back(even("push", 1.2f, {push, push.mirrored(), push}));
  // Clears the arms first, so the angles are absolute and the gait's elbow bend and arm spread
  // don't add to them.
  auto carrying = [](Pose p) {
    p.rotation[kUpperArmL] = p.rotation[kUpperArmR] = Quat::identity();
    p.rotation[kLowerArmL] = p.rotation[kLowerArmR] = Quat::identity();
    return p.swing(kUpperArmL, 45).swing(kUpperArmR, 45).swing(kLowerArmL, 55).swing(kLowerArmR, 55);
  };
  std::array<Pose, 4> carryGait = gait(rest, {22, 18, 0, 0, 0, 0.02f});
  for (Pose& p : carryGait) p = carrying(p);
  clips.push_back(stride("carry", 1.1f, carryGait));

  // Lowers the hips by 0.9 of the thigh's length; drive and paddle build on this pose and so keep
  // the same seat.
  Pose sit = seated(s.upperLeg * 0.9f);
  clips.push_back(even("sit", 2, {sit, sit}));
  Pose drive = sit;
  drive.swing(kUpperArmL, 45).swing(kUpperArmR, 45).swing(kLowerArmL, 35).swing(kLowerArmR, 35);
  Pose steer = drive;
  steer.twist(kChest, 6);
  clips.push_back(even("drive", 2, {drive, steer, drive}));
  Pose stroke = sit, pull = sit;
  stroke.swing(kUpperArmL, 70).swing(kUpperArmR, 50).spread(kUpperArmR, 20).twist(kChest, 30).lean(kSpine, 20);
  pull.swing(kUpperArmL, 30).swing(kUpperArmR, 20).spread(kUpperArmR, 20).twist(kChest, -20).lean(kSpine, -5);
  clips.push_back(even("paddle", 1.2f, {stroke, pull, stroke}));

  Pose talkA = rest, talkB = rest;
  talkA.swing(kUpperArmR, 25).swing(kLowerArmR, 70).twist(kHead, 8);
  talkB.swing(kUpperArmR, 30).spread(kUpperArmR, 20).swing(kLowerArmR, 50).lean(kHead, 6);
  talkB.swing(kUpperArmL, 15).swing(kLowerArmL, 40);
  clips.push_back(even("talk", 2, {talkA, talkB, talkA}));
  Pose up = rest, jump = rest;
  up.swing(kUpperArmL, 165).swing(kUpperArmR, 165).spread(kUpperArmL, 15).spread(kUpperArmR, 15);
  jump = up;
  jump.swing(kLowerArmL, 30).swing(kLowerArmR, 30).offset({0, 0.08f, 0}).lean(kHead, -15);
  clips.push_back(even("cheer", 0.8f, {up, jump, up}));
  Pose wave = rest, waveOut = rest;
  wave.swing(kUpperArmR, 150).spread(kUpperArmR, 20).swing(kLowerArmR, 10);
  // The raised upper arm stays still and the forearm alone moves out and back.
  waveOut = wave;
  waveOut.spread(kLowerArmR, 30);
  clips.push_back(even("wave", 1, {wave, waveOut, wave}));
  return clips;
}

}  // namespace aw::models
