// The libcurl client against a real HTTP server on 127.0.0.1 (an ephemeral
// port). The test thread plays the game's main loop: it calls poll() once
// per "frame" and counts frames while the requests are out. Each client opens
// libcurl on its own worker thread, so every test here goes through that.
#include "platform/http.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/log.h"
#include "tests/support/loopback.h"

namespace {

using testing_support::closed_port;

// "a=1&b=2" as the ordered, decoded list "a=1|b=2|".
std::string decoded_fields(const std::string& body) {
  std::string out;
  // Each pair ends with a bar, so an empty value still shows, as in "empty=|".
  for (const auto& [name, value] : testing_support::form_fields(body)) out += name + "=" + value + "|";
  return out;
}

// Runs a real server on its own thread for each test, while the test thread owns the client. The
// two share only released_, which keeps /slow waiting and is guarded by mutex_.
class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Echoes the content type on the first line and the raw body after it, so a test can check the
    // encoding as it was sent.
    server_.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Content-Type") + "\n" + req.body, "text/plain");
    });
    server_.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("1.0.3\n", "text/plain");
    });
    // The pattern repeats every 256 bytes and contains NULs, so a reply handled as a C string
    // would come back short.
    server_.Get("/bytes", [](const httplib::Request& req, httplib::Response& res) {
      size_t n = std::stoul(req.get_param_value("n"));
      std::string body(n, '\0');
      for (size_t i = 0; i < n; ++i) body[i] = static_cast<char>(i * 7 % 256);
      res.set_content(body, "application/octet-stream");
    });
    server_.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("server error", "text/plain");
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(mutex_);
      // Holds the reply until TearDown() releases it. The five seconds are only an upper limit,
      // well above the time-out the tests use.
      released_cv_.wait_for(lock, std::chrono::seconds(5), [this] { return released_; });
      res.set_content("late", "text/plain");
    });
    // Binding before the thread starts makes the port known here and lets the system choose a free
    // one.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    // listen_after_bind() blocks until the server stops, so it needs its own thread. The wait
    // below makes sure the server runs before a test sends anything.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  // The order matters: a handler still waiting in /slow is released first, or stopping and joining
  // could take until its five seconds are over.
  void TearDown() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    released_cv_.notify_all();
    server_.stop();
    thread_.join();
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Frames until every request is done (at most `limit` seconds); returns the frame count.
  int run_frames(platform::HttpClient& client, double limit = 8.0) {
    int frames = 0;
    auto start = std::chrono::steady_clock::now();
    // The time limit ends the loop when a request never completes, so the test fails on its
    // expectations and does not hang.
    while (client.pending() > 0 &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < limit) {
      client.poll();
      ++frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // This poll also runs when nothing was pending, and it is not counted as a frame.
    client.poll();
    return frames;
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable released_cv_;
  bool released_ = false;
};

TEST_F(HttpTest, FormPostSendsFieldsInOrderEncodedAndCallsBackOnTheMainThread) {
  platform::CurlHttpClient client;
  // The values hold the characters that form encoding treats specially. An unescaped '+' in the
  // address would be decoded as a space, and an unescaped '&' would split the title into two
  // fields.
  std::vector<platform::FormField> fields = {
      {"id", "device-1"}, {"cache", "0cc175b9c0f1b6a831c399e269772661"}, {"email", "a+b@x.org"},
      {"title", "Hello & welcome = yes?"}, {"descr", "line1\nline2 \xD0\x96 100%"}, {"random", "42"}, {"empty", ""},
  };
  int calls = 0;
  std::thread::id caller;
  platform::HttpResponse got;
  // The address has a query of its own, which must not mix with the fields: those travel in the
  // body.
  auto handle = client.post_form(url("/form?send_email"), fields, [&](const platform::HttpResponse& r) {
    ++calls;
    caller = std::this_thread::get_id();
    // The reply arrives by reference, so it is copied for the checks that follow the callback.
    got = r;
  });
  EXPECT_FALSE(handle->done);
  EXPECT_EQ(calls, 0);  // never inside request()
  run_frames(client);
  ASSERT_TRUE(handle->done);
  EXPECT_EQ(calls, 1);
  // The client works with another thread, so this shows that the callback ran on the one calling
  // poll().
  EXPECT_EQ(caller, std::this_thread::get_id());
  EXPECT_FALSE(got.transport_error) << got.error;
  EXPECT_EQ(got.status, 200);
  // The header value has no line break, so the first one separates it from the body.
  size_t newline = got.body.find('\n');
  EXPECT_EQ(got.body.substr(0, newline), "application/x-www-form-urlencoded");
  EXPECT_EQ(decoded_fields(got.body.substr(newline + 1)),
            "id=device-1|cache=0cc175b9c0f1b6a831c399e269772661|email=a+b@x.org|title=Hello & welcome = yes?|"
            "descr=line1\nline2 \xD0\x96 100%|random=42|empty=|");
}

TEST_F(HttpTest, GetTextHeadLengthAndRepliesOfAnyBytes) {
  platform::CurlHttpClient client;
  // Four requests are out at the same time and one frame loop finishes them all.
  auto text = client.get(url("/text"));
  auto head = client.head(url("/bytes?n=12345"));
  auto bytes = client.get(url("/bytes?n=70000"));
  platform::HttpRequestSpec capped;
  capped.url = url("/bytes?n=4096");
  // The reply of 4096 bytes exceeds this limit. The request then fails as a whole and hands over
  // no partial body.
  capped.max_reply_bytes = 1000;
  auto too_large = client.request(capped);
  run_frames(client);

  EXPECT_EQ(text->response.body, "1.0.3\n");
  EXPECT_FALSE(text->response.transport_error);
  // A HEAD reply has no body, so the length can only come from its header.
  EXPECT_EQ(head->response.content_length, 12345);
  EXPECT_TRUE(head->response.body.empty());
  ASSERT_EQ(bytes->response.body.size(), 70000u);
  // Steps of 997 sample 71 positions over the whole reply. ASSERT stops at the first wrong byte.
  for (size_t i = 0; i < 70000; i += 997) ASSERT_EQ(bytes->response.body[i], static_cast<char>(i * 7 % 256));
  EXPECT_TRUE(too_large->response.transport_error);
  EXPECT_TRUE(too_large->response.body.empty());
}

TEST_F(HttpTest, FailuresGiveTheTransportErrorFlagWhileFramesKeepTicking) {
  platform::CurlHttpClient client;
  auto refused = client.get("http://127.0.0.1:" + std::to_string(closed_port()) + "/");
  auto server_error = client.get(url("/fail"));
  auto bad_scheme = client.get("ftp://127.0.0.1/file");
  auto malformed = client.get("not a url at all");
  run_frames(client);

  EXPECT_TRUE(refused->response.transport_error);
  // Status 0 means that no HTTP reply came at all.
  EXPECT_EQ(refused->response.status, 0);
  EXPECT_FALSE(refused->response.timed_out);
  // An HTTP error status sets the same flag as a failed connection, so a caller needs one test for
  // both. Status and body stay available to tell them apart.
  EXPECT_TRUE(server_error->response.transport_error);
  EXPECT_EQ(server_error->response.status, 500);
  EXPECT_EQ(server_error->response.body, "server error");
  EXPECT_EQ(server_error->response.error, "HTTP status 500");
  EXPECT_TRUE(bad_scheme->response.transport_error);
  EXPECT_TRUE(malformed->response.transport_error);

  // A reply later than the time-out: the request fails as timed out, and the
  // frame loop goes on all the while.
  auto slow = client.get(url("/slow"), {}, 0.3);
  int frames = run_frames(client);
  EXPECT_TRUE(slow->done);
  EXPECT_TRUE(slow->response.transport_error);
  EXPECT_TRUE(slow->response.timed_out);
  // With a sleep of 2 ms per frame, 0.3 s leaves room for up to about 150 frames. Asking for 20
  // allows for a slow machine but still catches a poll() that blocks during the transfer.
  EXPECT_GT(frames, 20);
}

TEST_F(HttpTest, CallbacksMayChainRequestsAndCancelledOnesNeverCallBack) {
  platform::CurlHttpClient client;
  std::string order;
  // The second request is made inside poll(), while the client is delivering the first reply. It
  // counts as pending, so run_frames() goes on until it is answered too.
  client.get(url("/text"), [&](const platform::HttpResponse& first) {
    order += "start:" + std::to_string(first.status) + ";";
    client.post_form(url("/form"), {{"id", "x"}}, [&](const platform::HttpResponse& second) {
      order += "version:" + std::to_string(second.status) + ";";
    });
  });
  bool cancelled_called = false;
  // /slow cannot answer before TearDown(), so this request is certainly unfinished when it is
  // cancelled.
  auto cancelled = client.get(url("/slow"), [&](const platform::HttpResponse&) { cancelled_called = true; });
  client.poll();
  client.cancel(cancelled);
  // Cancelling marks the handle at once, without waiting for a poll().
  EXPECT_TRUE(cancelled->done);
  EXPECT_TRUE(cancelled->cancelled);
  run_frames(client);
  EXPECT_EQ(order, "start:200;version:200;");
  EXPECT_FALSE(cancelled_called);
}

TEST_F(HttpTest, RequestsMadeWhileTheLibraryLoadsWaitAndKeepTheirTimeOutsAndCancels) {
  {
    // Dropped at once with a request waiting: the destructor waits for the loading only.
    platform::CurlHttpClient dropped;
    dropped.get(url("/text"));
  }
  // All made in the frame the client is, before its first poll(): none can
  // have reached curl yet.
  platform::CurlHttpClient client;
  int text_calls = 0;
  auto text = client.get(url("/text"), [&](const platform::HttpResponse&) { ++text_calls; });
  bool cancelled_called = false;
  auto cancelled = client.get(url("/text"), [&](const platform::HttpResponse&) { cancelled_called = true; });
  // Its 50 ms are spent before the first poll: a time-out counted from the
  // start of the transfer would let this fast reply through.
  auto spent = client.get(url("/text"), {}, 0.05);
  // The request whose time has nearly run out still counts: it fails only in a poll().
  EXPECT_EQ(client.pending(), 3u);
  client.cancel(cancelled);
  EXPECT_TRUE(cancelled->done);
  EXPECT_TRUE(cancelled->cancelled);
  EXPECT_EQ(client.pending(), 2u);
  // 80 ms is longer than the 50 ms limit, so that request has expired before the first poll().
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  run_frames(client);

  EXPECT_EQ(text_calls, 1);
  // The same wait does not harm a request with the default time-out.
  EXPECT_FALSE(text->response.transport_error) << text->response.error;
  EXPECT_EQ(text->response.body, "1.0.3\n");
  EXPECT_FALSE(cancelled_called);
  EXPECT_TRUE(spent->done);
  EXPECT_TRUE(spent->response.transport_error);
  EXPECT_TRUE(spent->response.timed_out);
  EXPECT_TRUE(spent->response.body.empty());
}

// No library under the name, or one that is not libcurl: every request ends
// in a poll() with the transport error, the failure is logged once, nothing
// crashes and the client goes away cleanly.
TEST(HttpNoLibrary, EveryRequestEndsWithTheTransportErrorSayingSo) {
  // The two names fail at different steps: the first cannot be opened, while the second, where it
  // exists, opens but lacks the curl functions.
  for (const char* library : {"libspiritwalk-no-such-library.so.4", "libz.so.1"}) {
    SCOPED_TRACE(library);
    platform::LogCapture log;
    std::vector<std::string> errors;
    // Keeps only the error text, so the number of entries is also the number of callbacks run.
    auto record = [&](const platform::HttpResponse& r) { errors.push_back(r.error); };
    platform::CurlHttpClient client(library);
    // Nothing is loaded before the first request: an idle client never fails.
    for (int frame = 0; frame < 20; ++frame) {
      client.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(log.count("libcurl"), 0);
    // Port 1 is never reached, as there is no library to open a connection with.
    auto early = client.get("http://127.0.0.1:1/a", record);
    auto cancelled = client.post_form("http://127.0.0.1:1/b", {{"id", "x"}}, record);
    client.cancel(cancelled);
    // Loading runs on another thread and takes an unknown time. 5000 sleeps of 1 ms allow at least
    // five seconds for it.
    for (int frame = 0; frame < 5000 && client.pending() > 0; ++frame) {
      client.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Made when the failure is already known, which takes a different path from the request that
    // waited for the loading.
    auto late = client.head("http://127.0.0.1:1/c", record);
    EXPECT_FALSE(late->done);  // answered in a poll, never inside request()
    client.poll();
    client.poll();

    for (const platform::HttpHandle& h : {early, late}) {
      EXPECT_TRUE(h->done);
      EXPECT_TRUE(h->response.transport_error);
      EXPECT_FALSE(h->response.timed_out);
      EXPECT_EQ(h->response.status, 0);
      EXPECT_EQ(h->response.error, "libcurl is not available");
    }
    // Two entries for three requests: the cancelled one ran no callback.
    EXPECT_EQ(errors, std::vector<std::string>(2, "libcurl is not available"));
    // The load failure must not overwrite the reason the handle already had.
    EXPECT_EQ(cancelled->response.error, "cancelled");
    EXPECT_EQ(client.pending(), 0u);
    // The capture is new for each library name, so this means one message per client, however many
    // requests failed.
    EXPECT_EQ(log.count("libcurl is not available"), 1);
  }
}

TEST(HttpScripted, RecordsRequestsAndAnswersInTheNextPoll) {
  platform::ScriptedHttpClient client;
  // The reply depends on the address alone, so one responder serves a success and a failure.
  client.set_responder([](const platform::HttpRequestSpec& spec) {
    return spec.url.find("get_version") != std::string::npos ? platform::ScriptedHttpClient::ok("1.0")
                                                              : platform::ScriptedHttpClient::failure("down");
  });
  std::vector<std::string> results;
  client.post_form("http://s/telvo.php?get_version", {{"id", "d"}},
                   [&](const platform::HttpResponse& r) { results.push_back(r.body); });
  // No callback is given here: the handle alone is enough to read the result.
  auto failing = client.get("http://s/other");
  EXPECT_TRUE(results.empty());
  client.poll();
  EXPECT_EQ(results, std::vector<std::string>{"1.0"});
  EXPECT_TRUE(failing->response.transport_error);
  ASSERT_EQ(client.requests().size(), 2u);
  EXPECT_EQ(client.requests()[0].fields[0].name, "id");

  // From here on a poll() answers nothing by itself, which lets a test hold a request open for as
  // long as it likes.
  client.set_auto_complete(false);
  auto held = client.get("http://s/held");
  client.poll();
  EXPECT_FALSE(held->done);
  // The chosen reply is handed over here, and the result is read after the next poll().
  client.complete(held, platform::ScriptedHttpClient::ok("now"));
  client.poll();
  EXPECT_EQ(held->response.body, "now");
}

TEST(HttpForm, EncodesEveryReservedByte) {
  // A space becomes %20 and not '+', other characters are escaped byte by byte, so the two UTF-8
  // bytes D0 96 give %D0%96, and a field with empty name and value still adds "&=".
  EXPECT_EQ(platform::form_encode({{"a b", "1&2=3"}, {"k", "\xD0\x96/+%"}, {"", ""}}),
            "a%20b=1%262%3D3&k=%D0%96%2F%2B%25&=");
  EXPECT_EQ(platform::form_encode({}), "");
}

}  // namespace
