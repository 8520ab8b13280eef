/*
 * Turns the engine's trace events and its state after each pass into calls on the mixer. Events
 * arrive through a trace listener: they start one-shots at once, or just change state such as the
 * mood, the open dialogues, the speed bands and the swimming flag. The pass update then reads that
 * state along with the scene's objects, moves and ends loops, counts footsteps, and sets bus gains
 * and music. Clips are loaded once, before the listener is attached, and the mixer plays them by
 * reference, so the clip map must not change afterwards.
 */
#include "viewer/audio_director.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "engine/content.h"
#include "frontend/StoredFlags.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/widgets.h"

namespace aw::viewer {

namespace fs = std::filesystem;

namespace {

using Fields = std::initializer_list<TraceField>;

// The result points into the event's own field list, so it is good just while the event is being
// handled.
const TraceValue* field(Fields fields, std::string_view name) {
  for (const auto& [key, value] : fields)
    if (key == name) return &value;
  return nullptr;
}
// A missing field and one of another type both read as empty text, so the callers compare without
// checking first. The view is into the event: copy it to keep it.
std::string_view text(Fields fields, std::string_view name) {
  const TraceValue* v = field(fields, name);
  const auto* s = v ? std::get_if<std::string>(&v->v) : nullptr;
  return s ? std::string_view(*s) : std::string_view();
}
// Whole numbers and fractions are stored as different types in a trace value, so both are
// accepted; anything else counts as 0.
double number(Fields fields, std::string_view name) {
  const TraceValue* v = field(fields, name);
  if (!v) return 0;
  if (const auto* d = std::get_if<double>(&v->v)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&v->v)) return static_cast<double>(*i);
  return 0;
}
bool flag(Fields fields, std::string_view name) {
  const TraceValue* v = field(fields, name);
  const bool* b = v ? std::get_if<bool>(&v->v) : nullptr;
  return b && *b;
}
bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }
// Without a slash rfind gives npos, and npos + 1 wraps to 0, so a bare name comes back whole.
std::string_view lastName(std::string_view path) { return path.substr(path.rfind('/') + 1); }

// Each scene's music and beds; a scene not listed has the tense music and no bed.
struct SceneSound {
  // The mood is itself a clip name, looked up when the music changes, and so is each bed. A name
  // with no clip simply stays silent.
  std::string_view scene, mood;
  std::vector<std::string_view> beds;
};
const std::vector<SceneSound>& sceneSounds() {
  static const std::vector<SceneSound> all{
      {"frontend", "musicMenu", {}},
      {"mission1", "musicTension", {}},
      {"mission2", "musicTension", {"harbour"}},
      {"mission3", "musicTension", {}},
      {"mission4", "musicNight", {"rain"}},
      {"mission5", "musicNight", {"harbour", "rain"}},
      {"mission6", "musicChase", {}},
      {"mission7", "musicTension", {"harbour"}},
      {"mission8", "musicChase", {"rain"}},
  };
  return all;
}

// The panels that carry words to read: the music steps back while one is open.
bool isDialogue(std::string_view panel) {
  // Matches any part of the name, case included: "OrdersPanel" counts, "ordersPanel" does not.
  for (std::string_view word : {"Tutorial", "Talk", "Conversation", "Orders", "Dialog", "Message"})
    if (contains(panel, word)) return true;
  return false;
}

// The clip the content plays for the scene's music: the mood's music stands for it.
constexpr std::string_view kContentMusic = "bgm";
constexpr float kMusicFade = 1.5f, kLoopFade = 0.15f;
constexpr float kDuck = 0.35f;
constexpr float kBedVolume = 0.5f, kStepVolume = 0.6f;
constexpr float kStride = 0.8f;    // metres between footsteps
constexpr float kTeleport = 3.0f;  // a move this long in one pass is no walk
// Inverse distance, clamped: full within the reference distance, no quieter past the far one.
constexpr float kReferenceDistance = 2, kFarDistance = 50;

// A key that is absent or holds something other than an int gives the fallback.
int storedInt(const SettingsFile& settings, std::string_view key, int fallback) {
  const SettingsFile::Stored* v = settings.find(key);
  const int* i = v ? std::get_if<int>(v) : nullptr;
  return i ? *i : fallback;
}
float busGain(const SettingsFile& settings, std::string_view volumeKey, std::string_view mutedKey) {
  // Mute wins over the volume, which stays stored for when the mute is lifted. Otherwise 0 to 100
  // becomes 0 to 1, with values outside clamped: 130 plays as 1.
  if (storedInt(settings, mutedKey, 0) == 1) return 0;
  return static_cast<float>(std::clamp(storedInt(settings, volumeKey, StoredKeys::DefaultVolume), 0, 100)) / 100;
}

