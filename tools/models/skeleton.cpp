/*
 * Builds a body's rest pose by scaling fixed proportions to its height and placing joints outward
 * from the hips, each offset from one already placed; local() turns those model-space positions
 * back into parent offsets.
 */
#include "skeleton.h"

namespace aw::models {

// Relies on the enum listing each limb as three consecutive joints, left limb directly before
// right: kHandL (7) becomes kHandR (10).
Joint mirrored(Joint j) {
  if (j >= kUpperArmL && j <= kHandL) return static_cast<Joint>(j + 3);
  if (j >= kUpperArmR && j <= kHandR) return static_cast<Joint>(j - 3);
  if (j >= kUpperLegL && j <= kFootL) return static_cast<Joint>(j + 3);
  if (j >= kUpperLegR && j <= kFootR) return static_cast<Joint>(j - 3);
  return j;
}

Skeleton Skeleton::of(const Build& b) {
  // An average body of 1.75 m, scaled to the height; shoulders widen the chest.
  float s = b.height / 1.75f;
  Skeleton k;
  k.upperLeg = 0.44f * s;
  k.lowerLeg = 0.43f * s;
  k.upperArm = 0.29f * s;
  k.lowerArm = 0.26f * s;
  k.headHeight = 0.22f * s;
  float hipY = 0.12f * s + k.lowerLeg + k.upperLeg;  // ankles 0.08 up, legs 0.04 below the hips
  float shoulderX = 0.19f * s * b.shoulders;
  auto& p = k.position;
  p[kHips] = {0, hipY, 0};
  p[kSpine] = p[kHips] + Vec3{0, 0.1f * s, 0};
  p[kChest] = p[kSpine] + Vec3{0, 0.2f * s, 0};
  p[kNeck] = p[kChest] + Vec3{0, 0.2f * s, 0};
  p[kHead] = p[kNeck] + Vec3{0, 0.05f * s, 0};
  for (int side : {1, -1}) {
    float x = static_cast<float>(side);
    // Only the limb's first joint is chosen by side; +1 and +2 reach the next two in enum order.
    int arm = side > 0 ? kUpperArmL : kUpperArmR, leg = side > 0 ? kUpperLegL : kUpperLegR;
    p[arm] = p[kChest] + Vec3{shoulderX * x, 0.17f * s, 0};
    p[arm + 1] = p[arm] + Vec3{0.01f * x, -k.upperArm, 0};
    p[arm + 2] = p[arm + 1] + Vec3{0, -k.lowerArm, 0};
    p[leg] = p[kHips] + Vec3{0.095f * s * x, -0.04f * s, 0};
    p[leg + 1] = p[leg] + Vec3{0, -k.upperLeg, 0};
    p[leg + 2] = p[leg + 1] + Vec3{0, -k.lowerLeg, 0};
  }
  return k;
}

Vec3 Skeleton::local(int joint) const {
  // The root's parent is -1, so it must be tested before it is used as an index.
  int parent = kJointParents[static_cast<std::size_t>(joint)];
  Vec3 p = position[static_cast<std::size_t>(joint)];
  return parent < 0 ? p : p - position[static_cast<std::size_t>(parent)];
}

}  // namespace aw::models
