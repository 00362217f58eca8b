/*
 * Keeps the player's cards and deals them into the hand, with a timed lock after each draw. Two
 * numberings run through it: a kind is a row of the skills table, while the draw list and the hand
 * hold inventory indexes, whose entries name the kind. AddCard fills the entries, AddCardInArm
 * moves one random card into the hand and starts the lock, and UpdateTime counts the lock down and
 * opens the deck again. all_cards counts the cards not yet drawn and, with the lock, decides the
 * deck's status. Init must run first, once the gate is open, to build the table and the hand.
 */
#include "game/cards/CardManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/core/BundleManager.h"
#include "game/core/Managers.h"
#include "game/ui/FrameServices.h"
#include "game/ui/GUIManager.h"
#include "platform/log.h"
#include "platform/text_format.h"

namespace {

// The folder and the name are joined as they are, so the separator has to come with the folder.
engine::SpritePtr Asset(const char* group, const std::string& name) {
  return engine::Engine::current().resources().load_sprite("Bundles/" + BundleManager::FolderOf(group) + name);
}

// Kinds count from 0 and asset names from 1: prefix "card_skill_" with kind 7 gives
// "card_skill_008".
std::string Numbered(const char* prefix, int kind) {
  char name[48];
  std::snprintf(name, sizeof name, "%s%03d", prefix, kind + 1);
  return name;
}

// "card_name_08" for kind 7.
std::string Numbered2(const char* prefix, int kind) {
  char name[48];
  std::snprintf(name, sizeof name, "%s%02d", prefix, kind + 1);
  return name;
}

}  // namespace

// ----- start-up -----

bool CardManager::GateOpen() const {
  // With no flow manager the gate counts as closed, unless the override is set.
  if (gate_override) return true;
  const GameFlowManager* flow = Find<GameFlowManager>();
  return flow && flow->state >= kGateState;
}

// Does nothing while the gate is closed, so it can be called again later. A repeated call doesn't
// append the skills table twice.
void CardManager::Init() {
  if (!GateOpen()) return;
  // A first start has 0 and 0; a save made before the start-up ever ran holds
  // only what the shop added.
  if (max_cards_in_arm < kStartHand) max_cards_in_arm = std::min(max_cards_in_arm + kStartHand, kHandCap);
  // Adding, rather than setting, keeps what was bought before. The sum is at least kStartDeck, so
  // the next call adds nothing.
  if (max_card_in_deck < kStartDeck) max_card_in_deck += kStartDeck;
  if (skills.empty()) GenerateSkills();
  ShowDeathMarkCount();
  UpdateCardStatus();
  if (engine::Object* hand = hand_root.get()) hand->set_active(true);
  // SetUpHand zeroes the poses that ShowSavedHand then fills, so the two can't be swapped.
  SetUpHand();
  ShowSavedHand();
}

// A count of zero or less leaves the label as it was, neither written nor hidden.
void CardManager::ShowDeathMarkCount() {
  engine::Text* label = death_mark_count.get();
  if (!label || death_mark_in_deck <= 0) return;
  label->text = platform::format_int(death_mark_in_deck);
  label->object().set_active(true);
}

// The override has to be set first, because Init asks GateOpen and would return at once.
void CardManager::OpenGateForDeveloper() {
  gate_override = true;
  Init();
  if (GameManager* gm = Find<GameManager>()) {
    if (CardCoverFlow* flow = gm->card_coverflow.get()) flow->Init();
    if (MonsterCardCoverFlow* flow = gm->monster_card_coverflow.get()) flow->Init();
  }
}

