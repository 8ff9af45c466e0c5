// The settings and shop panels as the start scene builds them: the shop's cooldown and its
// countdown, the claim, the toggles and what they store, the language switch, the pages
// opened, closing (the blur goes), the back key, and the layering over the dialog.
#include <gtest/gtest.h>

#include <functional>

#include <string>

#include "audio/sound_manager.h"
#include "board/player.h"
#include "dialogs/message.h"
#include "menus/inner_menu.h"
#include "menus/setting.h"
#include "menus/shop.h"
#include "platform/camera.h"
#include "platform/datetime.h"
#include "platform/engine.h"
#include "platform/headless/headless_audio.h"
#include "platform/headless/headless_device.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "progress/data_state.h"
#include "flow/game_controller.h"
#include "progress/game_manager.h"
#include "scenes/game_scenes.h"
#include "scenes/menu_scenes.h"
#include "scenes/script_support.h"
#include "support/clock_zones.h"
#include "support/fake_ads.h"
#include "support/temp_data_dir.h"
#include "support/progress_edit.h"

namespace gh {
namespace {

// Where the frozen clock starts for each SidePanels test. Clock time and engine time are moved
// separately: Clock::Advance changes what Clock::Now() gives, Frames() runs the engine. A test
// about a running countdown has to move both, and one about time passing behind a closed panel
// moves only the clock.
const DateTime kNow(2026, 3, 10, 12, 0, 0, DateTimeKind::Utc);

// The real start scene, with a scripted ad SDK, a frozen clock and a headless device.
class SidePanels : public ::testing::Test {
 protected:
  // The device must be current before the scene loads, and the event system gets that device's
  // size, because Press() computes its points from the same numbers. The controller is fetched
  // last, since its instance comes with the loaded scene.
  SidePanels() : clock_(kNow) {
    Device::SetCurrent(&device);
    RegisterGameScenes(engine);
    engine.LoadSceneNow("StartScene");
    EventSystem::Get(engine).SetScreenSize(device.screenWidth, device.screenHeight);
    Frames(2);
    gc = GameController::instance.get();
  }
  // This body runs before the members are destroyed, so no current device is left pointing at the
  // dead member, and the engine is torn down with none set.
  ~SidePanels() override { Device::SetCurrent(nullptr); }

  // Sixty steps make one second of game time, so Frames(30) in the tests is half a second.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0f / 60.0f);
  }
  // One second of game time and of the clock.
  void Second() {
    // The clock moves first, so whatever the sixty frames wake already reads the later time.
    Clock::Advance(TimeSpan::FromSeconds(1));
    Frames(60);
  }
  // Reached through the flow controller's wired objects, so it also works while the panel is
  // closed; the tests set the cooldown before they open it.
  Shop* shop() const { return gc->flow().wired().shop->GetComponent<Shop>(); }
  Setting* setting() const { return gc->flow().wired().settings->GetComponent<Setting>(); }
  // Looks a button up by name alone, without asking whether it can be pressed. It gives null when
  // no name matches, and callers that use the result directly rely on the button being there.
  Button* ButtonNamed(const char* name) const {
    for (Button* b : engine.FindComponents<Button>())
      if (b->object()->name() == name) return b;
    return nullptr;
  }
  // As a script's press does it: pressable, and the top-most thing at its centre.
  bool Press(const char* name) {
    Button* b = FindPressableButton(engine, name);
    if (!b) return false;
    // The centre is computed for the screen size the event system was given in the constructor;
    // with two different sizes the ray would miss the button.
    const Vec2 at = ComputeUiGeometry(*b->object(), device.screenWidth, device.screenHeight).ScreenCenter();
    auto hits = EventSystem::Get(engine).RaycastAll(at);
    bool onTop = false;
    // The front hit is the top-most object and may be a child of the button, such as its glyph or
    // label, so the walk climbs the parents looking for the button. With no hit at all the loop
    // does not run and the press is refused.
    for (SceneObject* o = hits.empty() ? nullptr : hits.front().object; o; o = o->parent()) onTop |= o == b->object();
    if (!onTop) return false;
    // Down and up fall in separate frames, so the engine sees a held pointer in one step and its
    // release in the next.
    engine.input().PressPointer(at);
    Frames(1);
    engine.input().ReleasePointer(at);
    Frames(1);
    return true;
  }
  std::string CountdownShown() const { return shop()->countDownText->text; }
  // Reads only the button's own flag; whether something covers the button is what Press() finds
  // out.
  bool ClaimOpen() const { return shop()->watchAdsButton->interactable; }

