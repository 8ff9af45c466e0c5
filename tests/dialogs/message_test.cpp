// The message dialog: every kind's sound, layout, body and captions, and what each of
// its buttons does, in a running level with the real flow controller and ad manager
// (over a scripted ad SDK).
#include <gtest/gtest.h>

#include "board/game_numbers.h"

#include <functional>
#include <string>
#include <vector>

#include "dialogs/dialog_events.h"
#include "dialogs/message.h"
#include "menus/map.h"
#include "platform/analytics_recorder.h"
#include "platform/custom_prefs.h"
#include "platform/png.h"
#include "platform/ui.h"
#include "progress/game_manager.h"
#include "progress/save_file.h"
#include "scenes/dialog_scene.h"
#include "scenes/ui_build.h"
#include "services/ads_manager.h"
#include "support/fake_ads.h"
#include "support/flow_views.h"
#include "support/level_fixture.h"

namespace gh {
namespace {

using namespace gh::testing;

// Looks the text up at the moment of the call, so expectations follow the language then in use
// instead of fixed strings.
std::string Loc(const char* key) { return LocalizedText(key); }

// A level in play with the persistent objects the dialog talks to.
struct DialogBench {
  // Builds the dialog and its partners first and loads the level last. The message canvas and the
  // shop are kept across scene loads, because both this first load and a restart of the level
  // build a scene anew.
  explicit DialogBench(GameType game = GameType::Relax, int32_t time = 60) : f(game, time) {
    f.engine.BeginBatch();
    map = f.engine.CreateObject("Map")->AddComponent<Map>();
    SceneObject* canvas = ui::MakeCanvas(f.engine, "MessageCanvas", nullptr, 40);
    f.engine.DontDestroyOnLoad(canvas);
    dialog = BuildMessageDialog(f.engine, canvas);
    SceneObject* loading = BuildLoadingAdsPanel(f.engine, canvas);
    shop = f.engine.CreateObject("ShopCanvas");
    f.engine.DontDestroyOnLoad(shop);
    // Starts hidden, so that finding it active later proves a button opened it.
    shop->SetActive(false);
    // Gives the flow controller the same dialog, loading panel and shop that the tests look at;
    // its own offers and videos then act on these objects.
    EditFlowViews(*f.gameController, [&](SceneFlow::Views& v) {
      v.dialog = dialog;
      v.loadingPanel = loading;
      v.shop = shop;
    });
    ads = BuildAdsManager(f.engine);
    f.engine.EndBatch();
    // The robot starts facing up, away from the source, so the level is not won and stays in play
    // while a dialog is tested.
    f.Load(MakeLevel({{{kTileSource, R}, {kTileRobot, T, 270}}}));
    f.Frames(1);
  }

  bool open() const { return dialog->object()->activeSelf(); }
  // Asks for activeInHierarchy, so a button under a hidden parent counts as not shown; a missing
  // component counts the same.
  static bool shown(const Component* c) { return c && c->object()->activeInHierarchy(); }

