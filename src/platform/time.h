// Frame time, game time, real time and the global time scale.
#pragma once

#include <string_view>

namespace aw::Time {

// Game seconds of this frame (the fixed step inside fixedUpdate and physics-step routines).
float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();  // 0.02
// Game seconds since the process started, and since the current scene loaded.
float time();
double timeAsDouble();
float timeSinceLevelLoad();
// Real seconds since the process started.
float realtimeSinceStartup();
double realtimeAsDouble();
float timeScale();
// The largest time scale: past it a frame's physics steps would run away with the wall clock.
inline constexpr float kMaxTimeScale = 100;
// Clamped to >= 0; a scale above kMaxTimeScale is refused with a warning naming `caller`.
void setTimeScale(float scale, std::string_view caller = "Time.setTimeScale");
// Freezes (0) or releases (1) play: sets the global scale and, where the player's controller
// runs, its own value, which it copies into the global scale after every frame. Writing only
// the global scale would be undone by the controller at the end of the frame.
void setPlayTimeScale(float scale, std::string_view caller = "Time.setPlayTimeScale");
// False after warning, naming `caller`, for a scale above kMaxTimeScale.
bool allowedTimeScale(float scale, std::string_view caller);
int frameCount();
float maximumDeltaTime();  // 0.333

}  // namespace aw::Time
