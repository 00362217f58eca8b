/*
 * Keeps the death marks of a run and what they cost or give. The table kMarks drives both
 * directions: AddDeathMark applies the row of the new mark to one of three factors that start at
 * 1, and DestroyDeathMark takes the latest row back. The tenth mark moves no factor and opens the
 * window that ends the run, after which AddShardsToNewGame pays out once. Save and Load carry the
 * factors and the count separately, so Init only has to rebuild the views from the count.
 */
#include "game/combat/DeadController.h"

#include <algorithm>
#include <cmath>

#include "game/cards/CardManager.h"
#include "game/character/RPGSystem.h"
#include "game/combat/CombatServices.h"
#include "game/combat/GameManager.h"
#include "game/core/SaveLoadSystem.h"
#include "game/ui/FrameServices.h"
#include "game/ui/GUIManager.h"
#include "platform/text_format.h"
#include "platform/xml.h"

namespace {

// Names the factor a mark moves; EndOfRun moves none.
enum class Effect { MonsterHP, UserHP, Damage, EndOfRun };

struct MarkRow {
  Effect effect;
  // Stored without a sign. AddDeathMark subtracts it for both hit-point effects and adds it for
  // damage, and DestroyDeathMark does the reverse.
  float delta;
  const char* key;
  const char* arg;
  // Index into dead_mark_sprites. The -1 of the last row is not used as an index, since EndOfRun
  // skips the card.
  int picture;
  float fill;     // grey fill once added (player hit-point marks)
  float divider;  // divider x once added
};

// Mark k is row k - 1.
constexpr MarkRow kMarks[10] = {
    {Effect::MonsterHP, 0.1f, "dead_card_01", "10%", 0, 0.0f, 0.0f},
    {Effect::UserHP, 0.15f, "dead_card_03", "15%", 1, 0.15f, 289.0f},
    {Effect::MonsterHP, 0.1f, "dead_card_01", "10%", 0, 0.0f, 0.0f},
    {Effect::UserHP, 0.05f, "dead_card_03", "5%", 1, 0.2f, 272.0f},
    {Effect::Damage, 0.025f, "dead_card_04", "2.5%", 2, 0.0f, 0.0f},
    {Effect::UserHP, 0.05f, "dead_card_03", "5%", 1, 0.25f, 255.0f},
    {Effect::Damage, 0.025f, "dead_card_04", "2.5%", 2, 0.0f, 0.0f},
    {Effect::UserHP, 0.05f, "dead_card_03", "5%", 1, 0.3f, 238.0f},
    {Effect::Damage, 0.025f, "dead_card_04", "2.5%", 2, 0.0f, 0.0f},
    {Effect::EndOfRun, 0.0f, "", "", -1, 0.0f, 0.0f},
};

// Divider position when nothing is greyed out. The table follows 340 * (1 - fill): 0.15 gives 289
// and 0.3 gives 238, so a changed fill needs a matching divider.
constexpr float kDividerRest = 340.0f;

// Replaces only the first "{0}"; a format without one comes back unchanged.
std::string FormatOne(std::string format, const std::string& arg) {
  const size_t at = format.find("{0}");
  if (at == std::string::npos) return format;
  return format.replace(at, 3, arg);
}

// Counts as level 1 when there is no battle manager.
int Level() {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->user.cur_test_lvl : 1;
}

}  // namespace

float DeadController::GreyFill() const { return grey_fill_; }
float DeadController::DividerX() const { return divider_x_; }
bool DeadController::DividerShown() const { return divider_shown_; }

// The values are stored before the views are touched, so GreyFill, DividerX and DividerShown
// answer correctly even when the bar's image or divider is missing.
void DeadController::SetBar(float _fill, float _divider_x, bool _show_divider) {
  grey_fill_ = _fill;
  divider_x_ = _divider_x;
  divider_shown_ = _show_divider;
  if (engine::Image* grey = hp_disable_texture.get()) grey->set_fill_amount(_fill);
  if (engine::RectTransform* div = hp_splitter.get()) {
    div->set_anchored_position_3d({_divider_x, 0.0f, 0.0f});
    div->object().set_active(_show_divider);
  }
}

void DeadController::SetCounterText() {
  if (engine::Text* t = death_count_text.get()) {
    t->set_text("x " + std::to_string(count_death_marks));
    t->object().set_active(count_death_marks > 0);
  }
}

void DeadController::FillShardLabels() {
  if (GUIManager* gui = GUIManager::Instance()) {
    gui->SetText("L_count_shards_01", std::to_string(GetShardsByLevel()));
    gui->SetText("L_count_shards_02", std::to_string(GetShardsByCharacteristic()));
  }
}

// Shows the marks still to go, not those taken: 3 of 10 gives a fill of 0.7 and "7/10". The check
// on the maximum also keeps the division away from zero.
void DeadController::UpdateMarksBar() {
  if (max_death_marks <= 0) return;
  const int left = max_death_marks - count_death_marks;
  if (GUIManager* gui = GUIManager::Instance())
    gui->SetProgress2("PB_death_marks", static_cast<float>(left) / static_cast<float>(max_death_marks),
                      std::to_string(left) + "/" + std::to_string(max_death_marks), false);
}