  testing::TempDataDir data;
  ScopedFrozenClock clock_;
  testing::FakeAdsSdk ads;
  HeadlessDevice device;
  HeadlessAudioDevice audio;
  // Declared after the data directory, clock, ad SDK, device and audio, so it is destroyed before
  // them and the scene's teardown still finds them alive.
  Engine engine;
  GameController* gc = nullptr;
};

TEST(ShopCountdownText, MinutesAndSecondsCutTowardZeroWithoutLeadingZeros) {
  // 245.7 seconds are 4 minutes and 5.7 seconds, shown as 4:5 with no padding. 1199.999 stays at
  // 19:59 where rounding would give 20:0, and a negative rest is shown as zero.
  const struct {
    double seconds;
    const char* shown;
  } cases[] = {{245.7, "4:5"}, {59.2, "0:59"}, {1200, "20:0"}, {1199.999, "19:59"}, {0.4, "0:0"}, {-3, "0:0"}};
  for (const auto& c : cases) EXPECT_EQ(ShopCountdownText(c.seconds), c.shown) << c.seconds;
}

TEST_F(SidePanels, TheClaimButtonOpensExactlyWhenTheCooldownHasRunOut) {
  const struct {
    double cooldownMinutes;
    TimeSpan sinceClaim;
    bool open;
    const char* shown;  // the countdown, or the caption once the claim is open
  } cases[] = {
      {30, TimeSpan::FromMinutes(10), false, "20:0"},
      {30, TimeSpan::FromMinutes(29) + TimeSpan::FromSeconds(59), false, "0:1"},
      {30, TimeSpan::FromMinutes(30) - TimeSpan::FromMilliseconds(1), false, "0:0"},
      {30, TimeSpan::FromMinutes(30), true, "Watch a video"},  // the very moment it ends
      {30, TimeSpan::FromHours(2), true, "Watch a video"},
      {0, TimeSpan(), true, "Watch a video"},
  };
  // The text is cut, the lock is not: ten minutes into a cooldown of 30 leaves 20:0, while one
  // millisecond before the end reads 0:0 with the claim still locked. So a shown zero does not
  // mean the claim is open.
  for (const auto& c : cases) {
    shop()->watchADCoutdown = static_cast<float>(c.cooldownMinutes);
    testing::EditProgress([&](DataHolder& h) { h.shopAccess = Clock::Now() - c.sinceClaim; });
    // Shop() is a toggle: this call opens the panel and the one at the end of the loop closes it.
    // An odd number of calls would turn the next case upside down.
    gc->flow().Shop();
    Frames(1);
    EXPECT_EQ(ClaimOpen(), c.open) << c.sinceClaim.TotalSeconds();
    EXPECT_EQ(CountdownShown(), c.shown) << c.sinceClaim.TotalSeconds();
    // The countdown routine runs just while there is something to count, so an open claim leaves
    // none behind.
    EXPECT_EQ(shop()->routine.running(), !c.open) << c.sinceClaim.TotalSeconds();
    gc->flow().Shop();  // closed again
    Frames(1);
    EXPECT_FALSE(shop()->routine.running()) << "closing stops the countdown";
  }
}

// A claim time ahead of the clock (set back, or a damaged save) is trusted up to one cooldown
// ahead; further ahead it counts from now, and the claim opens one cooldown later.
TEST_F(SidePanels, AClaimTimeAheadOfTheClockLocksTheClaimForOneCooldownAtMost) {
  // Against a cooldown of 30 minutes, a claim 20 minutes ahead is kept, and 20 + 30 gives 50:0.
  // One an hour ahead is past the limit and counts as made now, which gives 30:0.
  const struct {
    const char* name;
    std::function<DateTime()> claimed;
    const char* shown;
  } cases[] = {
      {"the end of the calendar", [] { return DateTime::MaxValue(); }, "30:0"},
      {"ten years ahead", [] { return Clock::Now().AddDays(3652); }, "30:0"},
      {"an hour ahead", [] { return Clock::Now() + TimeSpan::FromHours(1); }, "30:0"},
      {"twenty minutes ahead", [] { return Clock::Now() + TimeSpan::FromMinutes(20); }, "50:0"},
  };
  shop()->watchADCoutdown = 30;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The claim time is a function, called here, because the clock moves on by 30 minutes in each
    // case and "ahead" has to be measured from the current time.
    testing::EditProgress([&](DataHolder& h) { h.shopAccess = c.claimed(); });
    gc->flow().Shop();
    Frames(2);
    EXPECT_FALSE(ClaimOpen());
    EXPECT_EQ(CountdownShown(), c.shown);
    gc->flow().Shop();
    // The cooldown passes with the panel closed. The far-ahead claims must be open afterwards, so
    // the time they were counted from has to last between two openings; counting from now again
    // each time would lock the claim for good. The 50-minute case still has 20 minutes to go.
    Clock::Advance(TimeSpan::FromMinutes(30));
    gc->flow().Shop();
    Frames(2);
    EXPECT_EQ(ClaimOpen(), std::string_view(c.shown) == "30:0");
    gc->flow().Shop();
    Frames(1);
  }
}

