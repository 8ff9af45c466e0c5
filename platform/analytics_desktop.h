#pragma once
// Analytics services for machines without the vendors' SDKs: every call becomes one
// JSON object {"service", "operation", "parameters"} handed to a sink. The desktop
// sink appends each object as one line to analytics.jsonl in the data directory; the
// recorder (analytics_recorder.h) keeps them in memory for tests.
//
// The profile service's secret key is taken by Initialize and never leaves it: no sink
// ever sees it, so it cannot reach a log or a file.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/analytics.h"

namespace gh {

// Where the described calls go.
using AnalyticsSink = std::function<void(const nlohmann::json& call)>;

// Service names as they appear in the "service" field.
inline constexpr const char* kProfileServiceName = "profile";
inline constexpr const char* kProgressionServiceName = "progression";
inline constexpr const char* kSocialServiceName = "social";

nlohmann::json DescribeResources(const ResourceList& resources);
const char* ProgressionStatusName(ProgressionStatus status);

class JsonProfileAnalytics final : public ProfileAnalytics {
 public:
  explicit JsonProfileAnalytics(AnalyticsSink sink) : sink_(std::move(sink)) {}
  void Initialize(const std::string& appId, const std::string& secretKey) override;
  void SetLogging(bool on) override;
  void StartProgression(const std::string& id) override;
  void EndProgression(const std::string& id, const ProgressionEndParams& params) override;
  void Flush() override;
  void ClearProperties() override;
  void SetProperty(const std::string& name, int64_t value) override;
  void IncrementProperty(const std::string& name, int64_t delta) override;

  bool initialized() const { return initialized_; }
  bool logging() const { return logging_; }

 private:
  void Emit(const char* operation, nlohmann::json parameters);
  AnalyticsSink sink_;
  bool initialized_ = false;
  bool logging_ = false;
};

class JsonProgressionAnalytics final : public ProgressionAnalytics {
 public:
  explicit JsonProgressionAnalytics(AnalyticsSink sink) : sink_(std::move(sink)) {}
  void Initialize() override;
  void Progression(ProgressionStatus status, const std::string& name) override;
  void Progression(ProgressionStatus status, const std::string& name, int32_t score) override;

 private:
  AnalyticsSink sink_;
};

// Initialisation completes at once unless `deferInitialization` is set; then the
// completion waits for CompleteInitialization() (the real SDK completes later).
class JsonSocialSdk final : public SocialSdk {
 public:
  explicit JsonSocialSdk(AnalyticsSink sink, bool deferInitialization = false)
      : sink_(std::move(sink)), defer_(deferInitialization) {}
  bool IsInitialized() const override { return initialized_; }
  void Initialize(std::function<void()> onInitialized) override;
  void ActivateApp() override;
  // Finishes a deferred initialisation and runs its completion action; false if none waits.
  bool CompleteInitialization();

 private:
  AnalyticsSink sink_;
  bool defer_ = false;
  bool initialized_ = false;
  std::function<void()> pending_;
  bool hasPending_ = false;
};

// Appends each call as one line of JSON to a file. A file that cannot be written is
// reported once in the log; the game goes on without analytics.
class JsonLinesFile {
 public:
  explicit JsonLinesFile(std::filesystem::path file);
  void Append(const nlohmann::json& call);
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  bool reportedFailure_ = false;
};

// The three services writing to <dataDir>/analytics.jsonl. Install() makes them the
// services in force; the destructor puts the silent ones back if these are installed.
class DesktopAnalytics {
 public:
  explicit DesktopAnalytics(const std::filesystem::path& dataDir);
  ~DesktopAnalytics();
  DesktopAnalytics(const DesktopAnalytics&) = delete;
  DesktopAnalytics& operator=(const DesktopAnalytics&) = delete;

  void Install();
  const std::filesystem::path& file() const { return file_->file(); }

  JsonProfileAnalytics& profile() { return profile_; }
  JsonProgressionAnalytics& progression() { return progression_; }
  JsonSocialSdk& social() { return social_; }

 private:
  std::unique_ptr<JsonLinesFile> file_;
  JsonProfileAnalytics profile_;
  JsonProgressionAnalytics progression_;
  JsonSocialSdk social_;
  bool installed_ = false;
};

inline constexpr const char* kAnalyticsFileName = "analytics.jsonl";

}  // namespace gh
