// The CardManager section owner's Load on arbitrary section text (see
// fuzz_sections.h); a loaded deck is then drawn from and its hand played, so
// every index the section let in is one the draw and the effects can use.
#include "game/cards/CardManager.h"
#include "tests/fuzz/fuzz_sections.h"

namespace {

void DrawAndPlay() {
  CardManager* cards = CardManager::Instance();
  if (!cards) fuzz::Finding("no card manager");
  if (cards->skills.empty()) cards->GenerateSkills();
  cards->now_menu_down = true;
  cards->deck_status = DeckStatus::Enable;
  cards->AddCardInArm();
  for (int32_t id : cards->card_in_arm_ids) (void)cards->GetCardName(id);
  if (!cards->card_in_arm_ids.empty()) cards->UseSkill(cards->card_in_arm_ids.back());
  cards->EndTimedBonuses();
  if (cards->card_in_arm_ids.size() > static_cast<size_t>(CardManager::kHandCap)) fuzz::Finding("a hand above 5");
  if (cards->max_cards_in_arm > CardManager::kHandCap) fuzz::Finding("a hand limit above 5");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::FuzzOwner("CardManager", data, size, fuzz::Nothing, DrawAndPlay);
}
