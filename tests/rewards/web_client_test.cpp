// The web-service client against a real HTTP server on 127.0.0.1 (an
// ephemeral port of this test's own), through the game's libcurl client: the
// start-up exchange for each kind of version reply, a server error, a refused
// connection and a reply later than the time-out; the support message and its
// two windows; and what the client refuses to post.
#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "game/core/GameRegistry.h"
#include "game/rewards/NetworkManager.h"
#include "platform/app_services.h"
#include "platform/crypto.h"
#include "platform/http.h"
#include "tests/rewards/rewards_fixture.h"
#include "tests/support/loopback.h"
#include "tests/support/test_engine.h"

namespace rewards_test {
namespace {

using testing_support::TestEngine;

constexpr const char* kKey = "0123456789abcdef-test-key";
constexpr const char* kRunning = "1.4.2";
// In seconds. The slow scenario multiplies it out to 0.5 * 1000 * 3 = 1500 milliseconds, well past
// the client's patience.
constexpr double kTimeout = 0.5;

// Holds its own copies of the strings, because the server's request object is gone by the time the
// test reads them.
struct Received {
  std::string scenario;
  std::string script;  // "start_ses", "get_version", "send_email"
  std::string body;
};

// "/<scenario>/telvo.php?<script>": each scenario answers in its own way.
class WebClient : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_app_services(&app_);
    app_.version = kRunning;
    app_.id = "c0ffee00-0000-4000-8000-00000000beef";
    // The path's first part picks the scenario and the query parameter names the script. This
    // handler runs on the server's threads, not on the test's, hence the mutex around `received_`.
    server_.Post(R"(/(\w+)/telvo\.php)", [this](const httplib::Request& req, httplib::Response& res) {
      Received r{req.matches[1], req.has_param("start_ses")     ? "start_ses"
                                 : req.has_param("get_version") ? "get_version"
                                                                : (req.has_param("send_email") ? "send_email" : "?"),
                 req.body};
      {
        // The lock covers just the append. Held during Answer, it would block ReceivedNow for as
        // long as a slow scenario sleeps.
        std::lock_guard<std::mutex> lock(mutex_);
        received_.push_back(r);
      }
      // The request is recorded before it is answered, so a client that has its reply can be sure
      // to find its request in the list.
      Answer(r, res);
    });
    // One request per connection: the client's pool holds nothing open at the end.
    server_.set_keep_alive_max_count(1);
    // Binding comes before the thread starts, so the port is known here and the URLs can be built
    // from it. A failed bind gives no positive number and stops the set-up.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  void TearDown() override {
    // The client's requests end with the engine.
    services_.reset();
    frame_.reset();
    te_.reset();
    // The thread sits in listen_after_bind until the server is stopped, so joining first would
    // wait for ever.
    server_.stop();
    thread_.join();
    // Cleared last, when the engine that might still ask for the services is gone.
    platform::set_app_services(nullptr);
  }