// Claimed at 01:40 EDT; at 01:50 EST, 70 minutes later, the 30-minute cooldown is over.
TEST_F(SidePanels, TheCooldownCountsTheTimeThatPassedAcrossTheClocksGoingBack) {
  // 05:40 UTC is 01:40 at four hours behind, and 70 minutes later 06:50 UTC is 01:50 at five hours
  // behind. The wall readings are only 10 minutes apart, so subtracting them would leave 20
  // minutes of cooldown and keep the claim locked.
  Clock::FreezeInZone(DateTime(2026, 11, 1, 5, 40, 0, DateTimeKind::Utc), testing::NewYorkFall2026);
  shop()->watchADCoutdown = 30;
  Progress().StampShopClaim(Clock::Now());
  Clock::Advance(TimeSpan::FromMinutes(70));
  ASSERT_EQ(Clock::Now().Minute(), 50);
  gc->flow().Shop();
  Frames(2);
  EXPECT_TRUE(ClaimOpen());
  EXPECT_EQ(CountdownShown(), "Watch a video");
}

TEST_F(SidePanels, TheCountdownTicksOnceASecondAndOpensTheClaimAtItsEnd) {
  shop()->watchADCoutdown = 30;
  // Claimed 30 minutes less 3 seconds ago, so 3 seconds are left.
  testing::EditProgress([&](DataHolder& h) { h.shopAccess = Clock::Now() - TimeSpan::FromMinutes(30) + TimeSpan::FromSeconds(3); });
  gc->flow().Shop();
  Frames(1);
  EXPECT_EQ(CountdownShown(), "0:3");
  Second();
  EXPECT_EQ(CountdownShown(), "0:2");
  // Closed and opened again: it goes on from the time left.
  gc->flow().Shop();
  // Only the clock moves while the panel is closed. Reading 0:1 afterwards shows that the rest is
  // worked out from the claim time, not from the ticks counted while the panel was open.
  Clock::Advance(TimeSpan::FromSeconds(1));
  gc->flow().Shop();
  Frames(1);
  EXPECT_EQ(CountdownShown(), "0:1");
  EXPECT_FALSE(ClaimOpen());
  // One second is left; the second call keeps the check clear of the exact frame on which the
  // routine wakes.
  Second();
  Second();
  EXPECT_EQ(CountdownShown(), "Watch a video");
  EXPECT_TRUE(ClaimOpen());
  EXPECT_FALSE(shop()->routine.running());
}

