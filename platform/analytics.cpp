/*
 * Turns an event into one line of JSON and appends it to a file, opening and closing that file for
 * each event. record() takes the local time, has analytics_json_line() build the whole line in
 * memory, then hands it to the system in a single write. The text escaping below guarantees valid
 * JSON even for broken input, so callers need not clean their names or values.
 */
#include "platform/analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/clock.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/text_format.h"

namespace platform {
namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when it is malformed.
size_t utf8_sequence(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char lead = byte(i);
  size_t length = 0;
  // Bounds for the second byte, narrowed for four leads: after E0 a byte below A0 would be an
  // overlong form, after ED one above 9F a surrogate, after F0 one below 90 overlong again, and
  // after F4 one above 8F lies beyond U+10FFFF. Later bytes use the full 80 to BF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Tested before the continuation bytes are read, so a sequence cut off by the end of the text
  // counts as malformed and nothing past the end is touched.
  if (i + length > s.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    unsigned char c = byte(i + k);
    if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return 0;
  }
  return length;
}

void append_json_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"': out += "\\\""; ++i; continue;
      case '\\': out += "\\\\"; ++i; continue;
      case '\n': out += "\\n"; ++i; continue;
      case '\r': out += "\\r"; ++i; continue;
      case '\t': out += "\\t"; ++i; continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7F) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
      ++i;
      continue;
    }
    size_t n = utf8_sequence(s, i);
    // Only one byte is replaced, then scanning resumes at the next. A text ending in E2 82
    // therefore gets two replacements, and an E2 followed by "a" keeps its "a".
    if (n == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    out.append(s.data() + i, n);
    i += n;
  }
  out += '"';
}

Analytics*& installed_sink() {
  static Analytics* sink = nullptr;
  return sink;
}

}  // namespace

bool operator==(const AnalyticsParam& a, const AnalyticsParam& b) { return a.name == b.name && a.value == b.value; }

std::string analytics_json_line(std::string_view event, const std::vector<AnalyticsParam>& params,
                                double local_seconds) {
  std::string out = "{\"event\":";
  append_json_string(out, event);
  out += ",\"time\":";
  // Stays empty if formatting throws, which gives "time":"" and leaves the line valid.
  std::string time;
  try {
    time = format_datetime(local_seconds);
  } catch (const Error&) {
    // A clock far out of range still records the event.
  }
  append_json_string(out, time);
  out += ",\"params\":{";
  bool first = true;
  for (const AnalyticsParam& p : params) {
    if (!first) out += ',';
    first = false;
    append_json_string(out, p.name);
    out += ':';
    if (const int64_t* number = std::get_if<int64_t>(&p.value))
      out += format_int(*number);
    else
      append_json_string(out, std::get<std::string>(p.value));
  }
  out += "}}\n";
  return out;
}

JsonLinesAnalytics::JsonLinesAnalytics(std::string path, std::function<double()> now_local)
    : path_(std::move(path)), now_local_(std::move(now_local)) {
  // Calling an empty std::function would throw, so record() relies on this default.
  if (!now_local_) now_local_ = [] { return SystemWallClock().now_local(); };
}

void JsonLinesAnalytics::record(std::string_view event, const std::vector<AnalyticsParam>& params) {
  std::string line = analytics_json_line(event, params, now_local_());
  std::string path = path_.empty() ? data_path("analytics.jsonl") : path_;
  // One write with O_APPEND: a line is never interleaved or cut by another writer.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  if (ok) {
    ssize_t n;
    do {
      n = ::write(fd, line.data(), line.size());
    } while (n < 0 && errno == EINTR);
    // A short write counts as a failure and is not continued, since a second write could land
    // after another writer's line.
    ok = n == static_cast<ssize_t>(line.size());
    ::close(fd);
  }
  if (!ok && !warned_) {
    // Analytics never stop the game; say so once.
    warned_ = true;
    log_warning("analytics events cannot be written to '" + path + "': " + std::strerror(errno));
  }
}

int RecordingAnalytics::count(std::string_view name) const {
  int n = 0;
  for (const Event& e : events_) n += e.name == name;
  return n;
}

Analytics& analytics() {
  if (Analytics* sink = installed_sink()) return *sink;
  static JsonLinesAnalytics default_sink;
  return default_sink;
}

void set_analytics(Analytics* sink) { installed_sink() = sink; }

}  // namespace platform
