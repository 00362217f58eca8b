// The game's settings, read from assets/settings.xml at start:
//   <settings>
//     <server_address>…</server_address> <server_key>…</server_key>
//     <save_password>GUID</save_password> <save_salt>10 ASCII chars</save_salt>
//     <store_page>…</store_page> <store_app_id>…</store_app_id>
//     <ads_game_id>…</ads_game_id> <ads_test>True</ads_test>
//     <balance> <value name="…">number</value> … </balance>
//   </settings>
// No value of it is ever logged or shown.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace platform {

struct Settings {
  std::string server_address;
  std::string server_key;
  std::string save_password;
  std::string save_salt;
  std::string store_page;
  std::string store_app_id;
  std::string ads_game_id;
  bool ads_test = true;
  std::map<std::string, std::string> balance;  // name -> text of the number

  // The balance value `name` as a number; throws platform::Error naming it when absent.
  double balance_number(const std::string& name) const;
  bool has_balance(const std::string& name) const { return balance.count(name) != 0; }

  // Throws platform::Error naming the setting that is missing or malformed.
  static Settings parse(std::string_view xml_text);
  static Settings load_file(const std::string& path);
  // assets/settings.xml, loaded once (or what a test installed).
  static const Settings& get();
  static void install(Settings settings);
};

}  // namespace platform