  // Works from its arguments and a constant table alone, so it needs no lock on the server's
  // threads.
  static void Answer(const Received& r, httplib::Response& res) {
    static const std::map<std::string, std::string> kVersion = {
        {"exact", kRunning},        {"eol", std::string(kRunning) + "\n"}, {"newer", "1.5"},
        {"newer_eol", "2.0.0\r\n"}, {"older", "1.4.1"},                    {"html", "<html><body>1.9.9</body></html>"},
        {"empty", ""},              {"error500", "9.9.9"},                 {"slow", "9.9.9"},
    };
    // The start500 scenario fails from its first request on, while mail500 lets the start-up pass
    // and fails only the message. The body still names a high version, so a client that read it in
    // spite of the status would be caught.
    if (r.scenario == "start500" || (r.scenario == "mail500" && r.script == "send_email")) {
      res.status = 500;
      res.set_content("9.9.9", "text/plain");
      return;
    }
    if (r.script == "get_version") {
      // Only the status is set here; the body 9.9.9 is still added below, so that a client judging
      // by the body alone would ask for an upgrade.
      if (r.scenario == "error500") {
        res.status = 500;
      } else if (r.scenario == "slow") {
        // Later than the client waits, sooner than the test would notice.
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(kTimeout * 1000 * 3)));
      }
      // The mail scenarios have no entry and get an empty version, which means no upgrade.
      const auto it = kVersion.find(r.scenario);
      res.set_content(it == kVersion.end() ? std::string() : it->second, "text/plain");
      return;
    }
    // 300 milliseconds is under the 500 of the time-out, so the message still succeeds but leaves
    // time for a second press.
    if (r.scenario == "mailslow" && r.script == "send_email")
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    res.set_content("ok", "text/plain");
  }

  // Port 0 stands for this test's own server; the refused cases pass a closed port instead. The
  // client adds the script to the end, so the address has to finish with a slash.
  std::string Url(const std::string& scenario, int port = 0) const {
    return "http://127.0.0.1:" + std::to_string(port ? port : port_) + "/" + scenario + "/";
  }

  // A client of its own, as the boot scene makes it, started in the next frame.
  NetworkManager* Client(const std::string& url) {
    // Each recorder leaves the engine it was installed in before that goes.
    services_.reset();
    frame_.reset();
    te_.reset();
    te_ = std::make_unique<TestEngine>();
    frame_ = std::make_unique<FrameRecorder>();
    services_ = std::make_unique<ServicesRecorder>();
    // The engine owns the component, so the pointer handed back is good until the next call of
    // Client or the end of the test.
    NetworkManager* n = (*te_)->create_object("network")->add_component<NetworkManager>();
    // These are set before a frame has run, so the client sees them when it starts. A test may
    // change them again before its first step, as the one on refused posts does.
    n->server_url = url;
    n->serv_secr_key = kKey;
    n->request_timeout = kTimeout;
    return n;
  }

  // Frames (a few milliseconds apart) until `done`, at most five seconds.
  bool RunUntil(const std::function<bool()>& done) {
    // Real time and not game time, because the replies come over a real connection.
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
      // A frame runs before the first check, so a client just made has started before its flags
      // are looked at.
      te_->step();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }

  // Hands out a copy made under the lock, so the test can go through it while the server's threads
  // go on adding.
  std::vector<Received> ReceivedNow() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }

  platform::RecordingAppServices app_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<Received> received_;
  // Declared before the two recorders, so that these are destroyed first even without TearDown's
  // resets.
  std::unique_ptr<TestEngine> te_;
  std::unique_ptr<FrameRecorder> frame_;
  std::unique_ptr<ServicesRecorder> services_;
};

// `requests` counts what reached the server: 2 for a full exchange, 1 when the start request
// fails, 0 when the port is closed.
struct ExchangeCase {
  const char* scenario;
  bool refused_port;
  bool connected;
  int requests;
  bool need_upgrade;
};

TEST_F(WebClient, TheStartUpExchangeSetsNeedUpgradeOnlyForANewerVersion) {
  // `connected` follows the start request alone: a version request that fails or times out leaves
  // it true, as in error500 and slow, and merely brings no upgrade.
  const ExchangeCase cases[] = {
      {"exact", false, true, 2, false},     {"eol", false, true, 2, false},     {"newer", false, true, 2, true},
      {"newer_eol", false, true, 2, true},  {"older", false, true, 2, false},   {"html", false, true, 2, false},
      {"empty", false, true, 2, false},     {"error500", false, true, 2, false}, {"start500", false, false, 1, false},
      {"refused", true, false, 0, false},   {"slow", false, true, 2, false},
  };
  for (const ExchangeCase& c : cases) {
    SCOPED_TRACE(c.scenario);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      received_.clear();
    }
    NetworkManager* n = Client(Url(c.scenario, c.refused_port ? testing_support::closed_port() : 0));
    te_->step();
    EXPECT_TRUE(n->wait_server);
    // The bound below is two time-outs and a second to spare, 2 * 0.5 + 1.0 = 2 seconds. That the
    // slow reply was really given up on shows in need_upgrade, since its late body would have set
    // it.
    const auto began = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunUntil([&] { return !n->wait_server; })) << "the exchange never ended";
    // Every request ends at the time-out at the latest.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::duration<double>(2 * kTimeout + 1.0));
    EXPECT_EQ(n->isConnect, c.connected);
    EXPECT_EQ(n->need_upgrade, c.need_upgrade);
    const std::vector<Received> got = ReceivedNow();
    ASSERT_EQ(static_cast<int>(got.size()), c.requests);
    const char* scripts[] = {"start_ses", "get_version"};
    for (size_t i = 0; i < got.size() && i < 2; ++i) EXPECT_EQ(got[i].script, scripts[i]);
    // Each request's fields, in order: the device, its hash with the key, a fresh number.
    for (const Received& r : got) {
      const auto fields = testing_support::form_fields(r.body);
      ASSERT_EQ(fields.size(), 3u);
      EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"id", app_.id}));
      // The hash is taken over the device id with the key put straight after it, so the key itself
      // doesn't travel in the request.
      EXPECT_EQ(fields[1], (std::pair<std::string, std::string>{"cache", platform::md5_hex(app_.id + kKey)}));
      EXPECT_EQ(fields[2].first, "random");
      // std::stoll throws when the text doesn't begin with a number, so this line also fails on a
      // field that isn't one.
      EXPECT_GE(std::stoll(fields[2].second), 0);
    }
  }
}

