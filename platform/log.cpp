/*
 * Sends each log line to the installed sink, or to stderr while none is set.
 */
#include "platform/log.h"

#include <cstdio>
#include <utility>

namespace gh {
namespace {
// Built on first use, so logging works even during static initialization.
LogSink& Sink() {
  static LogSink sink;
  return sink;
}
const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

LogSink SetLogSink(LogSink sink) { return std::exchange(Sink(), std::move(sink)); }

void LogLine(LogLevel level, std::string_view line) {
  if (Sink()) {
    Sink()(level, line);
    return;
  }
  // The precision bounds the print, as a string_view need not end in a null.
  std::fprintf(stderr, "gridhaven %s: %.*s\n", LevelName(level), static_cast<int>(line.size()), line.data());
}

}  // namespace gh
