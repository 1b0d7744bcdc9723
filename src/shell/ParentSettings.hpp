#pragma once
#include <map>
#include <optional>
#include <string>

namespace eng {
class Runtime;
}

// The grown-ups' settings that the parents' corner changes. Each is an
// integer in the settings file under its key; where the file has none,
// content/config.json's "parentsCorner" may give a distribution's default,
// else the built-in default is how the game behaves without the corner.
namespace parents {

inline const std::string kAdverts = "Adverts";        // 1 banner, interstitials and the rewarded offer; 0 none
inline const std::string kRateUs = "RateUsPrompts";   // 1 the rate-us prompt may ask; 0 never
inline const std::string kMusic = "MusicVolume";      // percent of the music's own loudness
inline const std::string kVoice = "VoiceVolume";      // percent, the spoken praise and instructions
inline const std::string kEffects = "EffectsVolume";  // percent, every other sound
inline const std::string kPlayTime = "PlayTimeLimit"; // minutes of play before a break; 0 no limit
inline const std::string kFullScreen = "FullScreen";  // 1 full screen, 0 a window
inline const std::string kHideExit = "HideExit";      // 1 the menu shows no Exit button

// The built-in defaults, by key. A key not listed defaults to 0.
const std::map<std::string, int>& builtInDefaults();

// Stored, else configured, else built in.
int get(eng::Runtime& runtime, const std::string& key);
// Stored or configured; none when the game keeps its built-in behaviour.
std::optional<int> chosen(eng::Runtime& runtime, const std::string& key);
void set(eng::Runtime& runtime, const std::string& key, int value);

inline bool advertsOn(eng::Runtime& rt) { return get(rt, kAdverts) != 0; }
inline bool rateUsOn(eng::Runtime& rt) { return get(rt, kRateUs) != 0; }
// 0..1, from a percent clamped to 0..100.
float volume(eng::Runtime& runtime, const std::string& key);
// Seconds of play before a break; 0 for none.
float playTimeSeconds(eng::Runtime& runtime);
inline bool exitHidden(eng::Runtime& rt) { return get(rt, kHideExit) != 0; }

} // namespace parents
