#include "engine/engine_types.h"
#include "platform/reflection.h"
#include "platform/rendering.h"
#include "platform/sound.h"
#include "platform/tween.h"
#include "platform/widgets.h"

namespace aw {

void registerPresentationTypes() {
  TypeRegistry& reg = TypeRegistry::global();
  // Materials name images, so images must sort first among the lists of assets.json.
  reg.addAssetKind<Picture>("images");
  reg.addAssetKind<Material>("materials");
  reg.addAssetKind<AudioClip>("clips");

  reg.add<Camera, Behaviour>("Camera");
  reg.add<Light>("Light");
  reg.add<Renderer>("Renderer");
  reg.add<MeshRenderer, Renderer>("MeshRenderer");
  reg.add<TrailRenderer, Renderer>("TrailRenderer");
  reg.add<LineRenderer, Renderer>("LineRenderer");
  reg.add<SceneRenderSettings>("SceneRenderSettings");

  reg.add<RectTransform>("RectTransform");
  reg.add<Graphic>("Graphic");
  reg.add<Text, Graphic>("Text");
  reg.add<Image, Graphic>("Image");
  reg.add<Selectable>("Selectable");
  reg.add<Button, Selectable>("Button");
  reg.add<Toggle, Selectable>("Toggle");

  reg.add<Tween>("Tween");
  reg.add<TweenPanel, Tween>("TweenPanel");
  reg.add<OneShotTween, Tween>("OneShotTween");
  reg.add<TweenRotation, OneShotTween>("TweenRotation");
  reg.add<TweenPosition, OneShotTween>("TweenPosition");

  reg.add<AudioSource>("AudioSource");
  reg.add<AudioListener>("AudioListener");
}

}  // namespace aw
