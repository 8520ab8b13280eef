#include "engine/engine_types.h"
#include "platform/physics.h"

namespace aw {

void registerPhysicsTypes() {
  TypeRegistry& reg = TypeRegistry::global();
  reg.add<Collider>("Collider");
  reg.add<BoxCollider, Collider>("BoxCollider");
  reg.add<SphereCollider, Collider>("SphereCollider");
  reg.add<CapsuleCollider, Collider>("CapsuleCollider");
  reg.add<BoxSetCollider, Collider>("BoxSetCollider");
  reg.add<Rigidbody>("Rigidbody");
  reg.add<SpringJoint>("SpringJoint");
}

}  // namespace aw
