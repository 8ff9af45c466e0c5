#include "services/ads_manager.h"

// The rewarded-video manager is being written; until then no video is ever available.

namespace gh {

ADSManager* ADSManager::Instance() { return nullptr; }
void ADSManager::ShowRewardedVideo(Rewards, std::function<void()>) {}
void ADSManager::ShowRewardedVideo(Rewards, std::function<void()>, std::function<void()>) {}

}  // namespace gh
