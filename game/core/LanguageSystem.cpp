/*
 * Keeps the texts of the current language in memory and pushes them into the registered labels and
 * images. Init settles cur_lang, then SwitchLanguage reads the language's two files, re-applies
 * every registered component and signals the views that build their own texts. A component that
 * registers after a language is chosen is filled in at once; one that registers earlier waits for
 * the switch. Load only sets cur_lang, so a restored language shows after the next Init.
 * DeviceText stands apart from all this and serves labels in scenes that have no manager.
 */
#include "game/core/LanguageSystem.h"

#include <pugixml.hpp>

#include "engine/engine.h"
#include "engine/font.h"
#include "game/core/Managers.h"
#include "game/ui/UISwitchControl.h"
#include "platform/app_services.h"
#include "platform/error.h"
#include "platform/log.h"
#include "platform/text_format.h"
#include "platform/xml.h"

namespace {

// Having no engine gives the same empty result as a missing resource, so callers handle one case.
std::optional<std::string> LoadLangText(const std::string& path) {
  if (engine::Engine* e = engine::Engine::current_or_null()) return e->resources().load_text(path);
  return std::nullopt;
}

// The device language's key table, read once per engine.
struct DeviceTable {
  bool read = false;
  std::map<std::string, std::string, std::less<>> table;
};

}  // namespace

LanguageSystem::LanguageSystem() {
  // One entry per language id, because Font indexes this list by cur_lang.
  for (int i = 0; i < kLanguageCount; ++i) fonts.push_back(DefaultFont(i));
}

std::string LanguageSystem::DefaultFont(int lang_id) {
  // Any other id, even one out of range such as -1, gets the default family, so callers may pass
  // an unchecked device id.
  return (lang_id == 3 || lang_id == 4) ? engine::kCjkFontFamily : engine::kDefaultFontFamily;
}

void LanguageSystem::awake() {
  engine::Engine& e = engine();
  // Items that already registered from their own awake are skipped by the `registered` check.
  for (TranslateItem* item : e.find_all<TranslateItem>(true)) RegistrationItem(item);
  for (TranslateTutItem* item : e.find_all<TranslateTutItem>(true)) RegistrationItem(item);
  for (TranslateUIItem* item : e.find_all<TranslateUIItem>(true)) RegistrationItem(item);
  for (TranslateImage* item : e.find_all<TranslateImage>(true)) RegistrationItem(item);
}

void LanguageSystem::Init() {
  // A saved id of 5 is kept; -1 asks the device, and if that answers with an id outside 0 to 6,
  // language 1 is used.
  if (cur_lang == -1) cur_lang = platform::app_services().device_language();
  if (cur_lang < 0 || cur_lang >= kLanguageCount) cur_lang = 1;
  if (UISwitchControl* control = ui_control.get()) control->SwitchState(cur_lang);
  // Called directly because SwitchLang returns early when the id equals cur_lang, which would
  // leave the tables unread.
  SwitchLanguage();
}

void LanguageSystem::SwitchLang(int lang_id) {
  if (lang_id == cur_lang) return;
  cur_lang = lang_id;
  SwitchLanguage();
}

const std::string* LanguageSystem::Font() const {
  // `fonts` is public and may be shorter than the language list; on null the callers leave a
  // label's font as it is.
  if (cur_lang < 0 || cur_lang >= static_cast<int>(fonts.size())) return nullptr;
  return &fonts[static_cast<size_t>(cur_lang)];
}

void LanguageSystem::Apply(TranslateItem& item) const {
  if (const std::string* font = Font()) item.SetFont(*font);
  // A key missing from the table blanks the label rather than keeping its old text.
  item.SetText(GetLocalText(item.key_name));
}

void LanguageSystem::Apply(TranslateTutItem& item) const {
  auto it = tut_text.find(item.key_name);
  item.SetText(it == tut_text.end() ? std::string() : it->second);
  if (const std::string* font = Font()) item.SetFont(*font);
}

void LanguageSystem::Apply(TranslateUIItem& item) const {
  auto it = ui_text.find(item.key_name);
  item.SetText(it == ui_text.end() ? std::string() : it->second);
  if (const std::string* font = Font()) item.SetFont(*font);
}

void LanguageSystem::SwitchLanguage() {
  if (cur_lang >= 0 && cur_lang < kLanguageCount) lang_name = kCodes[static_cast<size_t>(cur_lang)];

  // The old table is cleared only once the new file has been loaded; if there is none, the labels
  // are filled from the previous table.
  if (auto table = LoadLangText("lang/" + lang_name)) {
    lang_mapui.clear();
    ReadKeyTable(*table, lang_mapui);
  }
  // A ref that yields null is passed over; this class never erases entries from its lists.
  for (auto& ref : items)
    if (TranslateItem* item = ref.get()) Apply(*item);

  if (auto xml = LoadLangText("lang/" + lang_name + "_text")) {
    try {
      // Malformed XML throws before anything is cleared, so the former texts stay. A monster id
      // that does not parse throws later, when the other three collections are already new. Either
      // way the switch goes on.
      ReadTexts(*xml);
    } catch (const std::exception& e) {
      platform::log_error("lang/" + lang_name + "_text: " + e.what());
    }
  }
  for (auto& ref : tut_items)
    if (TranslateTutItem* item = ref.get()) Apply(*item);
  for (auto& ref : ui_items)
    if (TranslateUIItem* item = ref.get()) Apply(*item);

  if (const std::string* font = Font())
    for (auto& ref : texts_for_change_font)
      if (engine::Text* label = ref.get()) label->font = *font;
  for (auto& ref : imgs)
    if (TranslateImage* img = ref.get()) img->SetPos(cur_lang);

  // Comes last so that subscribers already read the new tables and fonts.
  on_language_switched.invoke();
}

