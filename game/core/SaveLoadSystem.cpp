// The save container: building, encrypting and atomically writing the file,
// and reading it back section by section.
#include "game/core/SaveLoadSystem.h"

#include <cmath>
#include <filesystem>

#include "engine/engine.h"
#include "game/core/Managers.h"
#include "game/core/MegaInt.h"
#include "game/core/RijndaelManagedEncryption.h"
#include "game/ui/FrameServices.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/run_report.h"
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

// The container is text the game wrote: UTF-8, with no control character but
// tab and line ends (names are written without them). A damaged cipher block
// decrypts into 16 random bytes, which the XML reader would take as text;
// this is what tells them apart.
bool IsCleanText(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return false;
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2, cp = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3, cp = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4, cp = c & 0x07u;
    } else {
      return false;  // a continuation byte first, an overlong lead, or past U+10FFFF
    }
    if (i + len > n) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0u) != 0x80u) return false;
      cp = (cp << 6) | (p[i + k] & 0x3Fu);
    }
    const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0x80 && cp <= 0x9F)) return false;
    i += len;
  }
  return true;
}

// What the player reads when a save fails and no language text can be had.
constexpr const char* kSaveFailedText =
    "The game could not be saved: its file cannot be written (the disk may be full, or the folder read-only). Your "
    "last save is still whole. You can play on; the game will try again at the next save.";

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

bool SaveLoadSystem::SaveExists() {
  if (engine::Engine::current_or_null())
    if (const SaveLoadSystem* save = Find<SaveLoadSystem>(); save && save->loaded) return save->save_exists;
  std::error_code ec;
  const std::string path = platform::data_path(kFileName);
  return platform::file_exists(path) && std::filesystem::file_size(path, ec) > 0 && !ec;
}

void SaveLoadSystem::Save() {
  if ((save_blocked && save_blocked()) || notsave) return;
  if (!saving_off.empty()) {
    platform::log_warning("save: nothing written, saving is off for this run: " + saving_off);
    return;
  }
  if (!loaded) {
    // Managers made before the battle scene hold nothing worth keeping.
    platform::log_warning("save: refused, the save has not been loaded in this run");
    return;
  }
  if (before_save) before_save();
  try {
    const std::string cipher = Crypto::RijndaelManagedEncryption::EncryptRijndael(BuildContainer(), Salt());
    platform::write_file_atomic(platform::data_path(kFileName), cipher);
  } catch (const std::exception& e) {
    // The old file is untouched; the caller logs the reason.
    TellSaveFailed(e.what());
    throw;
  }
  // Only now that the new file is in place.
  app_version = kEncryptedFormat;
  save_exists = true;
  platform::Preferences& prefs = platform::Preferences::instance();
  // Both in one write of the file (each write is three syncs).
  std::vector<std::pair<std::string, int>> values{{kVersionKey, app_version}};
  if (!prefs.has_key(kSaveKey)) values.emplace_back(kSaveKey, 1);
  prefs.set_ints(values);
}

void SaveLoadSystem::TellSaveFailed(const std::string& reason) {
  if (told_save_failed) return;
  told_save_failed = true;
  platform::log_warning("save: the player is told that the game could not be saved (" + reason + ")");
  engine::Engine* e = engine::Engine::current_or_null();
  std::string text;
  if (e) {
    try {
      text = FrameServices::Current().GetLocalText("save_failed");
    } catch (const std::exception&) {
      // The texts may be gone during the quit: the plain fallback serves.
    }
  }
  if (text.empty()) text = kSaveFailedText;
  // A save at quit has no screen left to show an alert on: the app tells
  // the player once the game has closed.
  if (!e || e->quit_requested()) {
    platform::report_at_exit(text);
    return;
  }
  try {
    FrameServices::Current().OpenAlert(text);
  } catch (const std::exception& ex) {
    platform::log_error(std::string("save: the alert could not be shown: ") + ex.what());
    platform::report_at_exit(text);
  }
}

void SaveLoadSystem::DeleteSave() {
  platform::write_file_atomic(platform::data_path(kFileName), "");
  save_exists = false;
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
  // Every save the game writes holds the player record; a container without
  // it is no save of ours, however it decrypted.
  bool has_player = false;
  for (const auto& section : sections) has_player = has_player || section.first == "UserInfo";
  if (!has_player) throw platform::Error("the save container has no UserInfo section");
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
  // A wrong key or a damaged block can still give valid padding: the text
  // must be ours, whole.
  if (!IsCleanText(plain))
    throw platform::Error("the decrypted text is not clean UTF-8 text (a damaged block or another key)");
  if (!IsPlainContainer(plain)) throw platform::Error("the decrypted text is not a save container");
  if (!IsWholeContainer(plain)) throw platform::Error("the save container is cut short");
  Dispatch(SplitSections(plain, false));
}

