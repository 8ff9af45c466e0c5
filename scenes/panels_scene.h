#pragma once
// Builders for the flow controller's two side panels, settings and shop, and the start
// screen's settings button. The start scene calls them once; the panels live as long as
// the flow controller.
//
// Layering (bottom to top): the scene and the menus, the flow controller's canvas (start
// screen, level bar, quit and section-end panels), the dialog (kDialogSortingOrder), the
// side panels (kPanelsSortingOrder: above the dialog's dim, so the shop a dialog opens is
// seen and pressed), the loading panel of a video request (kLoadingSortingOrder: the wait
// for a video the shop asked for shows over the shop), the quit panel (50, which the back key
// brings over everything), the video itself.
//
// Object names are stable, for scripts: "SettingsButton"; "SettingsMusic",
// "SettingsSound", "SettingsVibration", "SettingsLanguage", "SettingsLike", "SettingsSocial_Instagram",
// "SettingsSocial_Facebook", "SettingsSocial_Twitter", "SettingsClose"; "ShopFreeHearts",
// "ShopHeartsVideo", "ShopStarsVideo", "ShopClose".

#include "flow/scene_flow.h"
#include "platform/engine.h"

namespace gh {

inline constexpr int kDialogSortingOrder = 40;
inline constexpr int kPanelsSortingOrder = 45;
inline constexpr int kLoadingSortingOrder = 48;

// A canvas drawn over every camera at `sortingOrder`, kept across scene loads.
SceneObject* BuildOverlayCanvas(Engine& engine, const char* name, int sortingOrder);

// The settings and shop panels on a canvas of their own, named in `flow` (`settings`,
// `shop`); the settings read the dialog's store page there. Both start hidden.
void BuildSidePanels(Engine& engine, SceneFlow::Views& flow);

// The round settings button in the start screen's top-right corner.
void BuildSettingsButton(Engine& engine, SceneObject* startScreen);

}  // namespace gh
