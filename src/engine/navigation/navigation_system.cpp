/*
 * Builds a Detour navigation mesh from the scene's static colliders and walks agents over it with
 * a Detour crowd. Loading a scene makes mesh, query and crowd together and seats the agents
 * already enabled. The step registered with the physics world then steers, brakes, updates the
 * crowd and hands the result back, as positions or, for simulated bodies, as velocities. Component
 * and system share one record per enabled agent; its crowd index is -1 while it is off the mesh,
 * and its destination is kept meanwhile. Moves made by other code are noticed through the
 * transform's version.
 */
#include "engine/navigation/navigation_system.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/navigation/navmesh_builder.h"
#include "engine/physics/collider_extent.h"
#include "engine/physics/physics_world.h"
#include "platform/log.h"
#include "platform/physics.h"

namespace aw {

namespace {

// A destination this close to the one being walked to keeps the current path.
constexpr float kReplanDistance = 0.1f;
// An object this far (horizontally) from its crowd agent was moved by something else.
constexpr float kReseatDistance = 0.3f;

// Detour takes points as three floats in a row, so this relies on x, y and z lying next to each
// other.
const float* raw(const Vec3& v) { return &v.x; }
Vec3 fromRaw(const float* p) { return {p[0], p[1], p[2]}; }
float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

struct MeshDeleter {
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
  void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

// The boxes a static collider blocks or carries, in world space. Spheres and capsules count as
// their bounding boxes.
void addCollider(const Collider& c, NavMeshInput& in) {
  const Transform& t = c.transform();
  Vec3 s = worldScale(t);
  Quat q = t.rotation();
  Vec3 centre = t.transformPoint(c.center());
  switch (c.shape()) {
    case Collider::Shape::Box:
      in.addBox(centre, q, boxHalfExtents(static_cast<const BoxCollider&>(c).size(), s));
      break;
    case Collider::Shape::Sphere: {
      float r = sphereRadius(static_cast<const SphereCollider&>(c), s);
      in.addBox(centre, q, {r, r, r});
      break;
    }
    case Collider::Shape::Capsule: {
      CapsuleExtent e = capsuleExtent(static_cast<const CapsuleCollider&>(c), s);
      // Half the cylinder is added along the capsule's axis: radius 0.5 and cylinder 1 along y
      // give half extents of 0.5, 1, 0.5.
      Vec3 h{e.radius, e.radius, e.radius};
      (e.axis == 0 ? h.x : e.axis == 2 ? h.z : h.y) += e.cylinder * 0.5f;
      in.addBox(centre, q, h);
      break;
    }
    case Collider::Shape::BoxSet:
      for (const BoxSetBox& b : static_cast<const BoxSetCollider&>(c).boxes())
        in.addBox(t.transformPoint(c.center() + b.center), q * b.rotation, boxHalfExtents(b.size, s));
      break;
  }
}

NavigationSystem& navigation() { return Engine::current().system<NavigationSystem>(); }

}  // namespace

// Owned by Impl::agents through a unique_ptr, so the component's record_ pointer stays good when
// the vector grows or other records are erased.
struct AgentRecord {
  NavMeshAgent* agent = nullptr;
  int index = -1;  // in the crowd, -1 while off the mesh
  bool hasDestination = false;
  Vec3 requested;    // as asked
  Vec3 destination;  // on the mesh
  dtPolyRef destinationRef = 0;
  // The transform's version when the system last read or wrote it; a different one means other
  // code has changed the object since.
  std::uint64_t seenVersion = 0;
  // What the crowd was last given, so that step can skip updates that change nothing.
  dtCrowdAgentParams applied{};
  bool warned = false;
};

struct NavigationSystem::Impl {
  // Declared before the query and the crowd, which read from it: members are destroyed in reverse
  // order, so the mesh outlasts both.
  SharedNavMesh mesh;
  std::uint64_t meshKey = 0;
  std::unique_ptr<dtNavMeshQuery, MeshDeleter> query;
  std::unique_ptr<dtCrowd, MeshDeleter> crowd;
  dtQueryFilter filter;
  float maxAgentRadius = 0.5f;
  Vec3 extents{2, 4, 2};                             // how far a point may lie from the mesh to snap onto it
  std::vector<std::unique_ptr<AgentRecord>> agents;  // in the order they were enabled
  std::vector<CharacterSteering*> steerings;

