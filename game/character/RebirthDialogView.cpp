/*
 * Turns the soul's characteristics into the panel's strings and handles a purchase. UpdateText
 * computes the plain values and ends in ShowValues, which copies them into whatever scene objects
 * are bound. AddCharacteristic changes the soul first and calls UpdateText after it, so the panel
 * shows the new level and the remaining shards.
 */
#include "game/character/RebirthDialogView.h"

#include "game/character/CharacterContext.h"
#include "game/character/RPGSignManager.h"
#include "game/character/SoulInfo.h"
#include "game/core/Managers.h"
#include "game/ui/FrameServices.h"
#include "platform/text_format.h"

namespace {

// Takes a fraction and prints whole percents: 0.25 gives "25%".
std::string Percent(float value) { return platform::format_fixed(value * 100.0f, 0) + "%"; }

}  // namespace

void RebirthDialogView::UpdateText() {
  CharacterContext& context = CharacterContext::Current();
  const SoulInfo& s = context.Soul();
  const float dmg = s.characteristics.at("dmg").val;
  const float reward = s.characteristics.at("reward").val;
  const float passive = s.characteristics.at("passive_dmg").val;

  // The first two values are multipliers around 1, so 1 is taken off to show the bonus alone: 1.25
  // reads "25%". The passive value is already a fraction and is shown as it stands.
  before[0] = Percent(dmg - 1.0f);
  before[1] = Percent(reward - 1.0f);
  before[2] = Percent(passive);
  after[0] = Percent(dmg - 1.0f + s.GetCharacteristicValue("dmg"));
  after[1] = Percent(reward - 1.0f + s.GetCharacteristicValue("reward"));
  after[2] = Percent(passive + s.GetCharacteristicValue("passive_dmg"));
  for (size_t i = 0; i < kRowKeys.size(); ++i) {
    cost[i] = platform::format_int(s.characteristics.at(kRowKeys[i]).cost);
    btns[i] = btn_sprites[s.isShardsEnough(kRowKeys[i]) ? 1 : 0];
  }
  all_shards = FrameServices::Current().GetLocalText("left") + ":  <size=32>" + platform::format_int(s.soul_shards) + "</size>";
  ShowValues();
}

void RebirthDialogView::ShowValues() {
  for (size_t i = 0; i < kRowKeys.size(); ++i) {
    if (engine::Text* t = before_labels[i].get()) t->set_text(before[i]);
    if (engine::Text* t = after_labels[i].get()) t->set_text(after[i]);
    if (engine::Text* t = cost_labels[i].get()) t->set_text(cost[i]);
    if (engine::Image* img = btn_images[i].get()) {
      // The look is recovered by comparing names, so btns must hold strings from btn_sprites; a
      // name other than the second one gets picture 0. An unset picture leaves the image's sprite
      // alone.
      const size_t look = btns[i] == btn_sprites[1] ? 1 : 0;
      if (btn_pictures[look]) img->sprite = btn_pictures[look];
    }
  }
  if (engine::Text* t = all_shards_label.get()) t->set_text(all_shards);
}

void RebirthDialogView::AddCharacteristic(const std::string& _name) {
  CharacterContext& context = CharacterContext::Current();
  SoulInfo& soul = context.Soul();
  if (!soul.isShardsEnough(_name)) {
    FrameServices::Current().OpenAlert(FrameServices::Current().GetLocalText("alert_04"));
    return;
  }
  soul.AddCharacteristic(_name);
  UpdateText();
  // The raised soul hit-point factor reaches the sign sets at once.
  if (RPGSignManager* manager = Find<RPGSignManager>()) manager->UpdateCache();
}
