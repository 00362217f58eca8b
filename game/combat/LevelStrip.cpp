// The level strip's steps forward and back (the back-level mode) and its
// save section "BackLevel".
#include <cstdint>
#include <string>

#include "game/combat/CombatServices.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameManager.h"
#include "game/combat/LevelSelector.h"
#include "game/combat/NPCSystem.h"
#include "game/core/Managers.h"
#include "game/core/SaveLoadSystem.h"
#include "game/ui/FrameServices.h"
#include "platform/error.h"
#include "platform/text_format.h"
#include "platform/xml.h"

namespace {

void SetActive(const engine::Ref<engine::Object>& o, bool on) {
  if (engine::Object* obj = o.get()) obj->set_active(on);
}

// A missing object counts as not shown, so callers need no null test of their own.
bool Shown(const engine::Ref<engine::Object>& o) {
  engine::Object* obj = o.get();
  return obj && obj->active_self();
}

}  // namespace

// Prepares one slide to the left: next_pos gets the target of each label, and AnimSwitch moves
// them and raises cur_lvl at its end. Until then cur_lvl is still the old level, and the
// arithmetic below counts on that.
void LevelSelector::Next() {
  if (isAnimSwitch) return;
  GameManager* gm = GameManager::Instance();
  // The mode is the battle manager's flag: a strip without its next button
  // still leaves it, so a run always advances again.
  if (Shown(btn_next) || (gm && gm->back_level)) {
    SetActive(label_cur_lvl, true);
    SetActive(btn_next, false);
    if (gm) {
      // The flag drops before ChangeEaseMonsters runs, as Prev raises it before the same call, so
      // the call finds the new mode in both directions.
      gm->back_level = false;
      gm->ChangeEaseMonsters();
    }
  }
  isAnimSwitch = true;
  FrameServices::Current().RunSFX(0, -1.0f);
  const size_t n = labels.size();
  if (cur_pos.size() != n) cur_pos.assign(n, engine::Vec2{});
  if (next_pos.size() != n) next_pos.assign(n, engine::Vec2{});
  if (n == 0) {
    // No slide is started without labels, so the level is counted here.
    ++cur_lvl;
    return;
  }
  const float y0 = cur_pos[0].y;
  if (cur_lvl > 2) {
    // The modulo keeps the index inside the strip, since Init may set shift to 3 whatever the
    // number of labels.
    const size_t s = static_cast<size_t>(shift) % n;
    // The recycled label goes to the right end before the slide. With four labels at level 5 it is
    // put at 156 with the number 7, then slides to 78, one place right of the new current level 6.
    cur_pos[s] = engine::Vec2{static_cast<float>(n - 2) * kStep, y0};
    if (s < texts.size())
      if (engine::Text* t = texts[s].get()) t->set_text(std::to_string(cur_lvl + static_cast<int>(n / 2)));
  }
  for (size_t j = 0; j < n; ++j) next_pos[j] = engine::Vec2{cur_pos[j].x - kStep, cur_pos[j].y};
  // Same condition as the recycling above, so the ring moves only when a label was used.
  if (cur_lvl > 2) shift = shift + 1 >= static_cast<int32_t>(n) ? 0 : shift + 1;
  start_routine(AnimSwitch(true));
}

void LevelSelector::Prev(bool changeMonster) {
  GameManager* gm = GameManager::Instance();
  DeadController* dead = DeadController::Instance();
  if (dead && dead->count_death_marks == dead->max_death_marks) return;
  // A strip already behind the user's level goes no further back: with cur_test_lvl 7 and the
  // strip at 6, the call does nothing.
  if (gm && cur_lvl < gm->user.cur_test_lvl) return;
  if (cur_lvl == 1 || isAnimSwitch) return;
  if (gm) {
    gm->poison_counter = gm->ice_counter = gm->shock_counter = gm->fire_counter = 0.0f;
    gm->back_level = true;
    if (changeMonster) gm->ChangeEaseMonsters();
  }
  if (Shown(label_cur_lvl)) {
    SetActive(label_cur_lvl, false);
    SetActive(btn_next, true);
  }
  isAnimSwitch = true;
  FrameServices::Current().RunSFX(0, -1.0f);
  const size_t n = labels.size();
  if (cur_pos.size() != n) cur_pos.assign(n, engine::Vec2{});
  if (next_pos.size() != n) next_pos.assign(n, engine::Vec2{});
  if (n == 0) {
    --cur_lvl;
    return;
  }
  const float y0 = cur_pos[0].y;
  // The limit is one higher than in Next because a step from level 3 to 4 moves the ring and the
  // step back from 4 must undo it.
  if (cur_lvl > 3) {
    const size_t s = static_cast<size_t>(shift) % n;
    // Mirror of Next: with four labels at level 5 the label starts at -156 with the number 3 and
    // slides to -78, left of the new current level 4.
    cur_pos[s] = engine::Vec2{-2.0f * kStep, y0};
    if (s < texts.size())
      if (engine::Text* t = texts[s].get()) t->set_text(std::to_string(cur_lvl - static_cast<int>(n / 2)));
  }
  for (size_t j = 0; j < n; ++j) next_pos[j] = engine::Vec2{cur_pos[j].x + kStep, cur_pos[j].y};
  if (cur_lvl > 3) shift = shift == 0 ? static_cast<int32_t>(n) - 1 : shift - 1;
  start_routine(AnimSwitch(false));
}

