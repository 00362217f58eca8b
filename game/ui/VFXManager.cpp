/*
 * Presents drops, deaths and the booster full screen, and plays combat effects. Drop pauses the
 * game, prepares title, text and icon, and calls PlayFullScreenEffect, which shows the objects for
 * effect 0, 1 or 2 and starts the fade. StopFullScreenEffect starts the reverse fade, whose end
 * releases the pause; WaitSomeTimeForDrop keeps now_drop set so that a drop cannot be closed at
 * once. The presentation runs on real time because the game is stopped behind it. cur_drop_id and
 * cur_full_effect_id must outlive the calls, since AnimFade reads them when it finishes.
 */
#include "game/ui/VFXManager.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/cards/CardManager.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/core/CoroutineUtil.h"
#include "game/core/Managers.h"
#include "game/giftstones/GiftstoneTitle.h"
#include "game/giftstones/TalentsSystem.h"
#include "game/rewards/AdventureSystem.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/EffectScripts.h"
#include "game/ui/FrameServices.h"
#include "game/ui/GUIManager.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/TabControl.h"
#include "platform/text_format.h"

namespace {

constexpr float kIconSize = 180.0f;
constexpr float kFlyFrom = 10000.0f;

std::string L(const std::string& key) { return FrameServices::Current().GetLocalText(key); }

void SetText(engine::Text* t, const std::string& s) {
  if (t) t->set_text(s);
}

}  // namespace

void VFXManager::Show(engine::Object* o, bool show) {
  if (o) o->set_active(show);
}

// Takes a pause only while time runs, and time_stop records that this class holds it. If something
// else had already stopped the game, nothing is taken and AnimFade has nothing to release.
void VFXManager::TakePause() {
  if (engine().time().time_scale > 0.0f) {
    time_stop = true;
    FrameServices::Current().Pause(true, false);
  }
}

void VFXManager::SetTitle(const std::string& text, const Rgba8* color) {
  engine::Text* t = effect_title.get();
  if (!t) return;
  // A stone's title takes its rarity's colour; every other title the scene's.
  if (!title_color_kept_) {
    // Saved before the first set_color; read any later, the colour could already be a stone's.
    title_color_ = t->color;
    title_color_kept_ = true;
  }
  t->set_text(text);
  t->set_color(color ? color->color() : title_color_);
}

void VFXManager::SetIconSprite(const engine::SpritePtr& sprite, bool native) {
  engine::Image* icon = item_icon.get();
  if (!icon) return;
  if (sprite) icon->sprite = sprite;
  if (native)
    icon->set_native_size();
  else
    icon->rect_transform().set_size_delta({kIconSize, kIconSize});
}

void VFXManager::SetIcon(int sprite, bool native) {
  if (sprite >= 0 && sprite < static_cast<int>(item_sprites.size()))
    SetIconSprite(item_sprites[static_cast<size_t>(sprite)], native);
  else
    SetIconSprite(nullptr, native);
}

// ----- the presentation -----

