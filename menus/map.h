#pragma once
// The world map: one tall scrolling picture with an area per section, where stars buy
// each area's upgrade steps one after another. Buying the last step of a section whose
// levels are all won opens the next section, and the map scrolls up to reveal it. Each
// evaluation (`SetValue`) decides from the saved progress which sections count as open
// and how far up the player may scroll.
//
// The map is one object kept across scene loads; the flow controller opens it over any
// scene (`SceneFlow::Story`). Its panel (`contentPanel`) is shown while it is open.
// Every field the scene sets may be left empty: the map then does what it can without it.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "board/game_numbers.h"
#include "board/types.h"
#include "menus/menu_base.h"
#include "platform/events.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "progress/data_state.h"

namespace gh {

class AnimationController;
class Button;
class Text;
class TextSizeController;

// Scroll limits of the map's content (local y), entry n - 1 for n areas in view: the
// content may not go below the limit in force, so the lower it is the more of the map
// the player reaches. The areas are laid out so that at the limit for n areas the top
// of area n (Building is area 1, at the bottom) meets the top of the view.
inline constexpr std::array<float, 5> kMapScrollLimits = {7698.0f, 5657.7f, 3994.2f, 2120.5f, 0.0f};

// The map's flight to an area it shows for the first time: a short pause, then one glide of
// fixed length from the area below, whatever the frame rate; never longer than this in all.
inline constexpr float kMapFlightPause = 0.2f;
inline constexpr float kMapFlightSeconds = 1.0f;
// The preference that keeps how many areas the map has shown, so that a later opening (in
// this run or the next) flies only to an area not shown before.
inline constexpr const char* kMapAreasSeenPreference = "MapAreasSeen";

class Map : public Component {
 public:
  static WeakRef<Map> instance;

  // ---- state of the last evaluation ----
  int32_t openSectionCounter = 0;  // sections counted as open; the newest is counter - 1
  int32_t openSectionToView = 0;   // section areas the player may scroll to (1 to 5)

  // ---- settings ----
  float speed = 5;
  int32_t updateCost = kMapStepPrice;  // stars per upgrade step

  // ---- configured by the scene ----
  SceneObject* content = nullptr;      // the scrolling map content
  SceneObject* buttonPanel = nullptr;  // slides up and down
  SceneObject* arrowDown = nullptr;    // shown while the panel is lowered
  SceneObject* arrowTop = nullptr;     // shown while the panel is raised
  SceneObject* building = nullptr;     // each section's node: its children are the steps
  SceneObject* garden = nullptr;       // in buying order, hidden until bought
  SceneObject* mining = nullptr;
  SceneObject* factory = nullptr;
  SceneObject* science = nullptr;
  SceneObject* contentPanel = nullptr;  // the visible map; shown while the map is open
  Text* button1 = nullptr;              // captions: upgrade, back, shop
  Text* costText = nullptr;             // the upgrade's price, beside a star icon
  SceneObject* costRow = nullptr;       // the price and its icon, hidden once all is rebuilt
  SceneObject* finalePanel = nullptr;   // the whole planet rebuilt and lit, over the map
  Text* button2 = nullptr;
  Text* button3 = nullptr;
  SceneObject* panelUp = nullptr;  // their local heights: the panel raised and lowered
  SceneObject* panelDown = nullptr;
  Text* heartsText = nullptr;
  Text* starsText = nullptr;
  Text* heartsTimerText = nullptr;
  AnimationController* arrowAnim = nullptr;  // "mapUpdate" pulses them
  AnimationController* buttonUpdateAnim = nullptr;
  Button* updateMapBtn = nullptr;

  // ---- running routines ----
  RoutineHandle down, up;  // the button panel's slides

  std::vector<Vec3> mapLocPosition;
  std::vector<SceneObject*> back;  // the five section nodes in section order
  // Upgrade steps of each section: the child count of its node once the map has started.
  std::map<LevelType, int32_t> maxAchievement{{LevelType::Building, 5},
                                              {LevelType::Garden, 5},
                                              {LevelType::Mining, 5},
                                              {LevelType::Factory, 5},
                                              {LevelType::Science, 5}};

