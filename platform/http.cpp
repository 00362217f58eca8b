// HTTP on libcurl's multi interface. poll() calls curl_multi_perform, which
// only does what is ready on the sockets (name look-ups run on curl's own
// resolver thread), so a frame is never held up by the network. libcurl is
// opened with dlopen by a worker thread (see http.h): the curl headers give
// the types and constants, the functions come through a table of pointers.
#include "platform/http.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>

#include "platform/log.h"

namespace platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

// What a request reports when libcurl could not be loaded.
constexpr const char* kNoLibcurl = "libcurl is not available";

// The libcurl functions the client calls, listed once: each becomes a
// pointer of the function's own declared type (curl_easy_setopt and
// curl_easy_getinfo are variadic and are called as such) and is resolved by
// its name.
#define SPIRITWALK_CURL_FUNCTIONS(X)                                                                     \
  X(global_init) X(multi_init) X(multi_cleanup) X(multi_add_handle) X(multi_remove_handle) X(multi_perform) \
  X(multi_info_read) X(multi_strerror) X(easy_init) X(easy_cleanup) X(easy_setopt) X(easy_getinfo)          \
  X(easy_strerror)

struct CurlApi {
#define SPIRITWALK_CURL_POINTER(name) decltype(&curl_##name) name = nullptr;
  SPIRITWALK_CURL_FUNCTIONS(SPIRITWALK_CURL_POINTER)
#undef SPIRITWALK_CURL_POINTER
};

// Fills `api` from the opened library; returns the first missing name, or
// nullptr when every function is there.
const char* resolve(void* library, CurlApi& api) {
  const char* missing = nullptr;
  auto need = [&](auto& slot, const char* name) {
    if (missing) return;
    void* symbol = dlsym(library, name);
    if (!symbol) {
      missing = name;
      return;
    }
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(symbol);
  };
#define SPIRITWALK_CURL_RESOLVE(name) need(api.name, "curl_" #name);
  SPIRITWALK_CURL_FUNCTIONS(SPIRITWALK_CURL_RESOLVE)
#undef SPIRITWALK_CURL_RESOLVE
  return missing;
}
#undef SPIRITWALK_CURL_FUNCTIONS

// curl_global_init, once per process for each library opened (a second
// client of the same library shares the first one's result).
bool global_init_once(void* library, const CurlApi& api) {
  static std::mutex mutex;
  static std::map<void*, bool> initialised;
  std::lock_guard<std::mutex> lock(mutex);
  auto [it, inserted] = initialised.try_emplace(library, false);
  if (inserted) it->second = api.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return it->second;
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
  // Every byte but the unreserved ones (RFC 3986) as %XX, the way
  // curl_easy_escape writes it; our own so that it needs no library loaded.
  auto escape = [](std::string& out, const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '-' ||
          byte == '.' || byte == '_' || byte == '~') {
        out += c;
      } else {
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0F];
      }
    }
  };
  std::string out;
  for (const FormField& field : fields) {
    if (!out.empty()) out += '&';
    escape(out, field.name);
    out += '=';
    escape(out, field.value);
  }
  return out;
}

// ---------------------------------------------------------------- libcurl

struct CurlHttpClient::Impl {
  struct Transfer {
    std::shared_ptr<HttpRequest> request;
    HttpCallback on_done;
    SteadyClock::time_point made;  // the time-out counts from here
    std::string body;
    std::string post_data;
    bool too_large = false;
    char error_buffer[CURL_ERROR_SIZE] = {};
  };

  enum class Load { loading, ready, failed };

  // Set by the loader thread before it stores `load`; the main thread reads
  // them only after it has seen `load` leave `loading`.
  std::string library;
  CurlApi api;
  CURLM* multi = nullptr;
  std::string load_error;
  std::atomic<Load> load{Load::loading};
  std::thread loader;

  // The main thread's own.
  Load seen = Load::loading;  // what poll() last found; request() goes by it
  bool loader_started = false;
  std::vector<std::unique_ptr<Transfer>> waiting;  // made before the library was ready, in order
  std::map<CURL*, std::unique_ptr<Transfer>> transfers;
  // Requests that ended before they reached curl (set-up failures); answered in poll().
  std::vector<std::unique_ptr<Transfer>> failed_early;
  uint64_t next_id = 1;

  using Ended = std::vector<std::pair<std::unique_ptr<Transfer>, HttpResponse*>>;

