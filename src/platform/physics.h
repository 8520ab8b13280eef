// Physics: colliders and trigger volumes, bodies, the drag spring, and queries against them.
// See docs/physics-and-navigation.md for the moments' order and the settings.
#pragma once

#include <limits>
#include <vector>

#include "platform/maths.h"
#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class PhysicsWorld;
class Rigidbody;
struct ColliderRecord;
struct BodyRecord;
struct JointRecord;

// A collision shape on a scene object. Without a body in the object or its parents it is static;
// otherwise it moves with the nearest such body. A trigger reports overlaps and never pushes.
class Collider : public Component {
  AW_TYPE(Collider, Component)
 public:
  enum class Shape { Box, Sphere, Capsule, BoxSet };

  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool on);
  // Offset of the shape from the object's origin, in the object's local space.
  Vec3 center() const { return center_; }
  void setCenter(Vec3 c);
  Shape shape() const { return shape_; }
  // The live body this collider moves with, or null when it is static.
  Rigidbody* attachedRigidbody() const;

 protected:
  explicit Collider(Shape shape) : shape_(shape) {}
  // Subclasses call this when their dimensions change.
  void shapeChanged();

 private:
  friend class PhysicsWorld;
  void onEnable() override;
  void onDisable() override;

  Shape shape_;
  bool isTrigger_ = false;
  Vec3 center_;
  ColliderRecord* record_ = nullptr;
};

class BoxCollider : public Collider {
  AW_TYPE(BoxCollider, Collider)
 public:
  BoxCollider() : Collider(Shape::Box) {}
  Vec3 size() const { return size_; }
  void setSize(Vec3 s);

 private:
  Vec3 size_ = Vec3::one();
};

class SphereCollider : public Collider {
  AW_TYPE(SphereCollider, Collider)
 public:
  SphereCollider() : Collider(Shape::Sphere) {}
  float radius() const { return radius_; }
  void setRadius(float r);

 private:
  float radius_ = 0.5f;
};

// A capsule along one local axis (0 = x, 1 = y, 2 = z); height includes both caps.
class CapsuleCollider : public Collider {
  AW_TYPE(CapsuleCollider, Collider)
 public:
  CapsuleCollider() : Collider(Shape::Capsule) {}
  float radius() const { return radius_; }
  void setRadius(float r);
  float height() const { return height_; }
  void setHeight(float h);
  int direction() const { return direction_; }
  void setDirection(int axis);

 private:
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

// One box of a box set, placed in the collider's local space (after its centre offset).
struct BoxSetBox {
  Vec3 center;
  Vec3 size = Vec3::one();
  Quat rotation;
  AW_RECORD(BoxSetBox)
};

// Level geometry as a set of boxes: ground slabs, walls, buildings.
class BoxSetCollider : public Collider {
  AW_TYPE(BoxSetCollider, Collider)
 public:
  BoxSetCollider() : Collider(Shape::BoxSet) {}
  const std::vector<BoxSetBox>& boxes() const { return boxes_; }
  void setBoxes(std::vector<BoxSetBox> boxes);

 private:
  std::vector<BoxSetBox> boxes_;
};

enum class ForceMode {
  Force,           // mass-dependent, spread over the step
  Acceleration,    // mass-independent, spread over the step
  Impulse,         // mass-dependent, at once
  VelocityChange,  // mass-independent, at once
};

// Axes a body may not move along or turn around, in world space.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<int>(a) & static_cast<int>(RigidbodyConstraints::FreezeAll));
}
// Written in scene data as a list of the names above.
template <>
struct FieldTraits<RigidbodyConstraints> {
  static void read(ContentReader& r, RigidbodyConstraints& v);
  static FieldShape shape() {
    FieldShape s;
    s.schema = R"({"type": "array", "items": {"enum": ["None", "FreezePositionX", "FreezePositionY",
      "FreezePositionZ", "FreezeRotationX", "FreezeRotationY", "FreezeRotationZ", "FreezePosition",
      "FreezeRotation", "FreezeAll"]}})";
    return s;
  }
};

