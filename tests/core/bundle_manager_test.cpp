// Asset lookup by group, and the dormant pack download over a scripted server.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/text.h"
#include "game/core/BundleManager.h"
#include "game/core/MySceneManager.h"
#include "platform/app_services.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/log.h"
#include "tests/core/core_fixture.h"
#include "tests/support/test_engine.h"

namespace {

using platform::ScriptedHttpClient;
using testing_support::TestEngine;

TEST(BundleAssets, GroupsMapToTheirFoldersAndMissingAssetsAreNothing) {
  EXPECT_EQ(BundleManager::FolderOf("npc"), "NPC/");
  EXPECT_EQ(BundleManager::FolderOf("gifts"), "Talents/");
  EXPECT_EQ(BundleManager::FolderOf("skills"), "Skills/");
  EXPECT_EQ(BundleManager::FolderOf("skill_icons"), "Skills/icons/");
  EXPECT_EQ(BundleManager::FolderOf("NPC"), "");  // case matters
  EXPECT_EQ(BundleManager::FolderOf(""), "");

  TestEngine te;
  auto* bm = te->create_object("bm")->add_component<BundleManager>();
  platform::LogCapture log;
  // An unlisted group reads from "Bundles/" directly.
  EXPECT_NE(bm->GetAsset<engine::SpritePtr>("other", "UI/white"), nullptr);
  // The sprite found above is not found here, because the group's folder goes in front and turns
  // the path into Bundles/NPC/UI/white.
  EXPECT_EQ(bm->GetAsset<engine::SpritePtr>("npc", "UI/white"), nullptr);
  EXPECT_TRUE(log.contains("Bundles/NPC/UI/white"));
  // A downloaded pack is never consulted.
  bm->bundles["UI"] = {"UI", 1, "bytes"};
  EXPECT_EQ(bm->GetAsset<engine::SpritePtr>("npc", "white"), nullptr);
}

TEST(BundleAssets, PackNamesAreCheckedBeforeTheyBecomeAPathOrAUrl) {
  // A pack name becomes both a cache file name and the tail of a url, so separators, control
  // characters, url syntax and double dots are refused, even inside a name such as x..y. Single
  // dots within a name pass, as in cards_01.pack.
  for (const char* bad : {"", ".", "..", "../prefs.xml", "a/b", "a\\b", "x..y", "a\nb", "a?b", "%2e%2e"})
    EXPECT_FALSE(BundleManager::IsSafePackName(bad)) << bad;
  for (const char* good : {"npc", "cards_01.pack", "Skills-icons"}) EXPECT_TRUE(BundleManager::IsSafePackName(good));
}

// Runs the download routine against a scripted server and a temporary data folder. Members are
// destroyed in reverse order, so the engine goes first and the folder last, after everything that
// could still use it.
class PackDownload : public ::testing::Test {
 protected:
  core_tests::TempDataDir dir;
  ScriptedHttpClient http;
  platform::RecordingAppServices app;
  TestEngine te;
  BundleManager* bm = nullptr;
  MySceneManager* loader = nullptr;
  engine::Text* status = nullptr;
  std::map<std::string, std::string> served;  // url -> body
  // Requests answered from served are counted; a url that is not there gets a 404 before either
  // counter moves.
  int heads = 0, gets = 0;

