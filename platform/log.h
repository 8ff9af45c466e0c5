#pragma once
// The platform log: diagnostic lines for developers, never shown to the player.
// Lines go to stderr by default; tests and tools install their own sink.

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

namespace gh {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Replaces the sink and returns the previous one. An empty sink restores stderr.
LogSink SetLogSink(LogSink sink);
void LogLine(LogLevel level, std::string_view line);

template <typename... Args>
void LogInfo(fmt::format_string<Args...> f, Args&&... args) {
  LogLine(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void LogWarning(fmt::format_string<Args...> f, Args&&... args) {
  LogLine(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void LogError(fmt::format_string<Args...> f, Args&&... args) {
  LogLine(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
}

}  // namespace gh