  const dtCrowdAgent* crowdAgent(const AgentRecord& r) const {
    return r.index >= 0 ? crowd->getAgent(r.index) : nullptr;
  }

  // findNearestPoly also succeeds when nothing lies within the extents and then leaves the
  // reference at 0, hence the last test. Without a query, as before the first build, the answer is
  // false.
  bool nearest(Vec3 p, dtPolyRef& ref, Vec3& on) const {
    ref = 0;
    return query && dtStatusSucceed(query->findNearestPoly(raw(p), raw(extents), &filter, &ref, &on.x)) && ref;
  }

  dtCrowdAgentParams params(const NavMeshAgent& a) const {
    // Zeroed first, so that fields not set here compare equal in step's memcmp.
    dtCrowdAgentParams p{};
    // The crowd is set up for agents up to maxAgentRadius, so a wider one walks as if it had that
    // radius.
    p.radius = std::clamp(a.radius, 0.01f, maxAgentRadius);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.maxSpeed = std::max(a.speed, 0.0f);
    // Both ranges grow with the agent: a radius of 0.5 looks for neighbours within 6 and for path
    // shortcuts within 15.
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.separationWeight = 2;
    return p;
  }

  // Puts the agent on the mesh where its object stands, keeping its destination.
  void seat(AgentRecord& r) {
    if (r.index >= 0) crowd->removeAgent(r.index);
    r.index = -1;
    const Transform& t = r.agent->transform();
    // Noted even when seating fails below, so step doesn't try again until the object's transform
    // changes.
    r.seenVersion = t.version();
    dtPolyRef ref;
    Vec3 on;
    if (!crowd || !nearest(t.position(), ref, on)) return;  // reported by the next step
    r.warned = false;
    r.applied = params(*r.agent);
    r.index = crowd->addAgent(&on.x, &r.applied);
    // A new crowd agent has no target, so the kept destination has to be requested again.
    if (r.index >= 0 && r.hasDestination) crowd->requestMoveTarget(r.index, r.destinationRef, &r.destination.x);
    if (r.index < 0)
      Log::warning("NavMeshAgent on " + r.agent->object().path() + ": the crowd is full (NavMeshSettings.maxAgents)");
  }

  // The length of the path still to walk.
  float remaining(const AgentRecord& r) const {
    if (!r.hasDestination) return 0;
    const dtCrowdAgent* ag = crowdAgent(r);
    // With no seat, or no path with corners yet, the straight line to the destination stands in
    // for the path.
    if (!ag || ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0)
      return Vec3::distance(ag ? fromRaw(ag->npos) : r.agent->transform().position(), r.destination);
    float sum = 0;
    Vec3 from = fromRaw(ag->npos);
    // Adds up the legs from corner to corner: from the origin over (3, 0, 0) to (3, 0, 4) makes 3
    // + 4 = 7.
    auto walk = [&](const float* corners, int n) {
      for (int i = 0; i < n; ++i) {
        Vec3 c = fromRaw(corners + 3 * i);
        sum += Vec3::distance(from, c);
        from = c;
      }
    };
    if (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) {
      walk(ag->cornerVerts, ag->ncorners);  // the cached corners reach the end
      return sum;
    }
    // The crowd caches just the next few corners. When they stop short of the end, the whole
    // corridor is straightened anew; a path of more than 256 corners is measured only that far.
    static constexpr int kMax = 256;
    float corners[kMax * 3];
    int n = 0;
    query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), ag->corridor.getPathCount(),
                            corners, nullptr, nullptr, &n, kMax);
    walk(corners, n);
    return sum;
  }

  // Indices mean nothing outside the crowd that gave them, so they go first; then the crowd and
  // query are freed before the mesh they read from. Destinations stay in the records.
  void clearMesh() {
    for (auto& a : agents) a->index = -1;
    crowd.reset();
    query.reset();
    mesh.reset();
  }

