/*
 * Adds the collider, rigidbody, spring joint and vehicle component types to the global type
 * registry in one call.
 */
#include "engine/engine_types.h"
#include "platform/physics.h"
#include "platform/vehicle.h"

namespace aw {

void registerPhysicsTypes() {
  TypeRegistry& reg = TypeRegistry::global();
  reg.addAll<Collider, BoxCollider, SphereCollider, CapsuleCollider, BoxSetCollider, Rigidbody, SpringJoint,
             VehicleController>();
}

}  // namespace aw
