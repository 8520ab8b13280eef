// Reloading content while playing: F5 reads the content folder on disk again and restarts the
// current scene; with `--watch` that happens whenever a file of the folder changes. New content
// with errors is refused and the scene played goes on. See docs/authoring.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace aw {
class Content;
class Engine;
}  // namespace aw

namespace aw::viewer {

class ContentReloader {
 public:
  // `folder`: the content folder on disk, none when the content built in is all there is.
  ContentReloader(std::optional<std::filesystem::path> folder, bool watch, std::ostream& err);

  // Checks the folder's content as `alleyway check` does; when it is valid, plays it from the
  // current scene's start, else keeps the scene and reports every error (on `err` and on screen).
  void reload(Engine& engine);
  // With --watch, reloads when a file of the folder changed since the last look; it looks at
  // most every kPollSeconds of `now` (seconds of real time).
  void poll(Engine& engine, double now);

  // What the last reload said: a line, or the errors; empty before the first.
  const std::string& notice() const { return notice_; }
  bool noticeIsError() const { return noticeIsError_; }
  // Draws the notice over the window, for a few seconds from its first draw (errors longer);
  // `now` in seconds of real time.
  void drawNotice(double now);

  static constexpr double kPollSeconds = 0.25;

 private:
  using Fingerprint = std::map<std::string, std::pair<std::filesystem::file_time_type, std::uintmax_t>>;
  Fingerprint fingerprint() const;
  void say(std::string text, bool error);

  std::optional<std::filesystem::path> folder_;
  bool watch_;
  std::ostream& err_;
  Fingerprint seen_;
  double nextPoll_ = 0;
  std::optional<double> noticeShownAt_;
  std::string notice_;
  bool noticeIsError_ = false;
  // The contents replaced, kept to the end of the session: what was drawn from them (pictures,
  // materials the renderer caches by address) stays valid.
  std::vector<std::shared_ptr<const Content>> replaced_;
};

}  // namespace aw::viewer