TEST_F(SidePanels, AClaimGivesAHeartStampsTheTimeAndIsRefusedDuringTheCooldown) {
  shop()->watchADCoutdown = 30;
  Progress().SetHearts(2, false);
  const DateTime firstRun = Progress().ShopAccess();
  // The claim has to be open at the start, so the untouched claim time must lie more than one
  // cooldown back.
  ASSERT_LT(firstRun, Clock::Now() - TimeSpan::FromMinutes(30));
  gc->flow().Shop();
  // The content slides in from the side, and Press() needs the button on the screen, so the slide
  // gets half a second first.
  Frames(30);
  ASSERT_TRUE(Press("ShopFreeHearts"));
  Frames(2);
  ASSERT_EQ(ads.shows, 1);
  EXPECT_EQ(Progress().ShopAccess(), firstRun) << "nothing is stamped before the video was watched";
  ads.Watch();
  Frames(1);
  EXPECT_EQ(Progress().Hearts(), 3);
  EXPECT_EQ(Progress().ShopAccess(), Clock::Now());
  // Read back from the save, not from memory: the stamp has to be stored with the claim, or
  // loading the progress again would bring the free heart back.
  std::optional<DataHolder> saved = DataState().LoadSave();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->shopAccess, Clock::Now());
  // The panel is still open: the wait shows at once and the button is locked.
  EXPECT_FALSE(ClaimOpen());
  EXPECT_EQ(CountdownShown(), "30:0");
  EXPECT_EQ(shop()->claimIcon->sprite, "IconClock");
  EXPECT_FALSE(Press("ShopFreeHearts"));
  // Calls the handler directly, past the locked button, so the handler itself has to check the
  // cooldown. The show count staying at 1 proves that no second video was asked for.
  shop()->WatchAds();  // a press that still arrives
  Frames(2);
  EXPECT_EQ(ads.shows, 1);
  EXPECT_EQ(Progress().Hearts(), 3);
}

TEST_F(SidePanels, TheVideoButtonsPayHeartsAndStars) {
  Progress().SetHearts(1, false);
  // One video adds three stars, 4 to 7, and the panel's own star text follows while it is open.
  Progress().SetScore(4, false);
  gc->flow().Shop();
  Frames(30);
  ASSERT_TRUE(Press("ShopHeartsVideo"));
  ads.Watch();
  Frames(1);
  EXPECT_EQ(Progress().Hearts(), 2);
  ASSERT_TRUE(Press("ShopStarsVideo"));
  ads.Watch();
  Frames(1);
  EXPECT_EQ(Progress().Score(), 7);
  EXPECT_EQ(ads.shows, 2);
  EXPECT_EQ(shop()->starsText->text, "7");
}

TEST_F(SidePanels, ClosingPutsTheContentBackAndTakesTheBlurOff) {
  // The panels open over a level select; opening moves it under the flow controller's canvas.
  gc->flow().Menu(InnerMenuTemplate(LevelType::Building));
  Frames(3);
  ASSERT_TRUE(gc->flow().LevelSelect());
  Canvas* menuCanvas = gc->flow().LevelSelect()->GetComponent<Canvas>();
  // The menu canvas renders through the camera on the main camera's first child while no panel is
  // open, and through the main camera itself while one is. The checks below use this switch to
  // tell whether the blur is on.
  Camera* panelCamera = Camera::Main()->object()->child(0)->GetComponent<Camera>();
  struct Case {
    const char* opener;
    std::function<void()> open;
    SceneObject* content;
    Vec3 resting;
    const char* close;
  };
  const Case cases[] = {
      {"shop", [this] { gc->flow().Shop(); }, shop()->content, shop()->startPosition, "ShopClose"},
      {"settings", [this] { gc->flow().Setting(); }, setting()->content, setting()->startPosition, "SettingsClose"},
  };
  for (const Case& c : cases) {
    c.open();
    Frames(1);
    EXPECT_EQ(menuCanvas->RenderCamera(), Camera::Main()) << c.opener;
    Frames(10);  // part of the slide
    // The content rests at x = 1300 and slides toward 0. Closing it part of the way is the hard
    // case: a resting place taken from the current position would creep inward with each closing.
    EXPECT_LT(c.content->transform().localPosition.x, 1300) << c.opener;
    ASSERT_TRUE(Press(c.close)) << c.opener;
    EXPECT_EQ(c.content->transform().localPosition.x, 1300) << c.opener << ": the resting place is the made one";
    EXPECT_EQ(menuCanvas->RenderCamera(), panelCamera) << c.opener;
    c.open();
    Frames(1);
    EXPECT_GT(c.content->transform().localPosition.x, 1000) << c.opener << ": the slide starts from rest again";
    // About 6.7 seconds, long enough for the slide to settle at exactly 0.
    Frames(400);
    EXPECT_EQ(c.content->transform().localPosition.x, 0) << c.opener;
    // The panel is open here, so the first call closes it and the second opens it from rest.
    c.open();  // the flow controller's toggle closes it too
    c.open();
    Frames(1);
    EXPECT_GT(c.content->transform().localPosition.x, 1000) << c.opener;
    gc->flow().CloseSidePanel();
  }
}