void SaveLoadSystem::LoadV0(const std::string& file_text) {
  if (!IsCleanText(file_text)) throw platform::Error("the legacy save is not clean UTF-8 text");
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
  // Without the cipher settings no save can be read or written, however
  // sound: that is a broken installation, not an unreadable save, and must
  // not move the file aside.
  const platform::Settings& settings = platform::Settings::get();
  if (settings.save_password.empty() || settings.save_salt.empty()) {
    const std::string what = "save: the cipher settings save_password and save_salt are required";
    platform::report_fatal("The game cannot start: " + what + ". Reinstalling the game mends this; your saved game "
                           "has not been touched.");
    throw platform::Error(what);
  }
  // The file decides whether there is a save; the preference "save" only
  // follows it (a lost prefs.xml, or a first save killed before the
  // preference was written, costs nothing).
  if (!platform::file_exists(path)) {
    if (prefs.has_key(kSaveKey))
      platform::log_warning("save: the preference says a save exists, but there is no save file; a new game starts");
    else
      platform::log_info("save: no save file; a new game starts");
    loaded = true;
    return;
  }
  std::optional<std::string> text = platform::read_binary_file(path);
  if (text && text->empty()) {
    // What DeleteSave leaves, also when it was cut off before the preference went.
    platform::log_info("save: the save file is empty (the save was deleted); a new game starts");
    prefs.delete_key(kSaveKey);
    loaded = true;
    return;
  }
  try {
    if (!text) throw platform::Error("the save file cannot be opened");
    // The content tells the format; the preference alone can be wrong.
    if (IsPlainContainer(*text)) {
      app_version = 0;  // owners renumber legacy values while this holds
      LoadV0(*text);
    } else {
      LoadV1(*text);
    }
  } catch (const std::exception& e) {
    KeepAside(path, e.what());
    return;
  }
  app_version = kEncryptedFormat;
  loaded = true;
  save_exists = true;
  platform::log_info("save: the save file was read");
  if (!prefs.has_key(kSaveKey)) {
    platform::log_info("save: the preference \"save\" was missing; set again from the save file");
    prefs.set_int(kSaveKey, 1);
  }
}

void SaveLoadSystem::KeepAside(const std::string& path, const std::string& reason) {
  ResetOwners();
  app_version = kEncryptedFormat;
  unreadable_reason = reason;
  loaded = true;
  const std::string aside = platform::unreadable_name(path, LocalNow());
  try {
    platform::move_file(path, aside);
  } catch (const std::exception& e) {
    // The file stays where it is, and so saving stays off: it is never
    // written over. The player is told exactly that.
    platform::log_error(std::string("save: the save file could not be read (") + reason +
                        ") nor moved aside (" + e.what() + "); it is left as it was, a new game starts and "
                        "is not saved in this run");
    saving_off = "the unreadable save file could not be moved aside";
    save_warning = "save_not_kept";
    platform::log_info("save: the player will be told \"" + save_warning + "\"");
    if (on_unreadable) on_unreadable(reason);
    return;
  }
  platform::log_error(std::string("save: the save file could not be read (") + reason + "); it is kept as " +
                      aside + " and a new game starts");
  unreadable_path = aside;
  save_warning = "save_unreadable";
  platform::log_info("save: the player will be told \"" + save_warning + "\"");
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

// ----- bounds for values read from a save -----

namespace SaveBounds {
namespace {

void Clamped(std::string_view where, const std::string& from, const std::string& to) {
  platform::log_warning("save: clamped " + std::string(where) + " from " + from + " to " + to);
}

std::string FloatText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  return platform::format_float(value);
}

}  // namespace

RPG::MegaInt Amount(const RPG::MegaInt& value, const RPG::MegaInt& start, std::string_view where) {
  for (int32_t i = 0; i < value.Length(); ++i) {
    if (value.nums[static_cast<size_t>(i)] < 0) {
      Clamped(where, value.ToSaveString(), start.ToSaveString());
      return start;
    }
  }
  return value;
}

float Finite(float value, float start, std::string_view where) {
  if (std::isfinite(value)) return value;
  Clamped(where, FloatText(value), FloatText(start));
  return start;
}

float Within(float value, float lo, float hi, float start, std::string_view where) {
  if (std::isfinite(value) && value >= lo && value <= hi) return value;
  const float to = !std::isfinite(value) ? start : value < lo ? lo : hi;
  Clamped(where, FloatText(value), FloatText(to));
  return to;
}

int32_t Within(int32_t value, int32_t lo, int32_t hi, std::string_view where) {
  const int32_t to = value < lo ? lo : value > hi ? hi : value;
  if (to != value) Clamped(where, std::to_string(value), std::to_string(to));
  return to;
}

int32_t AtLeast(int32_t value, int32_t lo, int32_t start, std::string_view where) {
  if (value >= lo) return value;
  Clamped(where, std::to_string(value), std::to_string(start));
  return start;
}

int32_t InRange(int32_t value, int32_t lo, int32_t hi, int32_t start, std::string_view where) {
  if (value >= lo && value <= hi) return value;
  Clamped(where, std::to_string(value), std::to_string(start));
  return start;
}

}  // namespace SaveBounds
