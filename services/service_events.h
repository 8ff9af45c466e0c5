#pragma once
// What the ad manager asks of the layers above it (platform/events.h).

namespace gh {

class SceneObject;

// The level being played starts again (a retry the player paid for).
struct LevelRestartWanted {};
// The level that waited for a heart loads now that one was granted.
struct WaitingLevelWanted {};
// Asked while a video loads: the panel to show meanwhile, if the manager has none of its own.
struct LoadingPanelAsked {
  SceneObject* panel = nullptr;
};

}  // namespace gh
