// The save container: building, encrypting and atomically writing the file,
// and reading it back section by section.
#include "game/core/SaveLoadSystem.h"

#include "engine/engine.h"
#include "game/core/MegaInt.h"
#include "game/core/RijndaelManagedEncryption.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/settings.h"
#include "platform/text_format.h"

namespace {

constexpr const char* kSaveKey = "save";
constexpr const char* kVersionKey = "app_version";
constexpr int32_t kEncryptedFormat = 1;
constexpr std::string_view kContainerOpen = "<save_data>";
constexpr std::string_view kContainerClose = "</save_data>";
// The legacy container has the first 22 rows.
constexpr int kLegacyRows = 22;

std::string OpenLine(std::string_view tag) { return "\t<" + std::string(tag) + ">"; }
std::string CloseLine(std::string_view tag) { return "\t</" + std::string(tag) + ">"; }

const std::string& Salt() { return platform::Settings::get().save_salt; }

// The row whose open (or close) tag line is exactly `line`, or nullptr.
const SaveLoadSystem::SectionRow* RowOfLine(std::string_view line, bool close, bool legacy) {
  // "\t<" + tag + ">" or "\t</" + tag + ">"
  const size_t prefix = close ? 3 : 2;
  if (line.size() <= prefix + 1 || line[0] != '\t' || line[1] != '<' || line.back() != '>') return nullptr;
  if (close && line[2] != '/') return nullptr;
  const std::string_view tag = line.substr(prefix, line.size() - prefix - 1);
  int index = 0;
  for (const auto& row : SaveLoadSystem::kSections) {
    if (legacy && index++ >= kLegacyRows) break;
    if (!row.tag.empty() && row.tag == tag) return &row;
  }
  return nullptr;
}

// Lines end at "\n", "\r" or "\r\n"; the ending is dropped.
template <class Fn>
void ForEachLine(std::string_view text, Fn fn) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      fn(text.substr(start));
      return;
    }
    fn(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}

// A legacy file is the plain container; anything else is read as cipher text.
bool IsPlainContainer(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
    text.remove_prefix(1);
  return text.starts_with(kContainerOpen);
}

// The container's last line closes it: without it the text was cut short, and
// the sections after the cut would silently start anew.
bool IsWholeContainer(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text.ends_with(kContainerClose);
}

double LocalNow() {
  if (engine::Engine* e = engine::Engine::current_or_null()) return e->local_now();
  return platform::SystemWallClock().now_local();
}

}  // namespace

// The rows in file order. Row 13 belongs to the clock-integrity check, which
// this game does not have: it is never written and never read.
const std::array<SaveLoadSystem::SectionRow, SaveLoadSystem::kSectionCount> SaveLoadSystem::kSections = {{
    {"TutorialManager", true, true},
    {"UserInfo", true, true},
    {"SoulInfo", true, true},
    {"GameFlowManager", true, true},
    {"RPGSystem", true, true},
    {"AudioManager", true, true},
    {"AchivementsManager", true, true},
    {"RPGSignManager", true, true},
    {"TalentsSystem", true, true},
    {"SignSwitcher", true, true},
    {"UrnSystem", false, true},
    {"ShopManager", false, true},
    {"", false, true},
    {"CardManager", false, true},
    {"MonsterCardManager", false, true},
    {"DeadController", true, true},
    {"LanguageSystem", true, true},
    {"TabControl", true, true},
    {"AdventureSystem", true, true},
    {"CurrentEnemyInfo", false, true},
    {"BackLevel", false, true},
    {"GameBlocker", false, true},
    {"InGameNoticeManager", true, false},
    {"CBtnsManager", true, false},
}};

SaveLoadSystem::SaveLoadSystem()
    : owners(GameRegistry::Get().sections()),
      before_save([] { GameRegistry::Get().BeforeSave(); }),
      save_blocked([] { return GameRegistry::Get().SaveBlocked(); }) {}

// ----- writing -----

std::string SaveLoadSystem::BuildContainer() const {
  std::string out(kContainerOpen);
  out += '\n';
  for (const SectionRow& row : kSections) {
    if (row.tag.empty()) continue;
    auto it = owners.find(row.tag);
    if (it == owners.end() || !it->second.save) continue;
    const std::string text = it->second.save();
    // The reader finds sections by whole lines: the text must open and close
    // with its own tag lines, and no line inside may look like a tag line.
    const std::string open = OpenLine(row.tag) + "\n";
    const std::string close = CloseLine(row.tag) + "\n" + (row.blank ? "\n" : "");
    bool ok = text.size() >= open.size() + close.size() && text.starts_with(open) && text.ends_with(close);
    if (ok) {
      std::string_view inner(text.data() + open.size(), text.size() - open.size() - close.size());
      ForEachLine(inner, [&](std::string_view line) {
        if (RowOfLine(line, false, false) || RowOfLine(line, true, false)) ok = false;
      });
    }
    if (!ok) throw platform::Error("save: the section " + std::string(row.tag) + " is not well formed");
    out += text;
  }
  out += kContainerClose;
  return out;
}

void SaveLoadSystem::Save() {
  if ((save_blocked && save_blocked()) || notsave) return;
  if (!loaded) {
    // Managers made before the battle scene hold nothing worth keeping.
    platform::log_warning("save: refused, the save has not been loaded in this run");
    return;
  }
  if (before_save) before_save();
  const std::string cipher = Crypto::RijndaelManagedEncryption::EncryptRijndael(BuildContainer(), Salt());
  platform::write_file_atomic(platform::data_path(kFileName), cipher);
  // Only now that the new file is in place.
  app_version = kEncryptedFormat;
  platform::Preferences& prefs = platform::Preferences::instance();
  if (!prefs.has_key(kSaveKey)) prefs.set_int(kSaveKey, 1);
  prefs.set_int(kVersionKey, app_version);
}

