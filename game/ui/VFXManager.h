// The game's visual effects: the full-screen presentation of a notable drop
// (it pauses the game until the player closes it), the death-mark card, the
// booster opening, the combat particles, the player's element effects with
// the frost overlay, and two one-shot giftstone effects.
//
// The presentation owns its fade: a new drop or close stops the fade that
// runs, so a drop during the fade-out of the last one stays shown and can be
// closed, and the pause taken by the first drop is released by the last
// close.
#pragma once

#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/graphic.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "engine/text.h"
#include "game/core/SingletonCrossScene.h"

struct Rgba8;
class UICardView;
class BoosterEffect;
class ClawsEffect;

enum class DROPVFX : int {
  Dust = 0,
  Essence = 1,
  CommonIceGiftstone = 2,
  Booster = 3,
  MarkOfDead = 4,
  DimensionKey = 5,
  Shards = 6,
  UpParam = 7,
  IreOfAncient = 8,
  Purification = 9,
  SummonsLums = 10,
};

class VFXManager : public SingletonCrossScene<VFXManager> {
 public:
  std::vector<engine::Ref<engine::ParticleSystem>> strikes;
  engine::Ref<engine::Object> lvlup;
  engine::Ref<engine::Object> drain_effect;
  engine::Ref<engine::CanvasGroup> full_screen_eff_conteiner;
  std::vector<engine::Ref<engine::Object>> effect_objs;
  engine::Ref<UICardView> effect_obj_c;
  std::vector<engine::Ref<engine::Object>> effects;
  std::vector<engine::SpritePtr> item_sprites;
  engine::Ref<engine::Image> item_bg;
  engine::Ref<engine::Image> item_icon;
  engine::Ref<BoosterEffect> booster_effect;
  engine::Ref<engine::Text> effect_title;
  engine::Ref<engine::Text> effect_text;
  engine::Ref<engine::Text> effect_death_title;
  engine::Ref<engine::ParticleSystem> ancient_fury;
  bool now_full_effect = false;
  engine::Ref<ClawsEffect> m_ClawsAttack;
  std::vector<engine::Ref<engine::ParticleSystem>> m_UserElementEffects;
  engine::Ref<engine::Image> m_UserIceEffect;
  bool time_stop = false;
  int cur_full_effect_id = 0;
  int cur_drop_id = 0;
  bool now_drop = false;
  bool isAnimContent = false;

  void Drop(DROPVFX _id, const std::string& _descr);
  void DropGiftstone(int _id, int _rare, bool _broken, int _lvl);
  void DropDimensionKey();
  void PlayFullScreenEffect(int _id, bool _show_descr);
  void StopFullScreenEffect();
  void StopFullScreenEffect(int _id);
  void ShowDeathTitle();
  void ShowEffectText();
  void ChangeIconHackForGifstoneTutorial();

  void PlayStrike(int _type);
  void StopStrike(int _type);
  void PlayClawsAttack();
  void StopClawsAttack();
  void AncientFury(bool _start);
  void PlayDrain();
  void StopDrain();
  void PlayLvlUp();
  void PlayEffect(int _id);
  void SetActiveUserElementEffect(int _id, bool _active);

  engine::Routine AnimFade(bool _reverse);
  engine::Routine ScreenFrost(bool _reverse);
  engine::Routine WaitSomeTimeForDrop();

 private:
  // Takes the presentation's pause when the game runs.
  void TakePause();
  void StartFade(bool reverse);
  void SetIcon(int sprite, bool native);
  void SetIconSprite(const engine::SpritePtr& sprite, bool native);
  // The title's text, in `color` or the title's colour from the scene.
  void SetTitle(const std::string& text, const Rgba8* color = nullptr);
  void Show(engine::Object* o, bool show);
  void FlyIn(engine::Object& o, float duration, bool show_text, bool death_title);
  int drop_waits_ = 0;
  engine::Color title_color_{};
  bool title_color_kept_ = false;
};
