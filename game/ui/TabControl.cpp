/*
 * Switches between tabs and keeps the notice markers on them. Activate handles a press: after its
 * checks it clears the tab's marker, moves the highlight and has NavigationManager open the panel,
 * while ChangeOnlyTab and ResetTabID move the highlight without opening anything. markers_state is
 * the record that Save writes and Load refills through AddMarker; the marker objects, tab icons
 * and toggle sprite are updated alongside it.
 */
#include "game/ui/TabControl.h"

#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/core/Managers.h"
#include "game/rewards/CBtnsManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/FrameServices.h"
#include "game/ui/NavigationManager.h"
#include "platform/error.h"
#include "platform/text_format.h"
#include "platform/xml.h"

namespace {

// Highlights fade on real time, so they fade while the game is paused.
constexpr float kFade = 0.1f;

template <class T>
T* At(const std::vector<engine::Ref<T>>& list, int id) {
  if (id < 0 || id >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<size_t>(id)].get();
}

void SetIcon(engine::Image* icon, const std::vector<engine::SpritePtr>& sprites, int index) {
  if (!icon || index < 0 || index >= static_cast<int>(sprites.size())) return;
  icon->sprite = sprites[static_cast<size_t>(index)];
  icon->set_native_size();
}

void ToggleSprite(int id) {
  if (GameManager* gm = Find<GameManager>()) gm->ChangeToggleSprite(id);
}

}  // namespace

// This is the row length within tab_sprites; without icons it falls back to 6.
int TabControl::TabCount() const { return static_cast<int>(tabs_icons.empty() ? kTabs : tabs_icons.size()); }

void TabControl::start() {
  HideTabs();
  FadeIn(0);
}

void TabControl::FadeIn(int id) {
  if (engine::Image* tab = At(tabs, id)) tab->cross_fade_alpha(1.0f, kFade, true);
}

void TabControl::HideTabs() {
  for (auto& ref : tabs)
    if (engine::Image* tab = ref.get()) tab->cross_fade_alpha(0.0f, kFade, true);
}

void TabControl::Activate(int id) {
  TutorialManager* tutorial = Find<TutorialManager>();
  if (tutorial && tutorial->GetCurrentStage() == 16) return;
  if (id == cur_tab) return;
  NavigationManager* nav = NavigationManager::Instance();
  // Refused before anything changes, so a press during a movement does not shift the highlight
  // while the panels are busy.
  if (nav && nav->isAnimSomething()) return;
  RemoveMarker(id);
  cur_tab = id;
  HideTabs();
  // HideTabs has just started fading out the chosen tab as well, so its fade-in has to come
  // second.
  FadeIn(id);
  if (nav) nav->OpenPanel(id);
  HideSpecialAnimations();
}

void TabControl::AddMarker(int id, bool green) {
  // The first marker stays: adding a green one to a tab marked plain changes nothing.
  if (markers_state.find(id)) return;
  markers_state.set(id, green);
  if (engine::Object* marker = At(markers, id)) {
    marker->set_active(true);
    if (auto* img = marker->get_component<engine::Image>())
      if (marker_sprites.size() >= 2) img->sprite = marker_sprites[green ? 1 : 0];
  }
  const int n = TabCount();
  // With 6 tabs, tab 3 takes sprite 3 when unmarked, 9 when marked plain and 15 when marked green.
  SetIcon(At(tabs_icons, id), tab_sprites, green ? id + n * 2 : id + n);
  ToggleSprite(green ? 2 : 1);
}

void TabControl::RemoveMarker(int id) {
  engine::Object* marker = At(markers, id);
  // The marker object's own state decides when there is one; the record is asked only for a tab
  // without a marker object.
  const bool has = marker ? marker->active_self() : markers_state.contains(id);
  if (!has) return;
  if (marker) marker->set_active(false);
  SetIcon(At(tabs_icons, id), tab_sprites, id);
  markers_state.erase(id);
  // The toggle keeps its notice while other tabs carry markers: plain and
  // green as they remain.
  ToggleSprite(0);
  bool plain = false, green = false;
  for (const auto& entry : markers_state) (entry.second ? green : plain) = true;
  if (plain) ToggleSprite(1);
  if (green) ToggleSprite(2);
}

void TabControl::ChangeOnlyTab(int id) {
  GameFlowManager* flow = Find<GameFlowManager>();
  // Does nothing without a flow manager or before its state reaches 15. Unlike Activate, it does
  // not check for running movements.
  if (!flow || flow->state < 15) return;
  RemoveMarker(id);
  HideSpecialAnimations();
  cur_tab = id;
  HideTabs();
  FadeIn(id);
}

void TabControl::ResetTabID() {
  cur_tab = 0;
  HideTabs();
  FadeIn(0);
}

bool TabControl::CheckMarkerWithArrow(int id) const {
  const bool* green = markers_state.find(id);
  // True for a plain marker only; a green one and an unmarked tab both give false.
  return green && !*green;
}

void TabControl::HideSpecialAnimations() {
  if (TutorialManager* t = Find<TutorialManager>()) t->HideSpecialAnimation(8);
  if (CBtnsManager* b = Find<CBtnsManager>()) {
    if (engine::Object* glow = b->glow.get()) glow->set_active(false);
    if (engine::Object* glow2 = b->glow2.get()) glow2->set_active(false);
  }
}

std::string TabControl::Save() const {
  std::string out = "\t<TabControl>\n";
  for (const auto& [id, green] : markers_state) {
    out += "\t\t<marker>\n";
    out += "\t\t\t<id>" + platform::format_int(id) + "</id>\n";
    out += "\t\t\t<green>" + platform::format_bool(green) + "</green>\n";
    out += "\t\t</marker>\n";
  }
  out += "\t</TabControl>\n\n";
  return out;
}

void TabControl::Load(const std::string& section) {
  pugi::xml_document doc;
  platform::parse_xml(doc, section);
  // Read every marker before applying any, so a bad one changes nothing.
  std::vector<std::pair<int, bool>> read;
  for (const pugi::xml_node& node : platform::select_nodes(doc, "TabControl/marker")) {
    const int id = platform::parse_int(platform::required_child_text(node, "id"));
    const bool green = platform::parse_bool(platform::required_child_text(node, "green"));
    if (id < 0 || id >= kTabs) throw platform::Error("TabControl: marker id " + std::to_string(id) + " is not a tab");
    read.emplace_back(id, green);
  }
  // AddMarker skips tabs already marked, so the loaded markers join those present, and a repeated
  // id keeps its first colour.
  for (const auto& [id, green] : read) AddMarker(id, green);
}
