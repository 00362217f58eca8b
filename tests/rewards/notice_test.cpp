// The in-game notice: the banner's way in and out frame by frame on real
// time, a second notice while it runs, the tab marker, and the save section
// "InGameNoticeManager".
#include <gtest/gtest.h>

#include <cmath>

#include "engine/canvas.h"
#include "engine/rect_transform.h"
#include "game/core/PauseControl.h"
#include "engine/utf8.h"
#include "game/rewards/InGameNoticeManager.h"
#include "platform/error.h"
#include "tests/rewards/rewards_fixture.h"
#include "tests/support/test_engine.h"

namespace rewards_test {
namespace {

using testing_support::TestEngine;

class Notices : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Object* canvas = &engine::create_canvas(te.engine(), "canvas")->object();
    banner = &engine::rect_of(*engine::create_ui_object(te.engine(), "banner", canvas));
    banner->set_size_delta({450.0f, 110.0f});
    banner->set_anchored_position({600.0f, 100.0f});
    notices = te->create_object("notices")->add_component<InGameNoticeManager>();
    notices->position = banner;
    te.step();  // the manager starts
  }
  float X() const { return banner->anchored_position().x; }

  TestEngine te;
  FrameRecorder frame;
  ServicesRecorder services;
  engine::RectTransform* banner = nullptr;
  InGameNoticeManager* notices = nullptr;
};

TEST_F(Notices, TheBannerSlidesInHoldsAndEndsHiddenOnRealTime) {
  // Paused: the banner moves all the same.
  te->time().time_scale = 0.0f;
  notices->RunNotification();
  EXPECT_EQ(services.calls, std::vector<std::string>{"AddTabMarker(1,green)"});
  std::vector<float> xs;
  for (int frame_no = 0; frame_no < 200 && notices->BannerRunning(); ++frame_no) {
    te.step();
    if (xs.empty() || std::fabs(xs.back() - X()) > 0.01f) xs.push_back(X());
  }
  EXPECT_FALSE(notices->BannerRunning());
  // In over ten steps of 60, back over ten, the last one to the hidden place.
  ASSERT_EQ(xs.size(), 20u);
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(xs[static_cast<size_t>(i)], 540.0f - 60.0f * static_cast<float>(i), 0.01f) << i;
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(xs[static_cast<size_t>(10 + i)], 60.0f + 60.0f * static_cast<float>(i), 0.01f) << i;
  EXPECT_NEAR(X(), 600.0f, 0.01f);
  EXPECT_NEAR(banner->anchored_position().y, 100.0f, 0.01f);
}

TEST_F(Notices, TheBannerHoldsThreeSecondsInView) {
  notices->RunNotification();
  te.step(11);
  EXPECT_NEAR(X(), 0.0f, 0.01f);
  te.run_for(2.9);
  EXPECT_NEAR(X(), 0.0f, 0.01f);
  te.run_for(0.2);
  EXPECT_GT(X(), 0.0f);
}

TEST_F(Notices, ASecondNoticeStartsTheBannerOver) {
  notices->RunNotification();
  te.step(5);
  EXPECT_NEAR(X(), 300.0f, 0.01f);
  notices->RunNotification();
  te.step();
  EXPECT_NEAR(X(), 540.0f, 0.01f) << "one banner, from the start";
  te.run_for(5.0);
  EXPECT_NEAR(X(), 600.0f, 0.01f);
  EXPECT_FALSE(notices->BannerRunning());
}

TEST_F(Notices, TheSectionKeepsTheTokenAsItWas) {
  EXPECT_EQ(notices->Save(),
            "\t<InGameNoticeManager>\n\t\t<token_sent>False</token_sent>\n\t\t<m_hex_token></m_hex_token>\n"
            "\t</InGameNoticeManager>\n\n");
  const std::string tokens[] = {"", "0a1b2c", "a<b>&c", "two\nlines\r\nend", "</InGameNoticeManager>"};
  for (const std::string& token : tokens) {
    SCOPED_TRACE(token);
    notices->token_sent = true;
    notices->m_hex_token = token;
    std::string saved = notices->Save();
    std::erase(saved, '\n');  // as the container hands it back
    notices->ResetToStart();
    notices->Load(saved);
    EXPECT_TRUE(notices->token_sent);
    EXPECT_EQ(notices->m_hex_token, token);
  }
  // An empty element leaves the value alone; a bad boolean changes nothing.
  notices->Load("<InGameNoticeManager><token_sent></token_sent><m_hex_token></m_hex_token></InGameNoticeManager>");
  EXPECT_TRUE(notices->token_sent);
  EXPECT_THROW(notices->Load("<InGameNoticeManager><m_hex_token>x</m_hex_token><token_sent>yes</token_sent>"
                             "</InGameNoticeManager>"),
               platform::Error);
  EXPECT_EQ(notices->m_hex_token, "</InGameNoticeManager>");
  EXPECT_THROW(notices->Load("<InGameNoticeManager><token_sent>True"), platform::Error);
}

// The save container reads only clean UTF-8 text: a token holding a control
// character (from a reference) or broken bytes is written so that it reads
// back, and the second save is the first (both found by fuzzing).
TEST_F(Notices, AnyTokenReadIsSavedAsCleanText) {
  const std::string sections[] = {
      "\t<InGameNoticeManager>\t\t<token_sent>True</token_sent>\t\t<m_hex_token>a&lt;b&gt;&amp;c&#11;d&#13;"
      "</m_hex_token>\t</InGameNoticeManager>",
      "\t<InGameNoticeManager>\t\t<token_sent>True</token_sent>\t\t<m_hex_token>0&lt!\xff\xff\xff\xff\xff\xff"
      "D\x1dp;c&#10;d&#13;</m_hex_token>\t</InGameNoticeManager>",
      "<InGameNoticeManager><m_hex_token>&#127;\xc2\x85x</m_hex_token></InGameNoticeManager>"};
  for (const std::string& section : sections) {
    SCOPED_TRACE(section);
    notices->Load(section);
    std::string saved = notices->Save();
    // Whole characters only: re-encoding changes nothing.
    std::string whole;
    for (size_t pos = 0; pos < saved.size();) engine::append_utf8(whole, engine::decode_utf8(saved, pos));
    EXPECT_EQ(whole, saved);
    for (size_t pos = 0; pos < saved.size();) {
      const uint32_t cp = engine::decode_utf8(saved, pos);
      EXPECT_FALSE((cp < 0x20 && cp != '\t' && cp != '\n') || (cp >= 0x7F && cp <= 0x9F)) << "control U+" << cp;
    }
    std::erase(saved, '\n');
    notices->Load(saved);
    std::string again = notices->Save();
    std::erase(again, '\n');
    EXPECT_EQ(again, saved);
  }
}

}  // namespace
}  // namespace rewards_test
