// The card widget: its setters, the card it shows by inventory entry, its
// moves in the hand; and the death-mark card of the shipped scene, which
// shows the newest mark's text.
#include <string>

#include "engine/rect_transform.h"
#include "game/combat/DeadController.h"
#include "game/core/LanguageSystem.h"
#include "game/ui/VFXManager.h"
#include "scenes/card_screens.h"
#include "tests/cards/cards_fixture.h"
#include "tests/support/game_harness.h"

namespace cards_test {
namespace {

TEST_F(CardsTest, CardViewShowsTheEntryAndMovesInTheHand) {
  UICardView* view = scenes::build_card_view(te.engine(), nullptr, "card", {0.0f, 0.0f}, {180.0f, 250.0f}, "none");
  ASSERT_NE(view, nullptr);
  cards->GenerateSkills();
  // Position 0 holds kind 9, so a view that took its argument for a kind would show the wrong
  // card.
  cards->inventory = {SkillInv(9, 0, 1)};
  view->ChangeCard(0);
  EXPECT_EQ(view->id_in_inventory, 0);
  EXPECT_EQ(view->name->text, "Прах святого");
  EXPECT_EQ(view->descr->text, "Уничтожает противника.");
  view->ChangeCard(5);  // no such entry: empty texts, no crash
  // The name must be cleared, not left showing the text of entry 0.
  EXPECT_EQ(view->name->text, "");
  view->SetAlpha(0.25f);
  EXPECT_FLOAT_EQ(view->alpha_control->alpha, 0.25f);

  // The arguments are start and end position, then start and end rotation. The start applies
  // within the call, so y reads -100 before a frame has run.
  view->ChangePosInArm({0.0f, -100.0f, 0.0f}, {50.0f, 20.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f});
  EXPECT_FLOAT_EQ(view->rect->anchored_position().y, -100.0f);
  // By a quarter of a second the move and the turn must both have reached their end values.
  te.run_for(0.25);
  EXPECT_NEAR(view->rect->anchored_position().x, 50.0f, 1e-3f);
  EXPECT_NEAR(view->rect->anchored_position().y, 20.0f, 1e-3f);
  EXPECT_NEAR(view->rect->object().transform().local_euler_angles().z, 10.0f, 1e-3f);
  // Takes effect at once, with no frame run before the check.
  view->RevertPos({1.0f, 2.0f, 0.0f});
  EXPECT_FLOAT_EQ(view->rect->anchored_position().x, 1.0f);
}

// Looping up to kKinds makes a newly added kind fail here until it has both sprites.
TEST_F(CardsTest, EveryKindHasItsPictureAndIcon) {
  for (int kind = 0; kind < CardManager::kKinds; ++kind) {
    engine::SpritePtr face = cards->GetCardSprite2(kind);
    engine::SpritePtr icon = cards->GetCardIcon(kind);
    // These must be ASSERTs, because the name checks below dereference both pointers.
    ASSERT_TRUE(face) << kind;
    ASSERT_TRUE(icon) << kind;
    // Comparing names catches a sprite that loads but belongs to another kind.
    EXPECT_EQ(face->name, CardManager::CardSpriteName(kind));
    EXPECT_EQ(icon->name, CardManager::CardIconName(kind));
  }
}

// Runs the real scenes through its own harness, so the references between managers come from the
// scene and not from a fixture.
TEST(DeathCard, TheShippedSceneShowsTheNewestMarksText) {
  testing_support::GameHarness h;
  ASSERT_TRUE(h.run_until_scene("IntroMap"));
  ASSERT_TRUE(h.press("IntroTap"));
  ASSERT_TRUE(h.run_until_scene("Game"));
  h.step(3);
  DeadController* dead = h.manager<DeadController>();
  VFXManager* vfx = h.manager<VFXManager>();
  ASSERT_NE(dead, nullptr);
  ASSERT_NE(vfx, nullptr);
  ASSERT_TRUE(dead->card_view);
  // Both managers must hold the same card object; otherwise the mark's text could land on a card
  // the effect does not show.
  EXPECT_EQ(dead->card_view.get(), vfx->effect_obj_c.get());
  dead->AddDeathMark();
  UICardView* card = dead->card_view.get();
  ASSERT_NE(card->descr.get(), nullptr);
  // Guards the equality below, which two empty strings would also satisfy.
  EXPECT_FALSE(card->descr->text.empty());
  EXPECT_EQ(card->descr->text, dead->card_text);
  // Pins a literal piece of the text, since the comparison above would accept any wording that
  // both sides share.
  EXPECT_NE(card->descr->text.find("10%"), std::string::npos);
}

}  // namespace
}  // namespace cards_test