  void build() {
    SharedNavMesh previous = mesh;  // alive until the new one is found: a reloaded scene keeps it
    clearMesh();
    const NavMeshSettings* settings = Scene::findComponent<NavMeshSettings>();
    if (!settings) return;
    NavMeshInput input;
    Scene::forEachObject([&](SceneObject& o) {
      if (!o.activeInHierarchy()) return;
      // Only what blocks and stands still shapes the mesh: triggers and colliders attached to a
      // rigidbody are left out.
      for (Collider* c : o.getComponents<Collider>())
        if (c->isActiveAndEnabled() && !c->isTrigger() && !c->attachedRigidbody()) addCollider(*c, input);
    });
    std::string error;
    // Derived from the collected boxes and the settings; bake hands it out together with the
    // serialized mesh.
    meshKey = navMeshKey(input, *settings);
    mesh = navMeshFor(meshKey, input, *settings, error);
    if (!mesh) {
      Log::error("navigation mesh of " + settings->object().path() + ": " + error);
      return;
    }
    query.reset(dtAllocNavMeshQuery());
    crowd.reset(dtAllocCrowd());
    // The limit that params clamps to, which also widens the snapping reach: an agentRadius of
    // 0.75 gives a limit of 1.5 and a sideways reach of max(2, 3) = 3.
    maxAgentRadius = std::max(settings->agentRadius, 0.1f) * 2;
    extents = {std::max(2.0f, maxAgentRadius * 2), std::max(4.0f, settings->agentHeight * 2),
               std::max(2.0f, maxAgentRadius * 2)};
    if (dtStatusFailed(query->init(mesh.get(), 4096)) ||
        !crowd->init(std::max(1, settings->maxAgents), maxAgentRadius, mesh.get())) {
      Log::error("navigation mesh of " + settings->object().path() + ": out of memory for the crowd");
      clearMesh();
      return;
    }
    // Set 0 is the one the agents use, as params leaves their avoidance type at zero.
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
    avoid.adaptiveDivs = 5;  // low quality: cheap enough for a hundred agents per step
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &avoid);
    // Agents can be enabled before there is a mesh; the seat they failed to get then is made up
    // for here.
    for (auto& a : agents) seat(*a);
  }
};

NavigationSystem::NavigationSystem() : impl_(std::make_unique<Impl>()) {
  Engine::current().system<PhysicsWorld>().addPreStep([this](float dt) { step(dt); });
}
// Defined here because destroying the unique_ptr needs the complete Impl.
NavigationSystem::~NavigationSystem() = default;

void NavigationSystem::sceneLoaded() { impl_->build(); }

std::optional<std::pair<std::uint64_t, std::string>> NavigationSystem::bake() const {
  if (!impl_->mesh) return std::nullopt;
  return std::pair(impl_->meshKey, serializeNavMesh(*impl_->mesh));
}

void NavigationSystem::add(NavMeshAgent& a) {
  auto rec = std::make_unique<AgentRecord>();
  rec->agent = &a;
  a.record_ = rec.get();
  impl_->agents.push_back(std::move(rec));
  // The move above has emptied rec, so the record is reached through record_.
  impl_->seat(*a.record_);
}

void NavigationSystem::remove(NavMeshAgent& a) {
  AgentRecord* r = a.record_;
  // The crowd slot is freed while its index is still known, since the erase below destroys the
  // record.
  if (r->index >= 0) impl_->crowd->removeAgent(r->index);
  a.record_ = nullptr;
  std::erase_if(impl_->agents, [&](const std::unique_ptr<AgentRecord>& p) { return p.get() == r; });
}

void NavigationSystem::add(CharacterSteering& s) {
  // Listed even without an agent, because step looks the agent up afresh each time.
  impl_->steerings.push_back(&s);
  if (!s.object().getComponent<NavMeshAgent>())
    Log::error("CharacterSteering on " + s.object().path() + " needs a NavMeshAgent on the same object");
}
void NavigationSystem::remove(CharacterSteering& s) { std::erase(impl_->steerings, &s); }

