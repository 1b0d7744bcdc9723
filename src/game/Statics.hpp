#pragma once

namespace game {

// Puts every cross-scene static back to its value at process start.
void resetStatics();

} // namespace game
