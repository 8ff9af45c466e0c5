/*
 * Turns each service call into a JSON object and passes it to the sink its service was built with;
 * the sinks DesktopAnalytics supplies all append to one shared file. Recording does not depend on
 * Initialize: an event sent before it is described and passed on just the same. The social service
 * also holds a completion action, which runs inside Initialize or, when deferred, in a later
 * CompleteInitialization.
 */
#include "platform/analytics_desktop.h"

#include <system_error>

#include "platform/files.h"
#include "platform/log.h"

namespace gh {
namespace {

nlohmann::json Call(const char* service, const char* operation, nlohmann::json parameters) {
  return nlohmann::json{{"service", service}, {"operation", operation}, {"parameters", std::move(parameters)}};
}

// Calling an empty std::function would throw, so a service built without a sink drops its calls
// here.
void Send(const AnalyticsSink& sink, const nlohmann::json& call) {
  if (sink) sink(call);
}

}  // namespace

nlohmann::json DescribeResources(const ResourceList& resources) {
  // An array of pairs rather than an object, so the order of the call is kept.
  nlohmann::json out = nlohmann::json::array();
  // {wood, 3}, {wood, 2} gives two entries, since repeated names are not merged; an empty list
  // gives [] rather than null.
  for (const auto& [name, amount] : resources) out.push_back({{"name", name}, {"amount", amount}});
  return out;
}

const char* ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "start";
    case ProgressionStatus::Complete:
      return "complete";
    case ProgressionStatus::Fail:
      return "fail";
  }
  // Reached only by a value outside the three enumerators, such as a cast integer.
  return "unknown";
}

void JsonProfileAnalytics::Emit(const char* operation, nlohmann::json parameters) {
  Send(sink_, Call(kProfileServiceName, operation, std::move(parameters)));
}

void JsonProfileAnalytics::Initialize(const std::string& appId, const std::string& secretKey) {
  initialized_ = true;
  // Only whether a key was given is recorded; the key itself stays in this call.
  Emit("Initialize", {{"appId", appId}, {"secretKeyGiven", !secretKey.empty()}});
}

void JsonProfileAnalytics::SetLogging(bool on) {
  logging_ = on;
  Emit("SetLogging", {{"on", on}});
}

void JsonProfileAnalytics::StartProgression(const std::string& id) {
  // The switch governs the log line alone; the event is emitted either way.
  if (logging_) LogInfo("profile analytics: start progression \"{}\"", id);
  Emit("StartProgression", {{"id", id}});
}

void JsonProfileAnalytics::EndProgression(const std::string& id, const ProgressionEndParams& params) {
  if (logging_) LogInfo("profile analytics: end progression \"{}\"", id);
  Emit("EndProgression", {{"id", id},
                          {"duration", params.duration},
                          {"success", params.success},
                          {"spent", DescribeResources(params.spent)},
                          {"earned", DescribeResources(params.earned)}});
}

void JsonProfileAnalytics::Flush() { Emit("Flush", nlohmann::json::object()); }

void JsonProfileAnalytics::ClearProperties() { Emit("ClearProperties", nlohmann::json::object()); }

void JsonProfileAnalytics::SetProperty(const std::string& name, int64_t value) {
  Emit("SetProperty", {{"name", name}, {"value", value}});
}

void JsonProfileAnalytics::IncrementProperty(const std::string& name, int64_t delta) {
  Emit("IncrementProperty", {{"name", name}, {"delta", delta}});
}

void JsonProgressionAnalytics::Initialize() {
  Send(sink_, Call(kProgressionServiceName, "Initialize", nlohmann::json::object()));
}

// Leaves "score" out altogether, so a reader can tell "no score" from a score of 0.
void JsonProgressionAnalytics::Progression(ProgressionStatus status, const std::string& name) {
  Send(sink_, Call(kProgressionServiceName, "Progression",
                   {{"status", ProgressionStatusName(status)}, {"name", name}}));
}

void JsonProgressionAnalytics::Progression(ProgressionStatus status, const std::string& name, int32_t score) {
  Send(sink_, Call(kProgressionServiceName, "Progression",
                   {{"status", ProgressionStatusName(status)}, {"name", name}, {"score", score}}));
}

void JsonSocialSdk::Initialize(std::function<void()> onInitialized) {
  Send(sink_, Call(kSocialServiceName, "Initialize", nlohmann::json::object()));
  pending_ = std::move(onInitialized);
  // Kept apart from pending_ because the action may be empty, and such an initialisation still has
  // to be completed.
  hasPending_ = true;
  if (!defer_) CompleteInitialization();
}

bool JsonSocialSdk::CompleteInitialization() {
  if (!hasPending_) return false;
  // Both flags change before the action runs, so it sees IsInitialized() as true and a nested
  // CompleteInitialization() cannot run it twice.
  initialized_ = true;
  hasPending_ = false;
  // Moved out first: the completion action may start another initialisation.
  std::function<void()> done = std::move(pending_);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly.
  pending_ = nullptr;
  if (done) done();
  return true;
}

void JsonSocialSdk::ActivateApp() { Send(sink_, Call(kSocialServiceName, "ActivateApp", nlohmann::json::object())); }

JsonLinesFile::JsonLinesFile(std::filesystem::path file) : file_(std::move(file)) {}

void JsonLinesFile::Append(const nlohmann::json& call) {
  // One object per line; dump() escapes newlines inside texts, so a line is always one call.
  try {
    // Indent -1 keeps the object on one line. The replace handler substitutes invalid UTF-8; the
    // default one would throw a type the catch below does not take.
    AppendToFile(file_, call.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
  } catch (const std::system_error& e) {
    // Logged once per run of failures: fail, fail, success, fail gives two warnings, as a
    // successful write clears the flag.
    if (!reportedFailure_) LogWarning("analytics: cannot write {} ({}); events are dropped", file_.string(), e.what());
    reportedFailure_ = true;
    return;
  }
  reportedFailure_ = false;
}

// The sinks hold a raw pointer to the file object, so file_ must stay declared before the
// services: it is then built first and destroyed last.
DesktopAnalytics::DesktopAnalytics(const std::filesystem::path& dataDir)
    : file_(std::make_unique<JsonLinesFile>(dataDir / kAnalyticsFileName)),
      profile_([f = file_.get()](const nlohmann::json& call) { f->Append(call); }),
      progression_([f = file_.get()](const nlohmann::json& call) { f->Append(call); }),
      social_([f = file_.get()](const nlohmann::json& call) { f->Append(call); }) {}

DesktopAnalytics::~DesktopAnalytics() {
  // If another set was installed since, its profile service differs and the services in force are
  // left alone.
  if (installed_ && &ProfileService() == &profile_) SetAnalyticsServices(nullptr, nullptr, nullptr);
}

void DesktopAnalytics::Install() {
  SetAnalyticsServices(&profile_, &progression_, &social_);
  installed_ = true;
}

}  // namespace gh
