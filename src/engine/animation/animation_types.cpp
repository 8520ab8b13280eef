/*
 * Keeps a table from a type's address to its state behaviour kind, and registers the animation
 * types; a lookup gives null for a type without a kind.
 */
#include <map>

#include "engine/engine_types.h"
#include "platform/animation.h"

namespace aw {

namespace {
// Built on first call, so kinds can be added during static initialisation.
std::map<const TypeInfo*, StateBehaviourKind>& stateBehaviourKinds() {
  static std::map<const TypeInfo*, StateBehaviourKind> kinds;
  return kinds;
}
}  // namespace

void addStateBehaviourKind(const TypeInfo& type, StateBehaviourKind kind) {
  stateBehaviourKinds()[&type] = std::move(kind);
}

const StateBehaviourKind* findStateBehaviourKind(const TypeInfo& type) {
  auto it = stateBehaviourKinds().find(&type);
  return it == stateBehaviourKinds().end() ? nullptr : &it->second;
}

void registerAnimationTypes() {
  TypeRegistry& reg = TypeRegistry::global();
  reg.add<StateBehaviour>("StateBehaviour");
  reg.addAll<Animator>();
  reg.addAssetKind<AnimatorController>("animators", /*folder=*/true);
}

}  // namespace aw
