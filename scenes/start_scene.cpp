#include "scenes/start_scene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "art/palette.h"
#include "art/sounds.h"
#include "audio/sound_manager.h"
#include "board/lessons.h"
#include "board/player.h"
#include "dialogs/message.h"
#include "flow/game_controller.h"
#include "flow/result_panels.h"
#include "menus/map.h"
#include "menus/planet_name.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/persistent.h"
#include "platform/ui.h"
#include "progress/game_manager.h"
#include "progress/save_notice.h"
#include "scenes/level_scene.h"
#include "scenes/map_scene.h"
#include "scenes/panels_scene.h"
#include "scenes/puzzle_scene.h"
#include "scenes/scene_parts.h"
#include "scenes/ui_build.h"
#include "services/analytics_components.h"
#include "services/notifications_manager.h"

namespace gh {
namespace {

using ui::MakeButton;
using ui::MakeRect;
using ui::MakeText;
using ui::OnClick;

using namespace ui::anchor;

GameController* Controller() { return Persistent<GameController>(); }

// Effects are short and made now; the two music loops take longer and are made on a
// worker thread (the synthesis touches nothing of the game), audible once ready.
AudioClipPtr ToClip(SoundType cue) {
  const std::string name(SoundTypeName(cue));
  if (IsMusic(cue))
    return MakeDeferredAudioClip(name, kMusicSampleRate, 2, [cue] { return SynthesizeMusic(cue).samples; });
  SoundClip pcm = SynthesizeEffect(cue);
  if (pcm.empty()) return nullptr;
  return MakeAudioClip(name, pcm.sampleRate, pcm.channels, std::move(pcm.samples));
}

void BuildSoundManager(Engine& engine) {
  if (SoundManager::instance) return;  // a copy would destroy itself; skip the synthesis
  SceneObject* o = engine.CreateObject("SoundManager");
  auto* manager = o->AddComponent<SoundManager>();
  auto* catalogue = o->AddComponent<Sound>();
  for (SoundType cue : kAllSoundCues)
    if (AudioClipPtr clip = ToClip(cue)) catalogue->audio.push_back({cue, clip});
  manager->bgmSource = engine.CreateObject("Music", o)->AddComponent<AudioSource>();
  manager->sfxSource = engine.CreateObject("Effects", o)->AddComponent<AudioSource>();
}

// A counter of the level bar near its end: the flow controller turns it to the warning
// colours and sets "warning" while it should pulse.
void AddCounterWarning(SceneObject* display, LevelBar::Views& bar, const Palette& pal) {
  bar.textColor = pal.text;
  bar.iconColor = pal.accentDark;
  bar.warningColor = Color{1, 1, 1, 1};
  auto* pulse = display->AddComponent<AnimationController>();
  pulse->useUnscaledTime = true;
  pulse->AddState("still", [](SceneObject* o, float) { ui::RestPulse(o); });
  pulse->AddState("pulse", [](SceneObject* o, float t) {
    // A beat a second, a quick swell and a slower ease back.
    const float phase = t - std::floor(t);
    ui::ShowPulse(o, 0.08f, phase < 0.25f ? std::sin(phase / 0.25f * 1.5707963f)
                                      : std::cos((phase - 0.25f) / 0.75f * 1.5707963f));
  }, true);
  pulse->AddBoolTransition("still", "pulse", "warning", true);
  pulse->AddBoolTransition("pulse", "still", "warning", false);
  pulse->SetInitialState("still");
}

// The level's top bar: hearts, title, time and moves, the hint button, leave, restart and settings.
void BuildTopPanel(Engine& engine, SceneObject* canvas, GameController* gc, const Palette& pal) {
  SceneObject* top = MakeRect(engine, canvas, "TopPanel", kTop, {1080, kLevelTopBarHeight}, {0, -kLevelTopBarHeight / 2});
  LevelBar::Views bar;
  bar.panel = top;

  auto leave = MakeButton(engine, top, "LeaveButton", {0, 1}, {130, 130}, {95, -90}, "ButtonRound", {}, {},
                          "IconHome", pal.textOnAccent);
  OnClick(leave.button, [] {
    if (auto* c = Controller()) c->flow().ShowLeaveLevelMessage();
  });
  auto restart = MakeButton(engine, top, "RestartButton", {1, 1}, {130, 130}, {-95, -90}, "ButtonRound", {}, {},
                            "IconRetry", pal.textOnAccent);
  OnClick(restart.button, [] {
    if (auto* c = Controller()) c->flow().ShowRestartLevelMessage();
  });
  // Undo beside restart: the last turn taken back.
  auto undo = MakeButton(engine, top, "UndoButton", {1, 1}, {120, 120}, {-230, -90}, "ButtonRound", {}, {}, "IconUndo",
                         pal.textOnAccent);
  OnClick(undo.button, [] {
    if (Player* player = Player::instance.get()) player->Undo();
  });
  // The settings without leaving the level: under the restart button, at the hint's right.
  auto settings = MakeButton(engine, top, "LevelSettingsButton", {1, 1}, {120, 120}, {-95, -215}, "ButtonRound", {}, {},
                             "IconSettings", pal.textOnAccent);
  OnClick(settings.button, [] {
    if (auto* c = Controller()) {
      PlayButtonClickSound();
      c->flow().Setting();
    }
  });

  // The title stays clear of the undo button, the nearest button to the centre (its left edge
  // at 1080 - 230 - 60 = 790), with a margin of 10: "Level 192" in the longer languages shrinks
  // instead of running under it.
  constexpr float kTitleWidth = 2 * (1080 - 230 - 60 - 10 - 540);
  SceneObject* titles = MakeRect(engine, top, "LevelTitles", kTop, {kTitleWidth, 110}, {0, -90});
  bar.titles = titles;
  for (LevelType type : kAllLevelTypes) {
    const std::string section(LevelTypeName(type));
    Text* t = MakeText(engine, titles, "Title" + section, "", kCenter, {kTitleWidth, 110}, {}, 76, PaletteFor(type).text,
                       TextAlign::Center, true);
    t->object()->SetActive(false);
  }

  SceneObject* hearts = MakeRect(engine, top, "Hearts", {0, 1}, {200, 90}, {330, -215});
  ui::AddImage(hearts, "CounterPill", {}, 40);
  ui::AddImage(MakeRect(engine, hearts, "HeartIcon", {0, 0.5f}, {70, 70}, {45, 0}), "Heart");
  bar.hearts = MakeText(engine, hearts, "HeartCount", "5", {1, 0.5f}, {110, 80}, {-65, 0}, 52, pal.text,
                        TextAlign::Center, true);

  SceneObject* time = MakeRect(engine, top, "TimeDisplay", kTop, {220, 90}, {0, -215});
  ui::AddImage(time, "CounterPill", {}, 40);
  ui::AddImage(MakeRect(engine, time, "ClockIcon", {0, 0.5f}, {64, 64}, {45, 0}), "IconClock", pal.accentDark);
  bar.time =
      MakeText(engine, time, "TimeCounter", "0", {1, 0.5f}, {130, 80}, {-75, 0}, 52, pal.text, TextAlign::Center, true);
  SceneObject* moves = MakeRect(engine, top, "MovesDisplay", kTop, {220, 90}, {0, -215});
  ui::AddImage(moves, "CounterPill", {}, 40);
  ui::AddImage(MakeRect(engine, moves, "MovesIcon", {0, 0.5f}, {64, 64}, {45, 0}), "IconMoves", pal.accentDark);
  bar.moves = MakeText(engine, moves, "StepCounter", "0", {1, 0.5f}, {130, 80}, {-75, 0}, 52, pal.text,
                       TextAlign::Center, true);
  AddCounterWarning(time, bar, pal);
  AddCounterWarning(moves, bar, pal);
  gc->bar().Wire(std::move(bar));

  // Inside the bar even at the top of its flash (1.1 times its size), so the board stays clear.
  static_assert(215 + 150 * 1.1f / 2 <= kLevelTopBarHeight);
  auto hint = MakeButton(engine, top, "HintButton", {1, 1}, {150, 150}, {-300, -215}, "ButtonRound", {}, {},
                         "IconHint", pal.star);
  OnClick(hint.button, [] {
    if (auto* c = Controller()) c->hints().GetTip();
  });
  auto* flash = hint.object->AddComponent<AnimationController>();
  flash->useUnscaledTime = true;
  flash->AddState("still", [](SceneObject* o, float) { ui::RestPulse(o); });
  flash->AddState(
      "flash", [](SceneObject* o, float t) { ui::ShowPulse(o, 0.1f, std::sin(t * 6.2831853f * 1.6f)); }, true);
  flash->AddBoolTransition("still", "flash", "fliker", true);
  flash->AddBoolTransition("flash", "still", "fliker", false);
  flash->SetInitialState("still");
  SceneObject* badge = MakeRect(engine, hint.object, "FreeHintBadge", {1, 1}, {64, 64}, {-8, -8});
  ui::AddImage(badge, "CounterPill", pal.accent, 30)->raycastTarget = false;
  Text* freeHints = MakeText(engine, badge, "FreeHintCount", "", kCenter, {60, 60}, {}, 36, pal.textOnAccent,
                             TextAlign::Center, true);
  gc->hints().Wire({.button = flash, .freeHints = freeHints, .cube = TipCubeTemplate()});
  badge->SetActive(false);  // shown once there are free hints
  top->SetActive(false);
}

void BuildStartScreen(Engine& engine, SceneObject* canvas, GameController* gc, SceneFlow::Views& flow,
                      const Palette& pal) {
  SceneObject* start = ui::MakeFill(engine, canvas, "StartCanvas");
  flow.startScreen = start;
  ui::AddImage(MakeRect(engine, start, "Logo", kCenter, {620, 620}, {0, 380}), "Logo")->raycastTarget = false;
  MakeText(engine, start, "GameTitle", "Gridhaven", kCenter, {900, 170}, {0, 0}, 130, pal.text, TextAlign::Center,
           true);
  // The planet's name, once the player has given it.
  start->AddComponent<PlanetNameLabel>()->text = MakeText(engine, start, "StartPlanetName", "", kCenter, {900, 80},
                                                          {0, -130}, 56, pal.star, TextAlign::Center, true);
  auto play = MakeButton(engine, start, "PlayButton", kCenter, {520, 170}, {0, -300}, "ButtonPrimary", " ",
                         pal.textOnAccent, "IconPlay", pal.textOnAccent);
  ui::Localized(play.caption, "Play");
  OnClick(play.button, [] {
    if (auto* c = Controller()) c->flow().FirstPlay();
  });
  flow.playButton = play.object;

  SceneObject* group = MakeRect(engine, start, "StartButtons", kBottom, {900, 200}, {0, 260});
  flow.startButtons = group;
  auto map = MakeButton(engine, group, "MapButton", kCenter, {170, 170}, {0, 0}, "ButtonRound", {}, {}, "IconMap",
                        pal.textOnAccent);
  OnClick(map.button, [] {
    if (auto* c = Controller()) {
      PlayButtonClickSound();
      c->flow().Story();
    }
  });
  auto* pulse = map.object->AddComponent<AnimationController>();
  pulse->useUnscaledTime = true;
  pulse->AddState("idle", [](SceneObject* o, float) { ui::RestPulse(o); });
  pulse->AddState(
      "pulse", [](SceneObject* o, float t) { ui::ShowPulse(o, 0.08f, std::sin(t * 6.2831853f)); }, true);
  pulse->AddBoolTransition("idle", "pulse", "mapUpdate", true);
  pulse->AddBoolTransition("pulse", "idle", "mapUpdate", false);
  pulse->SetInitialState("idle");
  gc->results().Wire({.mapButton = pulse});
}

void BuildExitPanel(Engine& engine, SceneObject* canvas, SceneFlow::Views& flow, const Palette& pal) {
  SceneObject* exit = ui::MakeFill(engine, canvas, "ExitPanel");
  ui::AddImage(exit, "", Color{0, 0, 0, 0.55f});
  SceneObject* frame = MakeRect(engine, exit, "ExitBox", kCenter, {820, 560}, {});
  ui::AddImage(frame, "Panel", {}, 60);
  SceneObject* box = ui::MakeFill(engine, frame, "ExitContent");  // one child per control
  ui::Localized(MakeText(engine, box, "ExitText", "", kCenter, {700, 200}, {0, 90}, 60, pal.textOnPanel),
                "ExitQuestion");
  auto yes = MakeButton(engine, box, "ExitYes", kCenter, {300, 140}, {-170, -150}, "ButtonPrimary", " ",
                        pal.textOnAccent);
  ui::Localized(yes.caption, "Yes");
  OnClick(yes.button, [] {
    if (auto* c = Controller()) c->flow().Exit();
  });
  auto no = MakeButton(engine, box, "ExitNo", kCenter, {300, 140}, {170, -150}, "ButtonSecondary", " ",
                       pal.textOnAccent);
  ui::Localized(no.caption, "No");
  OnClick(no.button, [] {
    if (auto* c = Controller()) c->flow().SetExitPanelShown(false);
  });
  flow.quitPanel = exit;
  exit->SetActive(false);
}

void BuildSectionEnd(Engine& engine, SceneObject* canvas, SceneFlow::Views& flow, const Palette& pal) {
  SceneObject* panel = ui::MakeFill(engine, canvas, "SectionEndPanel");
  ui::AddImage(panel, "", Color{0, 0, 0, 0.55f});
  SceneObject* box = MakeRect(engine, panel, "SectionEndBox", kCenter, {900, 1100}, {});
  ui::AddImage(box, "Panel", {}, 60);
  SceneObject* stars = MakeRect(engine, box, "SectionEndStars", kTop, {500, 160}, {0, -140});
  for (int i = 0; i < 3; ++i)
    ui::AddImage(MakeRect(engine, stars, "Star" + std::to_string(i), kCenter, {140, 140}, {(i - 1) * 160.0f, 0}),
                 "StarFull");
  auto* end = panel->AddComponent<SectionEnd>();
  end->text1 = MakeText(engine, box, "SectionEndText1", "", kTop, {800, 130}, {0, -300}, 64, pal.textOnPanel,
                        TextAlign::Center, true);
  end->text2 = MakeText(engine, box, "SectionEndText2", "", kTop, {800, 160}, {0, -450}, 48, pal.textOnPanel);
  end->text3 = MakeText(engine, box, "SectionEndText3", "", kTop, {800, 160}, {0, -610}, 48, pal.textOnPanel);
  auto back = MakeButton(engine, box, "SectionEndBack", kBottom, {360, 140}, {-200, 130}, "ButtonSecondary", " ",
                         pal.textOnAccent);
  auto story = MakeButton(engine, box, "SectionEndStory", kBottom, {360, 140}, {200, 130}, "ButtonPrimary", " ",
                          pal.textOnAccent);
  end->backButton = back.button;
  end->storyButton = story.button;
  end->backButtonText = back.caption;
  end->storyButtonText = story.caption;
  OnClick(back.button, [end] { end->Back(); });
  OnClick(story.button, [end] { end->Story(); });
  flow.sectionEnd = panel;
  panel->SetActive(false);
}

// The win panel's line under its stars: the moves or time the level took.
void AddWinResultLine(Engine& engine, SceneObject* box, GameOverUIController* panels, const Palette& pal) {
  panels->winResultText = MakeText(engine, box, "WinResultText", "", kCenter, {800, 60}, {0, -284}, 44,
                                   pal.textOnPanel, TextAlign::Center, true);
  panels->winResultText->object()->SetActive(false);
}

// The lose panel's reason (time or moves ran out) and the heart the loss cost.
void AddLoseReason(Engine& engine, SceneObject* box, GameOverUIController* panels, const Palette& pal) {
  panels->loseReasonText = MakeText(engine, box, "LoseReasonText", "", kCenter, {800, 90}, {0, -175}, 58,
                                    pal.heartDark, TextAlign::Center, true);
  panels->loseReasonText->object()->SetActive(false);
  SceneObject* cost = MakeRect(engine, box, "LoseHeartCost", kCenter, {240, 110}, {0, -290});
  ui::AddImage(cost, "CounterPill", {}, 50)->raycastTarget = false;
  ui::AddImage(MakeRect(engine, cost, "LoseHeartIcon", {0, 0.5f}, {86, 86}, {62, 0}), "Heart")->raycastTarget = false;
  MakeText(engine, cost, "LoseHeartCount", "-1", {1, 0.5f}, {120, 90}, {-72, 0}, 62, pal.heartDark,
           TextAlign::Center, true);
  panels->loseHeart = cost;
}

// The subtitle under a result panel's title.
void AddResultSubtitle(Engine& engine, SceneObject* box, const std::string& name, const std::string& key,
                       const Palette& pal) {
  ui::Localized(MakeText(engine, box, name + "Subtitle", "", kTop, {800, 70}, {0, -215}, 46, pal.textOnPanel,
                         TextAlign::Center, true),
                key);
}

// One result panel: a title and a robot per section, stars on the win panel.
SceneObject* BuildResultPanel(Engine& engine, SceneObject* canvas, const std::string& name, bool won,
                              GameOverUIController* panels, const Palette& pal) {
  SceneObject* panel = ui::MakeFill(engine, canvas, name);
  ui::AddImage(panel, "", Color{0, 0, 0, 0.5f});
  // The lose panel holds one more line under its heart: the countdown when no heart is left.
  SceneObject* box = MakeRect(engine, panel, name + "Box", kCenter, {900, won ? 1210.0f : 1340.0f}, {0, 0});
  ui::AddImage(box, "Panel", {}, 60);
  SceneObject* titles = MakeRect(engine, box, name + "Titles", kTop, {800, 140}, {0, -120});
  SceneObject* robots = MakeRect(engine, box, name + "Robots", kCenter, {380, 380}, {0, 120});
  for (LevelType type : kAllLevelTypes) {
    const std::string section(LevelTypeName(type));
    Text* t = MakeText(engine, titles, name + "Title" + section, "", kCenter, {800, 140}, {}, 84,
                       PaletteFor(type).accentDark, TextAlign::Center, true);
    t->object()->SetActive(false);
    SceneObject* robot = MakeRect(engine, robots, name + "Robot" + section, kCenter, {380, 380}, {});
    ui::AddImage(robot, MakeSpriteKey(won ? "RobotFigureOn" : "RobotFigure", section))->raycastTarget = false;
    robot->SetActive(false);
  }
  AddResultSubtitle(engine, box, name, won ? "LevelComplete" : "LevelFailed", pal);
  if (won) {
    panels->winTextContainer = titles;
    panels->winRobotContainer = robots;
    panels->winBox = box;
    AddWinResultLine(engine, box, panels, pal);
    SceneObject* stars = MakeRect(engine, box, "WinStars", kCenter, {600, 180}, {0, -160});
    for (int i = 0; i < 3; ++i) {
      SceneObject* slot = MakeRect(engine, stars, "StarSlot" + std::to_string(i), kCenter, {170, 170},
                                   {(i - 1) * 190.0f, i == 1 ? 20.0f : 0.0f});
      ui::AddImage(slot, "StarEmpty");
      SceneObject* star = MakeRect(engine, slot, "Star" + std::to_string(i), kCenter, {170, 170}, {});
      ui::AddImage(star, "StarFull");
      panels->winStars.push_back(star);
    }
    // What the stars stand for, under them on the first win only.
    Text* note = MakeText(engine, box, "WinStarsNote", "", kCenter, {780, 90}, {0, -346}, 34, pal.textOnPanel,
                          TextAlign::Center);
    note->raycastTarget = false;
    ui::Localized(note, "StarsNote");
    panel->AddComponent<FirstWinNote>()->note = note->object();
    auto next = MakeButton(engine, box, "NextLevelButton", kBottom, {380, 150}, {190, 130}, "ButtonPrimary", " ",
                           pal.textOnAccent, "IconPlay", pal.textOnAccent);
    ui::Localized(next.caption, "Next");
    OnClick(next.button, [] {
      if (auto* c = Controller()) c->flow().NextLevel();
    });
    auto menu = MakeButton(engine, box, "WinMenuButton", kBottom, {300, 150}, {-230, 130}, "ButtonSecondary", {},
                           {}, "IconHome", pal.textOnAccent);
    OnClick(menu.button, [] {
      if (auto* c = Controller()) c->flow().Menu();
    });
    panels->winPanel = panel;
  } else {
    panels->loseTextContainer = titles;
    panels->loseRobotContainer = robots;
    panels->loseBox = box;
    AddLoseReason(engine, box, panels, pal);
    auto retry = MakeButton(engine, box, "RetryButton", kBottom, {420, 150}, {170, 130}, "ButtonPrimary", " ",
                            pal.textOnAccent, "IconRetry", pal.textOnAccent);
    auto* lose = panel->AddComponent<Lose>();
    lose->retryButton = retry.button;
    lose->retryButtonText = retry.caption;
    auto menu = MakeButton(engine, box, "LoseMenuButton", kBottom, {300, 150}, {-230, 130}, "ButtonSecondary", {},
                           {}, "IconHome", pal.textOnAccent);
    OnClick(menu.button, [] {
      if (auto* c = Controller()) c->flow().Menu();
    });
    panels->losePanel = panel;
    lose->retryButtonIcon = retry.icon;
    lose->reasonText = panels->loseReasonText;
    lose->noHeartsUnderReasonY = -405;
    lose->noHeartsInReasonsPlaceY = -175;
    lose->noHeartsText = MakeText(engine, box, "LoseNoHeartsText", "", kCenter, {820, 120}, {0, -405}, 46,
                                  pal.textOnPanel, TextAlign::Center, true);
    lose->noHeartsText->object()->SetActive(false);
  }
  panel->SetActive(false);
  return panel;
}

// Over everything, taking no taps: the one-line notice that progress could not be saved.
void BuildSaveNotice(Engine& engine) {
  SceneObject* canvas = ui::MakeCanvas(engine, "SaveNoticeCanvas", nullptr, 60);
  auto* notice = canvas->AddComponent<SaveNotice>();
  SceneObject* panel = MakeRect(engine, canvas, "SaveNotice", kBottom, {960, 190}, {0, 430});
  ui::AddImage(panel, "CounterPill", Color{0.12f, 0.1f, 0.14f, 0.92f}, 60)->raycastTarget = false;
  notice->text = MakeText(engine, panel, "SaveNoticeText", "", kCenter, {880, 150}, {}, 46, Color{1, 1, 1, 1},
                          TextAlign::Center, true);
  notice->panel = panel;
  panel->SetActive(false);
}

// Keeps the sky behind the start screen over the whole window: a window wider than the
// phone's shape (a desktop in landscape) would otherwise show bare bands at its sides.
// The picture grows evenly, never shrinks below its own size, and stays centred.
class BackgroundCover : public Component {
 public:
  Vec2 baseSize;

