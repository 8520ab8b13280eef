// The debug overlay (F1): frame time, the trace's last events and the objects under the pointer.
#pragma once

#include <deque>
#include <iosfwd>
#include <streambuf>
#include <string>
#include <vector>

namespace aw::viewer {

// The trace's way out: passes every byte on (when there is somewhere to pass it) and keeps the
// last lines for the overlay.
class TraceTail : public std::streambuf {
 public:
  explicit TraceTail(std::ostream* next) : next_(next) {}
  const std::deque<std::string>& lines() const { return lines_; }

 protected:
  int overflow(int c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  static constexpr std::size_t kKept = 12;
  std::ostream* next_;
  std::string line_;
  std::deque<std::string> lines_;
};

struct OverlayFacts {
  long long frame = 0;
  double realSeconds = 0, gameSeconds = 0;
  double frameMs = 0, drawMs = 0;  // averages over the last frames
  const std::deque<std::string>* trace = nullptr;
  std::vector<std::string> widgets, world;  // under the pointer, topmost or nearest first
};

// Draws the overlay's window for this frame.
void drawOverlay(const OverlayFacts& facts);

}  // namespace aw::viewer