std::string LanguageSystem::GetLocalText(std::string_view id) const {
  auto it = lang_mapui.find(id);
  return it == lang_mapui.end() ? std::string() : it->second;
}

// The id is the position of the <achiv> element in the file, counted from 0, so reordering the
// file changes which text an id gets.
std::string LanguageSystem::GetAchivDescr(int id) const {
  if (id < 0 || id >= static_cast<int>(achiv_text.size())) return std::string();
  return achiv_text[static_cast<size_t>(id)];
}

// The pointer goes into ui_monsters and is dead after the next ReadTexts; don't keep it across a
// language switch.
const MonstersDescription* LanguageSystem::GetMonsterDescriptionById(int id) const {
  for (const MonstersDescription& m : ui_monsters)
    if (m.id == id) return &m;
  return nullptr;
}

// ----- registration -----

void LanguageSystem::RegistrationItem(TranslateItem* item) {
  // Keeps an item from entering the list twice, since both the manager's awake and the item's own
  // may bring it here. An item last registered with another manager is accepted.
  if (!item || item->registered.get() == this) return;
  item->registered = this;
  items.emplace_back(item);
  // Before a language is chosen the tables are empty and applying them would blank the label;
  // SwitchLanguage reaches the item later through the list.
  if (cur_lang != -1) Apply(*item);
}

void LanguageSystem::RegistrationItem(TranslateTutItem* item) {
  if (!item || item->registered.get() == this) return;
  item->registered = this;
  tut_items.emplace_back(item);
  if (cur_lang != -1) Apply(*item);
}

void LanguageSystem::RegistrationItem(TranslateUIItem* item) {
  if (!item || item->registered.get() == this) return;
  item->registered = this;
  ui_items.emplace_back(item);
  if (cur_lang != -1) Apply(*item);
}

void LanguageSystem::RegistrationItem(TranslateImage* item) {
  if (!item || item->registered.get() == this) return;
  item->registered = this;
  imgs.emplace_back(item);
  // An image needs only the language id, no table.
  if (cur_lang != -1) item->SetPos(cur_lang);
}

// ----- the files -----