TEST_F(SidePanels, TheTogglesStoreTheMuteChoicesAndStayInViewCrossedOut) {
  const struct {
    const char* button;
    const char* key;
    const char* onGlyph;
    const char* offGlyph;
  } toggles[] = {{"SettingsMusic", "bgm_mute", "IconMusicOn", "IconMusicOff"},
                 {"SettingsSound", "sfx_mute", "IconSoundOn", "IconSoundOff"}};
  for (const auto& t : toggles) {
    for (const bool storedMute : {false, true}) {
      // Stored before the panel opens, because the glyph it shows on opening has to reflect the
      // stored choice.
      PreferenceStore::Current().SetInt(t.key, storedMute ? 1 : 0);
      gc->flow().Setting();
      Frames(30);
      UiImage* glyph = ButtonNamed(t.button)->object()->child(0)->GetComponent<UiImage>();
      ASSERT_NE(glyph, nullptr);
      EXPECT_EQ(glyph->sprite, storedMute ? t.offGlyph : t.onGlyph) << t.button;
      ASSERT_TRUE(Press(t.button)) << t.button << ": a muted toggle is still pressable";
      // The fallback of -1 is neither choice, so a key that was never written fails the check
      // instead of passing as unmuted.
      EXPECT_EQ(PreferenceStore::Current().GetInt(t.key, -1), storedMute ? 0 : 1) << t.button;
      EXPECT_EQ(glyph->sprite, storedMute ? t.onGlyph : t.offGlyph) << t.button;
      EXPECT_GT(glyph->color.a, 0.4f) << t.button;
      ASSERT_TRUE(Press(t.button));
      EXPECT_EQ(PreferenceStore::Current().GetInt(t.key, -1), storedMute ? 1 : 0) << t.button;
      // Closed so that the next round's Setting() opens the panel instead of toggling it shut.
      gc->flow().CloseSidePanel();
    }
  }
  // The sources follow at once.
  PreferenceStore::Current().SetInt("bgm_mute", 0);
  gc->flow().Setting();
  Frames(30);
  ASSERT_TRUE(Press("SettingsMusic"));
  EXPECT_TRUE(SoundManager::instance->bgmSource->mute());
}

TEST_F(SidePanels, TheLanguageButtonSwitchesClosesThePanelAndTheTextsFollow) {
  ASSERT_EQ(PreferenceStore::Current().GetString("Language", ""), "English");
  gc->flow().Menu(InnerMenuTemplate(LevelType::Building));
  Frames(3);
  gc->flow().ToStart();  // back on the start screen, as a player opens the settings
  Frames(2);
  gc->flow().Setting();
  Frames(30);
  ASSERT_TRUE(Press("SettingsLanguage"));
  Frames(3);
  EXPECT_EQ(PreferenceStore::Current().GetString("Language", ""), "Russian");
  EXPECT_FALSE(gc->flow().wired().settings->activeSelf());
  EXPECT_EQ(setting()->content->transform().localPosition.x, 1300);
  EXPECT_EQ(engine.activeSceneName(), "StartScene");
  gc->flow().Setting();
  Frames(30);
  Button* language = ButtonNamed("SettingsLanguage");
  EXPECT_EQ(language->object()->GetComponentInChildren<Text>()->text, "Русский");
  gc->flow().Shop();
  // No frame runs after Shop(), so the caption must already be in the new language when the call
  // returns. It also needs an open claim, since a locked one shows the countdown.
  EXPECT_EQ(CountdownShown(), "Смотреть");
}

