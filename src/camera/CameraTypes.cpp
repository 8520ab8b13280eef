/*
 * Adds eight behaviours from seven headers to the global type registry in one call; FogDensity.h
 * supplies two of them, FogDensity and DisableFog.
 */
#include "camera/CameraTypes.h"

#include "camera/CameraShake.h"
#include "camera/DragRigidbody.h"
#include "camera/FogDensity.h"
#include "camera/GUIManager.h"
#include "camera/HDK_CameraShake.h"
#include "camera/Radar.h"
#include "camera/miniCameraScript.h"
#include "platform/reflection.h"

namespace aw {

void registerCameraTypes() {
  TypeRegistry& reg = TypeRegistry::global();
  reg.addAll<CameraShake, HDK_CameraShake, DragRigidbody, FogDensity, DisableFog, miniCameraScript, Radar,
             GUIManager>();
}

}  // namespace aw
