/*
 * Runs the adventures the player enters with keys: it holds the key counts, changes the background
 * and the level name, fades the screen and saves the state. cur_adventure is the shared switch, -1
 * while none runs. StartAdventure makes its checks, takes the keys, sets the state and the scene
 * and then hands over to RewardsServices; StopAdveture goes back to the normal levels. Load
 * restores the fields alone, so Init has to run after it to show a resumed adventure.
 */
#include "game/rewards/AdventureSystem.h"

#include <algorithm>
#include <limits>

#include "game/core/GameSignals.h"
#include "game/core/Managers.h"
#include "game/rewards/RewardsServices.h"
#include "game/ui/FrameServices.h"
#include "platform/error.h"
#include "platform/log.h"
#include "platform/text_format.h"
#include "platform/xml.h"

namespace {

// Guards the arrays indexed by adventure. -1, the value for no adventure, fails it too.
bool IsAdventure(int id) { return id >= 0 && id < AdventureSystem::kAdventures; }

// The AdventureName members' names by value.
const char* MemberName(int value) {
  switch (value) {
    case -1: return "None";
    case 0: return "Fire_abbys";
    case 1: return "Ice_wasteland";
    case 2: return "Rotten_abode";
    case 3: return "Storm_vortex";
    case 4: return "Forgotten_bound";
    default: return nullptr;
  }
}

// Layout of the rows: each 260 high, 300 apart, below a margin of 25.
constexpr float kRowsTop = -25.0f;
// The first row spans -25 to -285 and the second starts at -325, which leaves a gap of 40 between
// rows.
constexpr float kRowHeight = 260.0f;
constexpr float kRowStep = 300.0f;
constexpr float kRowLeft = 14.0f;
constexpr float kRowRight = -26.0f;
constexpr float kListWidth = 640.0f;

}  // namespace

// ----- AdventureView -----

void AdventureView::UpdateContent() {
  AdventureSystem* adventures = Find<AdventureSystem>();
  if (!adventures) return;
  if (engine::Text* t = count.get()) t->set_text("x" + std::to_string(adventures->GetCount(id)));
  if (engine::Text* t = price.get()) t->set_text(std::to_string(adventures->GetPrice(id)));
}

// ----- AdventureSystem -----

void AdventureSystem::awake() {
  GameSignals::Of().language_switched.add_listener(this, [this] {
    // Without this test a language change during normal levels would switch the level name on.
    if (cur_adventure != -1) ShowName();
  });
}

void AdventureSystem::on_disable() {
  // The fade's routines end with this object: nothing may stay dark or waiting.
  nowFade = false;
  if (engine::CanvasGroup* overlay = alpha_control.get()) {
    overlay->blocks_raycasts = false;
    overlay->object().set_active(false);
  }
}

int AdventureSystem::GetCount(int _id) const { return IsAdventure(_id) ? key_counts[static_cast<size_t>(_id)] : 0; }

int AdventureSystem::GetPrice(int _id) const { return IsAdventure(_id) ? prices[static_cast<size_t>(_id)] : 0; }

void AdventureSystem::AddCount(int _id, int _count) {
  if (!IsAdventure(_id)) {
    platform::log_warning("adventures: no adventure " + std::to_string(_id) + " to add keys to");
    return;
  }
  int32_t& keys = key_counts[static_cast<size_t>(_id)];
  // Summed in 64 bits so that the addition cannot overflow before the clamp. A negative count
  // takes keys away: 3 keys and -10 give 0, while a sum above the int32 maximum stays at that
  // maximum.
  const int64_t sum = static_cast<int64_t>(keys) + _count;
  keys = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
}

// Load compares a running adventure's saved stage count with this value, so changing a number here
// makes it refuse saves made during that adventure.
int AdventureSystem::MaxStageOf(int _id) { return _id == kForgottenBound ? 30 : 40; }

std::string AdventureSystem::NameKey(int _id) {
  // The key takes the member name of the next value, or the number where there is no name: id 0
  // gives adv_0Ice_wasteland and id 4 gives adv_05. The text keys must be spelled the same way.
  // The temporary string behind c_str() lives until the return expression is done.
  const char* next = MemberName(_id + 1);
  return std::string("adv_0") + (next ? next : std::to_string(_id + 1).c_str());
}

void AdventureSystem::UpdateItems() {
  float y = kRowsTop;
  for (const auto& ref : views) {
    AdventureView* view = ref.get();
    // A missing view takes no space, because y moves only for rows that are placed.
    if (!view) continue;
    if (engine::RectTransform* r = view->rect.get()) {
      r->set_offset_min({kRowLeft, y - kRowHeight});
      r->set_offset_max({kRowRight, y});
    }
    view->UpdateContent();
    y -= kRowStep;
  }
  if (engine::RectTransform* list = item_controller.get()) {
    // y has gone one step past the last row. Five rows give y = -1525, so the list is 1525 high
    // and is shifted down by half of that, 762.5.
    list->set_size_delta({kListWidth, -y});
    list->set_anchored_position({0.0f, y * 0.5f});
  }
}