void VFXManager::Drop(DROPVFX _id, const std::string& _descr) {
  const int kind = static_cast<int>(_id);
  // A kind the presentation does not know shows nothing and pauses nothing.
  if (kind < 0 || kind > static_cast<int>(DROPVFX::SummonsLums)) return;
  cur_drop_id = kind;
  // DropDimensionKey turns this background off, so each drop turns it on again first.
  if (engine::Image* bg = item_bg.get()) bg->set_enabled(true);
  TakePause();
  // Shared path of the plain item drops: native picks the sprite's own size over 180 x 180, and
  // text decides whether the description is set and later revealed.
  auto item = [&](const char* title, int sprite, bool native, bool text) {
    start_routine("WaitSomeTimeForDrop", WaitSomeTimeForDrop());
    SetTitle(L(title));
    if (text) SetText(effect_text.get(), _descr);
    SetIcon(sprite, native);
    PlayFullScreenEffect(0, text);
  };
  switch (_id) {
    case DROPVFX::Dust: item("seed_row_02_descr", 0, true, true); break;
    case DROPVFX::Essence: item("seed_row_03_descr", 1, true, true); break;
    case DROPVFX::Shards: item("seed_row_04_descr", 7, true, true); break;
    case DROPVFX::CommonIceGiftstone: DropGiftstone(3, 0, true, 1); break;
    // Starts no wait of its own, so the booster adds no delay before it can be closed.
    case DROPVFX::Booster: PlayFullScreenEffect(1, true); break;
    case DROPVFX::MarkOfDead:
      start_routine("WaitSomeTimeForDrop", WaitSomeTimeForDrop());
      PlayFullScreenEffect(2, false);
      break;
    case DROPVFX::DimensionKey:
      start_routine("WaitSomeTimeForDrop", WaitSomeTimeForDrop());
      DropDimensionKey();
      break;
    case DROPVFX::UpParam: item("drop_descr_01", 8, false, true); break;
    case DROPVFX::IreOfAncient: item("miracle_03", 9, false, false); break;
    case DROPVFX::Purification: item("miracle_07", 10, false, false); break;
    case DROPVFX::SummonsLums: item("miracle_04", 11, false, false); break;
  }
}

void VFXManager::DropGiftstone(int _id, int _rare, bool _broken, int _lvl) {
  // Called directly as well: the game pauses behind it just as for Drop.
  TakePause();
  start_routine("WaitSomeTimeForDrop", WaitSomeTimeForDrop());
  TalentsSystem* talents = TalentsSystem::Instance();
  if (!talents) return;
  // Added first, because the title and icon below are read from the last inventory slot.
  talents->AddTalent(_id, _rare, _broken, _lvl);
  const int last = static_cast<int>(talents->inventory.size()) - 1;
  const InvSlot* info = talents->GetTalentDetailsByID(last);
  if (info) {
    const GiftstoneTitleText title = GiftstoneTitle(info->rare, info->id);
    SetTitle(title.text, &title.color);
  } else {
    SetTitle(std::string());
  }
  SetIconSprite(talents->GetTalentSprite(last), false);
  PlayFullScreenEffect(0, false);
  Show(effect_death_title ? &effect_death_title->object() : nullptr, false);
}

void VFXManager::DropDimensionKey() {
  if (engine::Image* bg = item_bg.get()) bg->set_enabled(false);
  GameFlowManager* flow = Find<GameFlowManager>();
  // While the count is 6 or less, a key marks tab 3, the adventure tab, and asks for a count of 7;
  // from 7 on this is skipped.
  if (flow && flow->obj_count <= 6) {
    if (NavigationManager* nav = NavigationManager::Instance())
      if (TabControl* tc = nav->tab_control.get()) tc->AddMarker(3, false);
    flow->SetObjsCount(7);
  }
  struct Key {
    int adventure;
    const char* title;
    int sprite;
  };
  static const Key kKeys[] = {{0, "mark_fire", 2}, {1, "mark_ice", 3}, {2, "mark_poison", 4},
                              {3, "mark_lightning", 5}, {4, "ancient_piece", 6}};
  GameManager* gm = Find<GameManager>();
  const int drop = gm ? static_cast<int>(gm->drop_from_boss) : -1;
  // Values 4 to 8 select kKeys 0 to 4: a drop of 6 gives entry 2, with sprite 4 and one added to
  // adventure 2. Other values, or no GameManager (-1), show an empty title.
  if (drop >= 4 && drop <= 8) {
    const Key& k = kKeys[drop - 4];
    SetIcon(k.sprite, true);
    if (AdventureSystem* adv = Find<AdventureSystem>()) adv->AddCount(k.adventure, 1);
    SetTitle(L(k.title));
  } else {
    SetTitle(std::string());
    SetIconSprite(nullptr, true);
  }
  PlayFullScreenEffect(0, false);
  Show(effect_death_title ? &effect_death_title->object() : nullptr, false);
}