void SaveLoadSystem::DeleteSave() {
  platform::write_file_atomic(platform::data_path(kFileName), "");
  platform::Preferences::instance().delete_key(kSaveKey);
  notsave = true;
}

// ----- reading -----

std::vector<std::pair<std::string_view, std::string>> SaveLoadSystem::SplitSections(std::string_view plain,
                                                                                    bool legacy) {
  std::vector<std::pair<std::string_view, std::string>> sections;
  std::string text;
  bool in_section = false;
  ForEachLine(plain, [&](std::string_view line) {
    if (RowOfLine(line, false, legacy)) {
      text += line;
      in_section = true;
    } else if (const SectionRow* row = RowOfLine(line, true, legacy)) {
      // The close tag decides the owner: a section whose close line is missing
      // goes, with the next one, to the next one's owner.
      text += line;
      sections.emplace_back(row->tag, std::move(text));
      text.clear();
      in_section = false;
    } else if (in_section) {
      text += line;
    }
  });
  return sections;
}

void SaveLoadSystem::Dispatch(const std::vector<std::pair<std::string_view, std::string>>& sections) {
  for (const auto& [tag, text] : sections) {
    auto it = owners.find(tag);
    if (it == owners.end() || !it->second.load) continue;
    try {
      it->second.load(text);
    } catch (const RPG::MegaIntOverflow& e) {
      throw platform::Error("section " + std::string(tag) + ": " + e.what());
    } catch (const platform::Error& e) {
      throw platform::Error("section " + std::string(tag) + ": " + e.what());
    }
  }
}

void SaveLoadSystem::LoadV1(const std::string& file_text) {
  const std::string plain = Crypto::RijndaelManagedEncryption::DecryptRijndael(file_text, Salt());
  // A wrong key can, rarely, still give valid padding: the text must be ours.
  if (!IsPlainContainer(plain)) throw platform::Error("the decrypted text is not a save container");
  if (!IsWholeContainer(plain)) throw platform::Error("the save container is cut short");
  Dispatch(SplitSections(plain, false));
}

void SaveLoadSystem::LoadV0(const std::string& file_text) {
  if (!IsWholeContainer(file_text)) throw platform::Error("the save container is cut short");
  Dispatch(SplitSections(file_text, true));
}

void SaveLoadSystem::Load() {
  platform::Preferences& prefs = platform::Preferences::instance();
  if (prefs.has_key(kVersionKey)) app_version = prefs.get_int(kVersionKey);
  const std::string path = platform::data_path(kFileName);
  // What a save cut off by a crash or a kill left beside the file.
  if (int n = platform::remove_stale_temporaries(path); n > 0)
    platform::log_info("save: removed " + std::to_string(n) + " temporary files of interrupted saves");
  if (!prefs.has_key(kSaveKey)) {
    loaded = true;  // a first run: every owner keeps its defaults
    return;
  }
  if (!platform::file_exists(path)) {
    platform::log_warning("save: the preference says a save exists, but there is no save file; a new game starts");
    loaded = true;
    return;
  }
  // Without the cipher settings no save can be read, however sound: that is a
  // broken installation, not an unreadable save, and must not move it aside.
  const platform::Settings& settings = platform::Settings::get();
  if (settings.save_password.empty() || settings.save_salt.empty())
    throw platform::Error("save: the cipher settings save_password and save_salt are required");
  try {
    std::optional<std::string> text = platform::read_binary_file(path);
    if (!text) throw platform::Error("the save file cannot be opened");
    // The content tells the format; the preference alone can be wrong.
    if (IsPlainContainer(*text)) {
      app_version = 0;  // owners renumber legacy values while this holds
      LoadV0(*text);
    } else {
      LoadV1(*text);
    }
    app_version = kEncryptedFormat;
    loaded = true;
  } catch (const std::exception& e) {
    KeepAside(path, e.what());
  }
}

void SaveLoadSystem::KeepAside(const std::string& path, const std::string& reason) {
  ResetOwners();
  app_version = kEncryptedFormat;
  std::string aside = path + ".unreadable-" + platform::format_datetime_compact(LocalNow());
  for (int n = 2; platform::file_exists(aside); ++n)
    aside = path + ".unreadable-" + platform::format_datetime_compact(LocalNow()) + "-" + std::to_string(n);
  try {
    platform::move_file(path, aside);
  } catch (const std::exception& e) {
    // The file stays where it is, and so saving stays off: it is never
    // written over.
    platform::log_error(std::string("save: the save file could not be read (") + reason +
                        ") nor moved aside (" + e.what() + "); saving is off for this run");
    unreadable_reason = reason;
    if (on_unreadable) on_unreadable(reason);
    return;
  }
  platform::log_error(std::string("save: the save file could not be read (") + reason + "); it is kept as " +
                      aside + " and a new game starts");
  unreadable_reason = reason;
  unreadable_path = aside;
  loaded = true;
  if (on_unreadable) on_unreadable(reason);
}

void SaveLoadSystem::ResetOwners() {
  for (auto& [tag, owner] : owners) {
    if (!owner.reset) continue;
    try {
      owner.reset();
    } catch (const std::exception& e) {
      platform::log_error("save: the owner of " + tag + " could not be reset: " + e.what());
    }
  }
}