// Refreshes the texts without moving the rows; enough after a change of keys.
void AdventureSystem::UpdateItemContent() {
  for (const auto& ref : views)
    if (AdventureView* view = ref.get()) view->UpdateContent();
}

void AdventureSystem::Init() {
  UpdateItems();
  if (cur_adventure == -1) return;
  if (engine::Object* strip = level_switcher.get()) strip->set_active(false);
  ShowName();
  SwitchBackground(cur_adventure);
}

void AdventureSystem::ShowName() {
  engine::Text* name = level_name.get();
  if (!name) return;
  // Callers make sure that an adventure is running, since the key is built from cur_adventure.
  name->set_text(FrameServices::Current().GetLocalText(NameKey(cur_adventure)));
  name->object().set_active(true);
}

void AdventureSystem::SwitchBackground(int _plane_id) {
  if (!IsAdventure(_plane_id)) return;
  engine::SpriteRenderer* back = background.get();
  if (!back) return;
  back->color = color_backs[static_cast<size_t>(_plane_id)];
  // Forgotten_bound has a sprite of its own and the other adventures share sprite 1, told apart by
  // their colour. If the sprite is missing, the old one stays with the new colour.
  const size_t sprite = _plane_id == kForgottenBound ? 2 : 1;
  if (sprite < back_sprites.size() && back_sprites[sprite]) back->sprite = back_sprites[sprite];
}

void AdventureSystem::StartAdventure(int _id) {
  if (!IsAdventure(_id)) {
    platform::log_warning("adventures: no adventure " + std::to_string(_id) + " to start");
    return;
  }
  FrameServices& frame = FrameServices::Current();
  RewardsServices& services = RewardsServices::Current();
  const size_t id = static_cast<size_t>(_id);
  // Tested before the running adventure, so a player short of keys gets the alert even during one.
  // With enough keys, a start during an adventure is ignored silently.
  if (key_counts[id] < prices[id]) {
    frame.OpenAlert(frame.GetLocalText("alert_15"));
    return;
  }
  if (cur_adventure != -1) return;
  // A back level never ends an adventure (no stage advances there): the
  // player would be trapped in it across restarts.
  if (services.BackLevel()) {
    frame.OpenAlert(frame.GetLocalText("alert_16"));
    return;
  }
  // Taken after the last refusal, so a start that does not happen costs no keys.
  key_counts[id] -= prices[id];
  services.UpdateIdleCounter();
  StartFade();
  // State first, hand-over last: StartAdveture at the end of this method is called with the
  // adventure, its stage 1 and its stage count already in place.
  cur_adventure = _id;
  cur_stage = 1;
  cur_maxstage = MaxStageOf(_id);
  SwitchBackground(_id);
  services.CloseFullPanel();
  services.ChangeOnlyTab(0);
  if (engine::Object* strip = level_switcher.get()) strip->set_active(false);
  ShowName();
  // Shows the key count left after the price was taken.
  UpdateItemContent();
  services.StartAdveture();
}

void AdventureSystem::StopAdveture(bool _kill_cur_enemy) {
  RewardsServices& services = RewardsServices::Current();
  services.UpdateIdleCounter();
  StartFade();
  // Before the hand-over: it draws the next enemy at once, and the draw reads
  // cur_adventure.
  cur_adventure = -1;
  services.StopAdveture(_kill_cur_enemy);
  if (engine::SpriteRenderer* back = background.get()) {
    // Normal levels use sprite 0 with the colour stored at the kForgottenBound index.
    if (!back_sprites.empty() && back_sprites[0]) back->sprite = back_sprites[0];
    back->color = color_backs[kForgottenBound];
  }
  if (engine::Text* name = level_name.get()) name->object().set_active(false);
  if (engine::Object* strip = level_switcher.get()) strip->set_active(true);
}

// ----- the fade -----

void AdventureSystem::StartFade() {
  // A fade still running (a death at once after the start) gives way to the new one.
  stop_routines("Fade");
  // AnimFade is a routine of its own, so stopping Fade alone would leave the old one writing the
  // alpha against the new one.
  stop_routines("AnimFade");
  if (!is_active_and_enabled()) return;
  start_routine("Fade", Fade());
}

engine::Routine AdventureSystem::Fade() {
  nowFade = true;
  // Not awaited: the hold runs alongside the darkening, so kFadeHold is counted from the start of
  // the fade.
  start_routine("AnimFade", AnimFade(false));
  co_await engine::realtime(kFadeHold);
  start_routine("AnimFade", AnimFade(true));
  // Cleared when the screen starts to lighten, not when it is fully clear.
  nowFade = false;
}