// Changes only what is displayed and adds no stone: the title is built from rarity 0 and id 3, the
// icon from the last inventory slot.
void VFXManager::ChangeIconHackForGifstoneTutorial() {
  const GiftstoneTitleText title = GiftstoneTitle(0, 3);
  SetTitle(title.text, &title.color);
  if (TalentsSystem* talents = TalentsSystem::Instance())
    SetIconSprite(talents->GetTalentSprite(static_cast<int>(talents->inventory.size()) - 1), false);
  Show(effect_death_title ? &effect_death_title->object() : nullptr, false);
}

void VFXManager::FlyIn(engine::Object& o, float duration, bool show_text, bool death_title) {
  auto& tw = engine().tweens();
  // An earlier flight of the same object is stopped first, so two tweens do not pull at its
  // position. The new one runs from depth 10000 to zero on real time, as the game is paused.
  tw.stop_all(o);
  engine::rect_of(o).set_anchored_position_3d({0.0f, 0.0f, kFlyFrom});
  auto t = tw.move_to(o, {0.0f, 0.0f, 0.0f}, duration, engine::MoveSpace::anchored)
               .ease(engine::Ease::sine_in_out)
               .realtime();
  if (death_title)
    t.on_complete(this, &VFXManager::ShowDeathTitle);
  else if (show_text)
    t.on_complete(this, &VFXManager::ShowEffectText);
}

void VFXManager::PlayFullScreenEffect(int _id, bool _show_descr) {
  now_full_effect = true;
  cur_full_effect_id = _id;
  // The fly-in tweens need the presentation's layer shown (the fade-in shows
  // it too, a moment later).
  if (_id >= 0 && _id <= 2)
    if (engine::CanvasGroup* g = full_screen_eff_conteiner.get()) g->object().set_active(true);
  // The description stays hidden until the item's flight completes and ShowEffectText reveals it.
  Show(effect_text ? &effect_text->object() : nullptr, false);
  for (auto& o : effect_objs) Show(o.get(), false);
  // The item's title belongs to a drop; left up it would name the last drop
  // over the death card or the booster.
  Show(effect_title ? &effect_title->object() : nullptr, _id == 0);
  if (_id == 2) {
    if (UICardView* card = effect_obj_c.get()) {
      card->object().set_active(true);
      card->SetAlpha(1.0f);
      FlyIn(card->object(), 0.5f, false, true);
    }
  } else if (_id == 1) {
    if (BoosterEffect* b = booster_effect.get()) b->object().set_active(true);
  } else if (_id == 0) {
    // An item drop needs both objects, of which only the second flies in; with fewer, the fade
    // plays alone.
    if (effect_objs.size() >= 2) {
      Show(effect_objs[0].get(), true);
      Show(effect_objs[1].get(), true);
      if (engine::Object* fly = effect_objs[1].get()) FlyIn(*fly, 0.3f, _show_descr, false);
    }
  } else {
    return;
  }
  StartFade(false);
}

void VFXManager::StartFade(bool reverse) {
  // The presentation owns one fade: a new one replaces the one that runs.
  stop_routines("AnimFade");
  // A stopped fade never reaches its own reset of this flag. If a fade-out was cut off, time_stop
  // is still set, so the pause carries over to the new presentation.
  isAnimContent = false;
  start_routine("AnimFade", AnimFade(reverse));
}

void VFXManager::StopFullScreenEffect() {
  // Closing is refused during the drop wait; once closed, now_full_effect is false and a second
  // call does nothing.
  if (now_drop || !now_full_effect) return;
  if (cur_full_effect_id == 2) {
    Show(effect_death_title ? &effect_death_title->object() : nullptr, false);
    if (UICardView* card = effect_obj_c.get()) {
      card->SetAlpha(0.0f);
      card->object().set_active(false);
    }
    StartFade(true);
  } else if (cur_full_effect_id == 0) {
    StartFade(true);
  }
  now_full_effect = false;
}

