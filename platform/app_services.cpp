/*
 * Answers the game's questions about its host through SDL: language, device id, opening addresses,
 * quitting and the screen saver. The free functions do the checking and formatting, and the
 * SystemAppServices methods combine them with SDL calls and the data folder. The device id links
 * them most closely: it is read from a file, checked by is_uuid(), and made by make_uuid() when no
 * usable one is found. The quit handler and the installed services are process-wide.
 */
#include "platform/app_services.h"

#include <SDL.h>
#include <openssl/rand.h>

#include "platform/error.h"
#include "platform/files.h"
#include "platform/log.h"

namespace platform {
namespace {

std::function<void()>& quit_handler() {
  static std::function<void()> handler;
  return handler;
}

AppServices*& installed_services() {
  static AppServices* services = nullptr;
  return services;
}

// Covers ASCII letters only, so the result does not depend on the C locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

int language_from_locale(std::string_view code) {
  // Only the language part counts: "zh_CN", "zh-Hant" and "zh" are all Chinese.
  std::string language;
  // "ZH-Hant" yields "zh" and matches. The whole part must equal a table entry, so "rus", "pt_BR"
  // and an empty code all fall through to English.
  for (char c : code) {
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    language += lower(c);
  }
  struct Entry {
    const char* code;
    GameLanguage language;
  };
  static constexpr Entry kTable[] = {
      {"ru", GameLanguage::ru}, {"fr", GameLanguage::france}, {"zh", GameLanguage::china},
      {"ja", GameLanguage::jp}, {"de", GameLanguage::de},     {"es", GameLanguage::spain},
  };
  for (const Entry& e : kTable)
    if (language == e.code) return static_cast<int>(e.language);
  return static_cast<int>(GameLanguage::en);
}

std::string make_uuid() {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) {
    // OpenSSL's generator failing is not expected; SDL's clock keeps the id from being constant.
    log_warning("no random bytes for a device id; using a weaker source");
    uint64_t seed = SDL_GetPerformanceCounter();
    for (unsigned char& c : b) {
      // Unsigned arithmetic wraps, as this generator needs. The top byte is taken because the low
      // bits of such a sequence repeat with short periods.
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      c = static_cast<unsigned char>(seed >> 56);
    }
  }
  // Fixed bits replace random ones: 0xB7 becomes 0x47 here, and 0xD5 in byte 8 becomes 0x95.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 16; ++i) {
    // Hyphens before these bytes land at characters 8, 13, 18 and 23, the places is_uuid() checks;
    // 32 digits and 4 hyphens make its 36.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[b[i] >> 4];
    out += kHex[b[i] & 0xF];
  }
  return out;
}

// Checks the shape only: either letter case passes, and the version and variant bits are not
// examined.
bool is_uuid(std::string_view s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
      return false;
  }
  return true;
}

bool is_web_address(std::string_view url) {
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
  return true;
}

std::string SystemAppServices::app_version() const { return SPIRITWALK_VERSION; }

int SystemAppServices::device_language() const {
  SDL_Locale* locales = SDL_GetPreferredLocales();
  int id = static_cast<int>(GameLanguage::en);
  // Only the first, most preferred locale counts. The list may be null or may start with its
  // terminator, whose language is null; both leave English.
  if (locales && locales[0].language) id = language_from_locale(locales[0].language);
  SDL_free(locales);
  return id;
}

std::string SystemAppServices::device_id() {
  std::string path = data_path("device_id");
  // The cached id holds only for the path it came from, so a changed data folder leads to a fresh
  // read.
  if (!device_id_.empty() && device_id_path_ == path) return device_id_;
  std::string id;
  if (auto text = read_text_file(path)) {
    std::string kept = *text;
    while (!kept.empty() && (kept.back() == '\n' || kept.back() == '\r' || kept.back() == ' ')) kept.pop_back();
    // A file with other content is treated like an absent one, and a new id is written over it.
    if (is_uuid(kept)) id = kept;
  }
  if (id.empty()) {
    id = make_uuid();
    try {
      write_file_atomic(path, id + "\n");
    } catch (const Error& e) {
      // This run keeps the id in memory; the next tries again.
      log_warning(std::string("the device id could not be kept: ") + e.what());
    }
  }
  device_id_ = id;
  device_id_path_ = path;
  return id;
}

bool SystemAppServices::open_url(const std::string& url) {
  if (!is_web_address(url)) {
    log_warning("refused to open an address that is not http or https");
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    log_warning(std::string("the address could not be opened: ") + SDL_GetError());
    return false;
  }
  return true;
}

void SystemAppServices::quit() {
  // An installed handler takes over completely. Without one, a quit event is left for the event
  // loop, so this call returns before the game ends.
  if (quit_handler()) {
    quit_handler()();
    return;
  }
  if (SDL_WasInit(SDL_INIT_EVENTS)) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    return;
  }
  log_warning("quit requested with no quit handler installed");
}

std::string SystemAppServices::platform_name() const { return SDL_GetPlatform(); }

// The hint says whether the screen saver is allowed, hence the reversed value: "0" keeps the
// screen awake.
void SystemAppServices::keep_screen_awake(bool on) {
  // The hint covers a window opened later; the call covers one already open.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, on ? "0" : "1");
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    if (on)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }
}

// An empty function removes the handler and brings back the quit event.
void set_quit_handler(std::function<void()> handler) { quit_handler() = std::move(handler); }

AppServices& app_services() {
  if (AppServices* services = installed_services()) return *services;
  static SystemAppServices default_services;
  return default_services;
}

void set_app_services(AppServices* services) { installed_services() = services; }

}  // namespace platform
