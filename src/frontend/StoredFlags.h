// The stored-settings keys of the game and the flag helpers over the integer store.
#pragma once

#include <string_view>

namespace aw {

namespace StoredKeys {
inline constexpr std::string_view LevelsUnlocked = "LevelsUnlocked";
inline constexpr std::string_view LevelsAttempted = "LevelsAttempted";
inline constexpr std::string_view PlayedLevelsCount = "PlayedLevelsCount";
inline constexpr std::string_view isShowRateUs = "isShowRateUs";
inline constexpr std::string_view Graphics = "Graphics";
inline constexpr std::string_view CashEarned = "CashEarned";  // float
inline constexpr std::string_view setConsent = "setConsent";
inline constexpr std::string_view showConsent = "showConsent";
inline constexpr std::string_view Coming_From_OtherScene = "Coming_From_OtherScene";
// Every key is an integer but these.
inline bool isFloat(std::string_view key) { return key == CashEarned; }
// The window's sound (docs/frontend.md, "Sound settings"): volumes in percent, mutes as flags.
inline constexpr std::string_view MusicVolume = "MusicVolume";
inline constexpr std::string_view EffectsVolume = "EffectsVolume";
inline constexpr std::string_view MusicMuted = "MusicMuted";
inline constexpr std::string_view EffectsMuted = "EffectsMuted";
inline constexpr int DefaultVolume = 80;
}  // namespace StoredKeys

// Flags are stored as the integers 1 and 0.
struct StoredFlags {
  static void SetBool(std::string_view key, bool value);
  // The default when the key was never stored; otherwise whether it holds exactly 1.
  static bool GetBool(std::string_view key, bool defaultValue);
};

}  // namespace aw
