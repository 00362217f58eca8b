/*
 * Checks how analytics events become JSON lines, how the default sink appends them to a file, and
 * how the installed sink is swapped. The formatter is tested alone with awkward bytes first, then
 * through a sink with a clock the test controls, so the expected text can be written out in full.
 * A recording double stands in for the sink where only the events matter.
 */
#include "platform/analytics.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/files.h"
#include "platform/log.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(Analytics, JsonLineKeepsParameterOrderAndIsValidForAnyBytes) {
  std::string line = platform::analytics_json_line(
      "level_up",
      {{"level", 3}, {"name", "a\"b\\c\n\t"}, {"big", int64_t{-9000000000}}, {"bad", "x\xFFy\xE2\x82"}, {"ctl", "\x01\x7F"},
       {"utf8", "\xD0\x96\xF0\x9F\x98\x80"}},
      1798761600.0);
  EXPECT_EQ(line,
            "{\"event\":\"level_up\",\"time\":\"2027-01-01 00:00:00\",\"params\":{\"level\":3,"
            "\"name\":\"a\\\"b\\\\c\\n\\t\",\"big\":-9000000000,\"bad\":\"x\\ufffdy\\ufffd\\ufffd\","
            "\"ctl\":\"\\u0001\\u007f\",\"utf8\":\"\xD0\x96\xF0\x9F\x98\x80\"}}\n");
  EXPECT_EQ(platform::analytics_json_line("e", {}, 0.0), "{\"event\":\"e\",\"time\":\"1970-01-01 00:00:00\",\"params\":{}}\n");
}

TEST(Analytics, DefaultSinkAppendsOneLinePerEventInTheDataFolder) {
  testing_support::TempDir dir;
  double now = 1798761600.0;
  // The empty path selects analytics.jsonl in the data folder. The clock lambda reads now by
  // reference, so adding 61 s moves the second event to 00:01:01.
  platform::JsonLinesAnalytics sink({}, [&] { return now; });
  sink.record("start");
  now += 61.0;
  sink.record("kill", {{"rank", "boss"}, {"level", 12}});
  auto text = platform::read_text_file(platform::data_path("analytics.jsonl"));
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "{\"event\":\"start\",\"time\":\"2027-01-01 00:00:00\",\"params\":{}}\n"
            "{\"event\":\"kill\",\"time\":\"2027-01-01 00:01:01\",\"params\":{\"rank\":\"boss\",\"level\":12}}\n");

  // A sink that cannot write says so once and never throws.
  platform::LogCapture log;
  platform::JsonLinesAnalytics broken(dir.file("missing/folder/a.jsonl"));
  broken.record("a");
  broken.record("b");
  // Two failed records give one message.
  EXPECT_EQ(log.count("analytics events cannot be written"), 1);
}

TEST(Analytics, RecordingDoubleAndInstalledSink) {
  platform::RecordingAnalytics recording;
  platform::set_analytics(&recording);
  platform::analytics().record("video", {{"placement", "rewardedVideo"}, {"result", 1}});
  platform::analytics().record("video");
  platform::set_analytics(nullptr);
  EXPECT_EQ(recording.count("video"), 2);
  ASSERT_EQ(recording.events().size(), 2u);
  EXPECT_EQ(recording.events()[0].params,
            (std::vector<platform::AnalyticsParam>{{"placement", "rewardedVideo"}, {"result", 1}}));
  // After the reset the accessor must no longer hand out the recording object, which is about to
  // be destroyed.
  EXPECT_NE(&platform::analytics(), static_cast<platform::Analytics*>(&recording));
}

}  // namespace