// A row's position is its kind number, which inventory entries, booster lists, sprite names and
// text keys all use. Moving a row would turn held cards into other cards, so new kinds belong at
// the end. kKinds sizes the table: a row too many doesn't compile, but a missing one leaves null
// pointers that can't be made into strings.
void CardManager::GenerateSkills() {
  static const char* const kTable[kKinds][3] = {
      {"EffectDeathMark1", "Метка смерти",
       "Снижает награду и опыт за уничтожение противника. Поглощает 10% жизни противника."},
      {"EffectDeathMark2", "Метка смерти", "Дополнительно снижает эффект от гифстоунов."},
      {"EffectDeathMark3", "Метка смерти", "Дополнительно снижает жизнь до половины. Повышает урон на 10%"},
      {"EffectPurifyStone", "Камень очищения", "Уничтожает “метку смерти”."},
      {"EffectSmallHillStone", "Малый камень исцеления", "Восстанавливает часть жизни."},
      {"EffectHillStone", "Камень исцеления", "Восстанавливает часть жизни."},
      {"EffectBigHillStone", "Большой камень исцеления", "Восстанавливает часть жизни."},
      {"EffectFaintStone", "Тусклый камень", "На время даёт шанс полностью отразить физический удар."},
      {"EffectFlickerStone", "Мерцающий камень", "На время даёт шанс полностью отразить урон огнём, холодом, ядом и молнией."},
      {"EffectSaintDust", "Прах святого", "Уничтожает противника."},
      {"EffectSoulVessel", "Сосуд души",
       "Даёт опыт, равный количеству опыта за нескольких уничтоженных противников."},
      {"EffectCorruptionUrn", "Урна порчи", "Снижает жизнь противника вдвое."},
      {"EffectFireNature", "Сущность огня", "Повышает защиту от огня, снижает защиту от холода."},
      {"EffectIceNature", "Сущность льда", "Повышает защиту от холода, снижает защиту от огня."},
      {"EffectPoisonNature", "Сущность яда", "Повышает защиту от яда, снижает защиту от молнии."},
      {"EffectLightningNature", "Сущность молнии", "Повышает защиту от молнии, снижает защиту от яда."},
      {"EffectStonePower", "Крепость камня", "Повышает защиту от физической атаки, снижает стойкость."},
      {"EffectHellStone", "Адский камень", "Повышает урон, в конце действия забирает немного жизни."},
      {"EffectMadnessStone", "Камень безумия", "На время повышает шанс критического удара."},
      {"EffectDarkEye", "Чёрное око",
       "Уничтожает броню противника. Если у противника нет брони, то забирает 20% жизни."},
      {"EffectSoulLightning", "Возжигание души", "Добавляет урон от огня, понижая жизнь."},
      {"EffectSoulCooling", "Охлаждение души", "Добавляет урон от холода, понижая жизнь."},
      {"EffectSoulExpansion", "Разложение души", "Добавляет урон от яда, понижая жизнь."},
      {"EffectSoulQuiver", "Трепет души", "Добавляет урон от молнии, понижая жизнь."},
      {"EffectArmor", "Броня", "Добавляет броню, равной максимальному количеству жизни."},
  };
  for (const auto& row : kTable) skills.emplace_back(row[0], row[1], row[2], 0.0f);
}

// ----- inventory and deck -----

void CardManager::AddCard(SkillInv _card) {
  if (_card.id < 0 || _card.id >= kKinds || _card.count < 0) {
    platform::log_warning("cards: refused a card of kind " + std::to_string(_card.id) + " and count " +
                          std::to_string(_card.count));
    return;
  }
  bool matched = false;
  for (size_t i = 0; i < inventory.size(); ++i) {
    SkillInv& entry = inventory[i];
    if (entry.id != _card.id) continue;
    matched = true;
    entry.count += _card.count;
    // An entry drawn empty left the deck; its new cards bring it back.
    const int32_t index = static_cast<int32_t>(i);
    // The search keeps an index from being listed twice, which would double that entry's chance in
    // the draw.
    if (entry.count > 0 && std::find(free_card_ids.begin(), free_card_ids.end(), index) == free_card_ids.end())
      free_card_ids.push_back(index);
  }
  if (!matched) {
    inventory.push_back(_card);
    // An entry added with a count of 0 exists but can't be drawn until cards arrive for it.
    if (_card.count > 0) free_card_ids.push_back(static_cast<int32_t>(inventory.size() - 1));
  }
  all_cards += _card.count;
}

// One card below kMinDeckToDraw already closes the deck; exactly that number keeps it open.
void CardManager::UpdateCardStatus() {
  SwitchDeckStatus(all_cards < kMinDeckToDraw ? DeckStatus::NotEnoughCards : DeckStatus::Enable);
}

std::string CardManager::Text(const std::string& _key, const char* _fallback) const {
  std::string text = FrameServices::Current().GetLocalText(_key);
  return text.empty() ? std::string(_fallback) : text;
}

void CardManager::SetLockLabel(const std::string& _text) {
  if (GUIManager* gui = Find<GUIManager>()) gui->SetText("L_deck_timer", _text);
}

