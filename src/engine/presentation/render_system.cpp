/*
 * Builds a record of each frame in frame_: the live cameras by depth, each with the settings it
 * rendered under, then the draws of the GUI pass. Once complete, the record is swapped into last_,
 * which is what lastFrame() shows. The RenderSettings and Gui functions reach this system through
 * the current engine. Setters go through changeEnvironment(), whose mark sceneLoaded() reads, and
 * Gui draws are accepted only while guiPass() runs.
 */
#include "engine/presentation/render_system.h"

#include <algorithm>
#include <string_view>

#include "engine/engine.h"
#include "platform/log.h"

namespace aw {

void RenderSystem::addCamera(Camera& camera) { cameras_.emplace_back(&camera); }

void RenderSystem::removeCamera(const Camera& camera) {
  // References to cameras that have died are dropped on the way.
  std::erase_if(cameras_, [&](const Ref<Camera>& c) { return !c || c.get() == &camera; });
  // The key is a raw address, so the entry must not outlive its camera.
  paths_.erase(&camera);
}

namespace {
// Whether `path` is still the object's path, told without building it.
bool isPathOf(std::string_view path, const SceneObject& o) {
  // Cuts names off the end while walking up: "Root/Arm/Cam" loses "Cam", "/", "Arm", "/" and
  // "Root".
  for (const SceneObject* s = &o; s; s = s->parent()) {
    if (!path.ends_with(s->name())) return false;
    path.remove_suffix(s->name().size());
    if (!s->parent()) break;
    if (!path.ends_with('/')) return false;
    path.remove_suffix(1);
  }
  // Text left over means a parent is gone: "A/B/Cam" for a Cam whose root is now B leaves "A/".
  return path.empty();
}
}  // namespace

const std::string& RenderSystem::pathOf(const Camera& camera) {
  std::string& path = paths_[&camera];
  if (path.empty() || !isPathOf(path, camera.object())) path = camera.object().path();
  return path;
}

void RenderSystem::sceneLoaded() {
  // Settings changed during the load belong to the new scene and stay; otherwise the old scene's
  // would leak into it.
  if (!changedSinceFrameEnd_) environment_ = RenderEnvironment{};
  changedSinceFrameEnd_ = false;
}

void RenderSystem::render() {
  frame_.frame = Engine::current().clock().frame;
  frame_.cameras.clear();
  frame_.gui.clear();
  // Moments may switch cameras on or off; a camera switched on renders from the next frame.
  order_.clear();
  for (const Ref<Camera>& c : cameras_)
    if (c) order_.push_back(c);
  // Stable, so cameras of equal depth keep the order in which they were enabled.
  std::stable_sort(order_.begin(), order_.end(),
                   [](const Ref<Camera>& a, const Ref<Camera>& b) { return a->depth < b->depth; });
  // Checked again here, as the moments of an earlier camera may have switched off or destroyed
  // this one.
  for (const Ref<Camera>& c : order_)
    if (c && c->isActiveAndEnabled()) renderCamera(*c);
  guiPass();
  std::swap(last_, frame_);
}

void RenderSystem::renderCamera(Camera& camera) {
  // Runs before the record is made, so settings changed in onPreRender show in this camera's
  // record; onPostRender can put them back before the next camera.
  forLiveBehaviours(camera.object(), [](Behaviour& b) { b.onPreRender(); });
  frame_.cameras.push_back(
      {&camera, pathOf(camera), camera.targetTexture ? camera.targetTexture->name : std::string(), environment_});
  forLiveBehaviours(camera.object(), [](Behaviour& b) { b.onPostRender(); });
}

void RenderSystem::guiPass() {
  inGui_ = true;
  // In the update passes' order; behaviours made during the pass draw from the next frame.
  Engine::current().forRunningBehaviours([this](Behaviour& b) {
    if (b.object().destroyRequested()) return;
    // Set before onGUI because draw() stamps each command with this object's path.
    drawer_ = &b.object();
    b.onGUI();
  });
  inGui_ = false;
  drawer_ = nullptr;
}

void RenderSystem::draw(GuiCommand command) {
  command.object = drawer();
  frame_.gui.push_back(std::move(command));
}

// ------------------------------------------------------------------------------------------
// Facades

namespace {
RenderSystem& renderer() { return Engine::current().system<RenderSystem>(); }
const RenderEnvironment& env() { return renderer().environment(); }
RenderEnvironment& change() { return renderer().changeEnvironment(); }

// The render system during the GUI pass; null, with an error, outside it.
RenderSystem* drawingSystem(const char* what) {
  RenderSystem& r = renderer();
  if (r.inGuiPass()) return &r;
  Log::error(std::string("Gui::") + what + " called outside the GUI pass (onGUI); nothing is drawn");
  return nullptr;
}
}  // namespace

namespace RenderSettings {
bool fog() { return env().fog; }
void setFog(bool on) { change().fog = on; }
Color fogColor() { return env().fogColor; }
void setFogColor(Color c) { change().fogColor = c; }
FogMode fogMode() { return env().fogMode; }
void setFogMode(FogMode mode) {
  auto n = static_cast<int>(mode);
  // A cast can put any integer into an enum, so the range is checked before the mode is stored.
  if (n < static_cast<int>(FogMode::Linear) || n > static_cast<int>(FogMode::ExponentialSquared)) {
    Log::error("RenderSettings::setFogMode: " + std::to_string(n) +
               " is no fog mode (1 Linear, 2 Exponential, 3 ExponentialSquared); the mode stays");
    return;
  }
  change().fogMode = mode;
}
float fogDensity() { return env().fogDensity; }
void setFogDensity(float density) { change().fogDensity = density; }
Color ambientLight() { return env().ambientLight; }
void setAmbientLight(Color c) { change().ambientLight = c; }
}  // namespace RenderSettings

namespace Gui {
void drawTexture(Rect rect, const Picture* texture, const Material* material) {
  RenderSystem* r = drawingSystem("drawTexture");
  if (!r) return;
  // Either one is enough; the name of the one not given stays empty in the command.
  if (!texture && !material) {
    Log::error("Gui::drawTexture by " + r->drawer() + ": neither a texture nor a material; nothing is drawn");
    return;
  }
  GuiCommand c;
  c.kind = GuiCommand::Kind::Texture;
  c.rect = rect;
  if (texture) c.texture = texture->name;
  if (material) c.material = material->name;
  r->draw(std::move(c));
}
void label(Rect rect, std::string_view text) {
  RenderSystem* r = drawingSystem("label");
  if (!r) return;
  GuiCommand c;
  c.kind = GuiCommand::Kind::Label;
  c.rect = rect;
  c.text = text;
  r->draw(std::move(c));
}
}  // namespace Gui

// Copies just the RenderEnvironment part of the component. Going through changeEnvironment() marks
// the change, without which sceneLoaded() would reset it to the defaults.
void SceneRenderSettings::awake() { renderer().changeEnvironment() = static_cast<const RenderEnvironment&>(*this); }

}  // namespace aw