void VFXManager::StopFullScreenEffect(int _id) {
  if (now_drop || !now_full_effect) return;
  if (_id == 1) {
    if (BoosterEffect* b = booster_effect.get()) {
      Show(b->booster_conteiner.get(), false);
      // Hidden, it neither replays under a later presentation nor grants again.
      b->object().set_active(false);
    }
    StartFade(true);
  } else if (_id == 0) {
    StartFade(true);
  }
  now_full_effect = false;
}

void VFXManager::ShowDeathTitle() { Show(effect_death_title ? &effect_death_title->object() : nullptr, true); }
void VFXManager::ShowEffectText() { Show(effect_text ? &effect_text->object() : nullptr, true); }

engine::Routine VFXManager::AnimFade(bool _reverse) {
  isAnimContent = true;
  engine::CanvasGroup* group = full_screen_eff_conteiner.get();
  float delta = 0.0f, mult = 0.1f;
  if (!_reverse) {
    if (group) group->object().set_active(true);
  } else {
    delta = 1.0f;
    mult = -0.1f;
    // Clicks are let through from the start of the fade-out, and blocked again only after a
    // fade-in completes.
    if (group) group->blocks_raycasts = false;
    for (auto& o : effect_objs) Show(o.get(), false);
  }
  while (true) {
    co_await CoroutineUtil::WaitForRealTime(0.005f);
    // Moves 0.2 per step, so the fade takes about five steps of 0.005 s. The bounds are tested
    // after the step, which lets the loop leave its starting value of 0 or 1.
    delta += 2.0f * mult;
    // Re-read after the wait: the container may be gone (a scene unload).
    group = full_screen_eff_conteiner.get();
    if (group) group->alpha = std::clamp(delta, 0.0f, 1.0f);
    if (delta >= 1.0f || delta <= 0.0f) break;
  }
  group = full_screen_eff_conteiner.get();
  if (!_reverse) {
    if (group) group->blocks_raycasts = true;
    if (cur_drop_id == static_cast<int>(DROPVFX::MarkOfDead)) {
      co_await CoroutineUtil::WaitForRealTime(1.0f);
      DeadController* dead = Find<DeadController>();
      const int max = dead ? dead->max_death_marks : 10;
      const int count = dead ? dead->count_death_marks : 0;
      // With a maximum of 10 and 3 counted, the bar goes to 0.7 and reads 7/10; the check guards
      // the division.
      if (max > 0)
        Require<GUIManager>().SetProgress2("PB_death_marks", static_cast<float>(max - count) / static_cast<float>(max),
                                             platform::format_int(max - count) + "/" + platform::format_int(max), true);
    } else if (cur_drop_id == static_cast<int>(DROPVFX::CommonIceGiftstone)) {
      if (TutorialManager* t = Find<TutorialManager>()) t->GetTutorial(14, false);
    }
  } else {
    if (group) group->object().set_active(false);
    if (time_stop) {
      time_stop = false;
      FrameServices::Current().Pause(false, false);
    }
    // The stop call leaves cur_full_effect_id set, so a closed death card is recognised here,
    // after the pause release, and the user's HP and stamina are restored.
    if (cur_full_effect_id == 2) {
      if (TutorialManager* t = Find<TutorialManager>()) t->GetIndependentTutorial(0, true);
      if (GameManager* gm = Find<GameManager>()) {
        gm->RestoreUserHP();
        gm->RestoreUserStamina();
      }
    }
  }
  isAnimContent = false;
}

engine::Routine VFXManager::WaitSomeTimeForDrop() {
  // Overlapping drops keep the close refused until the last wait ends.
  ++drop_waits_;
  now_drop = true;
  co_await CoroutineUtil::WaitForRealTime(1.5f);
  // With drops at 0 s and 1 s, the first wait ends at 1.5 s with the counter at 1, and now_drop
  // stays set until 2.5 s.
  if (--drop_waits_ <= 0) {
    drop_waits_ = 0;
    now_drop = false;
  }
}

// ----- combat and other effects -----

