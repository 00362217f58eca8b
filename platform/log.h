// Leveled log. One process-wide sink; tests replace it with a capture. Any
// thread may log (lines are written one at a time); the sink is set from one.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { debug, info, warning, error };

const char* to_string(LogLevel level);

using LogSink = std::function<void(LogLevel, std::string_view)>;

// Installs a sink and returns the previous one. An empty sink restores stderr.
LogSink set_log_sink(LogSink sink);

// Lines below this level are dropped before they reach the sink.
void set_log_level(LogLevel min_level);

void log(LogLevel level, std::string_view text);
inline void log_debug(std::string_view text) { log(LogLevel::debug, text); }
inline void log_info(std::string_view text) { log(LogLevel::info, text); }
inline void log_warning(std::string_view text) { log(LogLevel::warning, text); }
inline void log_error(std::string_view text) { log(LogLevel::error, text); }

struct LogLine {
  LogLevel level;
  std::string text;
};

// Records every line while it lives (and still lets nothing through to stderr).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  // True when some line at `level` contains `fragment`.
  bool contains(std::string_view fragment) const;
  bool contains(LogLevel level, std::string_view fragment) const;
  int count(std::string_view fragment) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
  LogSink previous_;
};

}  // namespace platform
