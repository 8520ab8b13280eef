/*
 * Gives each tracked object a near marker and an edge marker and shows one of the two by swapping
 * their layers. The markers are created on the first enable as children of the tracked object, so
 * they move and disappear with it. Each fixed step then compares the object's distance from this
 * one with switchDistance, and beyond it sets the edge marker at that distance in the object's
 * direction.
 */
#include "camera/Radar.h"

#include "platform/log.h"

namespace aw {

namespace {

constexpr int kRadarLayer = 6;      // rendered by the minimap camera
constexpr int kInvisibleLayer = 7;  // rendered by no camera

// A marker and its sprite go on the layer together.
void putOnLayer(SceneObject& marker, int layer) {
  marker.setLayer(layer);
  // A marker without a child of this name just has its own layer changed.
  if (Transform* sprite = marker.transform().find("radarSprite")) sprite->object().setLayer(layer);
}

Ref<SceneObject> makeMarker(const Template& tmpl, SceneObject& tracked) {
  SceneObject* marker = Scene::instantiate(tmpl, tracked.transform().position(), Quat::identity());
  if (marker) marker->transform().setParent(&tracked.transform());
  return marker;
}

}  // namespace

void Radar::onEnable() {
  // Enabling again after a disable must not create a second set of markers.
  if (created_) return;
  created_ = true;
  createRadarObjects();
}

void Radar::createRadarObjects() {
  radarObjects.clear();
  borderObjects.clear();
  for (const Ref<SceneObject>& tracked : trackedObjects) {
    // A missing object or template still adds an empty entry to both lists, so index i means the
    // same pair in each.
    bool make = tracked && radarTemplate;
    radarObjects.push_back(make ? makeMarker(*radarTemplate, *tracked) : Ref<SceneObject>());
    borderObjects.push_back(make ? makeMarker(*radarTemplate, *tracked) : Ref<SceneObject>());
  }
}

void Radar::start() {
  if (!radarTemplate && !trackedObjects.empty())
    Log::fieldWarning(*this, "radarTemplate", "is not set: the tracked objects get no markers");
  if (!helpTransform)
    Log::fieldWarning(*this, "helpTransform", "is not set: edge markers are not moved to the map's edge");
}

void Radar::fixedUpdate() {
  Vec3 centre = transform().position();
  for (std::size_t i = 0; i < radarObjects.size(); ++i) {
    SceneObject* nearMarker = radarObjects[i].get();
    SceneObject* edgeMarker = borderObjects[i].get();
    if (!nearMarker || !edgeMarker) continue;  // its tracked object is gone, and the markers with it
    Vec3 at = nearMarker->transform().position();
    // An object at exactly switchDistance still counts as near.
    bool beyond = Vec3::distance(at, centre) > switchDistance;
    if (beyond && helpTransform) {
      Transform& aim = helpTransform->transform();
      // helpTransform serves as a pointer: it is turned to the object and its forward axis gives
      // the direction. With switchDistance 20, an object 50 away gets its edge marker 20 from the
      // centre. The direction is taken from helpTransform's own position, so it is exact when that
      // lies at the centre.
      aim.lookAt(at);
      edgeMarker->transform().setPosition(centre + aim.forward() * switchDistance);
    }
    // The layers are swapped even without helpTransform; the edge marker then shows wherever it
    // already is.
    putOnLayer(*edgeMarker, beyond ? kRadarLayer : kInvisibleLayer);
    putOnLayer(*nearMarker, beyond ? kInvisibleLayer : kRadarLayer);
  }
}

void Radar::reflect(Reflect<Radar>& r) {
  AW_FIELDS(trackedObjects, radarTemplate, switchDistance, helpTransform, radarObjects, borderObjects);
}

}  // namespace aw
