/*
 * Backs the engine's device services with SDL calls. The language is settled once at construction,
 * while sizes are asked of the renderer on each call. The game loop sets the public renderer,
 * capture and openExternally members after construction, so the methods using them cope with their
 * being unset or off. Several overrides call the base Device method first and then add the
 * desktop's effect.
 */
#include "platform/sdl/sdl_device.h"

#include <cstdlib>
#include <filesystem>

#include "platform/log.h"

namespace gh::sdl {

SdlDevice::SdlDevice(std::optional<LanguageId> languageOverride)
    : language_(languageOverride ? *languageOverride : LocaleLanguage()) {}

LanguageId SdlDevice::LocaleLanguage() {
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    LanguageId found = LanguageId::Unknown;
    // SDL ends the list with an entry whose language is null; the first locale that maps to a
    // known language wins.
    for (SDL_Locale* l = locales; l->language && found == LanguageId::Unknown; ++l) found = LanguageFromLocale(l->language);
    SDL_free(locales);
    if (found != LanguageId::Unknown) return found;
  }
  // The first variable that is set and not empty decides, even if its value maps to Unknown; later
  // ones are not tried.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return LanguageFromLocale(v);
  return LanguageId::Unknown;
}

int SdlDevice::ScreenWidth() const {
  int w = 0, h = 0;
  if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
  // The size stays 0 without a renderer or when the query fails, and the base class then answers.
  return w > 0 ? w : Device::ScreenWidth();
}

int SdlDevice::ScreenHeight() const {
  int w = 0, h = 0;
  if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
  return h > 0 ? h : Device::ScreenHeight();
}

void SdlDevice::SetNeverSleep(bool neverSleep) {
  Device::SetNeverSleep(neverSleep);
  if (neverSleep)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

void SdlDevice::Quit() {
  Device::Quit();
  LogInfo("quit requested");
}

bool IsOpenableUrl(const std::string& url) {
  // Unsigned, so UTF-8 bytes from 0x80 up don't turn negative and count as control characters.
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return false;
  for (const char* scheme : {"https://", "http://", "mailto:"})
    if (url.rfind(scheme, 0) == 0 && url.size() > std::char_traits<char>::length(scheme)) return true;
  return false;
}

void SdlDevice::OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    LogWarning("open address refused (not an http, https or mailto address): {}", url);
    return;
  }
  LogInfo("open address: {}", url);
  if (openExternally && SDL_OpenURL(url.c_str()) != 0) LogWarning("the address could not be opened: {}", SDL_GetError());
}

void SdlDevice::Share(const std::string& file, const std::string& subject, const std::string& text) {
  Device::Share(file, subject, text);
  if (!openExternally || file.empty()) return;
  std::error_code ec;
  auto path = std::filesystem::absolute(file, ec);
  if (ec || !std::filesystem::is_regular_file(path, ec)) return;
  // A desktop has no share sheet; showing the picture is the nearest thing.
  std::string uri = "file://";
  for (unsigned char c : path.string()) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
                 c == '_' || c == '.' || c == '~';
    uri += plain ? std::string(1, static_cast<char>(c)) : fmt::format("%{:02X}", c);
  }
  if (SDL_OpenURL(uri.c_str()) != 0) LogWarning("the shared file could not be shown: {}", SDL_GetError());
}

void SdlDevice::ShareText(const std::string& text) {
  Device::ShareText(text);
  if (SDL_SetClipboardText(text.c_str()) != 0) LogWarning("the clipboard took no text: {}", SDL_GetError());
}

Image SdlDevice::CaptureScreen(int x, int y, int w, int h) const { return capture ? capture(x, y, w, h) : Image{}; }

}  // namespace gh::sdl