// A WAV file of any PCM format SDL reads, as 48 kHz mono 16-bit.
std::optional<Samples> readWav(const fs::path& file, std::string& error) {
  SDL_AudioSpec stored;
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(file.string().c_str(), &stored, &data, &bytes)) {
    error = SDL_GetError();
    return std::nullopt;
  }
  SDL_AudioCVT cvt;
  // A negative result is the failure; 0 means the file already has the wanted format, and the
  // conversion below then leaves the bytes as they are.
  if (SDL_BuildAudioCVT(&cvt, stored.format, stored.channels, stored.freq, AUDIO_S16SYS, 1, kSampleRate) < 0) {
    error = SDL_GetError();
    SDL_FreeWAV(data);
    return std::nullopt;
  }
  // SDL converts in place and may need len_mult times the input on the way, so the buffer is sized
  // for that and not for the result.
  std::vector<Uint8> buffer(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
  std::copy(data, data + bytes, buffer.begin());
  SDL_FreeWAV(data);
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(bytes);
  if (SDL_ConvertAudio(&cvt) < 0) {
    error = SDL_GetError();
    return std::nullopt;
  }
  // len_cvt counts bytes, and a mono 16-bit sample takes two of them.
  Samples out(static_cast<std::size_t>(cvt.len_cvt) / 2);
  std::copy_n(buffer.data(), out.size() * 2, reinterpret_cast<Uint8*>(out.data()));
  // An empty file is treated as a bad one, so that the caller falls back to the synthesised clip.
  if (out.empty()) error = "it holds no samples";
  return out.empty() ? std::nullopt : std::optional(std::move(out));
}

}  // namespace

// The mixer comes first, since without a device there is nothing to direct. Clips and bus gains
// are ready before the listener is attached, because an event may start a sound immediately.
std::unique_ptr<SoundDirector> SoundDirector::open(Engine& engine, const std::optional<fs::path>& contentOnDisk,
                                                   std::ostream& err, std::string& error) {
  std::unique_ptr<Mixer> mixer = Mixer::open(error);
  if (!mixer) return nullptr;
  std::unique_ptr<SoundDirector> d(new SoundDirector(engine, std::move(mixer)));
  d->loadClips(contentOnDisk, err);
  d->followSettings();
  // The listener keeps a plain pointer. It stays good when the unique_ptr is handed to the caller,
  // since the object itself does not move; the destructor detaches it.
  engine.trace().setListener(
      [director = d.get()](std::string_view event, Fields fields) { director->heard(event, fields); });
  // The scene already loaded was heard by no one.
  if (engine.content() && engine.buildIndex() >= 0) d->sceneLoaded(engine.content()->sceneName(engine.buildIndex()));
  return d;
}

// Detaches before the members go, so that no event reaches a director whose mixer or clips are
// already destroyed.
SoundDirector::~SoundDirector() { engine_.trace().setListener(nullptr); }

void SoundDirector::loadClips(const std::optional<fs::path>& contentOnDisk, std::ostream& err) {
  for (std::string_view name : synthesisedClipNames()) {
    std::string file = std::string(name) + ".wav";
    if (contentOnDisk && fs::exists(*contentOnDisk / "sounds" / file)) {
      std::string why;
      if (std::optional<Samples> s = readWav(*contentOnDisk / "sounds" / file, why)) {
        clips_.emplace(name, std::move(*s));
        continue;
      }
      // A file that cannot be read is reported and control falls through to the synthesised clip,
      // so each listed name still gets its entry.
      err << "alleyway: sounds/" << file << ": " << why << "; playing the game's own\n";
    }
    clips_.emplace(name, *synthesise(name));
  }
}

// The pointer stays valid as long as the map entry does, which the mixer relies on while a voice
// plays.
const Samples* SoundDirector::clip(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : &it->second;
}

// Finds an object from its trace path: the first part names a root object, the rest is looked up
// beneath it. Null when nothing matches, which the callers take as a sound without a place.
SceneObject* SoundDirector::objectAt(std::string_view path) const {
  std::size_t slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  for (const auto& o : engine_.objects()) {
    if (o->transform().parent() || o->name() != rootName) continue;
    if (slash == std::string_view::npos) return o.get();
    // Several roots may share a name, so a failed search goes on to the next root instead of
    // giving up.
    if (Transform* t = o->transform().find(path.substr(slash + 1))) return &t->object();
  }
  return nullptr;
}