// Picture 0 marks a deck that can be drawn from, picture 1 the two closed states. Disable leaves
// the lock label alone because the draw writes the remaining time there; the other two states
// clear it.
void CardManager::SwitchDeckStatus(DeckStatus _status) {
  deck_status = _status;
  auto picture = [this](size_t i) {
    if (engine::Image* img = deck_img.get(); img && i < deck_state_sprites.size()) img->sprite = deck_state_sprites[i];
  };
  auto caption = [this](const std::string& text) {
    if (engine::Text* t = deck_text.get()) t->text = text;
  };
  switch (_status) {
    case DeckStatus::Enable:
      SetLockLabel("");
      picture(0);
      caption(platform::format_int(all_cards) + "/" + platform::format_int(max_card_in_deck));
      break;
    case DeckStatus::NotEnoughCards:
      SetLockLabel("");
      picture(1);
      caption(Text("deck_few_cards", "МАЛО КАРТ"));
      break;
    case DeckStatus::Disable:
      picture(1);
      caption(Text("deck_waiting", "ожидания"));
      break;
  }
}

void CardManager::UpMaxInCard() {
  if (max_cards_in_arm + 1 <= kHandCap) ++max_cards_in_arm;
}

// Same limit as UpMaxInCard, but false tells the caller that the hand was already at its cap and
// no slot was added.
bool CardManager::AddShopHandSlot() {
  if (max_cards_in_arm >= kHandCap) return false;
  ++max_cards_in_arm;
  return true;
}

double CardManager::LockLeft() const {
  // An end not later than the start means no lock was set.
  if (end <= start) return 0.0;
  return std::max(0.0, end - engine::Engine::current().real_clock().now());
}

std::string CardManager::LockCaption(double seconds) {
  // The whole seconds of the span, as a time span's components read.
  const int whole = seconds > 0.0 ? static_cast<int>(std::floor(seconds)) : 0;
  // A translated suffix without a leading space gets one, so the digits and the word don't run
  // together. For 65.9 seconds the whole part is 65, split into 1 minute and 5 seconds.
  std::string suffix = FrameServices::Current().GetLocalText("deck_minutes");
  if (suffix.empty()) suffix = " мин";
  else if (suffix.front() != ' ') suffix.insert(suffix.begin(), ' ');
  return platform::format_two_digits(whole / 60) + ":" + platform::format_two_digits(whole % 60) + suffix;
}

// All refusals come before the first change to the lock, the hand or the counts, so a false result
// costs the player no card and no waiting time.
bool CardManager::AddCardInArm() {
  if (!now_menu_down || all_cards < kMinDeckToDraw || deck_status != DeckStatus::Enable) return false;
  const int limit = std::min<int>(max_cards_in_arm, kHandCap);
  if (static_cast<int>(card_in_arm_ids.size()) >= limit) return false;
  // A raise under way holds the rest pose it started from, and the new layout would move that
  // pose.
  if (const CardArmCotroller* hand = Find<CardArmCotroller>(); hand && hand->Busy()) return false;
  // Only entries that hold cards can be drawn; the counts say more than the
  // list when a save was edited.
  std::erase_if(free_card_ids, [this](int32_t i) {
    return i < 0 || static_cast<size_t>(i) >= inventory.size() || inventory[static_cast<size_t>(i)].count < 1;
  });
  if (free_card_ids.empty()) {
    platform::log_warning("cards: a draw found no entry holding cards");
    return false;
  }
  engine::Engine& e = engine::Engine::current();
  start = e.real_clock().now();
  end = start + kLockSeconds;
  // The status must change before the routine starts, since UpdateTime's loop ends as soon as it
  // sees Enable. Stopping the old routine first leaves a single countdown writing the label.
  SwitchDeckStatus(DeckStatus::Disable);
  SetLockLabel(LockCaption(kLockSeconds));
  stop_routines("UpdateTime");
  start_routine("UpdateTime", UpdateTime());

  // The choice is among entries, not single cards: an entry holding nine cards is as likely as one
  // holding a single card. The list isn't empty here, so n - 1 is a valid upper bound.
  const int n = static_cast<int>(free_card_ids.size());
  const size_t pos = static_cast<size_t>(std::clamp(e.random().range_exclusive(0, n), 0, n - 1));
  const int32_t index = free_card_ids[pos];
  // The hand stores the inventory index, so an emptied entry stays in the inventory and just
  // leaves the draw list; erasing it would shift the indexes of other cards in the hand.
  card_in_arm_ids.push_back(index);
  SkillInv& entry = inventory[static_cast<size_t>(index)];
  entry.count -= 1;
  if (entry.count < 1) free_card_ids.erase(free_card_ids.begin() + static_cast<std::ptrdiff_t>(pos));
  all_cards = std::max(0, all_cards - 1);
  // Replaces the waiting state set above when this draw took the deck below the minimum.
  if (all_cards < kMinDeckToDraw) SwitchDeckStatus(DeckStatus::NotEnoughCards);
  if (GameManager* gm = Find<GameManager>())
    if (CardCoverFlow* flow = gm->card_coverflow.get()) flow->UpdateCoverFlow();
  // Has to follow the push into card_in_arm_ids, whose last element it shows as the new card.
  ShowDrawnCard();
  return true;
}

