/*
 * Registers the presentation side's asset kinds and component types with the global TypeRegistry
 * in one call, so that scene data and action lists can then find the types by name. It has to run
 * before content that names them is read.
 */
#include "engine/engine_types.h"
#include "platform/camera_rig.h"
#include "platform/reflection.h"
#include "platform/rendering.h"
#include "platform/sound.h"
#include "platform/tween.h"
#include "platform/vehicle.h"
#include "platform/widgets.h"

namespace aw {

void registerPresentationTypes() {
  TypeRegistry& reg = TypeRegistry::global();
  // Materials name images, so images must sort first among the lists of assets.json.
  reg.addAssetKind<Picture>("images");
  reg.addAssetKind<Material>("materials");
  reg.addAssetKind<AudioClip>("clips");

  reg.addAll<Camera, FollowCamera, ThirdPersonCamera, CarCamera, Light, Renderer>();
  // Renderer is given as the base: TypeInfo lookups climb to it, so its "material" and "model"
  // also serve these three.
  reg.add<MeshRenderer, Renderer>("MeshRenderer");
  reg.add<TrailRenderer, Renderer>("TrailRenderer");
  reg.add<LineRenderer, Renderer>("LineRenderer");
  reg.addAll<SpriteRenderer>();
  reg.addAll<SceneRenderSettings>();

  reg.addAll<RectTransform, Graphic, Text, Image, Icon, OnScreenStick, Selectable, Button, Toggle>();

  reg.addAll<Tween, TweenPanel, OneShotTween>();
  reg.add<TweenRotation, OneShotTween>("TweenRotation");
  reg.add<TweenPosition, OneShotTween>("TweenPosition");

  reg.addAll<AudioSource>();
  reg.add<AudioListener>("AudioListener");
}

}  // namespace aw
