// One visit of an attack state, followed update by update: the window of its normalised time
// in which a blow or a release may happen, and the time after which its move is over.
#pragma once

namespace aw {

class MoveWindow {
 public:
  // What a move that ends inside its window (an end set before the window's close) does to it:
  // a swing strikes no more; a throw state releases again on each later update in the window.
  enum class AfterEnd { Shuts, StaysOpen };

  explicit MoveWindow(AfterEnd afterEnd) : afterEnd_(afterEnd) {}

  struct Step {
    bool open = false;   // the window was met since the previous update
    bool close = false;  // past the window, and not met this update
    bool over = false;   // past the end of the move
  };

  void enter() {
    last_ = -1;
    ended_ = false;
  }

  // The window is open while the state's time lies inside it, and also for the one update whose
  // frame jumped over all of it, so that a window shorter than a frame still opens. Once the move
  // is over it stays shut unless it `StaysOpen`.
  Step update(float t, float start, float end, float endOfMove) {
    Step s;
    bool shut = ended_ && afterEnd_ == AfterEnd::Shuts;
    s.open = !shut && t >= start && (t <= end || last_ < start);
    s.close = !s.open && t > end;
    s.over = t > endOfMove;
    ended_ = ended_ || s.over;
    last_ = t;
    return s;
  }

 private:
  AfterEnd afterEnd_;
  float last_ = -1;  // the normalised time of the previous update of this visit; -1 before the first
  bool ended_ = false;
};

}  // namespace aw
