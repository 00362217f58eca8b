/*
 * Keeps two maps from scene object names to labels and progress bars, and passes redraw requests
 * on to the screen objects it holds. UIRegistrator and UITuner fill the maps as objects awake;
 * after that, setters find their target by name. Currency and language signals, subscribed to in
 * awake, lead to the same screen updates that other code can ask for directly. A name must be
 * registered before a setter can reach it.
 */
#include "game/ui/GUIManager.h"

#include "game/core/GameSignals.h"
#include "platform/log.h"

void GUIManager::RegisterLabel(const std::string& name, engine::Text* label) {
  if (!label) return;
  auto it = labels.find(name);
  if (it != labels.end() && it->second) return;
  labels[name] = label;
}

void GUIManager::RegisterPB(const std::string& name, ProgressBarControl* bar) {
  if (!bar) return;
  auto it = pb_bars.find(name);
  if (it != pb_bars.end() && it->second) return;
  pb_bars[name] = bar;
}

engine::Text* GUIManager::FindLabel(const std::string& name) const {
  auto it = labels.find(name);
  return it == labels.end() ? nullptr : it->second.get();
}

ProgressBarControl* GUIManager::FindPB(const std::string& name) const {
  auto it = pb_bars.find(name);
  return it == pb_bars.end() ? nullptr : it->second.get();
}

// The setters go through this lookup, so a wrong name, or one whose object is gone, leaves an
// error in the log and changes nothing. GetText uses FindLabel instead and stays silent.
engine::Text* GUIManager::LabelOrLog(const std::string& name) const {
  engine::Text* label = FindLabel(name);
  if (!label) platform::log_error("Label \"" + name + "\" not exist");
  return label;
}

ProgressBarControl* GUIManager::BarOrLog(const std::string& name) const {
  ProgressBarControl* bar = FindPB(name);
  if (!bar) platform::log_error("Progress bar \"" + name + "\" not exist");
  return bar;
}

void GUIManager::SetText(const std::string& name, const std::string& value) {
  if (engine::Text* label = LabelOrLog(name)) label->set_text(value);
}

void GUIManager::SetTextColor(const std::string& name, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  // Maps 0..255 to 0..1, so 255 becomes 1.0 and 51 becomes 0.2.
  if (engine::Text* label = LabelOrLog(name)) label->set_color({r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f});
}

std::string GUIManager::GetText(const std::string& name) const {
  engine::Text* label = FindLabel(name);
  return label ? label->text : std::string();
}

void GUIManager::SetProgress(const std::string& name, float value, bool anim) {
  if (ProgressBarControl* bar = BarOrLog(name)) bar->SetValue(value, anim);
}

void GUIManager::SetProgress(const std::string& name, float value, const std::string& label, bool anim) {
  if (ProgressBarControl* bar = BarOrLog(name)) {
    bar->SetValue(value, anim);
    bar->SetText(label);
  }
}

void GUIManager::SetProgress2(const std::string& name, float value, bool anim) {
  if (ProgressBarControl* bar = BarOrLog(name)) bar->SetValue2(value, anim);
}

void GUIManager::SetProgress2(const std::string& name, float value, const std::string& label, bool anim) {
  if (ProgressBarControl* bar = BarOrLog(name)) {
    bar->SetValue2(value, anim);
    // Both values of a bar share one text, so this replaces a text given through SetProgress.
    bar->SetText(label);
  }
}

// Forgets the names only; the objects stay as they are. Objects register when they awake, so those
// already awake must be registered again before setters find them.
void GUIManager::ClearUI() {
  labels.clear();
  pb_bars.clear();
}

// A label and a bar on one object can share its name because they go into separate maps.
void UIRegistrator::Register(engine::Object& object) {
  GUIManager* gui = GUIManager::Instance();
  if (!gui) return;
  if (auto* label = object.get_component<engine::Text>()) gui->RegisterLabel(object.name(), label);
  if (auto* bar = object.get_component<ProgressBarControl>()) gui->RegisterPB(object.name(), bar);
}

void UIRegistrator::awake() { Register(object()); }

void UITuner::awake() {
  GUIManager* gui = GUIManager::Instance();
  if (!gui) return;
  // These assignments replace the manager's lists as a whole, so the last tuner to awake decides
  // them.
  gui->prefabs = prefabs;
  gui->conteiners = conteiners;
  gui->scroll_views = scroll_views;
  gui->other_objs = other_objs;
  // An object that starts hidden has not run its own awake, so setters could not find it yet. When
  // it does awake, its second registration is ignored because the entry is still alive.
  for (auto& ref : first_register_objs)
    if (engine::Object* o = ref.get()) UIRegistrator::Register(*o);
}

void GUIManager::awake() {
  GameSignals& signals = GameSignals::Of();
  signals.currencies_changed.add_listener(this, [this] { UpdateDustEssenceViews(); });
  // Every text built from language keys is built again.
  signals.language_switched.add_listener(this, [this] {
    UpdateDustEssenceViews();
    // Content 1 is the info screen, which the counter update above does not touch.
    UpdateContent(1);
  });
}

// The info, card and talent detail screens are not filled here; UpdateContent does that with ids
// 1, 3 and 7.
void GUIManager::Init() {
  game_screen.InitUI();
  miracle_screen.UpdateDustEssenceView();
  adv_screen.InitUI();
  seed_screen.UpdateDustEssenceView();
  achiv_screen.InitUI();
  talent_screen.InitUI();
}

// The adventure screen has no id here; it is refreshed through Init and UpdateDustEssenceViews.
void GUIManager::UpdateContent(int id) {
  switch (id) {
    case 0: game_screen.InitUI(); break;
    case 1:
      info_screen.UpdateParams();
      info_screen.UpdateStatistic();
      break;
    case 2: miracle_screen.UpdateDustEssenceView(); break;
    case 3: card_screen.UpdateDustEssenceView(); break;
    case 4: seed_screen.UpdateDustEssenceView(); break;
    case 5: achiv_screen.InitUI(); break;
    case 6: talent_screen.InitUI(); break;
    case 7: tal_det_screen.InitUI(); break;
    default: break;
  }
}

void GUIManager::UpdateHPViews(bool anim) { game_screen.UpdateHPView(anim); }
void GUIManager::UpdateStaminaViews(bool anim) { game_screen.UpdateStaminaView(anim); }
void GUIManager::UpdateExpViews(bool anim) { game_screen.UpdateExpView(anim); }
void GUIManager::UpdateSpiritLvlViews() { game_screen.UpdateSpiritLvlView(); }

// Refreshes the five screens with dust and essence counters together, so that none keeps an old
// amount after a currency change.
void GUIManager::UpdateDustEssenceViews() {
  game_screen.UpdateDustEssenceView();
  miracle_screen.UpdateDustEssenceView();
  adv_screen.UpdateDustEssenceView();
  card_screen.UpdateDustEssenceView();
  seed_screen.UpdateDustEssenceView();
}