// Leaves the factors alone, because they already include the marks; applying the rows again would
// count them twice.
void DeadController::Init() {
  if (count_death_marks > 0) {
    SetCounterText();
    if (count_death_marks == max_death_marks) {
      // A run that stands at its last mark reopens the window it was left at: the shards one if
      // the payout was taken, otherwise the choice.
      if (isChooseStartFromBegining) {
        FrameServices::Current().OpenWindow("Shards");
      } else {
        FillShardLabels();
        FrameServices::Current().OpenWindow("EndChoose");
      }
    }
    if (count_death_marks >= 2) {
      // The highest player-hit-point mark so far: 2, 4, 6 or 8 (8 also at the
      // end of the run).
      const int highest = (std::min(count_death_marks, 9) / 2) * 2;
      // With 5 marks, highest is 5 / 2 * 2 = 4, so row 3 gives a fill of 0.2. With 10, the cap of
      // 9 leads to mark 8.
      const MarkRow& row = kMarks[highest - 1];
      SetBar(row.fill, row.divider, true);
    }
  }
  UpdateMarksBar();
}

void DeadController::AddDeathMark() {
  // At the limit the call has no effect, so the end-of-run window is not opened a second time from
  // here.
  if (count_death_marks >= max_death_marks) return;
  const int k = ++count_death_marks;
  if (UICardView* card = card_view.get()) card->object().set_active(true);
  SetCounterText();
  // Guards the table: a mark beyond the tenth would be counted but has no row to apply.
  if (k >= 1 && k <= 10) {
    const MarkRow& row = kMarks[k - 1];
    switch (row.effect) {
      case Effect::MonsterHP:
        reduce_mnstr_hp -= row.delta;
        break;
      case Effect::UserHP:
        reduce_user_hp -= row.delta;
        SetBar(row.fill, row.divider, true);
        break;
      case Effect::Damage:
        up_user_dmg += row.delta;
        break;
      case Effect::EndOfRun:
        FillShardLabels();
        FrameServices::Current().OpenWindow("EndChoose");
        break;
    }
    // Text and picture are kept in fields as well, so they are set even when there is no card
    // view.
    if (row.effect != Effect::EndOfRun) {
      card_text = FormatOne(FrameServices::Current().GetLocalText(row.key), row.arg);
      card_picture = row.picture;
      if (UICardView* card = card_view.get()) {
        card->SetDescr(card_text);
        if (static_cast<size_t>(row.picture) < dead_mark_sprites.size())
          card->SetIllustrtion(dead_mark_sprites[static_cast<size_t>(row.picture)]);
      }
    }
  }
  // The mark's presentation updates the bar when it ends; the last mark has none.
  if (k < max_death_marks)
    CombatServices::Current().Drop(DROPVFX::MarkOfDead, "");
  else
    UpdateMarksBar();
}

// Takes back the latest mark only, so marks come off in the reverse of the order they were added.
// With no marks it does nothing.
void DeadController::DestroyDeathMark() {
  if (count_death_marks <= 0) return;
  const int k = count_death_marks;
  // Mark 10 is left out because it changed no factor; removing it only lowers the count.
  if (k >= 1 && k <= 9) {
    const MarkRow& row = kMarks[k - 1];
    switch (row.effect) {
      case Effect::MonsterHP:
        reduce_mnstr_hp += row.delta;
        break;
      case Effect::UserHP:
        reduce_user_hp += row.delta;
        // Hit-point marks are the even ones, so the bar returns to mark k - 2, which is row k - 3:
        // removing mark 6 shows row 3 with 0.2 again. Mark 2 has no predecessor, so the bar goes
        // back to rest.
        if (k == 2)
          SetBar(0.0f, kDividerRest, false);
        else
          SetBar(kMarks[k - 3].fill, kMarks[k - 3].divider, true);
        break;
      case Effect::Damage:
        up_user_dmg -= row.delta;
        break;
      case Effect::EndOfRun:
        break;
    }
  }
  --count_death_marks;
  SetCounterText();
  // No presentation follows a removal (the rebirth's, the shop's miracle).
  UpdateMarksBar();
}

// _cache_lvl_end is the level at the last payout. Reaching no higher than that pays the low rate,
// so level 55 gives 4 shards, against 7 when it is a new best.
int DeadController::ShardsByLevel(int _lvl, int _cache_lvl_end) {
  const float l = static_cast<float>(_lvl);
  if (_cache_lvl_end >= _lvl) return _lvl < 30 ? 0 : static_cast<int>(std::ceil(l * 0.06f));
  if (_lvl < 30) return 1;
  // Every band rounds up. Level 35 gives 2.14, so 3 shards; level 110 falls in the last band and
  // gives 22.99, so 23.
  if (_lvl <= 40) return static_cast<int>(std::ceil(((l * 0.00005f) * l) * l));
  if (_lvl <= 100) return static_cast<int>(std::ceil(l * (l * 0.002f)));
  return static_cast<int>(std::ceil(l * (l * 0.0019f)));
}