  void SetUp() override {
    platform::set_http(&http);
    platform::set_app_services(&app);
    engine::Object* o = te->create_object("bm");
    loader = o->add_component<MySceneManager>();  // isTestScene: Load does nothing
    bm = o->add_component<BundleManager>();
    status = o->add_component<engine::Text>();
    bm->status = status;
    bm->url = "http://packs.test/";
    http.set_responder([this](const platform::HttpRequestSpec& spec) {
      auto it = served.find(spec.url);
      if (it == served.end()) return ScriptedHttpClient::failure("not found", 404);
      if (spec.method == platform::HttpMethod::head) {
        ++heads;
        auto r = ScriptedHttpClient::ok("");
        // A HEAD answer has no body, so the size is passed in content_length.
        r.content_length = static_cast<int64_t>(it->second.size());
        return r;
      }
      ++gets;
      return ScriptedHttpClient::ok(it->second);
    });
  }
  // The globals point at members of this fixture and must be cleared before those members go.
  void TearDown() override {
    platform::set_http(nullptr);
    platform::set_app_services(nullptr);
  }
  // Nothing waits for the routine to finish: it has to be done within 30 frames.
  void Run() {
    bm->start_routine(bm->GetInfo());
    te.step(30);
  }
};

// The requests below go to iOS/, so droid must not turn up. The middle iOS entry points outside
// the cache folder and has to be dropped while its neighbours stay.
const char* kList =
    "<platforms><Android><file version=\"9\">droid</file></Android>"
    "<iOS><file version=\"2\">npc</file><file version=\"1\">../escape</file><file version=\"3\">cards</file></iOS>"
    "</platforms>";

TEST_F(PackDownload, OnlineListDownloadsPacksIntoTheVersionedCache) {
  served["http://packs.test/bundles_info.xml"] = kList;
  served["http://packs.test/iOS/npc"] = "NPC-PACK";
  served["http://packs.test/iOS/cards"] = "CARDS";
  platform::LogCapture log;
  Run();
  EXPECT_TRUE(log.contains("'../escape' is refused"));
  EXPECT_EQ(bm->files, (std::vector<std::string>{"npc", "cards"}));
  EXPECT_TRUE(bm->versions.empty());
  ASSERT_EQ(bm->bundles.size(), 2u);
  EXPECT_EQ(bm->bundles["npc"].data, "NPC-PACK");
  EXPECT_EQ(platform::read_text_file(platform::data_path("bundle_info.data")), std::string(kList));
  EXPECT_EQ(status->text, "Game loading...");
  EXPECT_EQ(heads, 2);
  EXPECT_FALSE(platform::file_exists(dir.path() + "/../escape"));

  // Offline with the cached list: no size requests, the cached packs of the
  // same version are used without a download.
  served.clear();
  // Without the list url the run falls back to the cached list. npc stays available so that a
  // needless download would show up in gets, and the cleared bundles prove that the data comes
  // from disk.
  served["http://packs.test/iOS/npc"] = "unused";
  bm->files.clear();
  bm->bundles.clear();
  gets = heads = 0;
  Run();
  EXPECT_TRUE(bm->isOffline);
  EXPECT_EQ(heads, 0);
  EXPECT_EQ(gets, 0);
  EXPECT_EQ(bm->bundles["cards"].data, "CARDS");
  bm->UnloadAssets("cards");
  EXPECT_EQ(bm->bundles.count("cards"), 0u);
}

TEST_F(PackDownload, NoServerAndNoCachedListStopsWithTheStatusText) {
  platform::LogCapture log;
  Run();
  EXPECT_TRUE(log.contains("Need internet connection to download additional files"));
  EXPECT_EQ(status->text, "Need internet connection to download additional files.");
  EXPECT_TRUE(bm->bundles.empty());
}

TEST_F(PackDownload, AFailedSizeRequestStopsTheDownload) {
  served["http://packs.test/bundles_info.xml"] = kList;
  served["http://packs.test/iOS/cards"] = "CARDS";  // npc is missing: its HEAD fails
  platform::LogCapture log;
  Run();
  EXPECT_TRUE(bm->bundles.empty());
  // npc comes first in the list, so its failed size request ends the routine at pack 1 of 2,
  // before cards is tried, although the server has it.
  EXPECT_EQ(status->text, "Downloading pack 1/2");
  EXPECT_TRUE(log.contains("pack npc"));
}

TEST_F(PackDownload, AListWithABrokenEntryYieldsNothing) {
  served["http://packs.test/bundles_info.xml"] =
      "<platforms><iOS><file version=\"2\">npc</file><file version=\"two\">cards</file></iOS></platforms>";
  platform::LogCapture log;
  Run();
  EXPECT_TRUE(log.contains("pack list:"));
  // The version "two" is no number, and that rejects the whole list: the valid npc entry before it
  // is not kept either.
  EXPECT_TRUE(bm->files.empty());
  EXPECT_TRUE(bm->versions.empty());
  EXPECT_TRUE(bm->bundles.empty());
}

}  // namespace
