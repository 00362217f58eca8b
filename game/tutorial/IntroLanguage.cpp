/*
 * Works out which language to show before a LanguageSystem with a valid language exists, and looks
 * up texts and the font for it. The choice falls through three sources: the language stored in the
 * save, the device's language, then index 1. The save is read as plain text or decrypted first,
 * and only its language section is parsed. Choice and text table are kept in one state per engine,
 * but a running LanguageSystem takes precedence on every call.
 */
#include "game/tutorial/IntroLanguage.h"

#include <map>
#include <optional>

#include <pugixml.hpp>

#include "engine/engine.h"
#include "game/core/LanguageSystem.h"
#include "game/core/Managers.h"
#include "game/core/RijndaelManagedEncryption.h"
#include "game/core/SaveLoadSystem.h"
#include "platform/app_services.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/text_format.h"
#include "platform/xml.h"

namespace {

// The leading tab is part of the match: a section indented differently in the save is not found.
constexpr std::string_view kOpenLine = "\t<LanguageSystem>";
constexpr std::string_view kCloseLine = "\t</LanguageSystem>";

// What the intro has chosen and read, once per engine.
struct IntroLanguageState {
  bool chosen = false;
  int lang = 1;
  std::map<std::string, std::string, std::less<>> table;
};

// Null when no engine is current; Current then answers 1 and Text an empty string.
IntroLanguageState* State() {
  engine::Engine* e = engine::Engine::current_or_null();
  return e ? &e->type_state<IntroLanguageState>(typeid(IntroLanguageState)) : nullptr;
}

bool Valid(int lang) { return lang >= 0 && lang < LanguageSystem::kLanguageCount; }

// A save written by the legacy game is the plain container.
bool IsPlain(std::string_view text) {
  // A UTF-8 byte order mark is three bytes and has to go first, since the whitespace loop would
  // stop at it.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
    text.remove_prefix(1);
  return text.starts_with("<save_data>");
}

// Failure gives nullopt instead of an exception, so an unreadable save only moves the choice on to
// the device's language.
std::optional<std::string> Decrypt(const std::string& cipher) {
  try {
    const platform::Settings& settings = platform::Settings::get();
    if (settings.save_password.empty() || settings.save_salt.empty()) return std::nullopt;
    return Crypto::RijndaelManagedEncryption::DecryptRijndael(cipher, settings.save_salt);
  } catch (const std::exception& e) {
    platform::log_info(std::string("intro: the save's language cannot be read (") + e.what() + ")");
    return std::nullopt;
  }
}

}  // namespace

int IntroLanguage::FromContainer(std::string_view plain) {
  // The section by its whole tag lines, as the save reader finds it.
  std::string section;
  bool inside = false;
  size_t start = 0;
  while (start < plain.size()) {
    size_t end = plain.find('\n', start);
    std::string_view line = plain.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Lines are split at '\n', so a file with "\r\n" endings still carries the '\r', which would
    // defeat the whole-line comparison.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line == kOpenLine) {
      inside = true;
      // A second opening line before the closing one restarts the section, dropping what was
      // gathered.
      section.clear();
    }
    if (inside) section.append(line).append("\n");
    if (inside && line == kCloseLine) break;
    // The text's last line has passed without the closing tag, so there is no complete section to
    // parse.
    if (end == std::string_view::npos) return -1;
    start = end + 1;
  }
  if (!inside) return -1;
  try {
    pugi::xml_document doc;
    platform::parse_xml(doc, section);
    const pugi::xml_node node = platform::select_node(doc, "LanguageSystem/cur_lang");
    if (!node) return -1;
    const int lang = platform::parse_int(platform::inner_text(node));
    return Valid(lang) ? lang : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

int IntroLanguage::Saved() {
  const std::string path = platform::data_path(SaveLoadSystem::kFileName);
  if (!platform::file_exists(path)) return -1;
  const std::optional<std::string> text = platform::read_binary_file(path);
  if (!text || text->empty()) return -1;
  if (IsPlain(*text)) return FromContainer(*text);
  const std::optional<std::string> plain = Decrypt(*text);
  return plain ? FromContainer(*plain) : -1;
}

int IntroLanguage::Current() {
  if (LanguageSystem* ls = Find<LanguageSystem>(); ls && Valid(ls->GetCurLang())) return ls->GetCurLang();
  IntroLanguageState* state = State();
  if (!state) return 1;
  if (!state->chosen) {
    // Set before the save is read, so a failed read is not repeated on later calls.
    state->chosen = true;
    int lang = Saved();
    if (!Valid(lang)) lang = platform::app_services().device_language();
    state->lang = Valid(lang) ? lang : 1;
  }
  return state->lang;
}

std::string IntroLanguage::Text(std::string_view key) {
  if (LanguageSystem* ls = Find<LanguageSystem>(); ls && Valid(ls->GetCurLang())) return ls->GetLocalText(key);
  const int lang = Current();
  IntroLanguageState* state = State();
  if (!state) return std::string();
  // The table is filled once, for the language Current has fixed. If loading fails it stays empty,
  // and the next call tries again.
  if (state->table.empty()) {
    engine::Engine& e = engine::Engine::current();
    if (auto table = e.resources().load_text(std::string("lang/") + LanguageSystem::kCodes[static_cast<size_t>(lang)]))
      LanguageSystem::ReadKeyTable(*table, state->table);
  }
  auto it = state->table.find(key);
  return it == state->table.end() ? std::string() : it->second;
}

std::string IntroLanguage::Font() { return LanguageSystem::DefaultFont(Current()); }