void VFXManager::PlayStrike(int _type) {
  // Types count from 1, so type 1 is strikes[0]; a type out of range is ignored.
  if (_type < 1 || _type > static_cast<int>(strikes.size())) return;
  if (engine::ParticleSystem* p = strikes[static_cast<size_t>(_type - 1)].get()) {
    p->object().set_active(true);
    p->play();
  }
}

void VFXManager::StopStrike(int _type) {
  if (_type < 1 || _type > static_cast<int>(strikes.size())) return;
  if (engine::ParticleSystem* p = strikes[static_cast<size_t>(_type - 1)].get()) {
    p->stop();
    p->object().set_active(false);
  }
}

void VFXManager::PlayClawsAttack() {
  if (ClawsEffect* c = m_ClawsAttack.get()) c->ShowClawsEffect();
}

void VFXManager::StopClawsAttack() {
  if (ClawsEffect* c = m_ClawsAttack.get()) c->StopClawsEffect();
}

void VFXManager::AncientFury(bool _start) {
  engine::ParticleSystem* p = ancient_fury.get();
  if (!p) return;
  if (_start)
    p->play();
  else
    p->stop();
}

void VFXManager::PlayDrain() {
  if (engine::Object* d = drain_effect.get()) {
    // Switching it off first forces a new activation even when it is already on.
    d->set_active(false);
    d->set_active(true);
  }
}

void VFXManager::StopDrain() {
  if (engine::Object* d = drain_effect.get())
    if (d->active_self()) d->set_active(false);
}

void VFXManager::PlayLvlUp() { Show(lvlup.get(), true); }

void VFXManager::PlayEffect(int _id) {
  if (_id < 0 || _id >= static_cast<int>(effects.size())) return;
  if (engine::Object* e = effects[static_cast<size_t>(_id)].get()) {
    e->set_active(false);
    e->set_active(true);
  }
}

void VFXManager::SetActiveUserElementEffect(int _id, bool _active) {
  auto element = [&](size_t i) {
    if (i >= m_UserElementEffects.size()) return;
    if (engine::ParticleSystem* p = m_UserElementEffects[i].get()) {
      if (_active)
        p->play();
      else
        p->stop();
    }
  };
  // Ids 0, 2 and 3 are the particle systems at indexes 0, 1 and 2; id 1 is the frost image, faded
  // by ScreenFrost.
  switch (_id) {
    case 0: element(0); break;
    case 2: element(1); break;
    case 3: element(2); break;
    case 1: {
      engine::Image* frost = m_UserIceEffect.get();
      if (!frost) return;
      // The image's active state stands for the frost being shown, so a repeated request to show
      // it starts no second fade.
      const bool shown = frost->object().active_self();
      if (_active && !shown)
        start_routine("ScreenFrost", ScreenFrost(false));
      else if (!_active && shown)
        start_routine("ScreenFrost", ScreenFrost(true));
      break;
    }
    default: break;
  }
}

// Fades over about 20 steps of 0.01 s of game time, so it halts during a pause. Alpha peaks at
// 0.6: a delta of 0.5 gives 0.3.
engine::Routine VFXManager::ScreenFrost(bool _reverse) {
  engine::Image* frost = m_UserIceEffect.get();
  if (!frost) co_return;
  float delta = 0.0f, mult = 0.05f;
  if (!_reverse) {
    frost->object().set_active(true);
  } else {
    delta = 1.0f;
    mult = -0.05f;
  }
  while (true) {
    co_await engine::seconds(0.01);
    delta += mult;
    if (!(frost = m_UserIceEffect.get())) co_return;
    engine::Color c = frost->color;
    c.a = std::clamp(delta, 0.0f, 1.0f) * 0.6f;
    frost->color = c;
    if (delta >= 1.0f || delta <= 0.0f) break;
  }
  // Deactivated only after the fade-out, which SetActiveUserElementEffect then reads as not shown.
  if (_reverse) frost->object().set_active(false);
}
