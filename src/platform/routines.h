// Timed routines: C++20 coroutines owned by a behaviour that wait on game time, real time,
// frames or physics steps. A routine runs at once up to its first wait when started.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace aw {

struct Wait {
  enum class Kind { Frame, GameSeconds, RealSeconds, FixedStep, EndOfFrame };
  Kind kind = Kind::Frame;
  double seconds = 0;

  bool await_ready() const noexcept { return false; }
  template <class Promise>
  void await_suspend(std::coroutine_handle<Promise> h) noexcept {
    h.promise().wait = *this;
    h.promise().child = {};
  }
  void await_resume() const noexcept {}
};

inline Wait waitSeconds(double gameSeconds) { return {Wait::Kind::GameSeconds, gameSeconds}; }
inline Wait waitRealSeconds(double realSeconds) { return {Wait::Kind::RealSeconds, realSeconds}; }
inline Wait nextFrame() { return {Wait::Kind::Frame, 0}; }
inline Wait nextFixedStep() { return {Wait::Kind::FixedStep, 0}; }
inline Wait endOfFrame() { return {Wait::Kind::EndOfFrame, 0}; }

class Routine {
 public:
  struct promise_type {
    Wait wait;
    std::coroutine_handle<promise_type> child;  // a routine this one waits for

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() { reset(); }

  explicit operator bool() const { return static_cast<bool>(h_); }
  // Hands the coroutine over to the scheduler.
  Handle release() { return std::exchange(h_, {}); }

  // `co_await someRoutine()` runs it as a child and resumes when it has ended.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child; }
    void await_suspend(Handle parent) noexcept { parent.promise().child = child; }
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && { return {release()}; }

 private:
  explicit Routine(Handle h) : h_(h) {}
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// Identifies one started routine; reads as not running once it has ended or was stopped.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

}  // namespace aw
