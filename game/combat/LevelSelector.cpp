#include "game/combat/LevelSelector.h"

#include <string>

#include "game/combat/GameManager.h"

namespace {

int CurrentLevel() {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->user.cur_test_lvl : 1;
}

}  // namespace

void LevelSelector::Layout(float x0, int first) {
  for (size_t j = 0; j < labels.size(); ++j) {
    const engine::Vec2 p{kStep * static_cast<float>(j) + x0, 0.0f};
    cur_pos[j] = p;
    if (engine::RectTransform* rt = labels[j].get()) rt->set_anchored_position(p);
    if (engine::Text* t = texts[j].get()) t->set_text(std::to_string(first + static_cast<int>(j)));
  }
}

void LevelSelector::Init() {
  next_pos.assign(labels.size(), engine::Vec2{});
  cur_pos.assign(labels.size(), engine::Vec2{});
  texts.clear();
  for (const auto& label : labels) {
    engine::RectTransform* rt = label.get();
    texts.push_back(rt ? engine::Ref<engine::Text>(rt->object().get_component<engine::Text>()) : engine::Ref<engine::Text>());
  }
  cur_lvl = CurrentLevel();
  if (cur_lvl == 1) {
    Layout(0.0f, 1);
  } else {
    // At level 2 no label is recycled on the first step forward, so the ring
    // starts at its first label; from level 3 on at the right end.
    shift = cur_lvl == 2 ? 0 : 3;
    Layout(-kStep, cur_lvl - 1);
  }
}

void LevelSelector::StartNewGame() {
  cur_lvl = CurrentLevel();
  if (cur_lvl == 1) {
    if (cur_pos.size() != labels.size()) cur_pos.assign(labels.size(), engine::Vec2{});
    if (texts.size() != labels.size()) texts.assign(labels.size(), engine::Ref<engine::Text>());
    // The level-1 layout starts the ring at its first label, as at creation.
    shift = 0;
    Layout(0.0f, 1);
  }
  // A new run never starts in the back-level mode, whether or not the strip
  // has its next button.
  engine::Object* next = btn_next.get();
  GameManager* gm = GameManager::Instance();
  if ((next && next->active_self()) || (gm && gm->back_level)) {
    if (engine::Object* marker = label_cur_lvl.get()) marker->set_active(true);
    if (next) next->set_active(false);
    if (gm) gm->back_level = false;
  }
}
