/*
 * Keeps two process-wide messages, one fatal and one for the exit, each holding the first
 * non-empty text reported until both are cleared together.
 */
#include "platform/run_report.h"

#include "platform/log.h"

namespace platform {
namespace {

std::string& fatal() {
  static std::string text;
  return text;
}

std::string& at_exit() {
  static std::string text;
  return text;
}

}  // namespace

void report_fatal(const std::string& message) {
  if (message.empty()) return;
  log_error(message);
  // Later failures are logged too, but the first stays.
  if (fatal().empty()) fatal() = message;
}

const std::string& fatal_message() { return fatal(); }

void report_at_exit(const std::string& message) {
  if (!message.empty() && at_exit().empty()) at_exit() = message;
}

const std::string& exit_message() { return at_exit(); }

void clear_run_report() {
  fatal().clear();
  at_exit().clear();
}

}  // namespace platform