  // The recorder and the ad SDK are declared before the fixture, so they are constructed before it
  // and destroyed after it. Keep this order when adding members.
  AnalyticsRecorder analytics;
  FakeAdsSdk sdk;
  LevelFixture f;
  // Plain pointers filled in by the constructor; the bench does not delete what they point to.
  Map* map = nullptr;
  Message* dialog = nullptr;
  SceneObject* shop = nullptr;
  ADSManager* ads = nullptr;
};

enum class Which { Left, Right, Center, Close };
const char* WhichName(Which w) {
  switch (w) {
    case Which::Left: return "left";
    case Which::Right: return "right";
    case Which::Center: return "center";
    case Which::Close: return "close";
  }
  return "";
}

enum class Outcome {
  Closes,          // the dialog closes and nothing else happens
  Stays,           // nothing happens; the dialog stays open in its kind
  OpensShop,       // the shop panel opens and the dialog hides
  Video,           // the dialog's own rewarded request; its close action closes the dialog
  FlowVideo,       // the flow controller's request; the dialog closes once it is watched
  GrantsTips,      // two free hints
  Shares,          // the share picture and the share sheet
  OpensStore,      // the store page and the "like" preference
  StarsShort,      // the dialog turns into NotEnoughStars
  LeavesLevel,     // a heart, then the level menu
  RestartsLevel,   // a heart, then the level again
  GivesUp,         // a heart, the level lost and reported, the level stops running
};

struct Press {
  Which which;
  Outcome outcome;
  // Compared with the pending reward for Video and FlowVideo presses and ignored for the others.
  // None can be a real expectation: the MoreStep video is requested without a reward of its own.
  Rewards reward = Rewards::None;
};

// One row of the table: how a kind must look once opened, and what follows from a press on each of
// its four buttons, hidden ones included.
struct Kind {
  MessageType kind;
  SoundType sound;
  bool left, right, center, close;
  // A function and not a string, since some bodies quote hearts, stars or a price that are known
  // only once a bench exists.
  std::function<std::string(const DialogBench&)> body;
  // A caption is compared when its button is shown, so hidden buttons leave the key empty. The
  // keys "WatchAds" on the right and "WatchAdsImage" in the center also tell the test to expect
  // the video icon.
  const char* leftKey;
  const char* rightKey;
  const char* centerKey;
  std::vector<Press> presses;
};

// Makes the body for kinds with a fixed text. The lookup waits until the returned function is
// called; the key pointer is kept until then, so it must outlive the row, as a string literal
// does.
std::function<std::string(const DialogBench&)> Key(const char* key) {
  return [key](const DialogBench&) { return Loc(key); };
}

std::vector<Kind> AllKinds() {
  using enum Outcome;
  using W = Which;
  const auto hearts = [](const DialogBench&) {
    return Loc("NotEnoughtHeartsPrt1") + std::to_string(Progress().Hearts()) + ". " + Loc("NotEnoughtHeartsPrt2");
  };
  // Ends with the second half of the hearts message: the two kinds share that sentence.
  const auto stars = [](const DialogBench&) {
    return Loc("NotEnoughtStarsPrt1") + std::to_string(Progress().Score()) + ". " + Loc("NotEnoughtHeartsPrt2");
  };
  const auto mapUpdate = [](const DialogBench& b) {
    std::string text = Loc("MapUpdate");
    const std::string cost = std::to_string(b.map->updateCost);
    // Each search starts again from the front. It ends because the price is made of digits and
    // cannot bring the word back.
    for (size_t at = text.find("COINS"); at != std::string::npos; at = text.find("COINS"))
      text.replace(at, 5, cost);
    return text;
  };
  const auto fullMap = [](const DialogBench&) { return Loc("MapFullUpdated") + "\r\n" + Loc("OpenNewSection"); };
  // Buttons that a kind hides have rows too, because their handlers can still be called and must
  // do something defined. The two update kinds expect StarsShort, which relies on a new bench
  // having fewer stars than the map's price.
  return {
      {MessageType::NotEnoughHearts, SoundType::NotEnough, true, true, false, true, hearts, "Shop", "WatchAds", "",
       {{W::Left, OpensShop}, {W::Right, FlowVideo, Rewards::MoreHearts}, {W::Center, Closes}, {W::Close, Closes}}},
      {MessageType::NotEnoughStars, SoundType::NotEnough, true, true, false, true, stars, "Shop", "WatchAds", "",
       {{W::Left, OpensShop}, {W::Right, Video, Rewards::MoreStars}, {W::Center, Closes}, {W::Close, Closes}}},
      {MessageType::TradeHeartsToTip, SoundType::MenuSwipe, true, true, false, false, Key("HeartsToHint"), "Back",
       "Get", "", {{W::Left, Closes}, {W::Right, GrantsTips}, {W::Center, Closes}, {W::Close, Closes}}},
      {MessageType::GetHearts, SoundType::MenuSwipe, false, false, true, true, Key("AddHearts"), "", "",
       "WatchAdsImage",
       {{W::Left, OpensShop},
        {W::Right, Video, Rewards::MoreHearts},
        {W::Center, Video, Rewards::MoreHearts},
        {W::Close, Closes}}},
      {MessageType::Invite, SoundType::MenuSwipe, true, true, false, false, Key("Friends"), "Back", "Invite", "",
       {{W::Left, Closes}, {W::Right, Shares}, {W::Center, Closes}, {W::Close, Closes}}},
      {MessageType::Like, SoundType::MenuSwipe, true, true, false, false, Key("LikeUs"), "Back", "Like", "",
       {{W::Left, Closes}, {W::Right, OpensStore}, {W::Center, Closes}, {W::Close, Closes}}},
      {MessageType::Support, SoundType::MenuSwipe, true, true, false, false, Key("SupportUs"), "Back", "Support", "",
       {{W::Left, Closes}, {W::Right, Stays}, {W::Center, Closes}, {W::Close, Closes}}},
      {MessageType::MapUpdate, SoundType::MenuSwipe, true, true, false, false, mapUpdate, "Back", "Update", "",
       {{W::Left, Closes}, {W::Right, StarsShort}, {W::Center, Closes}, {W::Close, Closes}}},
      {MessageType::ShouldUpdate, SoundType::MenuSwipe, true, true, false, false, Key("ShouldUpdateToOpen"), "Back",
       "Update", "", {{W::Left, Closes}, {W::Right, StarsShort}, {W::Center, Closes}, {W::Close, Closes}}},
      {MessageType::MapFullUpdated, SoundType::MenuSwipe, true, true, false, false, fullMap, "Back", "Play", "",
       {{W::Left, Closes}, {W::Right, Closes}, {W::Center, Closes}, {W::Close, Closes}}},
      {MessageType::Gift, SoundType::MenuSwipe, true, true, false, false, Key("GetGift"), "Back", "Get", "",
       {{W::Left, Closes}, {W::Right, GrantsTips}, {W::Center, Closes}, {W::Close, Closes}}},
      {MessageType::MoreTime, SoundType::MenuSwipe, false, false, true, false, Key("MoreTime"), "", "",
       "WatchAdsImage",
       {{W::Left, Closes}, {W::Right, Stays}, {W::Center, Video, Rewards::MoreTime}, {W::Close, GivesUp}}},
      // The right button pays with a video through the level scene's binding; turning the
      // moves down gives the level up.
      {MessageType::MoreStep, SoundType::MenuSwipe, true, true, false, false, Key("MoreStep"), "Back", "WatchAds", "",
       {{W::Left, GivesUp}, {W::Right, FlowVideo, Rewards::None}, {W::Center, Closes}, {W::Close, GivesUp}}},
      {MessageType::ADsToTip, SoundType::MenuSwipe, false, false, true, true, Key("GetTip"), "", "", "WatchAdsImage",
       {{W::Left, Closes},
        {W::Right, Video, Rewards::GetTip},
        {W::Center, Video, Rewards::GetTip},
        {W::Close, Closes}}},
      {MessageType::LeaveLevel, SoundType::MenuSwipe, false, false, true, true, Key("ConfirmLeaveOrRestart"), "", "",
       "Yes", {{W::Left, Closes}, {W::Right, Stays}, {W::Center, LeavesLevel}, {W::Close, Closes}}},
      {MessageType::RestartLevel, SoundType::MenuSwipe, false, false, true, true, Key("ConfirmLeaveOrRestart"), "",
       "", "Yes", {{W::Left, Closes}, {W::Right, Stays}, {W::Center, RestartsLevel}, {W::Close, Closes}}},
      {MessageType::GetHeartsAndStartLevel, SoundType::MenuSwipe, false, false, true, true, Key("AddHearts"), "", "",
       "WatchAdsImage",
       {{W::Left, OpensShop},
        {W::Right, Stays},
        {W::Center, Video, Rewards::MoreHeartsAndStartLevel},
        {W::Close, Closes}}},
  };
}

// Reads the buttons from the dialog's own parts, so the pointer passed to ButtonClick is one the
// dialog can recognize.
Button* ButtonOf(const Message& m, Which w) {
  switch (w) {
    case Which::Left: return m.Parts().left;
    case Which::Right: return m.Parts().right;
    case Which::Center: return m.Parts().center;
    case Which::Close: return m.Parts().close;
  }
  return nullptr;
}

// Presses as the player would when the button is up, else calls its handler.
void PressButton(DialogBench& b, Which w) {
  Button* button = ButtonOf(*b.dialog, w);
  if (button->IsInteractable()) {
    // A failed assertion here leaves just this function; the caller has to look for a fatal
    // failure itself and stop.
    ASSERT_TRUE(button->Press());
  } else if (w == Which::Close) {
    b.dialog->CloseButton();
  } else {
    b.dialog->ButtonClick(button);
  }
}

TEST(MessageDialog, EveryKindOpensAsItsTableSaysAndEveryButtonDoesWhatItsTableSays) {
  const std::vector<Kind> kinds = AllKinds();
  // Guards the table itself: a row lost from it would otherwise go unnoticed, since the loop tests
  // what it finds.
  ASSERT_EQ(kinds.size(), 17u);  // every kind but Empty
  for (const Kind& k : kinds) {
    for (const Press& p : k.presses) {
      SCOPED_TRACE(std::string(MessageTypeName(k.kind)) + ", " + WhichName(p.which) + " button");
      // A new bench for each press, since a press may spend a heart, lose the level, open the shop
      // or leave a reward pending, and the next row must not see that.
      DialogBench b;
      Player* player = b.f.player;
      ASSERT_NE(player, nullptr);
      // Counted before opening, because loading the level may already have played the same sound;
      // the test asks for exactly one more.
      const size_t soundsBefore = b.f.Plays(k.sound);
      b.dialog->Show(k.kind);

      // Opened: kind, sound, layout, body, captions.
      ASSERT_TRUE(b.open());
      EXPECT_EQ(b.dialog->Kind(), k.kind);
      EXPECT_EQ(b.f.Plays(k.sound), soundsBefore + 1);
      EXPECT_EQ(DialogBench::shown(b.dialog->Parts().left), k.left);
      EXPECT_EQ(DialogBench::shown(b.dialog->Parts().right), k.right);
      EXPECT_EQ(DialogBench::shown(b.dialog->Parts().center), k.center);
      EXPECT_EQ(DialogBench::shown(b.dialog->Parts().close), k.close);
      EXPECT_TRUE(DialogBench::shown(b.dialog->Parts().body));
      EXPECT_EQ(b.dialog->Parts().body->text, k.body(b));
      if (k.left) {
        EXPECT_EQ(b.dialog->Parts().leftCaption->text, Loc(k.leftKey));
      }
      if (k.right) {
        EXPECT_EQ(b.dialog->Parts().rightCaption->text, Loc(k.rightKey));
      }
      if (k.center) {
        EXPECT_EQ(b.dialog->Parts().centerCaption->text, Loc(k.centerKey));
      }
      // The icon belongs to the offer and not to the button: a right button with "Invite" or "Get"
      // must not carry it.
      EXPECT_EQ(b.dialog->Parts().rightVideoIcon->activeInHierarchy(),
                k.right && std::string(k.rightKey) == "WatchAds");
      EXPECT_EQ(b.dialog->Parts().centerVideoIcon->activeInHierarchy(),
                k.center && std::string(k.centerKey) == "WatchAdsImage");
      // Opening any of these kinds holds back the tip shine; a plain close gives it back, as the
      // Closes case checks.
      EXPECT_FALSE(player->TipShineAllowed());

      // Taken after opening and right before the press, so a difference found below comes from the
      // button.
      const int32_t hearts = Progress().Hearts();
      const int32_t hints = Progress().FreeHint();
      const size_t reloads = b.f.Plays(SoundType::Reload);
      PressButton(b, p.which);
      if (::testing::Test::HasFatalFailure()) return;

      // What no row but its own may do.
      if (p.outcome != Outcome::Video && p.outcome != Outcome::FlowVideo) { EXPECT_EQ(b.sdk.checks, 0); }
      if (p.outcome != Outcome::OpensShop) { EXPECT_FALSE(b.shop->activeSelf()); }
      if (p.outcome != Outcome::GrantsTips) { EXPECT_EQ(Progress().FreeHint(), hints); }
      if (p.outcome != Outcome::Shares) { EXPECT_TRUE(b.f.device.shares.empty()); }
      if (p.outcome != Outcome::OpensStore) { EXPECT_TRUE(b.f.device.openedUrls.empty()); }
      // The three outcomes left out here each cost one heart, checked in their own cases; anywhere
      // else a change in hearts is an error.
      if (p.outcome != Outcome::LeavesLevel && p.outcome != Outcome::RestartsLevel && p.outcome != Outcome::GivesUp) {
        EXPECT_EQ(Progress().Hearts(), hearts);
      }

      switch (p.outcome) {
        case Outcome::Closes:
          EXPECT_FALSE(b.open());
          EXPECT_EQ(b.dialog->Kind(), MessageType::Empty);
          EXPECT_FALSE(DialogBench::shown(b.dialog->Parts().body));
          EXPECT_TRUE(player->TipShineAllowed());
          // The level must have left the offer phase, or it would stay paused behind a closed
          // dialog.
          EXPECT_TRUE((player->State().phase != LevelPhase::OfferOpen));
          break;
        case Outcome::Stays:
          EXPECT_TRUE(b.open());
          EXPECT_EQ(b.dialog->Kind(), k.kind);
          break;
        case Outcome::OpensShop:
          EXPECT_TRUE(b.shop->activeSelf());
          EXPECT_FALSE(b.open());
          EXPECT_TRUE((player->State().phase != LevelPhase::OfferOpen));
          EXPECT_FALSE(player->TipShineAllowed());  // closed through Shop, not Back
          break;
        case Outcome::Video:
          // One availability check and one show: the press must not ask for the video twice.
          EXPECT_EQ(b.sdk.checks, 1);
          EXPECT_EQ(b.sdk.shows, 1);
          EXPECT_EQ(b.ads->PendingReward(), p.reward);
          EXPECT_FALSE(b.open());  // the close action runs as the video starts
          break;
        case Outcome::FlowVideo:
          EXPECT_EQ(b.sdk.shows, 1);
          EXPECT_EQ(b.ads->PendingReward(), p.reward);
          EXPECT_TRUE(b.open());  // until the video has been watched
          // Plays the fake ad through to its end; the flow controller closes the dialog in answer.
          b.sdk.Watch();
          EXPECT_FALSE(b.open());
          break;
        case Outcome::GrantsTips:
          EXPECT_EQ(Progress().FreeHint(), hints + 2);
          EXPECT_FALSE(b.open());
          break;
        case Outcome::Shares: {
          ASSERT_EQ(b.f.device.shares.size(), 1u);
          const auto& share = b.f.device.shares[0];
          EXPECT_EQ(share.text, Loc("Share"));
          EXPECT_EQ(share.file, b.f.data.dir.string() + "/IconShare.png");
          EXPECT_EQ(b.dialog->ScreenShotPath(), share.file);
          // Reads the file back from disk, so a missing or broken picture fails here and not just
          // a wrong path.
          std::optional<Image> picture = ReadPng(share.file);
          ASSERT_TRUE(picture);
          // The picture takes its size from the share icon's rectangle, with fractions cut off by
          // the cast to int.
          const Vec2 size = b.dialog->Parts().iconShare->GetComponent<RectTransform>()->sizeDelta;
          EXPECT_EQ(picture->width, static_cast<int>(size.x));
          EXPECT_EQ(picture->height, static_cast<int>(size.y));
          EXPECT_FALSE(b.open());
          break;
        }
        case Outcome::OpensStore:
          ASSERT_EQ(b.f.device.openedUrls.size(), 1u);
          EXPECT_EQ(b.f.device.openedUrls[0], b.dialog->StorePageUrl());
          // The address must contain the package id, otherwise the page opened would not be tied
          // to this app.
          EXPECT_NE(b.dialog->StorePageUrl().find(b.dialog->PackageId()), std::string::npos);
          EXPECT_TRUE(CustomPrefs::GetBool("like"));
          EXPECT_FALSE(b.open());
          break;
        case Outcome::StarsShort:
          // The dialog stays open and changes its kind in place: the purchase is refused and the
          // player is told why.
          EXPECT_TRUE(b.open());
          EXPECT_EQ(b.dialog->Kind(), MessageType::NotEnoughStars);
          break;
        case Outcome::LeavesLevel:
          EXPECT_EQ(Progress().Hearts(), hearts - 1);
          EXPECT_TRUE(b.f.gameController->flow().MenuRequested());
          // Leaving counts as losing, so the phase is Lost even though the player asked for the
          // menu.
          EXPECT_TRUE((player->State().phase == LevelPhase::Lost));
          EXPECT_FALSE(b.open());
          break;
        case Outcome::RestartsLevel:
          EXPECT_EQ(Progress().Hearts(), hearts - 1);
          // The reload sound is how a restart is told from leaving here, as both take a heart and
          // close the dialog.
          EXPECT_EQ(b.f.Plays(SoundType::Reload), reloads + 1);
          EXPECT_FALSE(b.open());
          break;
        case Outcome::GivesUp: {
          EXPECT_EQ(Progress().Hearts(), hearts - 1);
          EXPECT_FALSE(player->enabled());
          auto ends = b.analytics.Calls("profile", "EndProgression");
          // Exactly one report: a level given up must not be counted twice, and it is recorded as
          // a failure.
          ASSERT_EQ(ends.size(), 1u);
          EXPECT_EQ(ends[0]["parameters"]["success"], false);
          EXPECT_FALSE(b.open());
          break;
        }
      }
    }
  }
}

TEST(MessageDialog, EmptyAndUnknownKindsCloseAtOnce) {
  for (int32_t value : {14, 7, 19, -1}) {
    SCOPED_TRACE(value);
    DialogBench b;
    // A real kind is opened first, so there is something to close. Without it the checks below
    // would pass on a dialog that had never been opened.
    b.dialog->Show(MessageType::Gift);
    b.dialog->Show(static_cast<MessageType>(value));
    EXPECT_FALSE(b.open());
    EXPECT_EQ(b.dialog->Kind(), MessageType::Empty);
    EXPECT_TRUE(b.f.player->TipShineAllowed());
  }
}

TEST(MessageDialog, MoreTimePausesTheLevelAndRevealsItsCloseButtonAfterThreeSecondsOfGameTime) {
  DialogBench b(GameType::Time, 600);
  b.dialog->Show(MessageType::MoreTime);
  EXPECT_TRUE(b.f.player->Held());
  // A double negative: the phase must be OfferOpen while the dialog waits for an answer.
  EXPECT_FALSE((b.f.player->State().phase != LevelPhase::OfferOpen));
  b.f.Frames(174);  // 2.9 s
  EXPECT_FALSE(b.dialog->Parts().close->object()->activeSelf());
  // At 60 frames a second this makes 181 frames, just past the 180 that three seconds take; the
  // 174 before it stop just short.
  b.f.Frames(7);
  EXPECT_TRUE(b.dialog->Parts().close->object()->activeSelf());
  EXPECT_FALSE(b.dialog->CloseButtonPending());

  // Showing again starts the wait over; another kind drops it.
  b.dialog->Show(MessageType::MoreTime);
  b.f.Frames(60);
  // The kind changes 60 frames into the second wait. The 240 frames that follow bring the total to
  // 300, well past 180, so a wait that had survived the change would have shown the button.
  b.dialog->Show(MessageType::MoreStep);
  b.f.Frames(240);
  EXPECT_FALSE(b.dialog->Parts().close->object()->activeSelf());
}

TEST(MessageDialog, MoreTimeASecondTimeCostsStarsOrOpensTheShop) {
  struct Case {
    int32_t stars;
    bool continues;
  };
  for (Case c : {Case{4, false}, Case{5, true}}) {
    SCOPED_TRACE(c.stars);
    DialogBench b(GameType::Time, 600);
    // A dearer price, answered after the flow's own answer.
    Subscription price = Events<ContinueCostAsked>::Subscribe(b.f.engine, [](ContinueCostAsked& a) { a.stars = 2; });
    Player* player = b.f.player;
    // Marks one extra as already granted, which makes this offer the second one, paid in stars and
    // not with a video.
    EditLevel(player, [](LevelState& s) { s.extrasGranted = 1; });
    Progress().SetScore(c.stars, false);
    // Kept from before the offer, to tell a granted extension from an unchanged allowance.
    const float allowance = player->State().timeAllowance;
    b.dialog->Show(MessageType::MoreTime);
    EXPECT_EQ(b.dialog->Parts().centerCaption->text, Loc("ContinueForStars"));
    // The price is stated: the body names the stars this continuing costs.
    std::string body = Loc("MoreTimeForStars");
    body.replace(body.find("COINS"), 5, "2");
    EXPECT_EQ(b.dialog->Parts().body->text, body);
    EXPECT_FALSE(b.dialog->Parts().centerVideoIcon->activeSelf());
    ASSERT_TRUE(b.dialog->Parts().center->Press());
    // Paying with stars must not touch the ad SDK, not even to ask whether a video is ready.
    EXPECT_EQ(b.sdk.checks, 0);
    if (c.continues) {
      EXPECT_EQ(Progress().Score(), c.stars - 2);
      // Paid and saved at once: a quit right after does not give the stars back.
      std::optional<LoadedSave> saved = LoadSaveFile();
      ASSERT_TRUE(saved);
      EXPECT_EQ(saved->holder.score, c.stars - 2);
      EXPECT_FLOAT_EQ(player->State().timeAllowance, allowance + static_cast<float>(kExtraTimeSeconds));
      EXPECT_FALSE(player->Held());
      EXPECT_FALSE(b.open());
      EXPECT_FALSE(b.shop->activeSelf());
    } else {
      EXPECT_EQ(Progress().Score(), c.stars);
      EXPECT_FLOAT_EQ(player->State().timeAllowance, allowance);
      EXPECT_TRUE(b.shop->activeSelf());
      EXPECT_TRUE(b.open());
    }
  }
}

TEST(MessageDialog, RestartWithTheLastHeartLosesTheLevelAndWithMoreRestartsIt) {
  // With one heart the restart brings the count to 0, so the level is lost and reported, without a
  // reload. With two, one is left and the level starts again with no report.
  for (int32_t hearts : {1, 2}) {
    SCOPED_TRACE(hearts);
    DialogBench b;
    Progress().SetHearts(hearts, false);
    Player* player = b.f.player;
    b.dialog->Show(MessageType::RestartLevel);
    ASSERT_TRUE(b.dialog->Parts().center->Press());
    EXPECT_EQ(Progress().Hearts(), hearts - 1);
    auto ends = b.analytics.Calls("profile", "EndProgression");
    if (hearts == 1) {
      EXPECT_TRUE((player->State().phase == LevelPhase::Lost));
      ASSERT_EQ(ends.size(), 1u);
      EXPECT_EQ(ends[0]["parameters"]["id"], "Building 2");
      EXPECT_EQ(b.f.Plays(SoundType::Reload), 0u);
    } else {
      EXPECT_FALSE((player->State().phase == LevelPhase::Lost));
      EXPECT_TRUE(ends.empty());
      EXPECT_EQ(b.f.Plays(SoundType::Reload), 1u);
      // Watches the old player without keeping it alive. The scene is replaced by the next frame,
      // so the raw pointer must not be used after that.
      WeakRef<Player> before(player);
      b.f.Frames(1);
      EXPECT_FALSE(before);  // the scene was built again
      EXPECT_NE(Player::instance.get(), nullptr);
    }
  }
}

TEST(MessageDialog, MapUpdateShowsThePriceAndBuysOnlyWithEnoughStars) {
  DialogBench b;
  b.map->updateCost = 120;
  b.dialog->Show(MessageType::MapUpdate);
  std::string expected = Loc("MapUpdate");
  // Makes sure the text has a place for the price, since the replace below needs a valid position.
  ASSERT_NE(expected.find("COINS"), std::string::npos);
  expected.replace(expected.find("COINS"), 5, "120");
  EXPECT_EQ(b.dialog->Parts().body->text, expected);
  EXPECT_EQ(b.dialog->Parts().body->text.find("COINS"), std::string::npos);

  // Stars spent meanwhile: the price is checked at the moment of buying.
  Progress().SetScore(119, false);
  // 119 against a price of 120: one star short turns the dialog into the shortage message, which
  // quotes the current stars.
  ASSERT_TRUE(b.dialog->Parts().right->Press());
  EXPECT_EQ(b.dialog->Kind(), MessageType::NotEnoughStars);
  EXPECT_EQ(b.dialog->Parts().body->text, Loc("NotEnoughtStarsPrt1") + "119. " + Loc("NotEnoughtHeartsPrt2"));

  // Exactly the price is enough, so the limit is inclusive; the dialog then closes instead of
  // changing its kind.
  Progress().SetScore(120, false);
  b.dialog->Show(MessageType::MapUpdate);
  ASSERT_TRUE(b.dialog->Parts().right->Press());
  EXPECT_FALSE(b.open());
}

TEST(MessageDialog, AHeartOfferFollowsAChangeOfLanguage) {
  DialogBench b;
  b.dialog->Show(MessageType::GetHearts);
  const std::string before = b.dialog->Parts().body->text;
  b.dialog->Back(false);
  GameManager* gm = b.f.gameManager;
  // Called without an argument, this moves on from the current language; the next line confirms
  // that the game is no longer in English.
  ASSERT_TRUE(gm->localization->SetLanguage());
  ASSERT_NE(gm->languages.currentLanguage, LanguageId::English);
  b.dialog->Show(MessageType::GetHearts);
  EXPECT_EQ(b.dialog->Parts().body->text, Loc("AddHearts"));
  // Guards against a hollow match: had both languages the same text, the check above would prove
  // nothing.
  EXPECT_NE(b.dialog->Parts().body->text, before);
  // Still one entry after two openings, so texts from the earlier language do not pile up in the
  // list.
  ASSERT_EQ(b.dialog->RandomTexts().size(), 1u);
}

TEST(MessageDialog, RunningOutOfMovesIsAnsweredWithAVideoThatAddsMoves) {
  DialogBench b(GameType::Step);
  Player* player = b.f.player;
  // An allowance of two, used up by the two taps on the source below. The robot keeps facing up,
  // so neither tap can win the level first.
  EditLevel(player, [](LevelState& s) { s.moveAllowance = 2; });
  b.f.Tap(0, 0);
  b.f.Tap(0, 0);
  // Gives the level time to notice that the moves are gone; the offer is opened by the game here,
  // not by the test.
  b.f.Frames(2);
  ASSERT_EQ(b.dialog->Kind(), MessageType::MoreStep);
  ASSERT_TRUE(b.dialog->Parts().right->Press());
  EXPECT_EQ(b.sdk.shows, 1);
  EXPECT_TRUE(player->Held());
  // The loading panel covers the time between the request and the moment the ad opens, so it must
  // go at Opened and not at the reward.
  EXPECT_TRUE(b.f.gameController->flow().wired().loadingPanel->activeSelf());
  b.sdk.Opened();
  EXPECT_FALSE(b.f.gameController->flow().wired().loadingPanel->activeSelf());
  EXPECT_TRUE(b.open());
  // The steps of the ad are sent one by one, to look at the state between them; the reward comes
  // before the close.
  b.sdk.Rewarded();
  b.sdk.Closed();
  EXPECT_EQ(player->State().moveAllowance, 2 + kExtraMoves);
  // Both original moves are spent, so of the 2 + kExtraMoves now allowed the bar shows just the
  // extra ones as left.
  EXPECT_EQ(b.f.gameController->bar().MovesShown(), std::to_string(kExtraMoves));
  EXPECT_FALSE(player->Held());
  EXPECT_FALSE(b.open());
  EXPECT_TRUE(player->enabled());
}

TEST(MessageDialog, HeartsOfferWatchedThroughTheDialogGrantsAHeart) {
  DialogBench b;
  // Starting from zero makes the final count equal to what the video granted.
  Progress().SetHearts(0, false);
  b.dialog->Show(MessageType::NotEnoughHearts);
  EXPECT_EQ(b.dialog->Parts().body->text, Loc("NotEnoughtHeartsPrt1") + "0. " + Loc("NotEnoughtHeartsPrt2"));
  const DateTime before = Progress().ShopAccess();
  ASSERT_TRUE(b.dialog->Parts().right->Press());
  b.sdk.Watch();
  EXPECT_EQ(Progress().Hearts(), b.ads->HeartsValue());
  // The reward also moves the shop access time later than it was before the press.
  EXPECT_GT(Progress().ShopAccess(), before);
  EXPECT_FALSE(b.open());
}

}  // namespace
}  // namespace gh
