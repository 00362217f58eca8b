// HTTP on libcurl's multi interface. poll() calls curl_multi_perform, which
// only does what is ready on the sockets (name look-ups run on curl's own
// resolver thread), so a frame is never held up by the network.
#include "platform/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/log.h"

namespace platform {
namespace {

void global_init() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) log_error("libcurl could not be initialised");
  });
}

long timeout_ms(double seconds) {
  if (!(seconds > 0)) return 1;
  return static_cast<long>(std::min(std::ceil(seconds * 1000.0), 24.0 * 3600.0 * 1000.0));
}

// Fires callbacks one by one: an exception in one is logged and the others still run.
void fire(const HttpCallback& callback, const HttpResponse& response) {
  if (!callback) return;
  try {
    callback(response);
  } catch (const std::exception& e) {
    log_error(std::string("exception in an HTTP completion callback: ") + e.what());
  } catch (...) {
    log_error("unknown exception in an HTTP completion callback");
  }
}

HttpClient*& installed_client() {
  static HttpClient* client = nullptr;
  return client;
}

}  // namespace

HttpHandle HttpClient::post_form(std::string url, std::vector<FormField> fields, HttpCallback on_done,
                                 double timeout_seconds) {
  HttpRequestSpec spec;
  spec.method = HttpMethod::post_form;
  spec.url = std::move(url);
  spec.fields = std::move(fields);
  spec.timeout_seconds = timeout_seconds;
  return request(std::move(spec), std::move(on_done));
}

HttpHandle HttpClient::get(std::string url, HttpCallback on_done, double timeout_seconds) {
  HttpRequestSpec spec;
  spec.method = HttpMethod::get;
  spec.url = std::move(url);
  spec.timeout_seconds = timeout_seconds;
  return request(std::move(spec), std::move(on_done));
}

HttpHandle HttpClient::head(std::string url, HttpCallback on_done, double timeout_seconds) {
  HttpRequestSpec spec;
  spec.method = HttpMethod::head;
  spec.url = std::move(url);
  spec.timeout_seconds = timeout_seconds;
  return request(std::move(spec), std::move(on_done));
}

std::string form_encode(const std::vector<FormField>& fields) {
  global_init();
  auto escape = [](const std::string& text) {
    // curl_easy_escape takes an int length: go in slices.
    constexpr size_t kSlice = 1 << 20;
    std::string out;
    for (size_t pos = 0; pos < text.size(); pos += kSlice) {
      size_t n = std::min(kSlice, text.size() - pos);
      if (char* escaped = curl_easy_escape(nullptr, text.data() + pos, static_cast<int>(n))) {
        out += escaped;
        curl_free(escaped);
      }
    }
    return out;
  };
  std::string out;
  for (const FormField& field : fields) {
    if (!out.empty()) out += '&';
    out += escape(field.name);
    out += '=';
    out += escape(field.value);
  }
  return out;
}

// ---------------------------------------------------------------- libcurl

struct CurlHttpClient::Impl {
  struct Transfer {
    std::shared_ptr<HttpRequest> request;
    HttpCallback on_done;
    std::string body;
    std::string post_data;
    bool too_large = false;
    char error_buffer[CURL_ERROR_SIZE] = {};
  };

  CURLM* multi = nullptr;
  std::map<CURL*, std::unique_ptr<Transfer>> transfers;
  // Requests that ended before they reached curl (set-up failures); answered in poll().
  std::vector<std::unique_ptr<Transfer>> failed_early;
  uint64_t next_id = 1;

  static size_t on_data(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > t->request->spec.max_reply_bytes) {
      t->too_large = true;
      return 0;  // curl stops the transfer with a write error
    }
    t->body.append(data, n);
    return n;
  }

  void finish(CURL* easy, CURLcode code, std::vector<std::pair<std::unique_ptr<Transfer>, HttpResponse*>>& ended) {
    auto it = transfers.find(easy);
    if (it == transfers.end()) return;
    std::unique_ptr<Transfer> t = std::move(it->second);
    transfers.erase(it);

    HttpResponse& r = t->request->response;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    r.status = static_cast<int>(status);
    r.content_length = length;
    r.body = std::move(t->body);
    r.timed_out = code == CURLE_OPERATION_TIMEDOUT;
    if (t->too_large) {
      r.transport_error = true;
      r.error = "the reply is longer than " + std::to_string(t->request->spec.max_reply_bytes) + " bytes";
      r.body.clear();
    } else if (code != CURLE_OK) {
      r.transport_error = true;
      r.error = t->error_buffer[0] ? t->error_buffer : curl_easy_strerror(code);
    } else if (status < 200 || status > 299) {
      r.transport_error = true;
      r.error = "HTTP status " + std::to_string(status);
    }
    t->request->done = true;
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    ended.emplace_back(std::move(t), &r);
  }
};

CurlHttpClient::CurlHttpClient() : impl_(std::make_unique<Impl>()) {
  global_init();
  impl_->multi = curl_multi_init();
  if (!impl_->multi) log_error("libcurl: no multi handle; HTTP requests will fail");
}

