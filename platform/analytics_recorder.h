#pragma once
// Records every analytics call in memory, in the same JSON form that the desktop
// services write, and installs itself as the services in force for its lifetime.
//
//   AnalyticsRecorder rec;                       // installed
//   ... code under test ...
//   auto ends = rec.Calls("profile", "EndProgression");
//   EXPECT_EQ(ends[0]["parameters"]["id"], "Building 1");
//
// With `deferSocialInitialization` the social SDK's initialisation completes only
// when the test calls rec.social().CompleteInitialization().

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/analytics.h"
#include "platform/analytics_desktop.h"

namespace gh {

class AnalyticsRecorder {
 public:
  explicit AnalyticsRecorder(bool deferSocialInitialization = false)
      : profile_(Sink()), progression_(Sink()), social_(Sink(), deferSocialInitialization) {
    SetAnalyticsServices(&profile_, &progression_, &social_);
  }
  ~AnalyticsRecorder() {
    if (&ProfileService() == &profile_) SetAnalyticsServices(nullptr, nullptr, nullptr);
  }
  AnalyticsRecorder(const AnalyticsRecorder&) = delete;
  AnalyticsRecorder& operator=(const AnalyticsRecorder&) = delete;

  // Every call so far, oldest first: {"service", "operation", "parameters"}.
  const std::vector<nlohmann::json>& calls() const { return calls_; }
  void Clear() { calls_.clear(); }

  // The calls of one service (and operation, when given), oldest first.
  std::vector<nlohmann::json> Calls(const std::string& service, const std::string& operation = "") const {
    std::vector<nlohmann::json> out;
    for (const auto& call : calls_)
      if (call["service"] == service && (operation.empty() || call["operation"] == operation)) out.push_back(call);
    return out;
  }

  // "operation" of every call, oldest first: handy to check an order of calls.
  std::vector<std::string> Operations(const std::string& service) const {
    std::vector<std::string> out;
    for (const auto& call : Calls(service)) out.push_back(call["operation"].get<std::string>());
    return out;
  }

  JsonProfileAnalytics& profile() { return profile_; }
  JsonProgressionAnalytics& progression() { return progression_; }
  JsonSocialSdk& social() { return social_; }

 private:
  AnalyticsSink Sink() {
    return [this](const nlohmann::json& call) { calls_.push_back(call); };
  }

  std::vector<nlohmann::json> calls_;
  JsonProfileAnalytics profile_;
  JsonProgressionAnalytics progression_;
  JsonSocialSdk social_;
};

}  // namespace gh
