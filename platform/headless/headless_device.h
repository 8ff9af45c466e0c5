#pragma once
// The headless device: a fixed screen size, a chosen system language, no network,
// and a record of what the game asked of it (addresses opened, shares, vibrations, quit).

#include <string>
#include <vector>

#include "platform/device.h"

namespace gh {

class HeadlessDevice : public Device {
 public:
  LanguageId systemLanguage = LanguageId::English;
  NetworkReachability reachability = NetworkReachability::ViaLocalArea;
  int screenWidth = 1080;
  int screenHeight = 1920;
  std::vector<std::string> openedUrls;
  struct ShareRequest {
    std::string file, subject, text;
  };
  std::vector<ShareRequest> shares;
  std::vector<int> vibrations;  // milliseconds each

  LanguageId SystemLanguage() const override { return systemLanguage; }
  NetworkReachability InternetReachability() const override { return reachability; }
  int ScreenWidth() const override { return screenWidth; }
  int ScreenHeight() const override { return screenHeight; }
  void OpenUrl(const std::string& url) override { openedUrls.push_back(url); }
  void Share(const std::string& file, const std::string& subject, const std::string& text) override {
    shares.push_back({file, subject, text});
  }
  void Vibrate(int milliseconds) override { vibrations.push_back(milliseconds); }
};

}  // namespace gh