  // Starts the loader thread, once. Not at construction: while dlopen runs
  // it holds the dynamic loader's lock, and the GL driver's first draw waits
  // on that lock (its shader compiler opens libraries), which would stall the
  // frame that shows the loading screen.
  void begin_loading() {
    if (loader_started) return;
    loader_started = true;
    try {
      loader = std::thread([this] { load_library(); });
    } catch (const std::system_error& e) {
      log_warning(std::string("HTTP: no thread to load libcurl on (") + e.what() + "); loading it here");
      load_library();
    }
  }

  // On the loader thread.
  void load_library() {
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      return fail(why ? std::string(why) : "cannot open " + library);
    }
    // Never closed: curl and its TLS library keep exit handlers of their own.
    CurlApi table;
    if (const char* missing = resolve(handle, table)) return fail(library + " has no " + missing);
    if (!global_init_once(handle, table)) return fail("curl_global_init failed");
    CURLM* m = table.multi_init();
    if (!m) return fail("curl_multi_init failed");
    api = table;
    multi = m;
    load.store(Load::ready, std::memory_order_release);
  }

  void fail(std::string why) {
    load_error = std::move(why);
    load.store(Load::failed, std::memory_order_release);
  }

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

  static void fail_early(std::unique_ptr<Transfer> t, std::string error, bool timed_out,
                         std::vector<std::unique_ptr<Transfer>>& into) {
    t->request->response.transport_error = true;
    t->request->response.timed_out = timed_out;
    t->request->response.error = std::move(error);
    into.push_back(std::move(t));
  }

  // The time left of a request's time-out, in seconds (<= 0 when spent).
  static double time_left(const Transfer& t, SteadyClock::time_point now) {
    return t.request->spec.timeout_seconds - std::chrono::duration<double>(now - t.made).count();
  }

  // Options through their own types: long, curl_off_t, or a pointer.
  template <typename T>
  void set(CURL* easy, CURLoption option, T value) {
    static_assert(std::is_same_v<T, long> || std::is_same_v<T, curl_off_t> || std::is_pointer_v<T>);
    api.easy_setopt(easy, option, value);
  }

  // Hands a request to curl (the library is ready) with `seconds` for the whole exchange.
  void start(std::unique_ptr<Transfer> transfer, double seconds) {
    const HttpRequestSpec& s = transfer->request->spec;
    CURL* easy = multi ? api.easy_init() : nullptr;
    if (!easy) return fail_early(std::move(transfer), "libcurl: no easy handle", false, failed_early);
    Transfer* t = transfer.get();
    set(easy, CURLOPT_URL, s.url.c_str());
    set(easy, CURLOPT_NOSIGNAL, 1L);
    set(easy, CURLOPT_TIMEOUT_MS, timeout_ms(seconds));
    set(easy, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms(seconds));
    set(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    set(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(easy, CURLOPT_FOLLOWLOCATION, 1L);
    set(easy, CURLOPT_MAXREDIRS, 5L);
    set(easy, CURLOPT_USERAGENT, "spiritwalk/" SPIRITWALK_VERSION);
    set(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.max_reply_bytes));
    set(easy, CURLOPT_WRITEFUNCTION, &Impl::on_data);
    set(easy, CURLOPT_WRITEDATA, static_cast<void*>(t));
    set(easy, CURLOPT_ERRORBUFFER, static_cast<char*>(t->error_buffer));
    switch (s.method) {
      case HttpMethod::get: set(easy, CURLOPT_HTTPGET, 1L); break;
      case HttpMethod::head: set(easy, CURLOPT_NOBODY, 1L); break;
      case HttpMethod::post_form:
        // Plain POSTFIELDS sends application/x-www-form-urlencoded.
        t->post_data = form_encode(s.fields);
        set(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->post_data.size()));
        set(easy, CURLOPT_POSTFIELDS, t->post_data.c_str());
        break;
    }
    if (CURLMcode mc = api.multi_add_handle(multi, easy); mc != CURLM_OK) {
      api.easy_cleanup(easy);
      return fail_early(std::move(transfer), std::string("libcurl: ") + api.multi_strerror(mc), false, failed_early);
    }
    transfers.emplace(easy, std::move(transfer));
  }

  // Looks once a poll at the loader's state and moves the waiting requests on.
  void settle() {
    if (seen == Load::loading) {
      seen = load.load(std::memory_order_acquire);
      if (seen == Load::failed) log_error(std::string(kNoLibcurl) + " (" + load_error + "); HTTP requests fail");
    }
    if (waiting.empty()) return;
    std::vector<std::unique_ptr<Transfer>> queue = std::move(waiting);
    waiting.clear();
    const SteadyClock::time_point now = SteadyClock::now();
    for (auto& t : queue) {
      const double left = time_left(*t, now);
      if (seen == Load::failed) {
        fail_early(std::move(t), kNoLibcurl, false, failed_early);
      } else if (!(left > 0)) {
        fail_early(std::move(t), "timed out while libcurl was loading", true, failed_early);
      } else if (seen == Load::ready) {
        start(std::move(t), left);
      } else {
        waiting.push_back(std::move(t));
      }
    }
  }

  void finish(CURL* easy, CURLcode code, Ended& ended) {
    auto it = transfers.find(easy);
    if (it == transfers.end()) return;
    std::unique_ptr<Transfer> t = std::move(it->second);
    transfers.erase(it);

    HttpResponse& r = t->request->response;
    long status = 0;
    api.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    api.easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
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
      r.error = t->error_buffer[0] ? t->error_buffer : api.easy_strerror(code);
    } else if (status < 200 || status > 299) {
      r.transport_error = true;
      r.error = "HTTP status " + std::to_string(status);
    }
    t->request->done = true;
    api.multi_remove_handle(multi, easy);
    api.easy_cleanup(easy);
    ended.emplace_back(std::move(t), &r);
  }
};