engine::Routine CardManager::UpdateTime() {
  // With too few cards the loop goes on after the lock has run out, checking once a second, so the
  // deck opens by itself when enough cards arrive.
  while (deck_status != DeckStatus::Enable) {
    co_await engine::realtime(1.0);
    // Other code may have opened the deck during the wait, and going on would write a stale time
    // into the cleared label.
    if (deck_status == DeckStatus::Enable) break;
    // The time left comes from the clock, not from counting passes, so late wake-ups don't
    // lengthen the lock.
    const double left = end - engine::Engine::current().real_clock().now();
    if (left > 0.0) {
      SetLockLabel(LockCaption(left));
    } else if (all_cards >= kMinDeckToDraw) {
      SwitchDeckStatus(DeckStatus::Enable);
    } else {
      SwitchDeckStatus(DeckStatus::NotEnoughCards);
    }
  }
}

// ----- boosters -----

const std::vector<SkillInv>& CardManager::BoosterCards() {
  static const std::vector<SkillInv> cards = [] {
    std::vector<SkillInv> v;
    // One element per card, repeated for more copies: four of kind 4, three of 19, two each of 7
    // and 11, and one each of 5, 6, 9 and 24, fifteen in all. AddCard merges the repeats into one
    // entry per kind.
    for (int kind : {5, 6, 9, 24, 7, 11, 7, 11, 19, 19, 19, 4, 4, 4, 4}) v.emplace_back(kind, 0, 1);
    return v;
  }();
  return cards;
}

void CardManager::GrantBooster() {
  for (const SkillInv& card : BoosterCards()) AddCard(card);
  if (GameManager* gm = Find<GameManager>())
    if (CardCoverFlow* flow = gm->card_coverflow.get()) flow->UpdateCoverFlow();
  // Comes after the cards are added, so the status is judged by the new total.
  UpdateCardStatus();
}

// ----- lookups -----

const SkillInv* CardManager::Entry(int _inv) const {
  if (_inv < 0 || static_cast<size_t>(_inv) >= inventory.size()) return nullptr;
  return &inventory[static_cast<size_t>(_inv)];
}

const SkillInfo* CardManager::Kind(int _kind) const {
  // Before Init has built the table there are no kinds, so every lookup gives null and the names
  // and descriptions come out empty.
  if (_kind < 0 || static_cast<size_t>(_kind) >= skills.size()) return nullptr;
  return &skills[static_cast<size_t>(_kind)];
}

std::string CardManager::CardSpriteName(int _kind) { return Numbered("card_skill_", _kind); }
std::string CardManager::CardIconName(int _kind) { return Numbered("skill_icon_", _kind); }

engine::SpritePtr CardManager::GetCardSprite2(int _id) {
  // Checks against kKinds rather than the table, so pictures can be found before the skills are
  // generated.
  if (_id < 0 || _id >= kKinds) return nullptr;
  return Asset("skills", CardSpriteName(_id));
}

engine::SpritePtr CardManager::GetCardIcon(int kind) {
  if (kind < 0 || kind >= kKinds) return nullptr;
  return Asset("skill_icons", CardIconName(kind));
}

// The texts of the language in use; the kinds table's own where a language
// file has none.
std::string CardManager::GetCardName2(int _id) const {
  // The lookups ending in 2 take a kind; those without it take an inventory index and pass on the
  // entry's kind. If inventory entry 0 is of kind 7, GetCardName(0) equals GetCardName2(7).
  const SkillInfo* k = Kind(_id);
  return k ? Text(Numbered2("card_name_", _id), k->name.c_str()) : std::string();
}

std::string CardManager::GetCardDescr2(int _id) const {
  const SkillInfo* k = Kind(_id);
  return k ? Text(Numbered2("card_descr_", _id), k->description.c_str()) : std::string();
}

engine::SpritePtr CardManager::GetCardSprite(int _id) {
  // An index outside the inventory gives no sprite, just as the two text lookups below give an
  // empty string.
  const SkillInv* e = Entry(_id);
  return e ? GetCardSprite2(e->id) : nullptr;
}

std::string CardManager::GetCardName(int _id) const {
  const SkillInv* e = Entry(_id);
  return e ? GetCardName2(e->id) : std::string();
}

std::string CardManager::GetCardDescr(int _id) const {
  const SkillInv* e = Entry(_id);
  return e ? GetCardDescr2(e->id) : std::string();
}