TEST_F(WebClient, TheSupportMessageOpensItsWindowOverTheOthers) {
  struct Case {
    const char* scenario;
    bool refused_port;
    const char* window;
  };
  const Case cases[] = {{"mail", false, "SuccessSendEmail"}, {"mail500", false, "FailureSendEmail"},
                        {"refused", true, "FailureSendEmail"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    NetworkManager* n = Client(Url(c.scenario, c.refused_port ? testing_support::closed_port() : 0));
    // Set after Client, which makes a new recorder each time. The texts hold signs that form
    // encoding uses itself (+, &, =, ?, %), a line break and a two-byte UTF-8 letter, and must all
    // arrive unchanged.
    services_->labels = {{"L_support_email", "a+b@x.org"},
                         {"L_support_title", "Hi & bye = yes?"},
                         {"L_support_descr", "line one\nline two \xD0\x96 100%"}};
    ASSERT_TRUE(RunUntil([&] { return !n->wait_server; }));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Drops the start-up requests, so that the list below holds the message alone.
      received_.clear();
    }
    n->SendBug();
    ASSERT_TRUE(RunUntil([&] { return !frame_->windows.empty(); }));
    // Opened over whatever is on top, and nothing of the others closed.
    EXPECT_EQ(frame_->windows, (std::vector<std::pair<std::string, bool>>{{c.window, false}}));
    EXPECT_EQ(frame_->closed, 0);
    EXPECT_FALSE(n->now_sending);
    // On a closed port nothing reached the server. The mail500 case goes on, because its request
    // was recorded before it was failed.
    if (c.refused_port) continue;
    const std::vector<Received> got = ReceivedNow();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].script, "send_email");
    const auto fields = testing_support::form_fields(got[0].body);
    ASSERT_EQ(fields.size(), 6u);
    const char* names[] = {"id", "cache", "email", "title", "descr", "random"};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(fields[i].first, names[i]);
    EXPECT_EQ(fields[2].second, "a+b@x.org");
    EXPECT_EQ(fields[3].second, "Hi & bye = yes?");
    EXPECT_EQ(fields[4].second, "line one\nline two \xD0\x96 100%");
  }
}

TEST_F(WebClient, ASecondPressWhileSendingDoesNothing) {
  NetworkManager* n = Client(Url("mailslow"));
  ASSERT_TRUE(RunUntil([&] { return !n->wait_server; }));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    received_.clear();
  }
  // The flag goes up within the call itself, so a second press in the same frame already finds it.
  n->SendBug();
  EXPECT_TRUE(n->now_sending);
  n->SendBug();
  ASSERT_TRUE(RunUntil([&] { return !n->now_sending; }));
  // One request and one window: the second press was dropped, not queued for later.
  EXPECT_EQ(ReceivedNow().size(), 1u);
  EXPECT_EQ(frame_->windows.size(), 1u);
  // Once it is out, the next press sends again.
  n->SendBug();
  ASSERT_TRUE(RunUntil([&] { return frame_->windows.size() == 2; }));
  EXPECT_EQ(ReceivedNow().size(), 2u);
}

TEST_F(WebClient, NothingIsPostedWithoutAKeyOrInTheClearOrWhenSwitchedOff) {
  struct Case {
    const char* name;
    std::string url;
    std::string key;
    bool sactive;
  };
  // Where the address is this server's, the scenario is one with a newer version, so a request
  // that slipped out would show twice: in the server's list and in need_upgrade.
  const Case cases[] = {
      {"the placeholder key", Url("newer"), "unset", true},
      {"no key", Url("newer"), "", true},
      {"plain http to another machine", "http://192.0.2.1/", kKey, true},
      {"not a web address", "ftp://127.0.0.1/", kKey, true},
      {"switched off in the scene", Url("newer"), kKey, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      received_.clear();
    }
    NetworkManager* n = Client(c.url);
    // Replaces the good key that Client filled in, before the first frame starts the client.
    n->serv_secr_key = c.key;
    n->sactive = c.sactive;
    te_->step();
    EXPECT_FALSE(n->wait_server);
    n->SendBug();
    te_->step();
    // A message that may not be posted still gets its answer: the failure window is there after
    // one frame, without a wait for the time-out.
    EXPECT_EQ(frame_->windows, (std::vector<std::pair<std::string, bool>>{{"FailureSendEmail", false}}));
    EXPECT_FALSE(n->need_upgrade);
    EXPECT_TRUE(ReceivedNow().empty());
  }
  // Over https the host is free, while plain http is accepted only for this machine, by number or
  // by name and with or without a port.
  for (const char* ok : {"https://service.example/", "http://127.0.0.1:8080/", "http://localhost/", "http://[::1]:9/"})
    EXPECT_TRUE(NetworkManager::CanPost(ok, kKey)) << ok;
  // Refused are a host that merely begins like the local address, a user part before the host, an
  // empty host, a blank and a trailing line break.
  for (const char* no : {"http://127.0.0.1.evil.example/", "http://user@192.0.2.1/", "https://", "https://a b/",
                         "https://ok.example/\n"})
    EXPECT_FALSE(NetworkManager::CanPost(no, kKey)) << no;
  // The key needs at least sixteen characters: 15 here are refused, 16 in the next line are
  // enough.
  EXPECT_FALSE(NetworkManager::CanPost("https://service.example/", "fifteen chars!!"));
  EXPECT_TRUE(NetworkManager::CanPost("https://service.example/", "sixteen chars!!!"));
}

