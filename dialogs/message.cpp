/*
 * Runs one reusable modal dialog whose kind decides its sound, buttons, texts and actions. Show
 * resets the shared parts, finds the kind's row in one table and lays it out; a press is then
 * matched by current kind and button in a second table, which names the method to run. The kind is
 * Empty while the dialog is closed, and HideAll is what sets it back. Actions change and save
 * progress directly, but ask for the shop, menus, map steps and videos through events or the ad
 * manager, whose callbacks hold the dialog weakly.
 */
#include "dialogs/message.h"

#include <fmt/format.h>

#include <random>

#include "art/palette.h"
#include "art/sprites.h"
#include "audio/sound_manager.h"
#include "board/game_numbers.h"
#include "board/level_events.h"
#include "board/player.h"
#include "dialogs/dialog_events.h"
#include "localization/ui_localization.h"
#include "platform/datetime.h"
#include "platform/device.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/persistent.h"
#include "platform/png.h"
#include "platform/ui.h"
#include "platform/custom_prefs.h"
#include "progress/data_state.h"
#include "progress/game_manager.h"
#include "progress/progress_events.h"
#include "services/ads_manager.h"
#include "progress/analytics_controller.h"
#include "services/service_events.h"

namespace gh {
namespace {

std::string T(std::string_view key) { return LocalizedText(key); }

// The parts start out null in DialogParts, so these helpers skip one that the scene did not
// supply.
void SetShown(SceneObject* o, bool shown) {
  if (o) o->SetActive(shown);
}
// Takes component pointers and switches the whole object they sit on. A SceneObject* goes to the
// overload above, because a plain function wins over an equally good template.
template <typename C>
void SetShown(C* c, bool shown) {
  if (c) c->object()->SetActive(shown);
}
void SetText(Text* t, const std::string& text) {
  if (t) t->text = text;
}

// May be null, since the dialog can also open with no level running; callers test the result.
Player* RunningLevel() { return Player::instance.get(); }

void Save(const char* what) { Progress().SaveOrLog(fmt::format("after {}", what)); }

// The stars that continuing a timed level costs, as the flow says.
int32_t ContinuePrice(Engine& engine) { return Events<ContinueCostAsked>::Raise(engine).stars; }

enum class Layout { TwoButton, TwoButtonWithClose, OneButtonWithClose, OneButtonNoClose };

// The fixed part of every kind: its cue, its layout, and the keys of its body and
// captions (empty where the text is composed, or where the button is hidden).
struct KindLayout {
  MessageType kind;
  SoundType sound;
  Layout layout;
  const char* body;
  const char* left;
  const char* right;
  const char* center;
};

// A kind needs a row here to be shown, as Show closes the dialog again for one without. The first
// matching row wins.
constexpr KindLayout kKinds[] = {
    {MessageType::NotEnoughHearts, SoundType::NotEnough, Layout::TwoButtonWithClose, "", "Shop", "WatchAds", ""},
    {MessageType::NotEnoughStars, SoundType::NotEnough, Layout::TwoButtonWithClose, "", "Shop", "WatchAds", ""},
    {MessageType::TradeHeartsToTip, SoundType::MenuSwipe, Layout::TwoButton, "HeartsToHint", "Back", "Get", ""},
    {MessageType::GetHearts, SoundType::MenuSwipe, Layout::OneButtonWithClose, "", "", "", "WatchAdsImage"},
    {MessageType::Invite, SoundType::MenuSwipe, Layout::TwoButton, "Friends", "Back", "Invite", ""},
    {MessageType::Like, SoundType::MenuSwipe, Layout::TwoButton, "LikeUs", "Back", "Like", ""},
    {MessageType::Support, SoundType::MenuSwipe, Layout::TwoButton, "SupportUs", "Back", "Support", ""},
    {MessageType::MapUpdate, SoundType::MenuSwipe, Layout::TwoButton, "", "Back", "Update", ""},
    {MessageType::ShouldUpdate, SoundType::MenuSwipe, Layout::TwoButton, "ShouldUpdateToOpen", "Back", "Update", ""},
    {MessageType::MapFullUpdated, SoundType::MenuSwipe, Layout::TwoButton, "", "Back", "Play", ""},
    {MessageType::Gift, SoundType::MenuSwipe, Layout::TwoButton, "GetGift", "Back", "Get", ""},
    {MessageType::MoreTime, SoundType::MenuSwipe, Layout::OneButtonNoClose, "MoreTime", "", "", ""},
    {MessageType::MoreStep, SoundType::MenuSwipe, Layout::TwoButton, "MoreStep", "Back", "WatchAds", ""},
    {MessageType::ADsToTip, SoundType::MenuSwipe, Layout::OneButtonWithClose, "GetTip", "", "", "WatchAdsImage"},
    {MessageType::LeaveLevel, SoundType::MenuSwipe, Layout::OneButtonWithClose, "ConfirmLeaveOrRestart", "", "",
     "Yes"},
    {MessageType::RestartLevel, SoundType::MenuSwipe, Layout::OneButtonWithClose, "ConfirmLeaveOrRestart", "", "",
     "Yes"},
    {MessageType::GetHeartsAndStartLevel, SoundType::MenuSwipe, Layout::OneButtonWithClose, "", "", "",
     "WatchAdsImage"},
};

// Null for a kind without a row, Empty among them. The pointer leads into the constant table, so
// it stays valid.
const KindLayout* FindKind(MessageType kind) {
  for (const KindLayout& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

// Seeded once, on the first call; later calls carry on the same sequence.
std::mt19937& Random() {
  static std::mt19937 rng{std::random_device{}()};
  return rng;
}

}  // namespace

void Message::OnCreated() { RefreshText(); }

// ---- showing and closing ----

void Message::Show(MessageType messageType) {
  // The tip shine is held off while the dialog is up; Back allows it again.
  if (Player* player = RunningLevel()) {
    if (messageType == MessageType::ADsToTip) player->TipChecked();
    player->AllowTipShine(false);
    Events<TipShineWanted>::Raise(engine(), {false});
  }
  // A wait left over from an earlier more-time offer would otherwise reveal the close button on
  // whatever kind is shown now.
  StopRoutine(showCloseCo_);

  object()->SetActive(true);
  kind_ = messageType;
  // The parts are shared by all kinds, so what the last one left is undone first. This state is
  // also the finished TwoButton layout, which is why LayOut does nothing for that case.
  SetShown(parts_.left, true);
  SetShown(parts_.right, true);
  SetShown(parts_.center, false);
  SetShown(parts_.close, false);
  if (parts_.right) parts_.right->interactable = true;
  if (parts_.center) parts_.center->interactable = true;
  SetText(parts_.body, "");

  const KindLayout* kind = FindKind(messageType);
  // kind_ already holds the unknown kind here; Back goes through HideAll, which returns it to
  // Empty and deactivates the object.
  if (!kind) {
    Back(false);
    return;
  }
  // Opens the offer on the player's side; the matching CloseOffer is in HideAll, so each way of
  // closing the dialog ends it.
  if (messageType == MessageType::MoreTime) {
    if (Player* player = RunningLevel()) player->OpenOffer();
  }
  LayOut(messageType);
  // The handle is kept so that the next Show can stop the wait and CloseButtonPending can report
  // it.
  if (messageType == MessageType::MoreTime) showCloseCo_ = StartRoutine(ShowCloseAfter(moreTimeCloseDelay_));
}

// The kind must have a row in kKinds: the lookup is dereferenced untested, and Show has made the
// check before calling.
void Message::LayOut(MessageType messageType) {
  const KindLayout& kind = *FindKind(messageType);
  switch (kind.layout) {
    case Layout::TwoButton: break;
    case Layout::TwoButtonWithClose: SetShown(parts_.close, true); break;
    case Layout::OneButtonWithClose: ShowOneButtonMessage(true); break;
    case Layout::OneButtonNoClose: ShowOneButtonMessage(false); break;
  }
  SetShown(parts_.body, true);
  SoundManager::Play(kind.sound, 0.2f);

  // An empty key means that the switch below composes the body, so it is not looked up.
  std::string body = kind.body[0] ? T(kind.body) : std::string();
  std::string_view centerKey = kind.center;
  switch (messageType) {
    case MessageType::NotEnoughHearts:
      // The count goes between two localized parts: with 0 hearts the body is the first part, "0",
      // ". " and the second part. The stars notice below ends with the same second part.
      body = T("NotEnoughtHeartsPrt1") + fmt::format("{}", Progress().Hearts()) + ". " + T("NotEnoughtHeartsPrt2");
      break;
    case MessageType::NotEnoughStars:
      body = T("NotEnoughtStarsPrt1") + fmt::format("{}", Progress().Score()) + ". " + T("NotEnoughtHeartsPrt2");
      break;
    case MessageType::GetHearts:
    case MessageType::GetHeartsAndStartLevel: {
      RefreshText();
      // Both bounds are inclusive, hence the minus one. An empty list would wrap 0 - 1 round to
      // the largest size_t, so RefreshText must run first; with its single text the range is 0 to
      // 0.
      std::uniform_int_distribution<size_t> pick(0, randomText_.size() - 1);
      body = randomText_[pick(Random())];
      break;
    }
    case MessageType::MapUpdate: {
      // Raise hands back the filled-in question. Without an answer the cost keeps its default of 0
      // and the offer still opens; MapUpdate tests for an answer again on the press.
      const MapStepCostAsked cost = Events<MapStepCostAsked>::Raise(engine());
      if (!cost.answered) LogWarning("the map upgrade offer was opened without a world map");
      body = ReplaceAll(T("MapUpdate"), "COINS", fmt::format("{}", cost.stars));
      break;
    }
    // Restarting on the last heart loses the level instead.
    case MessageType::RestartLevel:
      // With 2 hearts or more the question from the table stays; at 1 or 0 this warning replaces
      // it.
      if (Progress().Hearts() <= 1) body = T("ConfirmRestartLastHeart");
      break;
    case MessageType::MapFullUpdated: body = T("MapFullUpdated") + "\r\n" + T("OpenNewSection"); break;
    case MessageType::MoreTime: {
      // The test mirrors the one in MoreTime(), so that caption and action agree: stars only with
      // a running level whose extra was taken, a video in every other case.
      const Player* player = RunningLevel();
      // The second offer is paid in stars, and says how many.
      if (player && player->ExtraTaken()) {
        centerKey = "ContinueForStars";
        body = ReplaceAll(T("MoreTimeForStars"), "COINS", fmt::format("{}", ContinuePrice(engine())));
      } else {
        centerKey = "WatchAdsImage";
      }
      break;
    }
    default: break;
  }
  SetText(parts_.body, body);
  // A caption with an empty key keeps its former text, which does not show because the layout
  // hides that button.
  if (kind.left[0]) SetText(parts_.leftCaption, T(kind.left));
  if (kind.right[0]) SetText(parts_.rightCaption, T(kind.right));
  if (!centerKey.empty()) SetText(parts_.centerCaption, T(centerKey));
  // Wrapped in a string_view to compare the characters; two plain const char* would compare
  // addresses.
  SetShown(parts_.rightVideoIcon, std::string_view(kind.right) == "WatchAds");
  SetShown(parts_.centerVideoIcon, centerKey == "WatchAdsImage");
}

// Counts down in game time, one frame at a time: 3 seconds at 0.5 a frame take six frames. A delay
// of zero or less shows the button without waiting for a frame.
Routine Message::ShowCloseAfter(float seconds) {
  float left = seconds;
  while (left > 0) {
    co_await NextFrame{};
    left -= engine().time().deltaTime;
  }
  SetShown(parts_.close, true);
  showCloseCo_ = {};
}

void Message::ShowOneButtonMessage(bool showCloseBtn) {
  SetShown(parts_.left, false);
  SetShown(parts_.right, false);
  SetShown(parts_.center, true);
  SetShown(parts_.close, showCloseBtn);
}

// With isPlayerContinue false the level is not resumed here, and a caller that wants play to go on
// does so itself, as MoreTime does after this call.
void Message::Back(bool isPlayerContinue) {
  HideAll();
  if (Player* player = RunningLevel()) {
    player->AllowTipShine(true);
    if (isPlayerContinue) player->ResumeGame();
  }
}

// Closes the offer whatever the kind, not just for MoreTime. Setting the kind to Empty also gives
// the board's keyboard cursor its keys back, since it refuses them while a kind is set.
void Message::HideAll() {
  if (Player* player = RunningLevel()) player->CloseOffer();
  kind_ = MessageType::Empty;
  SetShown(parts_.body, false);
  object()->SetActive(false);
}

// Runs on creation and again for each hearts offer, so the list is emptied first; otherwise the
// same text would pile up.
void Message::RefreshText() {
  randomText_.clear();
  randomText_.push_back(T("AddHearts"));
}

// ---- buttons ----

// What each button of each kind does. A button a kind does not list: the left and the center
// close the dialog, the right has no action of its own (the dialog stays open).
enum class DialogButton { Left, Right, Center };

// A struct rather than a loose table because Message names it as a friend, which lets the rows
// point at private actions.
struct DialogActions {
  struct Row {
    MessageType kind;
    DialogButton button;
    void (Message::*action)();
  };
  static constexpr Row kRows[] = {
      {MessageType::NotEnoughHearts, DialogButton::Left, &Message::Shop},
      {MessageType::NotEnoughStars, DialogButton::Left, &Message::Shop},
      {MessageType::GetHearts, DialogButton::Left, &Message::Shop},
      {MessageType::GetHeartsAndStartLevel, DialogButton::Left, &Message::Shop},
      // Out of moves, turning the moves down gives the level up: the board takes no more taps.
      {MessageType::MoreStep, DialogButton::Left, &Message::GiveUpLevel},

      {MessageType::NotEnoughHearts, DialogButton::Right, &Message::WatchAdsForShopClaim},
      {MessageType::NotEnoughStars, DialogButton::Right, &Message::VideoForStars},
      {MessageType::TradeHeartsToTip, DialogButton::Right, &Message::GetTip},
      {MessageType::Gift, DialogButton::Right, &Message::GetTip},
      {MessageType::GetHearts, DialogButton::Right, &Message::VideoForHearts},
      {MessageType::Invite, DialogButton::Right, &Message::Invite},
      {MessageType::Like, DialogButton::Right, &Message::Like},
      {MessageType::MapUpdate, DialogButton::Right, &Message::MapUpdate},
      {MessageType::ShouldUpdate, DialogButton::Right, &Message::MapUpdate},
      {MessageType::MapFullUpdated, DialogButton::Right, &Message::ReturnInMain},
      {MessageType::ADsToTip, DialogButton::Right, &Message::VideoForTip},
      {MessageType::MoreStep, DialogButton::Right, &Message::VideoForMoreMoves},

      {MessageType::GetHearts, DialogButton::Center, &Message::VideoForHearts},
      {MessageType::MoreTime, DialogButton::Center, &Message::MoreTime},
      {MessageType::ADsToTip, DialogButton::Center, &Message::VideoForTip},
      {MessageType::LeaveLevel, DialogButton::Center, &Message::LeaveLevel},
      {MessageType::RestartLevel, DialogButton::Center, &Message::RestartLevel},
      {MessageType::GetHeartsAndStartLevel, DialogButton::Center, &Message::VideoForHeartsAndStart},
  };

  // Returns straight after the action, which may itself change kind_: MapUpdate can turn the
  // dialog into the stars notice. Left on Invite has no row, so it falls through to Back.
  static void Run(Message& m, DialogButton button) {
    for (const Row& row : kRows)
      if (row.kind == m.kind_ && row.button == button) return (m.*row.action)();
    if (button != DialogButton::Right) m.Back(false);
  }
};

void Message::ButtonClick(Button* pressedButton) {
  // Needed because a missing part is null as well: a null press would equal an unset left button
  // and run its action.
  if (!pressedButton) return;
  if (pressedButton == parts_.left)
    DialogActions::Run(*this, DialogButton::Left);
  else if (pressedButton == parts_.right)
    DialogActions::Run(*this, DialogButton::Right);
  else if (pressedButton == parts_.center)
    DialogActions::Run(*this, DialogButton::Center);
}

// The video may end after the dialog is destroyed, so the callback holds a weak reference and then
// does nothing.
std::function<void()> Message::Closer() {
  return [self = WeakRef<Message>(this)] {
    if (Message* m = self.get()) m->Back(false);
  };
}

void Message::WatchAdsForShopClaim() { WatchAds(true); }

void Message::VideoForStars() { RequestVideo(Rewards::MoreStars, Closer()); }

void Message::VideoForHearts() { RequestVideo(Rewards::MoreHearts, Closer()); }

void Message::VideoForHeartsAndStart() { RequestVideo(Rewards::MoreHeartsAndStartLevel, Closer()); }

void Message::VideoForTip() { RequestVideo(Rewards::GetTip, Closer()); }

// In a level, running out of moves can be answered with a video.
void Message::VideoForMoreMoves() {
  // Without a running level the press has no effect and the dialog stays open.
  if (RunningLevel()) WatchAdsForTimeAndStep();
}

void Message::MoreTime() {
  Player* player = RunningLevel();
  // The first more time is a video's; the second is paid in stars.
  if (!player || !player->ExtraTaken()) {
    RequestVideo(Rewards::MoreTime, Closer());
    return;
  }
  // Paid and saved at once, or refused below a fixed threshold whatever the price.
  if (Progress().ContinueForStars(ContinuePrice(engine())) == DataState::ContinueResult::NotEnoughStars) {
    // Nothing is added and Back is not called, so this path does not close the offer itself.
    Events<ShopWanted>::Raise(engine());
    return;
  }
  const ADSManager* ads = Persistent<ADSManager>();
  // The constant stands in when there is no ad manager to give the value.
  player->AddMoreTime(ads ? ads->ExtraTimeValue() : kExtraTimeSeconds);
  // The time is added and the offer closed before play resumes.
  Back(false);
  player->ResumeGame();
}

void Message::LeaveLevel() {
  Progress().TakeLevelHeart();
  Save("leaving a level");
  Events<MenuWanted>::Raise(engine());
  Back(false);
}

void Message::RestartLevel() {
  // The result picks the branch: false ends the level as lost, true asks for a restart. Progress
  // is saved in both cases.
  const bool heartLeft = Progress().TakeLevelHeart();
  Save("restarting a level");
  if (!heartLeft) {
    Player* player = RunningLevel();
    if (player) player->StopGame();
    Events<LevelLost>::Raise(engine());
    if (player) AnalyticsController::EndLevelProgress(player->GetResultData(false, 0));
  } else {
    Events<LevelRestartWanted>::Raise(engine());
  }
  Back(false);
}

void Message::CloseButton() {
  // Closing one of these two offers counts as turning it down and costs a heart; other kinds just
  // close.
  if (kind_ == MessageType::MoreTime || kind_ == MessageType::MoreStep) {
    GiveUpLevel();
    return;
  }
  Back(false);
}

void Message::GiveUpLevel() {
  Progress().TakeLevelHeart();
  Save("giving up a level");
  Player* player = RunningLevel();
  // The result is collected before LevelLost is raised and the player gives up, so it describes
  // the level as the offer found it.
  if (player) AnalyticsController::EndLevelProgress(player->GetResultData(false, 0));
  Events<LevelLost>::Raise(engine());
  if (player) player->GiveUp();
  Back(false);
}

// ---- actions ----

void Message::GetTip() {
  Progress().AddFreeHints(kGiftHints);
  Save("granting free hints");
  Back(false);
}

void Message::Invite() {
  // The share picture: the pixels of parts_.iconShare's sprite at the size of its rectangle.
  std::string file;
  // Every failure from here on leaves file empty, and the invitation still goes out with its text
  // alone.
  if (!parts_.iconShare) {
    LogError("the invite has no share picture configured; sharing the text alone");
  } else {
    const SpriteKey key = ParseSpriteKey(parts_.iconShare->sprite);
    const std::optional<SpriteId> id = SpriteFromName(key.name);
    Vec2 size{0, 0};
    if (const auto* rt = parts_.iconShare->GetComponent<RectTransform>()) size = rt->sizeDelta;
    // Rounds to the nearest pixel: 127.6 becomes 128, while 0.4 becomes 0 and is refused below. An
    // image without a RectTransform keeps size 0 and is refused too.
    const int w = static_cast<int>(size.x + 0.5f);
    const int h = static_cast<int>(size.y + 0.5f);
    if (!id || w <= 0 || h <= 0) {
      LogError("the share picture '{}' ({} x {}) cannot be drawn; sharing the text alone", parts_.iconShare->sprite, w,
               h);
    } else {
      const std::optional<LevelType> section = LevelTypeFromName(key.section);
      // A key without a known section is drawn in the Building palette.
      const Palette& palette = section ? PaletteFor(*section) : PaletteFor(LevelType::Building);
      const Image picture = RenderSpriteSized(*id, w, h, palette, key.step);
      // File system calls can throw; catching here keeps the share itself going.
      try {
        EnsureDataDirectory();
        const std::string path = DataDirectory().string() + "/IconShare.png";
        if (WritePng(path, picture)) {
          // Set only after a successful write, so a failed one leaves the path of the last picture
          // shared.
          screenShotPath_ = path;
          file = path;
        }
      } catch (const std::exception& e) {
        LogError("could not write the share picture: {}", e.what());
      }
    }
  }
  Device::Current().Share(file, "", T("Share"));
  Save("an invitation");
  Back(false);
}

void Message::SetStorePage(std::string address, std::string package) {
  storePageAddress_ = std::move(address);
  packageId_ = std::move(package);
}

// Built on each call from the two stored strings: an address ending in "id={0}" with the package
// "a.b" ends in "id=a.b".
std::string Message::StorePageUrl() const { return ReplaceAll(storePageAddress_, "{0}", packageId_); }

void Message::Like() {
  Device::Current().OpenUrl(StorePageUrl());
  Save("the rating offer");
  // Records that the store page was asked for, not that a rating was given.
  CustomPrefs::SetBool("like", true);
  Back(false);
}

void Message::Support() {}

void Message::Shop() {
  Events<ShopWanted>::Raise(engine());
  // HideAll rather than Back, so the tip shine that Show switched off is not switched on here.
  HideAll();
}

void Message::ReturnInMain() {
  Events<MapLeaveWanted>::Raise(engine());
  Back(false);
}

void Message::MapUpdate() {
  const MapStepCostAsked cost = Events<MapStepCostAsked>::Raise(engine());
  if (!cost.answered) {
    LogWarning("a map upgrade was asked for without a world map");
    Back(false);
    return;
  }
  // Checked again now: stars may have been spent since the offer opened.
  if (Progress().Score() < cost.stars) {
    // Show reuses this same dialog, so the method must return without Back, which would close the
    // notice at once. At a cost of 5, a score of 4 ends here and 5 goes on.
    Show(MessageType::NotEnoughStars);
    return;
  }
  Events<MapStepWanted>::Raise(engine());
  Back(false);
}

// With true the dialog stays up until the video has been seen, then the claim is stamped and
// saved; with false it closes as soon as the video is asked for.
void Message::WatchAds(bool isDisableButton) {
  WeakRef<Message> self(this);
  if (isDisableButton) {
    LogInfo("rewarded button message");
    Events<RewardedVideoWanted>::Raise(engine(), {ADSType::RewardedVideoAds, [self] {
                                                    LogInfo("callback message");
                                                    // The stamp and the save do not depend on the
                                                    // dialog; only closing needs it to be still alive.
                                                    Progress().StampShopClaim(Clock::Now());
                                                    Save("a rewarded video");
                                                    if (Message* m = self.get()) m->Back(false);
                                                  }});
    return;
  }
  LogInfo("rewarded button get hearts");
  Events<RewardedVideoWanted>::Raise(engine(), {ADSType::RewardedVideoAds, {}});
  Back(false);
}

void Message::WatchAdsForTimeAndStep() {
  // Stamped when the video is asked for, unlike the shop claim, which waits until it has been
  // seen.
  Progress().StampMoreStepAndTimeOffer(Clock::Now());
  WeakRef<Message> self(this);
  Events<RewardedVideoWanted>::Raise(engine(), {ADSType::MoreTimeAndStepAds, [self] {
                                                  if (Message* m = self.get()) m->Back(false);
                                                }});
}

void Message::WatchAdsForTip() {
  WeakRef<Message> self(this);
  Events<RewardedVideoWanted>::Raise(engine(), {ADSType::GetTipAds, [self] {
                                                  if (Message* m = self.get()) m->Back(false);
                                                }});
}

// Takes over hideMessage and moves it on to the manager; without a manager it is dropped and never
// run.
void Message::RequestVideo(Rewards reward, std::function<void()> hideMessage) {
  ADSManager* ads = Persistent<ADSManager>();
  if (!ads) {
    LogWarning("no rewarded-video manager; the offer stays open");
    return;
  }
  ads->ShowRewardedVideo(reward, std::move(hideMessage));
}

}  // namespace gh
