// HTTP requests that never block the frame. A request is queued at once and
// runs in the background; poll(), called once per frame on the main thread,
// advances every transfer and fires the completion callbacks of those that
// ended. Callbacks therefore run on the main thread, never inside request().
//
//   auto h = platform::http().post_form(url, {{"id", id}, {"cache", hash}});
//   co_await engine::wait_until([h] { return h->done; });
//   if (!h->response.transport_error) use(h->response.body);
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct FormField {
  std::string name;
  std::string value;
};

enum class HttpMethod { get, post_form, head };

constexpr double kHttpDefaultTimeout = 10.0;            // seconds, the whole exchange
constexpr size_t kHttpDefaultMaxReply = 16u << 20;      // bytes; a longer reply is an error

struct HttpRequestSpec {
  HttpMethod method = HttpMethod::get;
  std::string url;
  std::vector<FormField> fields;  // post_form only: sent in this order, URL-encoded
  double timeout_seconds = kHttpDefaultTimeout;
  size_t max_reply_bytes = kHttpDefaultMaxReply;
};

struct HttpResponse {
  int status = 0;  // the HTTP status code; 0 when no reply came
  // No connection, a time-out, a TLS failure, a reply too large, or a status
  // outside 200-299: the one failure flag callers look at.
  bool transport_error = false;
  bool timed_out = false;
  std::string error;  // what failed, for the log; empty when nothing did
  std::string body;   // the reply's bytes as they came (any bytes)
  int64_t content_length = -1;  // the reply's Content-Length (a HEAD's answer); -1 when not given
};

// One request's state: `done` turns true in the poll() that completes it.
struct HttpRequest {
  uint64_t id = 0;
  HttpRequestSpec spec;
  bool done = false;
  bool cancelled = false;
  HttpResponse response;
};
using HttpHandle = std::shared_ptr<const HttpRequest>;
using HttpCallback = std::function<void(const HttpResponse&)>;

class HttpClient {
 public:
  virtual ~HttpClient() = default;

  // Queues a request; `on_done` (if any) runs in a later poll().
  virtual HttpHandle request(HttpRequestSpec spec, HttpCallback on_done = {}) = 0;
  // Stops a pending request: it becomes done with an error and its callback never runs.
  virtual void cancel(const HttpHandle& handle) = 0;
  // Advances all transfers without waiting; fires the callbacks of those that ended.
  virtual void poll() = 0;
  // Requests not yet done.
  virtual size_t pending() const = 0;

  HttpHandle post_form(std::string url, std::vector<FormField> fields, HttpCallback on_done = {},
                       double timeout_seconds = kHttpDefaultTimeout);
  HttpHandle get(std::string url, HttpCallback on_done = {}, double timeout_seconds = kHttpDefaultTimeout);
  // The length of the resource (HEAD); see HttpResponse::content_length.
  HttpHandle head(std::string url, HttpCallback on_done = {}, double timeout_seconds = kHttpDefaultTimeout);
};

// The real client on libcurl's multi interface. http and https only.
// libcurl is not linked: loading it and the libraries it brings would cost
// every start, and the game plays without a server. The first request starts
// a worker thread that loads `library` and initialises curl; requests wait in
// the client until the first poll() that finds the library ready (their
// time-outs count from when they were made). If it cannot be loaded, every
// request ends in a poll() with a transport error saying libcurl is not
// available. Tests name a missing library to see that.
class CurlHttpClient final : public HttpClient {
 public:
  explicit CurlHttpClient(std::string library = "libcurl.so.4");
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  HttpHandle request(HttpRequestSpec spec, HttpCallback on_done = {}) override;
  void cancel(const HttpHandle& handle) override;
  void poll() override;
  size_t pending() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A test double: records every request and answers each in the next poll()
// with what the responder returns (by default a transport error "no server").
// With auto_complete off, requests wait for complete().
class ScriptedHttpClient final : public HttpClient {
 public:
  using Responder = std::function<HttpResponse(const HttpRequestSpec&)>;

  HttpHandle request(HttpRequestSpec spec, HttpCallback on_done = {}) override;
  void cancel(const HttpHandle& handle) override;
  void poll() override;
  size_t pending() const override;

  void set_responder(Responder responder) { responder_ = std::move(responder); }
  void set_auto_complete(bool on) { auto_complete_ = on; }
  // Answers a waiting request in the next poll().
  void complete(const HttpHandle& handle, HttpResponse response);
  const std::vector<HttpRequestSpec>& requests() const { return requests_; }

  // Replies for responders: a 200 with `body`, or a transport error.
  static HttpResponse ok(std::string body);
  static HttpResponse failure(std::string error, int status = 0);

 private:
  struct Waiting {
    std::shared_ptr<HttpRequest> request;
    HttpCallback on_done;
    bool answered = false;
    HttpResponse response;
  };
  std::vector<Waiting> waiting_;
  std::vector<HttpRequestSpec> requests_;
  Responder responder_;
  bool auto_complete_ = true;
  uint64_t next_id_ = 1;
};

// "a=1&b=x%20y": each name and value percent-encoded, in the given order.
std::string form_encode(const std::vector<FormField>& fields);

// The client the game uses: a process-wide CurlHttpClient unless one is installed.
HttpClient& http();
// Installs a client (tests install a ScriptedHttpClient); nullptr restores the default.
void set_http(HttpClient* client);

}  // namespace platform
