/*
 * Two exchanges run here as routines that poll an HTTP handle once a frame. At start-up,
 * StartSession posts a session request and, if that succeeds, a version request; a newer version
 * sets need_upgrade, which update turns into a window. SendBug starts SendEmail, which ends by
 * opening a success or a failure window. Both need CanPost to agree, and both build their bodies
 * with Form, which reads device_id, so the id has to be filled in before the first post.
 */
#include "game/rewards/NetworkManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/engine.h"
#include "game/core/Managers.h"
#include "game/rewards/RewardsServices.h"
#include "game/ui/FrameServices.h"
#include "game/ui/PopupManager.h"
#include "platform/app_services.h"
#include "platform/crypto.h"
#include "platform/log.h"

namespace {

constexpr const char* kNeedUpgrade = "NeedUpgrade";
constexpr const char* kSuccess = "SuccessSendEmail";
constexpr const char* kFailure = "FailureSendEmail";

// A request still out when its routine ends (the object goes) is cancelled.
struct Pending {
  platform::HttpHandle handle;
  // A routine destroyed while it waits takes its locals with it, and that is when this runs with a
  // request still out. A handle that is done needs no cancelling.
  ~Pending() {
    if (handle && !handle->done) platform::http().cancel(handle);
  }
};

// The transport has to work and the status has to be 200 to 299; a 304 or a 404 that arrives with
// a body still counts as a failure.
bool Succeeded(const platform::HttpResponse& r) { return !r.transport_error && r.status >= 200 && r.status <= 299; }

std::string_view Trimmed(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// "1", "1.2", "1.2.3" or "1.2.3.4"; each number of up to nine digits.
bool ParseVersion(std::string_view s, std::vector<int64_t>& out) {
  out.clear();
  size_t start = 0;
  while (true) {
    size_t dot = s.find('.', start);
    std::string_view part = s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // An empty part rejects "", "1." and "1..2". Nine digits keep each number below 1,000,000,000,
    // so the int64_t sum cannot overflow.
    if (part.empty() || part.size() > 9) return false;
    int64_t n = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + (c - '0');
    }
    out.push_back(n);
    if (out.size() > 4) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

// The host of an http(s) address ("127.0.0.1", "localhost", "[::1]").
std::string_view HostOf(std::string_view url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  std::string_view rest = url.substr(scheme + 3);
  if (const size_t at = rest.find('@'); at != std::string_view::npos && at < rest.find('/')) rest = rest.substr(at + 1);
  // An IPv6 host contains colons itself, so it is cut at its closing bracket instead of at the
  // port's colon; without that bracket the host is empty.
  if (!rest.empty() && rest.front() == '[') {
    const size_t close = rest.find(']');
    return close == std::string_view::npos ? std::string_view{} : rest.substr(0, close + 1);
  }
  return rest.substr(0, rest.find_first_of(":/?#"));
}

bool IsLoopback(std::string_view host) { return host == "127.0.0.1" || host == "localhost" || host == "[::1]"; }

}  // namespace

std::string NetworkManager::MD52(std::string_view _password) { return platform::md5_hex(_password); }

std::string NetworkManager::Md5(std::string_view _value) {
  // ASCII bytes: each character outside it becomes "?" (one per UTF-16 unit).
  std::string ascii;
  for (size_t i = 0; i < _value.size();) {
    const unsigned char c = static_cast<unsigned char>(_value[i]);
    if (c < 0x80) {
      ascii += static_cast<char>(c);
      ++i;
      continue;
    }
    size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    len = std::min(len, _value.size() - i);
    ascii += len == 4 ? "??" : "?";
    i += len;
  }
  return platform::md5_hex(ascii);
}

bool NetworkManager::IsNewerVersion(std::string_view _reply, std::string_view _running) {
  std::vector<int64_t> reply, running;
  // A reply that is no version, such as an HTML error page, counts as not newer, so it cannot stop
  // the saving of progress.
  if (!ParseVersion(Trimmed(_reply), reply) || !ParseVersion(Trimmed(_running), running)) return false;
  const size_t n = std::max(reply.size(), running.size());
  // The shorter version is padded with zeros before the vectors are compared from the left: "1.2"
  // equals "1.2.0", and "1.10" is newer than "1.9" because 10 > 9 as numbers.
  reply.resize(n, 0);
  running.resize(n, 0);
  return reply > running;
}

bool NetworkManager::CanPost(std::string_view _url, std::string_view _key) {
  if (_key.size() < kMinKeyLength) return false;
  if (!platform::is_web_address(_url)) return false;
  for (char c : _url)
    if (static_cast<unsigned char>(c) <= ' ') return false;
  // The device's id goes with every request: never in the clear to another machine.
  if (_url.rfind("https://", 0) == 0) return !HostOf(_url).empty();
  return IsLoopback(HostOf(_url));
}

std::vector<platform::FormField> NetworkManager::Form(std::vector<platform::FormField> _extra) {
  std::vector<platform::FormField> fields;
  fields.push_back({"id", device_id});
  // The hash joins the device id and the shared key, so the key itself is not a field of the form.
  fields.push_back({"cache", MD52(device_id + serv_secr_key)});
  for (platform::FormField& f : _extra) fields.push_back(std::move(f));
  const int random = engine().random().range_exclusive(0, std::numeric_limits<int32_t>::max());
  fields.push_back({"random", std::to_string(random)});
  return fields;
}

void NetworkManager::start() {
  if (!sactive) return;
  if (!CanPost()) {
    platform::log_warning("web service: off (the server address is not https or the shared key is not set)");
    return;
  }
  // Raised before the routine starts, so update holds the upgrade window back until StartSession
  // lowers it again on either of its ways out.
  wait_server = true;
  device_id = platform::app_services().device_id();
  start_routine("StartSession", StartSession());
}

void NetworkManager::on_disable() {
  // Otherwise the routines lower these flags themselves. If one ended in mid-request, now_sending
  // would stay true and SendBug would turn away each later press.
  wait_server = false;
  now_sending = false;
}

engine::Routine NetworkManager::StartSession() {
  Pending start{platform::http().post_form(server_url + kStartPath, Form({}), {}, request_timeout)};
  while (!start.handle->done) co_await engine::next_frame();
  isConnect = Succeeded(start.handle->response);
  if (!isConnect) {
    platform::log_info("web service: no session (" + start.handle->response.error + ")");
    wait_server = false;
    co_return;
  }
  Pending version{platform::http().post_form(server_url + kVersionPath, Form({}), {}, request_timeout)};
  while (!version.handle->done) co_await engine::next_frame();
  const platform::HttpResponse& r = version.handle->response;
  if (!Succeeded(r)) {
    platform::log_info("web service: no version (" + r.error + ")");
  } else if (IsNewerVersion(r.body, platform::app_services().app_version())) {
    need_upgrade = true;
    // The verdict now comes from the service, so ForgetRestoredNeedUpgrade must leave it standing
    // even if a save had set the flag earlier.
    upgrade_from_save_ = false;
    platform::log_info("web service: a newer version of the game is out; progress is no longer saved");
  }
  wait_server = false;
}

void NetworkManager::update() {
  if (need_upgrade && !wait_server) OpenNeedUpgrade();
}

void NetworkManager::OpenNeedUpgrade() {
  // Only where the battle scene's windows are; the game start opens it there.
  PopupManager* popups = Find<PopupManager>();
  if (!popups || !popups->popups.count(kNeedUpgrade)) return;
  const auto& open = popups->win_queue;
  // update asks again each frame while the flag is set; without this test the window would be
  // queued once per frame.
  if (std::find(open.begin(), open.end(), kNeedUpgrade) != open.end()) return;
  FrameServices::Current().OpenWindow(kNeedUpgrade, false);
}

void NetworkManager::RestoreNeedUpgrade(bool _saved) {
  // When the service has already set the flag, its origin must not change to "from the save", or
  // the section's reset would clear it.
  if (!_saved || need_upgrade) return;
  need_upgrade = true;
  upgrade_from_save_ = true;
}

void NetworkManager::ForgetRestoredNeedUpgrade() {
  if (!upgrade_from_save_) return;
  need_upgrade = false;
  upgrade_from_save_ = false;
}

void NetworkManager::SendBug() {
  if (now_sending) {
    platform::log_info("web service: a support message is on its way already");
    return;
  }
  RewardsServices& services = RewardsServices::Current();
  start_routine("SendEmail", SendEmail(services.GetLabelText("L_support_email"), services.GetLabelText("L_support_title"),
                                       services.GetLabelText("L_support_descr")));
}

engine::Routine NetworkManager::SendEmail(std::string _email, std::string _title, std::string _descr) {
  bool sent = false;
  if (sactive && CanPost()) {
    now_sending = true;
    // start fills the id in only when posting was allowed at that moment; a client switched on
    // later gets here without one.
    if (device_id.empty()) device_id = platform::app_services().device_id();
    Pending post{platform::http().post_form(
        server_url + kEmailPath,
        Form({{"email", std::move(_email)}, {"title", std::move(_title)}, {"descr", std::move(_descr)}}), {},
        request_timeout)};
    while (!post.handle->done) co_await engine::next_frame();
    sent = Succeeded(post.handle->response);
    if (!sent) platform::log_info("web service: the support message was not sent (" + post.handle->response.error + ")");
    now_sending = false;
  } else {
    platform::log_warning("web service: off; the support message was not sent");
  }
  // Over whatever is open: the window on top belongs to someone else.
  FrameServices::Current().OpenWindow(sent ? kSuccess : kFailure, false);
}
