// Services of the app as a whole: its version, the device's language and
// identifier, opening a web address, quitting, the platform's name and
// keeping the screen awake. Tests install a RecordingAppServices.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The game's languages; the value is the language id.
enum class GameLanguage : int { ru = 0, en = 1, france = 2, china = 3, jp = 4, de = 5, spain = 6 };

// The language id for a locale's language code ("ru", "fr_FR", "zh-Hant", "ZH");
// English for every language the game does not have.
int language_from_locale(std::string_view language_code);

class AppServices {
 public:
  virtual ~AppServices() = default;
  // The build's version text, SPIRITWALK_VERSION.
  virtual std::string app_version() const = 0;
  // The language id chosen from the device's preferred languages (the first one).
  virtual int device_language() const = 0;
  // A random identifier made once and kept in the data folder ("device_id").
  virtual std::string device_id() = 0;
  // Opens an http or https address in the browser; false (and a log line) otherwise.
  virtual bool open_url(const std::string& url) = 0;
  virtual void quit() = 0;
  virtual std::string platform_name() const = 0;
  virtual void keep_screen_awake(bool on) = 0;
};

// The desktop's services, over SDL.
class SystemAppServices final : public AppServices {
 public:
  std::string app_version() const override;
  int device_language() const override;
  std::string device_id() override;
  bool open_url(const std::string& url) override;
  // Runs the installed quit handler; without one, posts SDL's quit event.
  void quit() override;
  std::string platform_name() const override;
  void keep_screen_awake(bool on) override;

 private:
  std::string device_id_;
  std::string device_id_path_;
};

// A test double: fixed answers, and a record of what was asked.
class RecordingAppServices final : public AppServices {
 public:
  std::string app_version() const override { return version; }
  int device_language() const override { return language; }
  std::string device_id() override { return id; }
  bool open_url(const std::string& url) override {
    opened_urls.push_back(url);
    return true;
  }
  void quit() override { ++quit_count; }
  std::string platform_name() const override { return platform; }
  void keep_screen_awake(bool on) override { screen_awake = on; }

  std::string version = SPIRITWALK_VERSION;
  int language = static_cast<int>(GameLanguage::en);
  std::string id = "00000000-0000-4000-8000-000000000000";
  std::string platform = "Test";
  std::vector<std::string> opened_urls;
  int quit_count = 0;
  bool screen_awake = false;
};

// A fresh random UUID (version 4), lower-case.
std::string make_uuid();
bool is_uuid(std::string_view text);
// Whether an address is one open_url opens: http:// or https:// and no control characters.
bool is_web_address(std::string_view url);

// What SystemAppServices::quit() runs: the engine installs its own quit request.
void set_quit_handler(std::function<void()> handler);

// The services the game uses: a process-wide SystemAppServices unless one is installed.
AppServices& app_services();
// nullptr restores the default.
void set_app_services(AppServices* services);

}  // namespace platform