// Moves the labels from cur_pos to next_pos in tenths, one per wait. Both arrays must stay
// unchanged during the slide, because each position is computed afresh from the start point.
engine::Routine LevelSelector::AnimSwitch(bool next) {
  float t = 0.0f;
  while (true) {
    co_await engine::seconds(0.01);
    t += 0.1f;
    // The cap makes the last step land exactly on the target even if the sum of tenths passes 1.
    const float k = t < 1.0f ? t : 1.0f;
    for (size_t j = 0; j < labels.size() && j < cur_pos.size(); ++j) {
      const engine::Vec2 p{cur_pos[j].x + (next_pos[j].x - cur_pos[j].x) * k,
                           cur_pos[j].y + (next_pos[j].y - cur_pos[j].y) * k};
      if (engine::RectTransform* rt = labels[j].get()) rt->set_anchored_position(p);
    }
    if (t >= 1.0f) break;
  }
  cur_pos = next_pos;
  cur_lvl += next ? 1 : -1;
}

// The element names must match the paths in ReadSection, which rejects a section lacking either
// one.
std::string LevelSelector::SaveOf(bool _back_level, int _old_cur_enemy_id) {
  return std::string("\t<BackLevel>\n") + "\t\t<back_level>" + (_back_level ? "True" : "False") + "</back_level>\n" +
         "\t\t<old_cur_enemy_id>" + std::to_string(_old_cur_enemy_id) + "</old_cur_enemy_id>\n" + "\t</BackLevel>\n";
}

std::string LevelSelector::Save() const {
  GameManager* gm = GameManager::Instance();
  return gm ? SaveOf(gm->back_level, gm->old_cur_enemy_id) : SaveOf(false, 0);
}

namespace {
engine::Routine PrevAfterAFrame(LevelSelector* strip) {
  // The strip is a plain pointer used after the wait, so it must still exist then.
  co_await engine::next_frame();
  strip->Prev(false);
}
}  // namespace

// Both values are read into locals and handed out only at the end, so an error thrown on the way
// leaves the caller's values as they were.
void LevelSelector::ReadSection(const std::string& _text, bool& _back_level, int32_t& _old_cur_enemy_id) {
  pugi::xml_document doc;
  platform::parse_xml(doc, _text);
  const auto text_at = [&](const char* path) {
    pugi::xml_node node = platform::select_node(doc, path);
    if (!node) throw platform::Error(std::string("BackLevel: missing ") + path);
    return platform::inner_text(node);
  };
  const bool back = platform::parse_bool(text_at("BackLevel/back_level"));
  // The enemy the mode brings back is a roster position.
  int32_t old_id = platform::parse_int(text_at("BackLevel/old_cur_enemy_id"));
  const NPCSystem* npcs = Find<NPCSystem>();
  // A roster of 12 allows 0 to 11. With no roster to measure against, the upper limit is the
  // largest int32_t.
  const int32_t last = npcs && !npcs->npc_list.empty() ? static_cast<int32_t>(npcs->npc_list.size()) - 1 : INT32_MAX;
  old_id = SaveBounds::Within(old_id, 0, last, "BackLevel <old_cur_enemy_id>");
  _back_level = back;
  _old_cur_enemy_id = old_id;
}

void LevelSelector::Load(const std::string& _text) {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  ReadSection(_text, gm->back_level, gm->old_cur_enemy_id);
  // Prev(false) moves the strip without calling ChangeEaseMonsters.
  if (gm->back_level) start_routine(PrevAfterAFrame(this));
}