// Nothing below 30, then 4 percent rounded up: 30 gives 1.2, so 2 shards.
int DeadController::ShardsByCharacteristic(int _count) {
  if (_count < 30) return 0;
  return static_cast<int>(std::ceil(static_cast<float>(_count) * 0.04f));
}

int DeadController::GetShardsByLevel() const { return ShardsByLevel(Level(), cache_lvl_end); }

int DeadController::GetShardsByCharacteristic() const {
  RPGSystem* rpg = RPGSystem::Instance();
  return ShardsByCharacteristic(rpg ? rpg->GetCountUpMainCharacteristics() : 0);
}

void DeadController::AddShardsToNewGame() {
  // One grant per end of run: a second press (or a second window) pays nothing.
  if (isChooseStartFromBegining) return;
  // Has to be worked out before cache_lvl_end is set below. Afterwards the current level would
  // count as already reached and pay the low rate.
  const int shards = GetShardsByLevel() + GetShardsByCharacteristic();
  isChooseStartFromBegining = true;
  if (GameManager* gm = GameManager::Instance()) gm->soul.AddShards(shards);
  cache_lvl_end = Level();
}

// The element names must match the ones Load compares. max_death_marks is not written, so Load
// checks the count against the value the object holds.
std::string DeadController::Save() const {
  std::string s = "\t<DeadController>\n";
  s += "\t\t<reduce_mnstr_hp>" + platform::format_float(reduce_mnstr_hp) + "</reduce_mnstr_hp>\n";
  s += "\t\t<reduce_user_hp>" + platform::format_float(reduce_user_hp) + "</reduce_user_hp>\n";
  s += "\t\t<up_user_dmg>" + platform::format_float(up_user_dmg) + "</up_user_dmg>\n";
  s += "\t\t<count_death_marks>" + std::to_string(count_death_marks) + "</count_death_marks>\n";
  s += "\t\t<cache_lvl_end>" + std::to_string(cache_lvl_end) + "</cache_lvl_end>\n";
  s += "\t\t<isChooseStartFromBegining>" + platform::format_bool(isChooseStartFromBegining) +
       "</isChooseStartFromBegining>\n";
  s += "\t</DeadController>\n\n";
  return s;
}

void DeadController::Load(const std::string& _text) {
  // Read whole first: a parse error leaves every field as it was.
  struct {
    // Filled from the current fields, so an element absent from the text keeps its present value.
    float reduce_mnstr_hp, reduce_user_hp, up_user_dmg;
    int32_t count_death_marks, cache_lvl_end;
    bool isChooseStartFromBegining;
  } read{reduce_mnstr_hp, reduce_user_hp, up_user_dmg, count_death_marks, cache_lvl_end, isChooseStartFromBegining};
  std::string current;
  platform::XmlWalker walker;
  walker.start = [&](std::string_view name) { current = std::string(name); };
  // Cleared at each end tag, so the white space between elements is not parsed as a value of the
  // element just closed.
  walker.end = [&](std::string_view) { current.clear(); };
  walker.text = [&](std::string_view text) {
    if (current == "reduce_mnstr_hp") read.reduce_mnstr_hp = platform::parse_float(text);
    else if (current == "reduce_user_hp") read.reduce_user_hp = platform::parse_float(text);
    else if (current == "up_user_dmg") read.up_user_dmg = platform::parse_float(text);
    else if (current == "count_death_marks") read.count_death_marks = platform::parse_int(text);
    else if (current == "cache_lvl_end") read.cache_lvl_end = platform::parse_int(text);
    else if (current == "isChooseStartFromBegining") read.isChooseStartFromBegining = platform::parse_bool(text);
  };
  platform::walk_xml(_text, walker);
  // Values no run can reach cost only themselves. A count past the last mark
  // would leave the run neither able to take a mark nor ended.
  reduce_mnstr_hp = SaveBounds::Finite(read.reduce_mnstr_hp, 1.0f, "DeadController <reduce_mnstr_hp>");
  reduce_user_hp = SaveBounds::Finite(read.reduce_user_hp, 1.0f, "DeadController <reduce_user_hp>");
  up_user_dmg = SaveBounds::Finite(read.up_user_dmg, 1.0f, "DeadController <up_user_dmg>");
  count_death_marks =
      SaveBounds::Within(read.count_death_marks, 0, max_death_marks, "DeadController <count_death_marks>");
  cache_lvl_end = SaveBounds::AtLeast(read.cache_lvl_end, 0, 0, "DeadController <cache_lvl_end>");
  isChooseStartFromBegining = read.isChooseStartFromBegining;
}

// Resets the same six values that Save writes and touches no view.
void DeadController::ResetToStart() {
  reduce_mnstr_hp = 1.0f;
  reduce_user_hp = 1.0f;
  up_user_dmg = 1.0f;
  count_death_marks = 0;
  cache_lvl_end = 0;
  isChooseStartFromBegining = false;
}
