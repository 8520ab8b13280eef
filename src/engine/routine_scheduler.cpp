/*
 * Drives coroutines and delayed calls of named operations. start runs a routine at once; after
 * each resume, afterResume ends the routine, starts the child it awaits, or arms its next wait.
 * run goes through the entries for one phase and resumes those that due accepts. entries_ owns the
 * entries in start order, while byId_ finds the ones that have not ended. An ended entry loses its
 * coroutine frame and its id at once but stays in entries_ until compact, at the end of run.
 */
#include "engine/routine_scheduler.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/trace.h"

namespace aw {

namespace {
// Time sums drift by a few ulps; a wait of exactly n frames must not take n + 1.
constexpr double kTimeSlack = 1e-9;
}  // namespace

// Frees the frames of routines still suspended. release clears the handle of an ended one, so no
// frame is destroyed twice.
RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_)
    if (e->handle) e->handle.destroy();
}

RoutineHandle RoutineScheduler::start(Behaviour& owner, Routine::Handle routine, std::string name) {
  auto entry = std::make_unique<Entry>();
  Entry& e = *entry;
  e.id = nextId_++;
  e.owner = &owner;
  e.name = std::move(name);
  e.handle = routine;
  byId_[e.id] = &e;
  entries_.push_back(std::move(entry));
  std::uint64_t id = e.id;
  // The routine may already end in here; its id is returned all the same, and running then answers
  // false for it.
  resume(e);
  return {id};
}

void RoutineScheduler::resume(Entry& e) {
  std::uint64_t id = e.id;
  // While this is set, a stop made from inside the coroutine only marks the entry, because a frame
  // must not be destroyed while it executes. afterResume finishes the job.
  e.running = true;
  e.handle.resume();
  afterResume(id);
}

// The entry may have moved in the map but not in memory (entries are heap allocated); it may
// also have been stopped while it ran.
void RoutineScheduler::afterResume(std::uint64_t id) {
  auto it = byId_.find(id);
  if (it == byId_.end()) return;
  Entry& e = *it->second;
  e.running = false;
  if (e.stopped || e.handle.done()) {
    finish(e);
    return;
  }
  auto& promise = e.handle.promise();
  if (promise.child) {
    // Emptying the promise keeps the next resume of the parent from starting the same child again.
    Routine::Handle child = std::exchange(promise.child, {});
    e.waitingForChild = true;
    auto entry = std::make_unique<Entry>();
    Entry& c = *entry;
    c.id = nextId_++;
    c.owner = e.owner;
    c.name = e.name;
    c.handle = child;
    // Must be set before resume(c): a child that ends in its first run reaches finish there, which
    // resumes the parent straight away.
    c.parent = id;
    byId_[c.id] = &c;
    entries_.push_back(std::move(entry));
    resume(c);
    return;
  }
  arm(e);
}

// Stamps the moment the wait begins, so that it cannot end in the frame, step or phase run it
// began in. A wait of 0 game seconds armed in frame 10 is due in frame 11.
void RoutineScheduler::arm(Entry& e) {
  e.wait = e.handle.promise().wait;
  e.sinceFrame = clock_.frame;
  e.sinceStep = clock_.physicsSteps;
  e.sincePhase = phaseTick_;
  if (e.wait.kind == Wait::Kind::GameSeconds)
    e.deadline = clock_.now() + e.wait.seconds;
  else if (e.wait.kind == Wait::Kind::RealSeconds)
    e.deadline = clock_.real + e.wait.seconds;
}

bool RoutineScheduler::due(const Entry& e, Phase phase) const {
  // A routine awaiting a child still holds its previous wait, which must not wake it; finish of
  // the child does that.
  if (e.stopped || e.running || e.waitingForChild) return false;
  switch (e.wait.kind) {
    case Wait::Kind::FixedStep: return phase == Phase::FixedStep && clock_.physicsSteps > e.sinceStep;
    // A wait armed during Frame at tick 5 is due in the EndOfFrame run at tick 6. One armed during
    // that run has sincePhase 6 and waits for the next.
    case Wait::Kind::EndOfFrame: return phase == Phase::EndOfFrame && e.sincePhase < phaseTick_;
    case Wait::Kind::Frame: return phase == Phase::Frame && clock_.frame > e.sinceFrame;
    case Wait::Kind::GameSeconds:
      return phase == Phase::Frame && clock_.frame > e.sinceFrame && clock_.game >= e.deadline - kTimeSlack;
    case Wait::Kind::RealSeconds:
      return phase == Phase::Frame && clock_.frame > e.sinceFrame && clock_.real >= e.deadline - kTimeSlack;
  }
  return false;
}

// A routine ended (returned or stopped): its parent, if any, goes on.
void RoutineScheduler::finish(Entry& e) {
  std::uint64_t parent = e.parent;
  release(e);
  if (!parent) return;
  auto it = byId_.find(parent);
  if (it == byId_.end() || it->second->stopped) return;
  Entry& p = *it->second;
  p.waitingForChild = false;
  if (p.running) return;
  resume(p);
}

