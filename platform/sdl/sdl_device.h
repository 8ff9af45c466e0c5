#pragma once
// The device services on a desktop through SDL: the system language from the locale,
// the drawable size, screen sleep, quitting, opening addresses and files with the
// desktop's opener, and reading the frame back.

#include <SDL.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/device.h"

namespace gh::sdl {

class SdlDevice : public Device {
 public:
  // `languageOverride` stands in for the system language (the --language option).
  explicit SdlDevice(std::optional<LanguageId> languageOverride = std::nullopt);

  LanguageId SystemLanguage() const override { return language_; }
  int ScreenWidth() const override;
  int ScreenHeight() const override;
  void SetNeverSleep(bool neverSleep) override;
  void Quit() override;
  void OpenUrl(const std::string& url) override;
  void Share(const std::string& file, const std::string& subject, const std::string& text) override;
  void ShareText(const std::string& text) override;
  Image CaptureScreen(int x, int y, int w, int h) const override;

  // Wired by the game loop: the renderer's output and its read-back.
  SDL_Renderer* renderer = nullptr;
  std::function<Image(int, int, int, int)> capture;
  // Headless runs log what they would open instead of opening it.
  bool openExternally = true;

  // The language the desktop's locale names (SDL's preferred locales, else LANG).
  static LanguageId LocaleLanguage();

 private:
  LanguageId language_;
};

// Addresses the desktop opener is given: http, https and mailto only, no control
// characters; anything else is refused (logged), so a bad address cannot start a program.
bool IsOpenableUrl(const std::string& url);

}  // namespace gh::sdl
