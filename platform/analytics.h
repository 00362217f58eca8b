// Analytics events: a name and ordered parameters, each an integer or a text.
// The default sink appends one JSON line per event to "analytics.jsonl" in the
// data folder; tests install a RecordingAnalytics.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

using AnalyticsValue = std::variant<int64_t, std::string>;

struct AnalyticsParam {
  std::string name;
  AnalyticsValue value;
};

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void record(std::string_view event, const std::vector<AnalyticsParam>& params = {}) = 0;
};

// {"event":"…","time":"yyyy-MM-dd HH:mm:ss","params":{"a":1,"b":"x"}}, the
// parameters in the given order; texts escaped so that the line is valid
// JSON whatever bytes they hold (malformed UTF-8 becomes U+FFFD).
std::string analytics_json_line(std::string_view event, const std::vector<AnalyticsParam>& params,
                                double local_seconds);

class JsonLinesAnalytics final : public Analytics {
 public:
  // `path` empty: data_path("analytics.jsonl") at each event, so the file
  // follows the data folder. `now_local`: the local wall clock (default: the system's).
  explicit JsonLinesAnalytics(std::string path = {}, std::function<double()> now_local = {});
  void record(std::string_view event, const std::vector<AnalyticsParam>& params = {}) override;

 private:
  std::string path_;
  std::function<double()> now_local_;
  bool warned_ = false;
};

class RecordingAnalytics final : public Analytics {
 public:
  struct Event {
    std::string name;
    std::vector<AnalyticsParam> params;
  };
  void record(std::string_view event, const std::vector<AnalyticsParam>& params = {}) override {
    events_.push_back({std::string(event), params});
  }
  const std::vector<Event>& events() const { return events_; }
  int count(std::string_view name) const;
  void clear() { events_.clear(); }

 private:
  std::vector<Event> events_;
};

bool operator==(const AnalyticsParam& a, const AnalyticsParam& b);

// The sink the game uses: a process-wide JsonLinesAnalytics unless one is installed.
Analytics& analytics();
// nullptr restores the default.
void set_analytics(Analytics* sink);

}  // namespace platform