CurlHttpClient::CurlHttpClient(std::string library) : impl_(std::make_unique<Impl>()) {
  // curl's TLS library, OpenSSL, tears itself down in an exit handler it
  // registers when first initialised. Initialising it here, before this client
  // is whole, runs that handler after a process-wide client's destructor, so
  // the client still closes its TLS connections on a live library. Any option
  // not yet done registers it; this one costs some microseconds.
  OPENSSL_init_crypto(OPENSSL_INIT_ATFORK, nullptr);
  impl_->library = std::move(library);
}

CurlHttpClient::~CurlHttpClient() {
  // Waits for the loading at most: nothing else runs on that thread.
  if (impl_->loader.joinable()) impl_->loader.join();
  if (impl_->load.load(std::memory_order_acquire) != Impl::Load::ready) return;  // curl never loaded: nothing to free
  for (auto& [easy, transfer] : impl_->transfers) {
    impl_->api.multi_remove_handle(impl_->multi, easy);
    impl_->api.easy_cleanup(easy);
  }
  impl_->transfers.clear();
  impl_->api.multi_cleanup(impl_->multi);
}

HttpHandle CurlHttpClient::request(HttpRequestSpec spec, HttpCallback on_done) {
  auto transfer = std::make_unique<Impl::Transfer>();
  transfer->request = std::make_shared<HttpRequest>();
  transfer->request->id = impl_->next_id++;
  transfer->request->spec = std::move(spec);
  transfer->on_done = std::move(on_done);
  HttpHandle handle = transfer->request;
  const double seconds = handle->spec.timeout_seconds;
  switch (impl_->seen) {
    case Impl::Load::ready: impl_->start(std::move(transfer), seconds); break;
    case Impl::Load::failed:
      Impl::fail_early(std::move(transfer), kNoLibcurl, false, impl_->failed_early);
      break;
    case Impl::Load::loading:
      transfer->made = SteadyClock::now();
      impl_->waiting.push_back(std::move(transfer));
      impl_->begin_loading();
      break;
  }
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
      impl_->api.multi_remove_handle(impl_->multi, it->first);
      impl_->api.easy_cleanup(it->first);
      impl_->transfers.erase(it);
      return;
    }
  }
  for (auto* list : {&impl_->waiting, &impl_->failed_early}) {
    for (auto it = list->begin(); it != list->end(); ++it) {
      if ((*it)->request == handle) {
        mark(*(*it)->request);
        list->erase(it);
        return;
      }
    }
  }
}

void CurlHttpClient::poll() {
  impl_->settle();
  Impl::Ended ended;
  for (auto& t : impl_->failed_early) {
    t->request->done = true;
    HttpResponse* r = &t->request->response;
    ended.emplace_back(std::move(t), r);
  }
  impl_->failed_early.clear();

  if (impl_->seen == Impl::Load::ready && !impl_->transfers.empty()) {
    int running = 0;
    impl_->api.multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* msg = impl_->api.multi_info_read(impl_->multi, &left)) {
      if (msg->msg == CURLMSG_DONE) impl_->finish(msg->easy_handle, msg->data.result, ended);
    }
  }
  // Callbacks last: they may start new requests, which join the next poll.
  for (auto& [transfer, response] : ended) fire(transfer->on_done, *response);
}

size_t CurlHttpClient::pending() const {
  return impl_->waiting.size() + impl_->transfers.size() + impl_->failed_early.size();
}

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
