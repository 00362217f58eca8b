// The web-service client. At every start it announces itself to the game's
// service and asks for the current app version: a newer one marks this copy
// as outdated, which stops the saving of progress and holds the game at the
// window "NeedUpgrade". It also sends the support form's message. Requests are
// form posts to one script on the configured server; replies are plain text.
// The shared key is a setting and is never logged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/routine.h"
#include "game/core/SingletonCrossScene.h"
#include "platform/http.h"

class NetworkManager : public SingletonCrossScene<NetworkManager> {
 public:
  // The shared key must be at least this long; a shorter one (the shipped
  // placeholder) keeps the client from posting at all.
  static constexpr size_t kMinKeyLength = 16;

  // Scene settings: the base address (the script path is appended as it is)
  // and the key mixed into the request hash.
  std::string server_url;
  std::string serv_secr_key;
  bool sactive = true;
  // Every request ends by then, answered or not (seconds, the whole exchange).
  double request_timeout = platform::kHttpDefaultTimeout;
  // The start request succeeded.
  bool isConnect = false;
  // The service reported a newer app version: saving stops.
  bool need_upgrade = false;
  // The start-up exchange runs.
  bool wait_server = false;
  // A support message is on its way.
  bool now_sending = false;
  std::string device_id;

  // The start-up exchange, once per start.
  void start() override;
  // Holds an outdated game at "NeedUpgrade" while the battle scene runs.
  void update() override;
  // The routines end with this object: nothing may go on waiting for them.
  void on_disable() override;

  // The support form's send button: posts the three fields once; a press
  // while a message is on its way does nothing. A client that is off opens
  // "FailureSendEmail" at once.
  void SendBug();

  // MD5 of the text's UTF-8 bytes, 32 lower-case hexadecimal digits.
  static std::string MD52(std::string_view _password);
  // The same over the text's ASCII bytes (each other character is "?").
  static std::string Md5(std::string_view _value);
  // The reply of the version request names a version newer than `_running`:
  // once trimmed, one to four dot-separated numbers, compared number by number.
  static bool IsNewerVersion(std::string_view _reply, std::string_view _running);
  // Whether the address and key allow posting: https (or http to this
  // machine) and a key of kMinKeyLength characters or more.
  bool CanPost() const { return CanPost(server_url, serv_secr_key); }
  static bool CanPost(std::string_view _url, std::string_view _key);

  // The current-enemy section's saved flag: it may set need_upgrade but never
  // clears what the service said; the section's reset forgets only what the
  // load set.
  void RestoreNeedUpgrade(bool _saved);
  void ForgetRestoredNeedUpgrade();

  static constexpr const char* kStartPath = "telvo.php?start_ses";
  static constexpr const char* kVersionPath = "telvo.php?get_version";
  static constexpr const char* kEmailPath = "telvo.php?send_email";

 private:
  engine::Routine StartSession();
  engine::Routine SendEmail(std::string _email, std::string _title, std::string _descr);
  // The request's fields: id and cache first, `extra` next, random last.
  std::vector<platform::FormField> Form(std::vector<platform::FormField> _extra);
  void SetNeedUpgrade();
  void OpenNeedUpgrade();
  bool upgrade_from_save_ = false;
};
