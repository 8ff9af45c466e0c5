#pragma once
// Device services: the system language, network reachability, the screen, quitting,
// opening an address, the share sheet. Each backend installs its own Device; the
// default one (used until a backend sets another) answers like a quiet desktop.

#include <optional>
#include <string>
#include <string_view>

#include "platform/image.h"
#include "platform/math.h"

namespace gh {

// The platform's system-language values. Text forms are the English names.
enum class LanguageId {
  Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch,
  English, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic,
  Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese,
  Romanian, Russian, SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish,
  Ukrainian, Vietnamese, ChineseSimplified, ChineseTraditional, Unknown
};

std::string_view LanguageName(LanguageId id);
// The value whose text form is exactly `name`, if any.
std::optional<LanguageId> LanguageFromName(std::string_view name);
// Maps a POSIX locale such as "tr_TR.UTF-8" or "uk" to a language (Unknown if none fits).
LanguageId LanguageFromLocale(std::string_view locale);

enum class NetworkReachability { NotReachable, ViaCarrier, ViaLocalArea };

class Device {
 public:
  virtual ~Device() = default;

  virtual LanguageId SystemLanguage() const;
  virtual NetworkReachability InternetReachability() const;
  // The drawable size in pixels.
  virtual int ScreenWidth() const;
  virtual int ScreenHeight() const;
  virtual void SetNeverSleep(bool neverSleep);
  virtual bool NeverSleep() const { return neverSleep_; }
  // A level is being played (from its start until its scene goes). The web page holds the
  // screen awake only then (and while the game asks for NeverSleep).
  virtual void SetLevelInPlay(bool inPlay) { levelInPlay_ = inPlay; }
  bool LevelInPlay() const { return levelInPlay_; }
  virtual void Quit();
  virtual bool QuitRequested() const { return quitRequested_; }
  virtual void OpenUrl(const std::string& url);
  // Offers a file (or only a text when `file` is empty) to the system share sheet.
  virtual void Share(const std::string& file, const std::string& subject, const std::string& text);
  // Passes on a result text the player asked to share: to the clipboard on a desktop; in the web
  // page to the browser's share sheet where there is one, else the clipboard. The text last
  // passed on is kept (SharedText) for tests and scripts.
  virtual void ShareText(const std::string& text);
  const std::string& SharedText() const { return sharedText_; }
  // The last frame drawn, as an image (empty where the backend cannot read it back).
  virtual Image CaptureScreen(int x, int y, int w, int h) const;
  // The colour of the screen in view, for the system's bars around the game (the web page's
  // theme-color, behind a phone's status bar).
  virtual void SetThemeColor(Color color) { themeColor_ = color; }
  Color ThemeColor() const { return themeColor_; }
  // A short buzz, where the device can vibrate (a phone's browser); elsewhere nothing.
  virtual void Vibrate(int milliseconds);
  // The player asked the system for less motion: movements become fades. The backend
  // sets it from the system's setting (the web page from prefers-reduced-motion).
  bool ReducedMotion() const { return reducedMotion_; }
  void SetReducedMotion(bool reduced) { reducedMotion_ = reduced; }

  static Device& Current();
  static void SetCurrent(Device* device);

 protected:
  bool neverSleep_ = false;
  bool quitRequested_ = false;
  bool reducedMotion_ = false;
  bool levelInPlay_ = false;
  std::string sharedText_;
  Color themeColor_{0, 0, 0, 1};
};

}  // namespace gh