void LanguageSystem::ReadKeyTable(std::string_view text, std::map<std::string, std::string, std::less<>>& table) {
  // Entries are only added, so the caller must clear `table` first or the old texts win over the
  // new ones.
  size_t start = 0;
  // `<=` lets a text that ends in a line break yield one last empty line, which has no separator
  // and is skipped.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Files saved with Windows line ends: the carriage return is not text.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t sep = line.find(";;");
    if (sep != std::string_view::npos) {
      std::string_view key = line.substr(0, sep);
      std::string_view rest = line.substr(sep + 2);
      // "play;;Start;;note" gives key "play" and value "Start"; without a second ";;" the whole
      // rest is the value.
      std::string_view value = rest.substr(0, rest.find(";;"));
      if (table.count(key))
        platform::log_error("Ключ " + std::string(key) + " локализованного текста уже встречается в массиве");
      else
        table.emplace(std::string(key), std::string(value));
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

void LanguageSystem::ReadTexts(std::string_view xml) {
  pugi::xml_document doc;
  // Parsed before the clearing below, so that a malformed file costs none of the texts in use.
  platform::parse_xml(doc, xml);
  tut_text.clear();
  ui_text.clear();
  achiv_text.clear();
  ui_monsters.clear();
  // emplace keeps the first text of a repeated id and, unlike the key table, logs nothing.
  for (const auto& node : platform::select_nodes(doc, "gametext/tutorial/text"))
    tut_text.emplace(platform::attribute(node, "id").value_or(""), platform::inner_text(node));
  for (const auto& node : platform::select_nodes(doc, "gametext/uitext/text"))
    ui_text.emplace(platform::attribute(node, "id").value_or(""), platform::inner_text(node));
  for (const auto& node : platform::select_nodes(doc, "gametext/achivements/achiv"))
    achiv_text.push_back(platform::inner_text(node));
  for (const auto& node : platform::select_nodes(doc, "gametext/monsters/mnstr")) {
    MonstersDescription m;
    // The id must be present and a number, while name and descr may be absent and then read as
    // empty.
    m.id = platform::parse_int(platform::required_attribute(node, "id"));
    m.name = platform::child_text(node, "name").value_or("");
    m.descr = platform::child_text(node, "descr").value_or("");
    ui_monsters.push_back(std::move(m));
  }
}

std::string LanguageSystem::DeviceText(std::string_view key) {
  engine::Engine* e = engine::Engine::current_or_null();
  if (!e) return std::string();
  // The table is kept with the engine, so a new engine reads it afresh.
  DeviceTable& device = e->type_state<DeviceTable>(typeid(DeviceTable));
  if (!device.read) {
    // Set before the load, so a missing file is not looked for again at every label.
    device.read = true;
    int id = platform::app_services().device_language();
    if (id < 0 || id >= kLanguageCount) id = 1;
    if (auto text = LoadLangText(std::string("lang/") + kCodes[static_cast<size_t>(id)]))
      ReadKeyTable(*text, device.table);
  }
  auto it = device.table.find(key);
  return it == device.table.end() ? std::string() : it->second;
}

// ----- the save section -----

std::string LanguageSystem::Save() const {
  // An unchosen language is written as -1, which makes Init ask the device again after loading.
  return "\t<LanguageSystem>\n\t\t<cur_lang>" + platform::format_int(cur_lang) + "</cur_lang>\n\t</LanguageSystem>\n\n";
}

void LanguageSystem::Load(const std::string& text) {
  // Collected in a local and stored only after the whole walk succeeds; a failed load leaves
  // cur_lang as it was.
  int lang = cur_lang;
  std::string current;
  platform::XmlWalker walker;
  walker.start = [&](std::string_view name) { current = name; };
  // Without this, the white space after </cur_lang> would be parsed as a second value.
  walker.end = [&](std::string_view) { current.clear(); };
  walker.text = [&](std::string_view value) {
    if (current != "cur_lang") return;
    try {
      lang = platform::parse_int(value);
    } catch (const std::exception& e) {
      throw platform::Error(std::string("LanguageSystem <cur_lang>: ") + e.what());
    }
  };
  try {
    platform::walk_xml(text, walker);
  } catch (const platform::Error& e) {
    const std::string what = e.what();
    // Errors from the text callback already name the section and element; the parser's own errors
    // get the prefix below.
    if (what.starts_with("LanguageSystem")) throw;
    throw platform::Error("LanguageSystem: " + what);
  }
  // A value no language has: choose from the device again.
  cur_lang = (lang < -1 || lang >= kLanguageCount) ? -1 : lang;
}

// ----- the components -----

namespace {
template <class Item>
void RegisterOrDefault(Item& item) {
  // With no manager in the scene the component stays unregistered and keeps the text or position
  // it was made with.
  if (LanguageSystem* ls = Find<LanguageSystem>()) ls->RegistrationItem(&item);
}
}  // namespace

void TranslateItem::awake() {
  if (!obj_to_translate) obj_to_translate = object().get_component<engine::Text>();
  // Without a label there is nothing to translate, so the item is never registered.
  if (!obj_to_translate) return;
  if (LanguageSystem* ls = Find<LanguageSystem>()) {
    ls->RegistrationItem(this);
  } else {
    // No language manager in these scenes: the device's language.
    int id = platform::app_services().device_language();
    SetFont(LanguageSystem::DefaultFont(id));
    SetText(LanguageSystem::DeviceText(key_name));
  }
}

void TranslateItem::SetText(const std::string& text) {
  if (engine::Text* label = obj_to_translate.get()) label->set_text(text);
}

void TranslateItem::SetFont(const std::string& font) {
  if (engine::Text* label = obj_to_translate.get()) label->font = font;
}

void TranslateTutItem::awake() {
  if (!obj_to_translate) obj_to_translate = object().get_component<engine::Text>();
  if (obj_to_translate) RegisterOrDefault(*this);
}

void TranslateTutItem::SetText(const std::string& text) {
  if (engine::Text* label = obj_to_translate.get()) label->set_text(text);
}

void TranslateTutItem::SetFont(const std::string& font) {
  if (engine::Text* label = obj_to_translate.get()) label->font = font;
}

void TranslateUIItem::awake() {
  if (!obj_to_translate) obj_to_translate = object().get_component<engine::Text>();
  if (obj_to_translate) RegisterOrDefault(*this);
}

void TranslateUIItem::SetText(const std::string& text) {
  if (engine::Text* label = obj_to_translate.get()) label->set_text(text);
}

void TranslateUIItem::SetFont(const std::string& font) {
  if (engine::Text* label = obj_to_translate.get()) label->font = font;
}

void TranslateImage::awake() {
  if (!obj_to_translate) obj_to_translate = object().get_component<engine::RectTransform>();
  if (obj_to_translate) RegisterOrDefault(*this);
}

void TranslateImage::SetPos(int lang_id) {
  // An image with fewer positions than languages stays where the last switch put it.
  if (lang_id < 0 || lang_id >= static_cast<int>(poses.size())) return;
  if (engine::RectTransform* r = obj_to_translate.get()) r->set_anchored_position_3d(poses[static_cast<size_t>(lang_id)]);
}
