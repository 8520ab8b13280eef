/*
 * Adds the front end's nine behaviour classes to the process-wide registry in one call. Only the
 * classes listed here are registered by it, so a new behaviour must join the list.
 */
#include "frontend/FrontendTypes.h"

#include "frontend/CharacterSelect.h"
#include "frontend/CharacterSelectLock.h"
#include "frontend/ConsentScript.h"
#include "frontend/MainMenuController.h"
#include "frontend/PlayUIAnim.h"
#include "frontend/SoundSettings.h"
#include "frontend/exit.h"
#include "frontend/hintLoading.h"
#include "frontend/loading.h"
#include "platform/reflection.h"

namespace aw {

void registerFrontendTypes() {
  TypeRegistry& reg = TypeRegistry::global();
  reg.addAll<hintLoading, PlayUIAnim, MainMenuController, CharacterSelect, CharacterSelectLock, loading, ConsentScript,
             exit, SoundSettings>();
}

}  // namespace aw