  int32_t UpdateCost() const { return updateCost; }

  // Opens the map (through SceneFlow::Story).
  void Show();
  // The back button, and the confirmation of the fully-upgraded dialog.
  void Return();
  bool isOpen() const;
  // The upgrade button: the offer to buy a step, or the fully-upgraded notice.
  void UpdateMap();
  // Buys one step of the newest open section. Returns whether a step was bought: never
  // when the stars do not cover the price or the area has all its steps.
  bool SetUpdate();
  // Evaluates open sections, viewable areas and bought steps, and refreshes the map.
  void SetValue();
  void UpdateUpgradeMapButton();
  // Shows the bought steps of one section on its node.
  void SetAchievement(SceneObject* node, LevelType type);

  // Handlers bound in the scene.
  void ArrowClick();
  void PanelSwipe();
  void Shop();
  void Click();

  Routine Up(float yPos);
  Routine Down(float yPos);
  // The flight from content y `from` to `to` (kMapFlightSeconds after kMapFlightPause).
  Routine UpMap(float from, float to);
  // With reduced motion: the map fades in where it stands instead of flying.
  Routine FadeIn();
  // Whether the content is flying to an area.
  bool Flying() const { return reveal_.running(); }
  // The finale shows this long after the last step was bought, once the step has grown.
  static constexpr float kFinaleDelay = 1.0f;
  Routine FinaleAfterGrowth();

  // ---- the rules, as the evaluation and the buttons read them ----
  // The newest open section, or none while no section counts as open.
  std::optional<LevelType> NewestOpenSection() const;
  int32_t Steps(LevelType s) const;       // never below 0
  int32_t Bought(LevelType s) const;      // the saved count, within 0 .. Steps(s)
  bool Complete(LevelType s) const;       // every level of the section won
  bool FullyUpgraded(LevelType s) const;  // every step bought
  // Whether the newest open section can take its next step with the levels won so far.
  bool CanUpgrade() const;
  // Every section's levels won and every area's steps bought: the whole planet rebuilt.
  bool PlanetRestored() const;
  // The finale over the map (once the planet is rebuilt), and its close button.
  void ShowFinale();
  void CloseFinale();
  bool FinaleShown() const { return finalePanel && finalePanel->activeSelf(); }
  // The terms of this map's steps: each area's steps, each section's levels, the price.
  DataState::MapTerms Terms() const;
  // An upgrade can be bought now (DataState::UpgradeAvailable on this map's terms): what the
  // upgrade button's pulse and the start screen's map button's pulse show.
  bool UpgradeAvailable() const;
  // What the player must do before the upgrade button can be pressed; empty when nothing
  // locks it.
  std::string LockedUpgradeReason() const;
  // The scroll limit for `view` areas in view (taken within 1 .. 5).
  Vec3 LimitFor(int32_t view) const;
  // The highest local y of the content: its bottom edge at the bottom of the view.
  float TopScroll() const;
  // Moves the content by `dy` canvas units, kept between the limit in force and the top.
  void ScrollBy(float dy);

 protected:
  void OnCreated() override;
  void OnStarted() override;
  void OnFrame() override;

 private:
  SceneObject* NodeOf(LevelType s) const;
  void SetPulse(bool value);
  // Shows the newest area the player may see: a flight up to it when it was not shown
  // before, otherwise the content put there at once.
  void RevealNewestArea();
  RoutineHandle reveal_;  // the scroll reveal
  RoutineHandle finale_;  // the finale's wait for the last step to grow
  // The upgrade button's caption and price, or the finale's caption once all is rebuilt.
  void SetUpgradeCaption();
  RoutineHandle sizes_;
  TextSizeController* sizeController_ = nullptr;
  // The upgrade dialog's questions and requests (dialogs/dialog_events.h).
  std::vector<Subscription> listening_;
  ProgressCounters counters_;
};

}  // namespace gh