std::optional<Vec3> SoundDirector::positionOf(SceneObject* object) const {
  // A source is in the world when it or what it hangs from has a body or a look; the interface's
  // sources and those of manager objects (the music, the cash chime) are heard as they are.
  for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
    const SceneObject& o = t->object();
    if (o.getComponent<RectTransform>()) return std::nullopt;
    // An ancestor's collider or renderer is enough to count as in the world, but the place is the
    // object's own, not the ancestor's.
    if (o.getComponent<Collider>() || o.getComponent<Renderer>()) return object->transform().position();
  }
  return std::nullopt;
}

// Works out the two ears' gains from distance and direction. A source 10 m straight to the right
// at volume 1 gets 2 / 10 = 0.2, all of it in the right ear.
Gains SoundDirector::place(std::optional<Vec3> where, float volume) const {
  constexpr float kCentre = 0.70710678f;
  // Without a place or a listener both ears get the cosine of 45 degrees, the same as a source
  // dead ahead within the reference distance.
  if (!where || !listener_.placed) return {volume * kCentre, volume * kCentre};
  Vec3 to = *where - listener_.position;
  float distance = to.length();
  float d = std::clamp(distance, kReferenceDistance, kFarDistance);
  float gain = volume * kReferenceDistance / d;
  // Constant power across the ears; a source at the listener sounds in both.
  float side = distance > 0.01f ? std::clamp(Vec3::dot(to / distance, listener_.right), -1.0f, 1.0f) : 0.0f;
  // Side -1 to 1 becomes an angle of 0 to 90 degrees. The squares of its cosine and sine add up to
  // 1, so the power stays the same as a source moves across.
  float angle = (side + 1) * 0.25f * 3.14159265f;
  return {gain * std::cos(angle), gain * std::sin(angle)};
}

void SoundDirector::effectAt(std::string_view name, std::optional<Vec3> where, float volume) {
  const Samples* samples = clip(name);
  // The first request in a pass wins, with its place and volume. Ten hits in one pass would
  // otherwise stack ten copies of the same punch.
  if (!samples || std::find(startedThisPass_.begin(), startedThisPass_.end(), name) != startedThisPass_.end()) return;
  startedThisPass_.emplace_back(name);
  mixer_->start(*samples, Bus::Effects, false, place(where, volume));
}

void SoundDirector::effect(std::string_view name, SceneObject* where, float volume) {
  effectAt(name, positionOf(where), volume);
}

// Most branches return after starting their sound. Those that change state fall through, which is
// harmless because the event names differ.
void SoundDirector::heard(std::string_view event, Fields f) {
  if (event == "scene_loaded") return sceneLoaded(text(f, "name"));
  if (event == "sound")
    return contentSound(text(f, "object"), text(f, "clip"), static_cast<float>(number(f, "volume")));
  if (event == "hit") return effect("punch", objectAt(text(f, "object")));
  if (event == "melee_hit") {
    // The weapon is the hit volume's path, under the weapon's object.
    std::string_view weapon = text(f, "weapon");
    // A bat is tested before a blade, and a weapon matching neither sounds like a fist.
    bool bat = contains(weapon, "Bat");
    bool blade = contains(weapon, "Knife") || contains(weapon, "Blade");
    return effect(bat ? "bat" : blade ? "knife" : "punch", objectAt(text(f, "target")));
  }
  if (event == "player_move" && contains(text(f, "move"), "knockout"))
    return effect("kick", objectAt(text(f, "target")));
  if (event == "shot") return effect("gunShot", objectAt(text(f, "weapon")));
  if (event == "blade") return effect("knife", objectAt(text(f, "target")));
  if (event == "throw") return effect("swing", objectAt(text(f, "weapon")));
  if (event == "blast") {
    Vec3 at{static_cast<float>(number(f, "x")), static_cast<float>(number(f, "y")), static_cast<float>(number(f, "z"))};
    return effectAt(text(f, "type") == "SmokeBomb" ? "smokePop" : "explosion", at, 1);
  }
  if (event == "pickup") return effect("cash", objectAt(text(f, "object")));
  if (event == "click") return effect("click", nullptr);
  if (event == "lock_open") return effect("door", objectAt(text(f, "object")));
  if (event == "lock_try") return effect("lockPick", objectAt(text(f, "object")));
  if (event == "lock_result" && flag(f, "success")) return effect("door", objectAt(text(f, "object")));
  if (event == "detected" && text(f, "vision") == "Camera") return effect("alarm", objectAt(text(f, "object")));
  // Ducks the music from the first line until the conversation is done, on top of any open
  // dialogue panels.
  if (event == "conversation_line") inConversation_ = true;
  if (event == "conversation_done") inConversation_ = false;
  if (event == "panel") {
    std::string name(lastName(text(f, "object")));
    bool opening = flag(f, "opening");
    if (isDialogue(name)) {
      // Removing the name before adding it keeps each panel in the list once, so an opening told
      // twice still ends with a single closing.
      std::erase(openDialogues_, name);
      if (opening) openDialogues_.push_back(name);
    }
    // The win and fail moods are kept through vehicle events; loading a scene replaces them.
    if (opening && name == "LevelCompletePanel") mood_ = "musicWin";
    if (opening && name == "LevelFailedPanel") mood_ = "musicFail";
  }
  if (event == "vehicle") {
    SceneObject* vehicle = objectAt(text(f, "vehicle"));
    // A raft returns here, before the driving state and the mood are touched; it splashes both on
    // boarding and on leaving.
    if (text(f, "kind") == "raft") return effect("splash2", vehicle);
    driving_ = flag(f, "driving");
    // A car standing: its engine idles until its first band is told.
    std::erase_if(speedBands_, [&](const auto& b) { return !b.first || b.first == vehicle; });
    if (driving_ && vehicle) speedBands_.emplace_back(vehicle, 0);
    if (mood_ != "musicWin" && mood_ != "musicFail") mood_ = driving_ ? "musicChase" : sceneMood_;
  }
  if (event == "vehicle_speed") {
    SceneObject* car = objectAt(text(f, "object"));
    // Drops the car's former band, and entries whose car is gone, so that a car has one band at
    // most.
    std::erase_if(speedBands_, [&](const auto& b) { return !b.first || b.first == car; });
    if (car) speedBands_.emplace_back(car, static_cast<int>(number(f, "band")));
  }
  if (event == "routine") {
    std::string_view name = text(f, "name");
    if (name == "Thunder") effect("thunder", nullptr, 0.8f);
    // The flag keeps a repeated routine from laying a second swimming loop over the first.
    if (name == "SetSwimTo1" && !swimming_) {
      swimming_ = true;
      SceneObject* swimmer = objectAt(text(f, "object"));
      effect("splash1", swimmer);
      if (const Samples* s = clip("swim"))
        loops_.push_back(
            {mixer_->start(*s, Bus::Effects, true, place(positionOf(swimmer), 1), 1, kLoopFade), nullptr, swimmer, 1});
    }
    if (name == "SetSwimTo0") swimming_ = false;
  }
}