// A simulated body. A dynamic body moves its object; a kinematic body follows its object and
// pushes dynamic ones. Its colliders are those of its object and of descendants without a body
// of their own.
class Rigidbody : public Component {
  AW_TYPE(Rigidbody, Component)
 public:
  // Scene data's masses, in kg: lighter bodies are flung out of the world by ordinary forces.
  static constexpr float kMinMass = 0.01f, kMaxMass = 100000;
  float mass() const { return mass_; }
  void setMass(float kg);
  // Fraction-per-second style damping as in most engines: v *= 1 / (1 + drag * dt) each step.
  float drag() const { return drag_; }
  void setDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  bool isKinematic() const { return isKinematic_; }
  void setKinematic(bool on);
  RigidbodyConstraints constraints() const { return constraints_; }
  void setConstraints(RigidbodyConstraints c);
  // All three rotation axes frozen.
  bool freezeRotation() const;
  void setFreezeRotation(bool on);

  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  // Radians per second, world axes.
  Vec3 angularVelocity() const;
  void setAngularVelocity(Vec3 w);

  // The pose the simulation holds (the object's world pose as of the last step or sync).
  Vec3 position() const;
  Quat rotation() const;
  // Kinematic-style moves, done by the next physics step: a kinematic body sweeps there and
  // pushes what is in the way; a dynamic body is placed there.
  void movePosition(Vec3 p);
  void moveRotation(Quat q);

  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
  void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);

 private:
  friend class PhysicsWorld;
  void onEnable() override;
  void onDisable() override;
  void changed();

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  BodyRecord* record_ = nullptr;
};

// Pulls a point of its object's body toward a world point, as a damped spring. Inside
// `maxDistance` of the target the spring rests. Needs a Rigidbody on the same object.
class SpringJoint : public Component {
  AW_TYPE(SpringJoint, Component)
 public:
  float spring = 50;      // force per unit of stretch
  float damper = 5;       // force per unit of stretch speed
  float maxDistance = 0;  // slack around the target
  Vec3 anchor;            // the pulled point, in the body object's local space
  Vec3 targetPosition;    // world point pulled toward

 private:
  friend class PhysicsWorld;
  void onEnable() override;
  void onDisable() override;
  JointRecord* record_ = nullptr;
};

struct RaycastHit {
  Ref<Collider> collider;
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
};

struct ContactPoint {
  Vec3 point;
  Vec3 normal;           // points from the other collider toward this one
  float separation = 0;  // negative when they overlap
};

// What a behaviour learns when its collider starts or stops touching another.
struct Collision {
  Ref<Collider> collider;              // the other collider
  Ref<Rigidbody> rigidbody;            // its body, empty when it is static
  std::vector<ContactPoint> contacts;  // empty when the touch ends
  SceneObject* object() const { return collider ? &collider->object() : nullptr; }
};

// Project-wide physics settings (the "physics" object of project.json).
struct PhysicsSettings {
  Vec3 gravity{0, -9.81f, 0};
  bool queriesHitTriggers = true;
  // Each entry names the layers that do not touch one another (one name: the layer with itself).
  std::vector<LayerMask> ignoreLayerCollisions;
  AW_RECORD(PhysicsSettings)
};

// What a cast passes through besides the layers its mask leaves out.
struct CastFilter {
  bool ignoreTriggers = false;          // trigger volumes, whatever queriesHitTriggers says
  const SceneObject* ignore = nullptr;  // the colliders of this object and of its descendants
};

namespace Physics {
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The first collider along the ray within maxDistance, on a layer of the mask.
bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity, int layerMask = Layers::kDefaultQueryMask);
bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
             int layerMask = Layers::kDefaultQueryMask);
// The first collider on the segment from start to end.
bool linecast(Vec3 start, Vec3 end, RaycastHit& hit, int layerMask = Layers::kDefaultQueryMask);
// The first collider swept by a sphere moving along the ray. Colliders it overlaps at the
// start are not reported.
bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                int layerMask = Layers::kDefaultQueryMask);
// The first collider swept by a capsule (the points of radius `radius` around the segment from
// point1 to point2) moving along the ray. Colliders it overlaps at the start are not reported.
bool capsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                 int layerMask = Layers::kDefaultQueryMask, const CastFilter& filter = {});
// Colliders overlapping the sphere, in the order they were enabled.
std::vector<Collider*> overlapSphere(Vec3 center, float radius, int layerMask = Layers::kDefaultQueryMask);

// Project-wide settings; they live as long as the engine.
Vec3 gravity();
void setGravity(Vec3 g);
// Whether the queries above report trigger volumes (default true).
bool queriesHitTriggers();
void setQueriesHitTriggers(bool on);
// The layer collision matrix: ignored pairs neither touch nor report moments.
void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
bool getIgnoreLayerCollision(int layerA, int layerB);
// The layers a collider on `layer` touches, as a mask.
int collisionMask(int layer);
}  // namespace Physics

}  // namespace aw
