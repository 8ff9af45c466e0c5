#pragma once
// Builders for the dialog, the panel shown while a rewarded video is fetched, and the
// rewarded-video manager with its desktop provider. The start scene calls them once;
// the objects they make live as long as the flow controller.
//
// Object names are stable, for scripts (`press DialogRight`): "Dialog", "DialogPanel",
// "DialogBody", "DialogIcon", "DialogLeft", "DialogRight", "DialogCenter",
// "DialogClose", "LoadingAdsPanel", "ADSManager", and the provider's "AdsVideoClose".

#include "platform/engine.h"

namespace gh {

class ADSManager;
class Message;

// The dialog with its four buttons, captions, body and icon, under `canvasParent` (a
// canvas or an object on one). It starts hidden. In level scenes its right button also
// answers the out-of-moves offer with a video (WatchAdsForTimeAndStep).
Message* BuildMessageDialog(Engine& engine, SceneObject* canvasParent);

// A full-screen panel with a spinner and the "LoadingVideo" text; starts hidden.
SceneObject* BuildLoadingAdsPanel(Engine& engine, SceneObject* canvasParent);

// The rewarded-video manager on a persistent object. With no ad SDK installed yet, the
// desktop provider is put on the same object and installed (its availability follows
// the launch setting, --ads). The SDK settings come from the data directory's
// ads-settings.json and the environment. `loadingPanel` may be null: the manager then
// uses the flow controller's loading panel. A second call returns the first manager.
ADSManager* BuildAdsManager(Engine& engine, SceneObject* loadingPanel = nullptr);

}  // namespace gh
