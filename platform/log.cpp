/*
 * Filters log lines by level and passes the rest, one at a time, to a single process-wide sink, or
 * to stderr while none is set. A capture swaps itself in as that sink and restores the previous
 * one on destruction, so nested captures must end in reverse order.
 */
#include "platform/log.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

// Function-local, so the sink exists even when another static initialiser logs first.
LogSink& sink() {
  static LogSink s;
  return s;
}

LogLevel& min_level() {
  static LogLevel level = LogLevel::debug;
  return level;
}

}  // namespace

const char* to_string(LogLevel level) {
  switch (level) {
    case LogLevel::debug: return "debug";
    case LogLevel::info: return "info";
    case LogLevel::warning: return "warning";
    case LogLevel::error: return "error";
  }
  return "?";
}

LogSink set_log_sink(LogSink s) {
  LogSink previous = std::move(sink());
  sink() = std::move(s);
  return previous;
}

void set_log_level(LogLevel level) { min_level() = level; }

void log(LogLevel level, std::string_view text) {
  if (level < min_level()) return;
  // Worker threads (pictures made in parallel, the web client) log too; a
  // sink such as LogCapture is not made for two callers at once.
  static std::recursive_mutex guard;
  // Recursive, so a sink that itself logs on the same thread does not deadlock.
  std::lock_guard lock(guard);
  if (sink()) {
    sink()(level, text);
    return;
  }
  // The precision bounds the print because a string_view need not end in a null.
  std::fprintf(stderr, "[%s] %.*s\n", to_string(level), static_cast<int>(text.size()), text.data());
}

LogCapture::LogCapture() {
  // The sink holds this object's address, which copying would not carry over.
  previous_ = set_log_sink([this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() { set_log_sink(std::move(previous_)); }

bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }

bool LogCapture::contains(LogLevel level, std::string_view fragment) const {
  for (const auto& line : lines_)
    if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
  return false;
}

int LogCapture::count(std::string_view fragment) const {
  int n = 0;
  for (const auto& line : lines_)
    if (line.text.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace platform