// The order of the passes matters: targets are set, moved objects reseated and speeds limited
// before the crowd moves; only then are its positions written back and Locomotion given the new
// velocities.
void NavigationSystem::step(float dt) {
  Impl& n = *impl_;
  // Agents off the mesh say so once each time they leave it; during a scene load they wait
  // quietly for the scene's mesh.
  for (auto& rec : n.agents)
    if (rec->index < 0 && !std::exchange(rec->warned, true))
      Log::warning(
          "NavMeshAgent on " + rec->agent->object().path() +
          (n.crowd ? " is not near the navigation mesh" : ": the scene has no navigation mesh (add NavMeshSettings)"));
  if (!n.crowd) return;
  // Steering first, so a moved target is walked to in this step.
  for (CharacterSteering* s : n.steerings) {
    NavMeshAgent* agent = s->object().getComponent<NavMeshAgent>();
    if (!agent || !agent->isActiveAndEnabled()) continue;
    // Repeated each step at little cost, since setDestination ignores a target that has moved no
    // more than kReplanDistance since the last request.
    if (SceneObject* target = s->target.get())
      agent->setDestination(target->transform().position());
    else if (agent->hasDestination())
      agent->resetPath();
  }
  bool walking = false;
  PhysicsWorld& physics = Engine::current().system<PhysicsWorld>();
  for (auto& rec : n.agents) {
    AgentRecord& r = *rec;
    const Transform& t = r.agent->transform();
    // The version also changes on a mere turn or a small nudge, so a new seat is taken only for a
    // real shift: over 0.3 sideways, or over half the agent's height up or down, which is 1 for a
    // height of 2.
    if (t.version() != r.seenVersion) {
      const dtCrowdAgent* ag = n.crowdAgent(r);
      Vec3 p = t.position();
      if (!ag || flatDistance(p, fromRaw(ag->npos)) > kReseatDistance ||
          std::fabs(p.y - ag->npos[1]) > r.agent->height * 0.5f)
        n.seat(r);
      r.seenVersion = t.version();
    }
    if (r.index < 0) continue;
    walking = true;
    // Brakes so as to stand at the stopping distance.
    dtCrowdAgentParams p = n.params(*r.agent);
    if (r.hasDestination) {
      // Distance left before the stopping distance, held at zero so that the root below never sees
      // a negative number.
      float left = std::max(0.0f, n.remaining(r) - std::max(0.0f, r.agent->stoppingDistance));
      // Braking over a distance allows a speed of sqrt(2 × acceleration × distance): 8 with 1 left
      // gives 4. The last limit keeps a single step from overshooting: with 0.0032 left and a dt
      // of 0.02 it gives 0.16, below the root's 0.23.
      p.maxSpeed = std::min({p.maxSpeed, std::sqrt(2 * p.maxAcceleration * left), left / dt});
    }
    if (std::memcmp(&p, &r.applied, sizeof p) != 0) {
      r.applied = p;
      n.crowd->updateAgentParameters(r.index, &p);
    }
  }
  if (walking) n.crowd->update(dt, nullptr);  // with nobody in it, it would only scan its idle slots
  for (auto& rec : n.agents) {
    AgentRecord& r = *rec;
    const dtCrowdAgent* ag = n.crowdAgent(r);
    if (!ag) continue;
    Transform& t = r.agent->transform();
    Vec3 at = fromRaw(ag->npos), velocity = fromRaw(ag->vel);
    // Through the body when it is simulated, so that contacts and triggers keep working.
    Rigidbody* body = r.agent->object().getComponent<Rigidbody>();
    if (body && body->isActiveAndEnabled() && !body->isKinematic()) {
      Vec3 from = t.position();
      // The horizontal velocity that covers the gap to the crowd's position in one step: 0.1 at a
      // dt of 0.02 gives 5. The body's own vertical speed is passed on unchanged.
      physics.walk(*body, {(at.x - from.x) / dt, body->velocity().y, (at.z - from.z) / dt});
    } else {
      t.setPosition(at);
    }
    // Height is dropped so that slopes don't tilt the object, and below a speed of 0.1 it keeps
    // its facing, as so slow a drift gives no steady heading.
    Vec3 flat{velocity.x, 0, velocity.z};
    if (flat.length() > 0.1f)
      t.setRotation(Quat::rotateTowards(t.rotation(), Quat::lookRotation(flat), r.agent->angularSpeed * dt));
    // The system's own writes count as seen; otherwise the next step would take them for a move by
    // other code.
    r.seenVersion = t.version();
  }
  for (CharacterSteering* s : n.steerings) {
    NavMeshAgent* agent = s->object().getComponent<NavMeshAgent>();
    // Judged after the crowd has moved, so that arrival shows in the same step. Anything lacking
    // here counts as standing, which also keeps the null agent from being used below.
    bool live = agent && agent->isActiveAndEnabled() && s->target && agent->hasDestination();
    s->standing_ = !live || agent->remainingDistance() <= agent->stoppingDistance;
    if (Locomotion* loco = s->object().getComponent<Locomotion>())
      loco->move(s->standing_ ? Vec3{} : agent->velocity());
  }
}

