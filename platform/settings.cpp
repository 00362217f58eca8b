// Settings are checked in full when read, so a broken file stops the start
// with one message naming the setting. Messages never quote a value: some of
// them are secrets.
#include "platform/settings.h"

#include <optional>

#include "platform/assets.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/text_format.h"
#include "platform/xml.h"

namespace platform {
namespace {

std::string trimmed(std::string text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t b = 0, e = text.size();
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

[[noreturn]] void malformed(const char* name, const std::string& why) {
  throw Error(std::string("setting '") + name + "' is malformed: " + why);
}

// Hands back the child's text trimmed, so indentation inside the element does no harm. allow_empty
// excuses only an empty value: the element itself must still be there, exactly once.
std::string read_setting(const pugi::xml_node& root, const char* name, bool allow_empty = false) {
  pugi::xml_node node = root.child(name);
  if (!node) throw Error(std::string("setting '") + name + "' is missing");
  if (node.next_sibling(name)) malformed(name, "given more than once");
  std::string value = trimmed(inner_text(node));
  if (value.empty() && !allow_empty) malformed(name, "empty");
  return value;
}

bool is_upper_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// 36 characters in groups of 8-4-4-4-12, which puts the hyphens at indexes 8, 13, 18 and 23;
// braces and lower-case letters are refused.
bool is_upper_guid(const std::string& s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen ? s[i] != '-' : !is_upper_hex(s[i])) return false;
  }
  return true;
}

bool is_http_address(const std::string& s) { return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0; }

// The one copy that get() and install() share, built on the first call so that it does not depend
// on the order of static initialisation.
std::optional<Settings>& installed() {
  static std::optional<Settings> settings;
  return settings;
}

}  // namespace

Settings Settings::parse(std::string_view xml_text) {
  pugi::xml_document doc;
  try {
    parse_xml(doc, xml_text);
  } catch (const Error& e) {
    throw Error(std::string("settings: ") + e.what());
  }
  pugi::xml_node root = doc.child("settings");
  if (!root) throw Error("settings: no <settings> element");

  Settings s;
  s.server_address = read_setting(root, "server_address");
  if (!is_http_address(s.server_address)) malformed("server_address", "not an http:// or https:// address");
  s.server_key = read_setting(root, "server_key");
  s.save_password = read_setting(root, "save_password");
  if (!is_upper_guid(s.save_password)) malformed("save_password", "not a GUID in upper-case text");
  s.save_salt = read_setting(root, "save_salt");
  // Counted in bytes after trimming, so blanks at the ends do not count. The loop below keeps the
  // text to ASCII, where bytes and characters are the same.
  if (s.save_salt.size() != 10) malformed("save_salt", "not 10 characters long");
  for (char c : s.save_salt)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
      malformed("save_salt", "not printable ASCII");
  s.store_page = read_setting(root, "store_page");
  s.store_app_id = read_setting(root, "store_app_id");
  // An empty game identifier is allowed: the video service then stays off.
  s.ads_game_id = read_setting(root, "ads_game_id", true);
  std::string ads_test = read_setting(root, "ads_test");
  // parse_bool quotes the text in its error, so that error is replaced by one that names only the
  // setting.
  try {
    s.ads_test = parse_bool(ads_test);
  } catch (const Error&) {
    malformed("ads_test", "not True or False");
  }

  pugi::xml_node balance = root.child("balance");
  if (!balance) throw Error("setting 'balance' is missing");
  for (pugi::xml_node node : balance.children()) {
    if (node.type() != pugi::node_element) continue;
    if (std::string_view(node.name()) != "value")
      malformed("balance", std::string("unexpected element <") + node.name() + ">");
    auto name = attribute(node, "name");
    if (!name || name->empty()) malformed("balance", "a <value> without a name");
    std::string text = trimmed(inner_text(node));
    try {
      // Only a check: the result is dropped and the text itself is stored, for balance_number() to
      // convert on request. The error from here would quote the value, hence the catch.
      parse_double(text);
    } catch (const Error&) {
      throw Error("setting 'balance/" + *name + "' is malformed: not a number");
    }
    // emplace leaves an existing entry alone and returns false, which is how a repeated name is
    // found.
    if (!s.balance.emplace(*name, text).second)
      throw Error("setting 'balance/" + *name + "' is malformed: given more than once");
  }
  return s;
}

Settings Settings::load_file(const std::string& path) {
  auto text = read_text_file(path);
  if (!text) throw Error("settings file '" + path + "' cannot be read");
  return parse(*text);
}

const Settings& Settings::get() {
  auto& settings = installed();
  // If loading throws, nothing has been stored and the next call tries again. After install() the
  // file is not looked for.
  if (!settings) {
    auto path = find_asset("settings.xml");
    if (!path) throw Error("settings.xml is not in the assets");
    settings = load_file(*path);
  }
  return *settings;
}

double Settings::balance_number(const std::string& name) const {
  auto it = balance.find(name);
  if (it == balance.end()) throw Error("setting 'balance/" + name + "' is missing");
  // Text that came through parse() has already passed this parser; text given to install() has
  // not, and may throw here.
  return parse_double(it->second);
}

// References handed out by get() stay valid when settings are replaced, but they then show the new
// values.
void Settings::install(Settings settings) { installed() = std::move(settings); }

}  // namespace platform
