// Radar markers for the minimap. Each tracked object gets two copies of the marker template as
// children: a near marker on the object itself and an edge marker. While the object lies within
// `switchDistance` of the radar's centre the near marker shows (layer "Radar", which the minimap
// camera sees); beyond it the edge marker shows instead, pinned at that radius in the object's
// direction, and the near one goes to layer "Invisible".
#pragma once

#include <vector>

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class Radar : public Behaviour {
  AW_TYPE(Radar, Behaviour)
 public:
  std::vector<Ref<SceneObject>> trackedObjects;
  const Template* radarTemplate = nullptr;  // has a direct child "radarSprite"
  float switchDistance = 0;                 // the map's radius in world units
  Ref<SceneObject> helpTransform;           // at the radar's centre, turned to aim at targets
  // One near and one edge marker per tracked object, same index; empty where the object was
  // gone when the markers were made, or has been destroyed since.
  std::vector<Ref<SceneObject>> radarObjects;
  std::vector<Ref<SceneObject>> borderObjects;

  // Makes both markers of every tracked object; runs once, when the radar is first enabled.
  void createRadarObjects();

  void onEnable() override;
  void start() override;
  void fixedUpdate() override;

 private:
  bool created_ = false;
};

}  // namespace aw