CurlHttpClient::~CurlHttpClient() {
  for (auto& [easy, transfer] : impl_->transfers) {
    curl_multi_remove_handle(impl_->multi, easy);
    curl_easy_cleanup(easy);
  }
  impl_->transfers.clear();
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

HttpHandle CurlHttpClient::request(HttpRequestSpec spec, HttpCallback on_done) {
  auto transfer = std::make_unique<Impl::Transfer>();
  transfer->request = std::make_shared<HttpRequest>();
  transfer->request->id = impl_->next_id++;
  transfer->request->spec = std::move(spec);
  transfer->on_done = std::move(on_done);
  HttpHandle handle = transfer->request;
  const HttpRequestSpec& s = transfer->request->spec;

  CURL* easy = impl_->multi ? curl_easy_init() : nullptr;
  if (!easy) {
    transfer->request->response.transport_error = true;
    transfer->request->response.error = "libcurl: no easy handle";
    impl_->failed_early.push_back(std::move(transfer));
    return handle;
  }
  Impl::Transfer* t = transfer.get();
  curl_easy_setopt(easy, CURLOPT_URL, s.url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout_ms(s.timeout_seconds));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms(s.timeout_seconds));
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "spiritwalk/" SPIRITWALK_VERSION);
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.max_reply_bytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::on_data);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, t);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error_buffer);
  switch (s.method) {
    case HttpMethod::get: curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L); break;
    case HttpMethod::head: curl_easy_setopt(easy, CURLOPT_NOBODY, 1L); break;
    case HttpMethod::post_form:
      // Plain POSTFIELDS sends application/x-www-form-urlencoded.
      t->post_data = form_encode(s.fields);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->post_data.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->post_data.c_str());
      break;
  }
  if (CURLMcode mc = curl_multi_add_handle(impl_->multi, easy); mc != CURLM_OK) {
    curl_easy_cleanup(easy);
    transfer->request->response.transport_error = true;
    transfer->request->response.error = std::string("libcurl: ") + curl_multi_strerror(mc);
    impl_->failed_early.push_back(std::move(transfer));
    return handle;
  }
  impl_->transfers.emplace(easy, std::move(transfer));
  return handle;
}

void CurlHttpClient::cancel(const HttpHandle& handle) {
  if (!handle || handle->done) return;
  auto mark = [](HttpRequest& r) {
    r.done = true;
    r.cancelled = true;
    r.response.transport_error = true;
    r.response.error = "cancelled";
  };
  for (auto it = impl_->transfers.begin(); it != impl_->transfers.end(); ++it) {
    if (it->second->request == handle) {
      mark(*it->second->request);
      curl_multi_remove_handle(impl_->multi, it->first);
      curl_easy_cleanup(it->first);
      impl_->transfers.erase(it);
      return;
    }
  }
  auto& early = impl_->failed_early;
  for (auto it = early.begin(); it != early.end(); ++it) {
    if ((*it)->request == handle) {
      mark(*(*it)->request);
      early.erase(it);
      return;
    }
  }
}

void CurlHttpClient::poll() {
  std::vector<std::pair<std::unique_ptr<Impl::Transfer>, HttpResponse*>> ended;
  for (auto& t : impl_->failed_early) {
    t->request->done = true;
    HttpResponse* r = &t->request->response;
    ended.emplace_back(std::move(t), r);
  }
  impl_->failed_early.clear();

  if (impl_->multi && !impl_->transfers.empty()) {
    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
      if (msg->msg == CURLMSG_DONE) impl_->finish(msg->easy_handle, msg->data.result, ended);
    }
  }
  // Callbacks last: they may start new requests, which join the next poll.
  for (auto& [transfer, response] : ended) fire(transfer->on_done, *response);
}

size_t CurlHttpClient::pending() const { return impl_->transfers.size() + impl_->failed_early.size(); }

// ---------------------------------------------------------------- test double

HttpHandle ScriptedHttpClient::request(HttpRequestSpec spec, HttpCallback on_done) {
  requests_.push_back(spec);
  auto request = std::make_shared<HttpRequest>();
  request->id = next_id_++;
  request->spec = std::move(spec);
  Waiting w{request, std::move(on_done), false, {}};
  if (auto_complete_) {
    w.answered = true;
    w.response = responder_ ? responder_(request->spec) : failure("no server");
  }
  waiting_.push_back(std::move(w));
  return request;
}

void ScriptedHttpClient::cancel(const HttpHandle& handle) {
  for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
    if (it->request == handle) {
      it->request->done = true;
      it->request->cancelled = true;
      it->request->response = failure("cancelled");
      waiting_.erase(it);
      return;
    }
  }
}

void ScriptedHttpClient::complete(const HttpHandle& handle, HttpResponse response) {
  for (Waiting& w : waiting_) {
    if (w.request == handle) {
      w.answered = true;
      w.response = std::move(response);
      return;
    }
  }
}

void ScriptedHttpClient::poll() {
  std::vector<Waiting> ended;
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if (it->answered) {
      ended.push_back(std::move(*it));
      it = waiting_.erase(it);
    } else {
      ++it;
    }
  }
  for (Waiting& w : ended) {
    w.request->response = std::move(w.response);
    w.request->done = true;
  }
  for (Waiting& w : ended) fire(w.on_done, w.request->response);
}

size_t ScriptedHttpClient::pending() const { return waiting_.size(); }

HttpResponse ScriptedHttpClient::ok(std::string body) {
  HttpResponse r;
  r.status = 200;
  r.content_length = static_cast<int64_t>(body.size());
  r.body = std::move(body);
  return r;
}

HttpResponse ScriptedHttpClient::failure(std::string error, int status) {
  HttpResponse r;
  r.status = status;
  r.transport_error = true;
  r.error = std::move(error);
  return r;
}

// ---------------------------------------------------------------- the game's client

HttpClient& http() {
  if (HttpClient* client = installed_client()) return *client;
  static CurlHttpClient default_client;
  return default_client;
}

void set_http(HttpClient* client) { installed_client() = client; }

}  // namespace platform
