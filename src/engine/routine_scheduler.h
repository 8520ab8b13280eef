// Runs timed routines and scheduled calls at their phases of the frame.
#pragma once

#ifndef AW_ENGINE_TARGET
#error "engine headers belong to the engine's targets; game code reaches the engine through platform/"
#endif

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/clock.h"
#include "platform/routines.h"
#include "platform/scene.h"

namespace aw {

class RoutineScheduler {
 public:
  enum class Phase { FixedStep, Frame, EndOfFrame };

  explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine at once up to its first wait.
  RoutineHandle start(Behaviour& owner, Routine::Handle routine, std::string name);
  void stop(RoutineHandle handle);
  void stop(const Behaviour& owner, std::string_view name);
  void stopAll(const Behaviour& owner);
  bool running(RoutineHandle handle) const;

  void invoke(Behaviour& owner, std::string_view operation, double delay);
  void cancelInvoke(const Behaviour& owner, std::string_view operation);  // empty: all of them
  bool invoking(const Behaviour& owner, std::string_view operation) const;
  // Forgets every routine and scheduled call of a behaviour that is being destroyed.
  void drop(const Behaviour& owner);

  // Resumes the routines due in this phase; the Frame phase also fires due scheduled calls.
  void run(Phase phase);

  std::size_t routineCount() const { return byId_.size(); }

 private:
  struct Entry {
    std::uint64_t id = 0;
    Behaviour* owner = nullptr;
    std::string name;
    Routine::Handle handle;
    Wait wait;
    double deadline = 0;
    std::int64_t sinceFrame = 0;
    std::uint64_t sinceStep = 0;
    std::uint64_t sincePhase = 0;
    std::uint64_t parent = 0;  // a routine waiting for this one to end
    bool waitingForChild = false;
    bool stopped = false;
    bool running = false;
  };
  struct Call {
    Behaviour* owner;
    std::string operation;
    double due;
    std::uint64_t seq;
    std::int64_t sinceFrame;
    bool cancelled = false;
  };

  void resume(Entry& e);
  void afterResume(std::uint64_t id);
  void arm(Entry& e);
  bool due(const Entry& e, Phase phase) const;
  void finish(Entry& e);
  void release(Entry& e);
  void compact();
  void fireCalls();

  const Clock& clock_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::unordered_map<std::uint64_t, Entry*> byId_;
  std::vector<Call> calls_;
  std::uint64_t nextId_ = 1;
  std::uint64_t nextSeq_ = 1;
  std::uint64_t phaseTick_ = 0;
  bool needsCompact_ = false;
};

}  // namespace aw