// ------------------------------------------------------------------------------------------
// Components

void NavMeshSettings::reflect(Reflect<NavMeshSettings>& r) {
  AW_FIELDS(agentRadius, agentHeight, agentMaxClimb, agentMaxSlope, cellSize, cellHeight, maxAgents);
}

// Only asks for the system; the fields are read when sceneLoaded runs build.
void NavMeshSettings::onEnable() { navigation(); }

void NavMeshAgent::onEnable() { navigation().add(*this); }
void NavMeshAgent::onDisable() {
  if (record_) navigation().remove(*this);
}

// True when the agent is seated and has the destination. Off the mesh, a point that snaps is still
// stored for seat to request later, though the result is false; a point with no mesh near it
// leaves the former destination in place.
bool NavMeshAgent::setDestination(Vec3 point) {
  if (!record_) return false;
  NavigationSystem::Impl& n = *navigation().impl_;
  AgentRecord& r = *record_;
  // Compared with the point as asked, not as snapped: a target standing 1 away from the mesh would
  // otherwise look moved at every call.
  if (r.hasDestination && Vec3::distance(point, r.requested) <= kReplanDistance) return r.index >= 0;
  dtPolyRef ref;
  Vec3 on;
  if (!n.nearest(point, ref, on)) return false;
  r.hasDestination = true;
  r.requested = point;
  r.destination = on;
  r.destinationRef = ref;
  if (r.index < 0) return false;
  n.crowd->requestMoveTarget(r.index, ref, &on.x);
  return true;
}

// An agent with nowhere to go reports its own position.
Vec3 NavMeshAgent::destination() const {
  return record_ && record_->hasDestination ? record_->destination : transform().position();
}
bool NavMeshAgent::hasDestination() const { return record_ && record_->hasDestination; }

void NavMeshAgent::resetPath() {
  if (!record_) return;
  record_->hasDestination = false;
  if (record_->index >= 0) navigation().impl_->crowd->resetMoveTarget(record_->index);
}

float NavMeshAgent::remainingDistance() const { return record_ ? navigation().impl_->remaining(*record_) : 0; }

Vec3 NavMeshAgent::velocity() const {
  const dtCrowdAgent* ag = record_ ? navigation().impl_->crowdAgent(*record_) : nullptr;
  return ag ? fromRaw(ag->vel) : Vec3{};
}

bool NavMeshAgent::isOnNavMesh() const { return record_ && record_->index >= 0; }

void NavMeshAgent::reflect(Reflect<NavMeshAgent>& r) {
  AW_FIELDS(speed, angularSpeed, acceleration, stoppingDistance, radius, height);
  r.range("speed", Range::between(0, 100))
      .range("angularSpeed", Range::between(0, 100000))
      .range("acceleration", Range::between(0, 100000))
      .range("stoppingDistance", Range::between(0, math::kWorldLimit));
}

void CharacterSteering::onEnable() { navigation().add(*this); }
void CharacterSteering::onDisable() {
  navigation().remove(*this);
  // Step no longer visits this component, so the agent's path and Locomotion are stopped here;
  // otherwise both would carry on with their last orders.
  standing_ = true;
  if (auto* agent = object().getComponent<NavMeshAgent>()) agent->resetPath();
  if (auto* loco = object().getComponent<Locomotion>()) loco->move({});
}

void CharacterSteering::reflect(Reflect<CharacterSteering>& r) { AW_FIELDS(target); }

}  // namespace aw
