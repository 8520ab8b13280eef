/*
 * Swaps the running game's content for a fresh read of a folder on disk and keeps a notice of the
 * outcome for the screen. poll compares a listing of the folder with the last one and calls reload
 * when they differ. reload touches the engine only after the new content has passed its checks,
 * and reports through say, whose text drawNotice shows until its time is up.
 */
#include "viewer/content_reload.h"

#include <imgui.h>

#include <ostream>

#include "engine/content.h"
#include "engine/engine.h"

namespace aw::viewer {

namespace fs = std::filesystem;

namespace {
constexpr double kNoticeSeconds = 4, kErrorNoticeSeconds = 15;
constexpr std::size_t kNoticeLines = 12;
}  // namespace

ContentReloader::ContentReloader(std::optional<fs::path> folder, bool watch, std::ostream& err)
    : folder_(std::move(folder)), watch_(watch && folder_), err_(err) {
  if (watch && !folder_)
    say("--watch: no content folder on disk, only the content built in, which cannot reload", true);
  // Taken now so that the files already there do not count as a change at the first poll.
  if (watch_) seen_ = fingerprint();
}

// Maps each regular file's path to its write time and size, so a file added, removed or renamed
// makes two maps differ as an edit does. Error codes replace exceptions, as a file may vanish
// during the walk.
ContentReloader::Fingerprint ContentReloader::fingerprint() const {
  Fingerprint files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(*folder_, fs::directory_options::follow_directory_symlink, ec), end;
       !ec && it != end; it.increment(ec)) {
    std::error_code fileError;
    if (!it->is_regular_file(fileError)) continue;
    files[it->path().string()] = {it->last_write_time(fileError), it->file_size(fileError)};
  }
  return files;
}

void ContentReloader::say(std::string text, bool error) {
  err_ << "alleyway: " << text << '\n';
  notice_ = std::move(text);
  noticeIsError_ = error;
  // The notice's clock starts at its next draw, since callers of say have no time to give.
  noticeShownAt_.reset();
}

void ContentReloader::reload(Engine& engine) {
  if (!folder_) {
    say("no content folder on disk: the content built in cannot reload (play with --content DIR)", true);
    return;
  }
  ContentSource source;
  std::string error;
  if (!ContentSource::fromDirectory(*folder_, source, error)) {
    say("not reloaded: " + error, true);
    return;
  }
  std::vector<ContentError> errors = Content::check(source);
  std::shared_ptr<Content> content;
  if (errors.empty()) content = Content::load(source, errors);
  // The same index picks the scene to restart, so the new content must have it: index 3 with three
  // scenes (0 to 2) is refused.
  int scene = engine.buildIndex();
  if (errors.empty() && scene >= content->sceneCount())
    errors.push_back(
        {"project.json", "", "scenes", "the scene played, build index " + std::to_string(scene) + ", is gone"});
  if (!errors.empty()) {
    std::string header = "not reloaded, the scene played goes on: " + std::to_string(errors.size()) +
                         (errors.size() == 1 ? " error" : " errors") + " in " + folder_->string();
    std::string all = header, shown = header;
    for (std::size_t i = 0; i < errors.size(); ++i) {
      all += "\n" + errors[i].text();
      if (i < kNoticeLines) shown += "\n" + errors[i].text();
    }
    if (errors.size() > kNoticeLines) shown += "\n... (every error on standard error)";
    say(all, true);
    // Cuts only the screen's copy: of 15 errors it shows 12 and the closing line.
    notice_ = shown;
    return;
  }
  // The swap is final from here: errors in loading the scene are reported, not undone.
  if (engine.content()) replaced_.push_back(engine.content()->shared_from_this());
  engine.setContent(content);
  std::vector<ContentError> sceneErrors;
  engine.loadScene(scene, &sceneErrors);
  std::string text = "reloaded " + folder_->string() + ": " + content->sceneName(scene) + " restarted";
  for (const ContentError& e : sceneErrors) text += "\n" + e.text();
  say(text, !sceneErrors.empty());
}

void ContentReloader::poll(Engine& engine, double now) {
  if (!watch_ || now < nextPoll_) return;
  nextPoll_ = now + kPollSeconds;
  Fingerprint files = fingerprint();
  if (files == seen_) return;
  // Stored before reloading, so refused content is tried again only after another change, not at
  // every poll.
  seen_ = std::move(files);
  reload(engine);
}

void ContentReloader::drawNotice(double now) {
  if (!noticeShownAt_) noticeShownAt_ = now;
  if (notice_.empty() || now - *noticeShownAt_ > (noticeIsError_ ? kErrorNoticeSeconds : kNoticeSeconds)) return;
  const ImGuiViewport* screen = ImGui::GetMainViewport();
  // The pivot (0, 1) pins the lower left corner, so a longer notice grows upwards.
  ImGui::SetNextWindowPos(ImVec2(screen->Pos.x + 8, screen->Pos.y + screen->Size.y - 8), ImGuiCond_Always,
                          ImVec2(0, 1));
  ImGui::SetNextWindowBgAlpha(0.85f);
  ImGui::Begin("##reload", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoInputs |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
  ImGui::PushStyleColor(ImGuiCol_Text, noticeIsError_ ? ImVec4(1, 0.55f, 0.45f, 1) : ImVec4(0.6f, 1, 0.6f, 1));
  ImGui::TextUnformatted(notice_.c_str());
  ImGui::PopStyleColor();
  ImGui::End();
}

}  // namespace aw::viewer
