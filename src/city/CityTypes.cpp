/*
 * Puts the city's component types into the global type registry in one call; a new city type has
 * to be added to this list too.
 */
#include "city/CityTypes.h"

#include "city/Nodes.h"
#include "city/PedestrianBehaviour.h"
#include "city/PedestrianManager.h"
#include "city/RunCirclesNavRoute.h"
#include "city/TrafficPool.h"
#include "city/streetLight.h"
#include "platform/reflection.h"

namespace aw {

void registerCityTypes() {
  TypeRegistry& reg = TypeRegistry::global();
  reg.addAll<Nodes, PedestrianManager, PedestrianBehaviour, RunCirclesNavRoute, TrafficPool, PooledTrack,
             streetLight>();
}

}  // namespace aw