 protected:
  void OnFrame() override {
    const int w = Device::Current().ScreenWidth(), h = Device::Current().ScreenHeight();
    if (w == coveredWidth_ && h == coveredHeight_) return;
    Camera* cam = Camera::Main();
    auto* sprite = object()->GetComponent<SpriteRenderer>();
    if (!cam || !sprite || w <= 0 || h <= 0) return;
    coveredWidth_ = w;
    coveredHeight_ = h;
    const float visibleH = 2 * cam->orthographicSize;
    const float visibleW = visibleH * static_cast<float>(w) / static_cast<float>(h);
    const float grow = std::max({1.0f, visibleW / baseSize.x, visibleH / baseSize.y});
    sprite->size = {baseSize.x * grow, baseSize.y * grow};
  }

 private:
  int coveredWidth_ = 0, coveredHeight_ = 0;
};

}  // namespace

void BuildStartScene(Engine& engine, std::shared_ptr<const Catalogue> catalogue) {
  const Palette& pal = MenuPalette();
  BuildCameras(engine, pal.backgroundBottom);
  Device::Current().SetThemeColor(pal.backgroundTop);
  SceneObject* background = engine.CreateObject("Background");
  background->transform().localPosition = {0, 0, 5};
  auto* bg = background->AddComponent<SpriteRenderer>();
  bg->sprite = "MenuBackground";
  bg->size = {2.0f * kHalfDesignWidth, 2.0f * kHalfDesignWidth * 2.5f};
  bg->sortingOrder = -10;
  background->AddComponent<BackgroundCover>()->baseSize = bg->size;
  engine.CreateObject("SceneSetUp")->AddComponent<SetCamera>();

  // The persistent objects. A copy brought by a later visit removes itself; the ones
  // whose making costs something are not made again at all. The sound manager comes
  // first: the root object starts the menu music when it first becomes active.
  BuildSoundManager(engine);
  // The analytics services are initialised before the root object's first-run path sets
  // the player's properties.
  if (!GameController::instance) {
    SceneObject* analytics = engine.CreateObject("Analytics");
    auto* profile = analytics->AddComponent<ProfileAnalyticsComponent>();
    profile->settings = LoadProfileAnalyticsSettings(DataDirectory() / kAnalyticsSettingsFileName);
    analytics->AddComponent<ProgressionAnalyticsComponent>();
    analytics->AddComponent<SocialSdkComponent>();
    engine.DontDestroyOnLoad(analytics);
  }
  if (!GameManager::instance) {
    SceneObject* root = engine.CreateObject("GameManager");
    root->AddComponent<GameManager>()->catalogue = std::move(catalogue);
    // Texts are read by what follows, so the root object starts up first.
    engine.EndBatch();
    engine.BeginBatch();
  }
  if (!Map::instance) BuildWorldMap(engine);
  if (!NotificationsManager::instance) {
    auto* reminders = engine.CreateObject("NotificationsManager")->AddComponent<NotificationsManager>();
    reminders->manager = CurrentNotificationFacility();
  }
  BuildPersistentServices(engine);

  if (!SaveNotice::instance) BuildSaveNotice(engine);

  if (GameController::instance) return;
  SceneObject* flow = ui::MakeCanvas(engine, "GameController", Camera::Main(), 10);
  auto* gc = flow->AddComponent<GameController>();
  SceneFlow::Views views;
  BuildStartScreen(engine, flow, gc, views, pal);
  BuildTopPanel(engine, flow, gc, pal);
  views.intro = BuildIntroPanel(engine, flow);
  BuildSectionEnd(engine, flow, views, pal);
  // The quit panel on a canvas of its own above every panel, the dialog's included (only
  // the save notice, which takes no taps, and a playing video lie higher).
  SceneObject* exitCanvas = ui::MakeCanvas(engine, "ExitCanvas", nullptr, 50);
  engine.DontDestroyOnLoad(exitCanvas);
  BuildExitPanel(engine, exitCanvas, views, pal);
  // Its own canvas above every other, so a dialog opened from a menu is not drawn under it.
  SceneObject* dialogCanvas = BuildOverlayCanvas(engine, "MessageCanvas", kDialogSortingOrder);
  views.dialog = BuildDialog(engine, dialogCanvas);
  // Over the dialog and the side panels: a request for a video shows the wait on top.
  views.loadingPanel = BuildLoadingPanel(engine, BuildOverlayCanvas(engine, "LoadingCanvas", kLoadingSortingOrder));
  BuildSidePanels(engine, views);
  BuildSettingsButton(engine, views.startScreen);
  BuildPuzzleStartButtons(engine, views.startScreen);
  views.carousel = CarouselTemplate();
  for (LevelType t : kAllLevelTypes) views.levelSelects.push_back({t, LevelMenuTemplate(t)});

  // Drawn through the panel camera under the menus, which open over a finished level.
  SceneObject* over = ui::MakeCanvas(engine, "GameOverCanvas", nullptr, 4);
  auto* panels = over->AddComponent<GameOverUIController>();
  BuildResultPanel(engine, over, "WinPanel", true, panels, pal);
  BuildResultPanel(engine, over, "LosePanel", false, panels, pal);
  views.resultsCanvas = over;
  views.menuCanvas = BuildMenuCanvas(engine);
  gc->flow().Wire(std::move(views));
}

}  // namespace gh