// Fades out the old scene's loops and beds and forgets all that refers to its objects. The music
// is left alone: followMusic changes it if the mood differs, so two scenes with the same mood play
// on without a break.
void SoundDirector::sceneLoaded(std::string_view scene) {
  for (const Loop& l : loops_) mixer_->stop(l.voice, kLoopFade);
  for (Mixer::Voice v : beds_) mixer_->stop(v, kMusicFade);
  loops_.clear();
  beds_.clear();
  speedBands_.clear();
  openDialogues_.clear();
  inConversation_ = driving_ = swimming_ = false;
  player_ = nullptr;
  lastStep_.reset();
  musicSource_ = nullptr;
  sceneMood_ = "musicTension";
  for (const SceneSound& s : sceneSounds()) {
    if (s.scene != scene) continue;
    sceneMood_ = s.mood;
    for (std::string_view bed : s.beds)
      if (const Samples* samples = clip(bed))
        beds_.push_back(mixer_->start(*samples, Bus::Effects, true, place(std::nullopt, kBedVolume), 1, kMusicFade));
  }
  mood_ = sceneMood_;
}

void SoundDirector::contentSound(std::string_view path, std::string_view name, float volume) {
  SceneObject* object = objectAt(path);
  AudioSource* source = object ? object->getComponent<AudioSource>() : nullptr;
  // The scene's own music is not played. Its source is remembered, because its volume still scales
  // the mood's music.
  if (name == kContentMusic) {
    musicSource_ = source;
    return;
  }
  // A looping source's play sounds until the source stops; anything else plays once.
  bool looping = source && source->loop && source->clip && source->clip->name == name && source->isPlaying();
  if (!looping) return effect(name, object, volume);
  const Samples* samples = clip(name);
  if (!samples) return;
  // A source that plays again replaces its earlier loop, so the two do not sound together. The
  // swimming loop has no source and is not matched.
  std::erase_if(loops_, [&](const Loop& l) {
    if (l.source != source) return false;
    mixer_->stop(l.voice, kLoopFade);
    return true;
  });
  loops_.push_back({mixer_->start(*samples, Bus::Effects, true, place(positionOf(object), volume), 1, kLoopFade),
                    source, object, volume});
}