TEST_F(SidePanels, ThePageButtonsOpenTheStoreAndTheStudiosPages) {
  gc->flow().Setting();
  Frames(30);
  // The order matters: the device lists opened pages in the order of the presses, and the checks
  // below go by index.
  for (const char* name : {"SettingsLike", "SettingsSocial_Instagram", "SettingsSocial_Facebook",
                           "SettingsSocial_Twitter"})
    ASSERT_TRUE(Press(name)) << name;
  ASSERT_EQ(device.openedUrls.size(), 4u);
  EXPECT_EQ(device.openedUrls[0], gc->flow().Dialog()->StorePageUrl());
  EXPECT_EQ(device.openedUrls[1], setting()->instagramAddress);
  EXPECT_EQ(device.openedUrls[2], setting()->facebookAddress);
  EXPECT_EQ(device.openedUrls[3], setting()->twitterAddress);
  EXPECT_TRUE(gc->flow().wired().settings->activeSelf()) << "the pages open beside the game; the panel stays";
}

TEST_F(SidePanels, TheBackKeyClosesAnOpenPanelBeforeItOffersToQuit) {
  gc->flow().Shop();
  Frames(5);
  // Held for a single frame. Left on, it would count as a second press on the next frame and bring
  // up the quit panel the test expects to stay hidden.
  engine.input().backPressed = true;
  Frames(1);
  engine.input().backPressed = false;
  EXPECT_FALSE(gc->flow().wired().shop->activeSelf());
  EXPECT_FALSE(gc->flow().wired().quitPanel->activeSelf());
  engine.input().backPressed = true;
  Frames(1);
  engine.input().backPressed = false;
  EXPECT_TRUE(gc->flow().wired().quitPanel->activeSelf());
}

TEST_F(SidePanels, EveryWayInOpensAShopThatIsOnTopAndPressable) {
  const struct {
    const char* way;
    std::function<void()> arrive;  // to where the way in is shown
    const char* press;
  } ways[] = {
      {"level select", [this] { gc->flow().Menu(InnerMenuTemplate(LevelType::Building)); }, "MenuShop"},
      {"carousel", [this] { gc->flow().Menu(OutMenuTemplate()); }, "MenuShop"},
      {"hearts notice", [this] { gc->flow().ShowMessage(MessageType::NotEnoughHearts); }, "DialogLeft"},
      {"stars notice", [this] { gc->flow().ShowMessage(MessageType::NotEnoughStars); }, "DialogLeft"},
  };
  for (const auto& w : ways) {
    w.arrive();
    Frames(60);
    ASSERT_TRUE(Press(w.press)) << w.way;
    Frames(30);
    EXPECT_TRUE(gc->flow().wired().shop->activeSelf()) << w.way;
    EXPECT_EQ(gc->flow().Dialog()->Kind(), MessageType::Empty) << w.way << ": a notice gives way to the shop";
    // This lookup checks that the buttons are pressable but not that they are on top; the Press()
    // on the close button below covers the layering.
    for (const char* name : {"ShopFreeHearts", "ShopHeartsVideo", "ShopStarsVideo"})
      EXPECT_NE(FindPressableButton(engine, name), nullptr) << w.way << " " << name;
    ASSERT_TRUE(Press("ShopClose")) << w.way;
    EXPECT_FALSE(gc->flow().wired().shop->activeSelf()) << w.way;
    gc->flow().ToStart();
    Frames(2);
  }
}