// Ends an entry without freeing it, so references and loops over entries_ stay valid. Once the id
// is gone from byId_, old handles to the routine find nothing.
void RoutineScheduler::release(Entry& e) {
  if (!e.running && e.handle) {
    e.handle.destroy();
    e.handle = {};
  }
  e.stopped = true;
  if (!e.running) byId_.erase(e.id);
  needsCompact_ = true;
}

void RoutineScheduler::stop(RoutineHandle handle) {
  auto it = byId_.find(handle.id);
  if (it == byId_.end()) return;
  Entry& e = *it->second;
  // The child a routine awaits is part of it and stops with it.
  for (auto& c : entries_)
    if (c->parent == e.id && !c->stopped) {
      // Cutting the link first keeps finish of the child from resuming the very routine that is
      // being stopped.
      c->parent = 0;
      stop(RoutineHandle{c->id});
    }
  if (e.running) {
    e.stopped = true;  // ends when it reaches its next wait
    return;
  }
  finish(e);
}

void RoutineScheduler::stop(const Behaviour& owner, std::string_view name) {
  std::vector<std::uint64_t> ids;
  // Children carry a copy of their parent's name, so they are left out here; stopping the parent
  // reaches them.
  for (auto& e : entries_)
    if (e->owner == &owner && !e->stopped && e->name == name && !e->parent) ids.push_back(e->id);
  for (auto id : ids) stop(RoutineHandle{id});
}

void RoutineScheduler::stopAll(const Behaviour& owner) {
  std::vector<std::uint64_t> ids;
  for (auto& e : entries_)
    if (e->owner == &owner && !e->stopped) ids.push_back(e->id);
  for (auto id : ids) {
    // Looked up afresh for each id, since stopping a parent has already ended the children it
    // awaited.
    auto it = byId_.find(id);
    if (it == byId_.end()) continue;
    it->second->parent = 0;  // its parent is stopped too
    stop(RoutineHandle{id});
  }
}

bool RoutineScheduler::running(RoutineHandle handle) const {
  auto it = byId_.find(handle.id);
  return it != byId_.end() && !it->second->stopped;
}

void RoutineScheduler::invoke(Behaviour& owner, std::string_view operation, double delay) {
  // A negative delay counts as 0, and the frame stamp holds even such a call back until a later
  // frame.
  calls_.push_back({&owner, std::string(operation), clock_.now() + std::max(0.0, delay), nextSeq_++, clock_.frame});
}

void RoutineScheduler::cancelInvoke(const Behaviour& owner, std::string_view operation) {
  // Only marks the calls; fireCalls and drop remove them.
  for (auto& c : calls_)
    if (c.owner == &owner && (operation.empty() || c.operation == operation)) c.cancelled = true;
}

bool RoutineScheduler::invoking(const Behaviour& owner, std::string_view operation) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
    return !c.cancelled && c.owner == &owner && (operation.empty() || c.operation == operation);
  });
}

void RoutineScheduler::drop(const Behaviour& owner) {
  stopAll(owner);
  cancelInvoke(owner, {});
  std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

void RoutineScheduler::run(Phase phase) {
  ++phaseTick_;
  // Routines started during this loop have already run to their first wait, so the count is fixed
  // beforehand and they are not visited until the next run.
  std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = *entries_[i];
    if (due(e, phase)) resume(e);
  }
  if (phase == Phase::Frame) fireCalls();
  if (needsCompact_) compact();
}

// One due call at a time, earliest first, so that a call can cancel or add others.
void RoutineScheduler::fireCalls() {
  for (;;) {
    std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
    auto next = calls_.end();
    for (auto it = calls_.begin(); it != calls_.end(); ++it) {
      // A call added by an operation carries the current frame and is passed over, so the loop
      // ends even when an operation schedules itself again with no delay.
      if (clock_.frame <= it->sinceFrame || clock_.game < it->due - kTimeSlack) continue;
      if (next == calls_.end() || it->due < next->due || (it->due == next->due && it->seq < next->seq)) next = it;
    }
    if (next == calls_.end()) return;
    // Copied out and erased before the operation runs, because the operation may add calls and so
    // invalidate next.
    Call c = *next;
    calls_.erase(next);
    const TypeInfo* type = c.owner->typeInfo();
    const OperationInfo* op = type ? type->operation(c.operation) : nullptr;
    if (!op) {
      Log::warning("scheduled call: " + c.owner->typeName() + " has no operation '" + c.operation + "'");
      continue;
    }
    Trace::event("invoke", {{"object", c.owner->object().path()}, {"type", type->name}, {"op", c.operation}});
    callOperation(*type, *op, static_cast<Component*>(c.owner), {});
  }
}

void RoutineScheduler::compact() {
  needsCompact_ = false;
  std::erase_if(entries_, [this](const std::unique_ptr<Entry>& e) {
    return e->stopped && !e->running && !byId_.count(e->id) && !e->handle;
  });
}

}  // namespace aw