// The current-enemy section's flag: it may set need_upgrade, never clear what
// the service said, and its reset takes back only what a failed load set.
TEST(NeedUpgradeFromTheSave, SetsButNeverClearsWhatTheServiceSaid) {
  TestEngine te;
  (void)GameManager::Instance();
  // at() throws for a name that isn't registered, so the section has to exist by now; GameManager
  // is asked for first for that reason.
  const SectionOwner& section = GameRegistry::Get().sections().at("CurrentEnemyInfo");
  // The two texts differ in the flag alone, so a change in need_upgrade can come from nothing
  // else.
  const auto text = [](bool flag) {
    return std::string("<CurrentEnemyInfo><id>1</id><enemy_type>0</enemy_type><cur_enemy_strong>1</cur_enemy_strong>"
                       "<cur_enemy_hp>40</cur_enemy_hp><need_upgrade>") +
           (flag ? "True" : "False") + "</need_upgrade></CurrentEnemyInfo>";
  };
  NetworkManager* n = NetworkManager::Instance();
  section.load(text(true));
  EXPECT_TRUE(n->need_upgrade);
  // The load failed further on: the container resets the section.
  section.reset();
  EXPECT_FALSE(n->need_upgrade);
  // The service said so first: a saved False changes nothing, nor does the reset.
  n->need_upgrade = true;
  section.load(text(false));
  EXPECT_TRUE(n->need_upgrade);
  // The flag was already up when this True was read, so the load didn't raise it and the reset has
  // nothing to take back. A reset that simply cleared it would fail here.
  section.load(text(true));
  section.reset();
  EXPECT_TRUE(n->need_upgrade);
}

TEST(WebClientPure, VersionRepliesAndHashes) {
  struct Case {
    const char* reply;
    const char* running;
    bool newer;
  };
  const Case cases[] = {
      {"1.4.3", "1.4.2", true},      {"1.4.2", "1.4.2", false},   {" 1.4.2\r\n", "1.4.2", false},
      {"1.5\n", "1.4.2", true},      {"1.4", "1.4.2", false},     {"1.4.2.0", "1.4.2", false},
      {"1.4.2.1", "1.4.2", true},    {"10.0", "9.9.9", true},     {"0.9", "1.0", false},
      {"", "1.0", false},            {"\n", "1.0", false},        {"v2.0", "1.0", false},
      {"2.0 beta", "1.0", false},    {"2..0", "1.0", false},      {"2.0.", "1.0", false},
      {"1.2.3.4.5", "1.0", false},   {"-2", "1.0", false},        {"9999999999", "1.0", false},
      {"<html>2.0</html>", "1.0", false}, {"2.0", "not a version", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NetworkManager::IsNewerVersion(c.reply, c.running), c.newer) << '"' << c.reply << "\" over " << c.running;

  EXPECT_EQ(NetworkManager::MD52(""), "d41d8cd98f00b204e9800998ecf8427e");
  // The same joining of device and key as in the `cache` field that the start-up test checks.
  EXPECT_EQ(NetworkManager::MD52("device" + std::string(kKey)), platform::md5_hex("device" + std::string(kKey)));
  // ASCII bytes: each other character is a question mark.
  EXPECT_EQ(NetworkManager::Md5("a\xD0\x96z"), platform::md5_hex("a?z"));
  // One character of four UTF-8 bytes gives two question marks, as it takes two UTF-16 units,
  // while the two-byte letter above gives one.
  EXPECT_EQ(NetworkManager::Md5("\xF0\x9F\x98\x80"), platform::md5_hex("??"));
  // For pure ASCII text nothing is replaced, so both functions agree.
  EXPECT_EQ(NetworkManager::Md5("plain"), NetworkManager::MD52("plain"));
}

}  // namespace
}  // namespace rewards_test