void AdventureSystem::SetOverlayAlpha(float _fraction) {
  if (engine::CanvasGroup* overlay = alpha_control.get()) overlay->alpha = std::clamp(_fraction, 0.0f, 1.0f);
}

engine::Routine AdventureSystem::AnimFade(bool _reverse) {
  // Real time: the screen also fades while the game is paused.
  float fraction = _reverse ? 1.0f : 0.0f;
  const float step = _reverse ? -kFadeStep : kFadeStep;
  // The overlay must be active before it can darken. Input is blocked only after the darkening
  // ends and is freed as soon as the lightening begins.
  if (engine::CanvasGroup* overlay = alpha_control.get()) {
    if (_reverse)
      overlay->blocks_raycasts = false;
    else
      overlay->object().set_active(true);
  }
  while (true) {
    co_await engine::realtime(kFadeWait);
    fraction += 2.0f * step;
    SetOverlayAlpha(fraction);
    // Tested after the step, since the fraction starts at 0 or 1 and a test before it would end
    // the fade at once. The last step may overshoot; SetOverlayAlpha clamps what is shown.
    if (fraction >= 1.0f || fraction <= 0.0f) break;
  }
  // Fetched again because the overlay may have gone during the waits.
  if (engine::CanvasGroup* overlay = alpha_control.get()) {
    if (_reverse)
      overlay->object().set_active(false);
    else
      overlay->blocks_raycasts = true;
  }
}

// ----- the save section -----

std::string AdventureSystem::Save() const {
  std::string s = "\t<AdventureSystem>\n";
  s += "\t\t<cur_adventure>" + std::to_string(cur_adventure) + "</cur_adventure>\n";
  s += "\t\t<cur_stage>" + std::to_string(cur_stage) + "</cur_stage>\n";
  s += "\t\t<cur_maxstage>" + std::to_string(cur_maxstage) + "</cur_maxstage>\n";
  s += "\t\t<keys>\n";
  for (int i = 0; i < kAdventures; ++i)
    s += "\t\t\t<key id=\"" + std::to_string(i) + "\">" + std::to_string(key_counts[static_cast<size_t>(i)]) + "</key>\n";
  s += "\t\t</keys>\n";
  s += "\t</AdventureSystem>\n\n";
  return s;
}

void AdventureSystem::Load(const std::string& _text) {
  pugi::xml_document doc;
  platform::parse_xml(doc, _text);
  // Starts from the present counts, so an adventure without a key element keeps its own; for a
  // repeated id the last element wins.
  std::array<int32_t, kAdventures> keys = key_counts;
  for (const pugi::xml_node& node : platform::select_nodes(doc, "AdventureSystem/keys/key")) {
    const int id = platform::parse_int(platform::required_attribute(node, "id"));
    if (!IsAdventure(id)) throw platform::Error("AdventureSystem: key id " + std::to_string(id) + " is not an adventure");
    const int32_t count = platform::parse_int(platform::inner_text(node));
    if (count < 0) throw platform::Error("AdventureSystem: a negative key count");
    keys[static_cast<size_t>(id)] = count;
  }
  const auto required = [&](const char* path) {
    pugi::xml_node node = platform::select_node(doc, path);
    if (!node) throw platform::Error(std::string("AdventureSystem: missing ") + path);
    return platform::parse_int(platform::inner_text(node));
  };
  const int32_t adventure = required("AdventureSystem/cur_adventure");
  const int32_t stage = required("AdventureSystem/cur_stage");
  const int32_t maxstage = required("AdventureSystem/cur_maxstage");
  if (adventure != -1 && !IsAdventure(adventure))
    throw platform::Error("AdventureSystem: cur_adventure " + std::to_string(adventure) + " is not an adventure");
  // The fight resumes the running adventure from these: its boss must lie ahead.
  if (adventure != -1) {
    if (maxstage != MaxStageOf(adventure))
      throw platform::Error("AdventureSystem: cur_maxstage is not the adventure's stage count");
    if (stage < 1 || stage > maxstage) throw platform::Error("AdventureSystem: cur_stage is outside the adventure");
  }
  // Assigned after the last check, so a section that throws leaves the fields as they were.
  key_counts = keys;
  cur_adventure = adventure;
  cur_stage = stage;
  cur_maxstage = maxstage;
}

// Resets the data alone: prices stay, and neither the rows nor the background are redrawn here.
void AdventureSystem::ResetToStart() {
  key_counts = {};
  cur_adventure = -1;
  cur_stage = 0;
  cur_maxstage = 0;
}