void SoundDirector::followListener() {
  const Transform* ears = nullptr;
  // There is no early exit, so of several active listeners the last in the object list is used;
  // the main camera stands in when there is none.
  for (const auto& o : engine_.objects())
    if (const auto* l = o->getComponent<AudioListener>(); l && l->isActiveAndEnabled()) ears = &o->transform();
  if (!ears)
    if (const Camera* camera = Camera::main()) ears = &camera->transform();
  listener_.placed = ears != nullptr;
  if (ears) listener_ = {ears->position(), ears->right(), true};
}

// A car's engine: higher and louder with each speed band.
float SoundDirector::pitchOf(const Loop& loop, float& volume) const {
  // Climbs from the sounding object to the nearest car with a band, and scales `volume` in place.
  // Band 3 gives pitch 1.16 and volume times 0.82; reverse bands count by size, and from band 5
  // the volume factor stays at 1.
  for (const Transform* t = loop.object ? &loop.object->transform() : nullptr; t; t = t->parent())
    for (const auto& [car, band] : speedBands_)
      if (car == &t->object()) {
        int b = std::abs(band);
        volume *= std::min(1.0f, 0.55f + 0.09f * static_cast<float>(b));
        return 0.8f + 0.12f * static_cast<float>(b);
      }
  return 1;
}

void SoundDirector::followLoops() {
  std::erase_if(loops_, [&](const Loop& l) {
    // A loop with a source lasts as long as that source plays; one without lasts while the player
    // swims.
    bool on = l.source ? l.source->isPlaying() : (l.object && swimming_);
    if (!on) mixer_->stop(l.voice, kLoopFade);
    return !on;
  });
  for (const Loop& l : loops_) {
    // The source's volume is read afresh each pass, so fades made by the content are followed.
    float volume = l.source ? l.source->volume() : l.volume;
    float pitch = pitchOf(l, volume);
    mixer_->set(l.voice, place(positionOf(l.object.get()), volume), pitch);
  }
}

void SoundDirector::followSteps() {
  if (!player_) player_ = engine_.findWithTag("Player");
  SceneObject* player = player_.get();
  if (!player || !player->activeInHierarchy() || driving_ || swimming_) {
    // Forgetting the last place keeps the distance covered by car or in water from counting as
    // steps.
    lastStep_.reset();
    return;
  }
  Vec3 at = player->transform().position();
  if (lastStep_) {
    Vec3 moved = at - *lastStep_;
    // Height is left out, so falling or riding a lift makes no footsteps.
    moved.y = 0;
    float length = moved.length();
    stride_ = length > kTeleport ? 0 : stride_ + length;
  }
  lastStep_ = at;
  // At 0.3 m a pass the sum goes 0.3, 0.6, 0.9 and the third pass sounds a step. The surplus is
  // dropped, so one pass gives one step at most.
  if (stride_ < kStride) return;
  stride_ = 0;
  static constexpr std::string_view steps[] = {"footstep1", "footstep3", "footstep2", "footstep4"};
  nextStep_ = (nextStep_ + 1) % 4;
  effect(steps[nextStep_], player, kStepVolume);
}

// Runs each pass, so a changed setting is heard without an event. A music volume of 80 during a
// dialogue gives 0.8 * 0.35 = 0.28, before the music source's own volume.
void SoundDirector::followSettings() {
  const SettingsFile& settings = engine_.settings();
  bool ducked = inConversation_ || !openDialogues_.empty();
  float music = busGain(settings, StoredKeys::MusicVolume, StoredKeys::MusicMuted) * (ducked ? kDuck : 1);
  if (const AudioSource* s = musicSource_.get()) music *= s->volume();
  mixer_->setBusGain(Bus::Music, music);
  mixer_->setBusGain(Bus::Effects, busGain(settings, StoredKeys::EffectsVolume, StoredKeys::EffectsMuted));
}

void SoundDirector::followMusic() {
  if (mood_ == playingMood_) return;
  if (music_) mixer_->stop(music_, kMusicFade);
  // Noted even when the mood has no clip, so that a missing one is not looked up again each pass.
  playingMood_ = mood_;
  const Samples* samples = clip(mood_);
  // The new music fades in while the old fades out, both over the same time, which makes a
  // crossfade.
  music_ = samples ? mixer_->start(*samples, Bus::Music, true, place(std::nullopt, 1), 1, kMusicFade) : 0;
}

void SoundDirector::update() {
  // Clearing first lets this pass's footstep sound, and opens the list for the events heard before
  // the next update.
  startedThisPass_.clear();
  // Comes before the loops and steps, which are placed relative to the listener.
  followListener();
  followLoops();
  followSteps();
  followSettings();
  followMusic();
}

}  // namespace aw::viewer