TEST_F(SidePanels, TheShopAskedForByAnOpenDialogIsDrawnAndPressedAboveItsDim) {
  gc->flow().ShowMessage(MessageType::NotEnoughStars);
  Frames(2);
  gc->flow().Shop();  // as the out-of-time offer does with too few stars: the dialog stays
  Frames(30);
  EXPECT_EQ(gc->flow().Dialog()->Kind(), MessageType::NotEnoughStars);
  ASSERT_TRUE(Press("ShopHeartsVideo")) << "the shop is the top-most thing";
  ads.Watch();
  Frames(1);
  // While a video is awaited the loading panel covers the shop.
  ads.availableByDefault = false;
  ASSERT_TRUE(Press("ShopStarsVideo"));
  EXPECT_TRUE(gc->flow().wired().loadingPanel->activeInHierarchy());
  EXPECT_FALSE(Press("ShopClose"));
  // 420 frames are seven seconds, longer than the manager waits for a video that never becomes
  // available.
  Frames(60 * 7);  // the manager gives up waiting
  EXPECT_FALSE(gc->flow().wired().loadingPanel->activeInHierarchy());
  ASSERT_TRUE(Press("ShopClose"));
  EXPECT_EQ(gc->flow().Dialog()->Kind(), MessageType::NotEnoughStars) << "the dialog is still there";
  EXPECT_TRUE(Press("DialogClose"));
}

TEST_F(SidePanels, TheLoadingPanelLiesOverThePanelsAndUnderTheQuitPanel) {
  gc->flow().Shop();
  Frames(30);
  // Switched on by hand, so the layering is tested without an ad request or its time limit.
  gc->flow().wired().loadingPanel->SetActive(true);
  Frames(1);
  EXPECT_FALSE(Press("ShopClose")) << "the wait for a video covers the shop";
  gc->flow().SetExitPanelShown(true);
  Frames(1);
  EXPECT_TRUE(Press("ExitNo")) << "the quit panel the back key brings is over the wait";
}

TEST_F(SidePanels, SwitchingTheLanguageInALevelKeepsTheLevelAsItIs) {
  engine.LoadSceneNow("Building5");
  Frames(30);
  Player* player = Player::instance.get();
  ASSERT_NE(player, nullptr);
  const std::optional<Vec2> tile = TileScreenPoint(0, 0, device.screenWidth, device.screenHeight);
  ASSERT_TRUE(tile);
  // A tile is not a Button, so Press() cannot be used and the pointer is driven directly.
  engine.input().PressPointer(*tile);
  Frames(1);
  engine.input().ReleasePointer(*tile);
  Frames(30);
  const int32_t movesLeft = player->State().moves;
  const float timer = player->State().seconds;
  // Guards the test itself: with no move spent, a level made again would show the same count and
  // the checks below would prove nothing.
  ASSERT_NE(movesLeft, player->State().moveAllowance) << "a move was spent";
  const int32_t hearts = Progress().Hearts();
  const std::string movesShown = gc->bar().MovesShown();

  GameManager::instance->ChangeLanguage();
  Frames(3);
  EXPECT_EQ(PreferenceStore::Current().GetString("Language", ""), "Russian");
  EXPECT_EQ(Player::instance.get(), player) << "the level was not made again";
  EXPECT_EQ(player->State().moves, movesLeft);
  // The timer may run on during the three frames, but it must not fall back.
  EXPECT_GE(player->State().seconds, timer);
  EXPECT_EQ(Progress().Hearts(), hearts);
  EXPECT_EQ(gc->bar().MovesShown(), movesShown);
  // The texts did follow: the level's caption is in the new language.
  SceneObject* titles = gc->bar().wired().titles;
  // rfind with position 0 can match only at the start, so this tests the caption's first word and
  // leaves the rest open.
  EXPECT_EQ(titles->child(0)->GetComponent<Text>()->text.rfind("Уровень", 0), 0u)
      << titles->child(0)->GetComponent<Text>()->text;
}

}  // namespace
}  // namespace gh
