// The hand's touch controller across loads of the scene that holds the hand,
// built by the game's own hand builder: the controller is found after the
// scene has gone and come back, takes the new scene's canvas, forgets a
// selection whose cards went with the old scene, and the busy check of the
// draw holds on it.
#include <gtest/gtest.h>

#include "engine/canvas.h"
#include "engine/rect_transform.h"
#include "game/cards/CardManager.h"
#include "game/core/Managers.h"
#include "scenes/card_screens.h"
#include "tests/support/test_engine.h"

namespace {

using testing_support::TestEngine;

class HandLifetime : public ::testing::Test {
 protected:
  HandLifetime() {
    // The boot scene, never unloaded, and a scene with the battle screen's hand.
    te->register_scene("Main", [](engine::Engine&, engine::Scene&) {});
    te->load_scene("Main");
    te->register_scene("Hand", [this](engine::Engine& e, engine::Scene&) {
      canvas = engine::create_canvas(e, "GameCanvas");
      engine::Object* screen = engine::create_ui_object(e, "GameScreen", &canvas->object());
      engine::rect_of(*screen).stretch_to_parent();
      scenes::build_card_hand(e, screen, canvas);
    });
  }

  void Unload() {
    auto op = te->unload_scene_async("Hand");
    for (int i = 0; i < 20 && !op->is_done; ++i) te.step();
    ASSERT_TRUE(op->is_done);
    te.step();
  }

  TestEngine te;
  engine::Canvas* canvas = nullptr;
};

TEST_F(HandLifetime, TheControllerOutlivesTheScenesOfTheHand) {
  CardManager* cards = CardManager::Instance();
  ASSERT_NE(cards, nullptr);
  ASSERT_NE(te->load_scene("Hand"), nullptr);
  cards->OpenGateForDeveloper();
  cards->AddCard(4, 0, 15);
  cards->UpdateCardStatus();
  te.step(2);
  CardArmCotroller* arm = Find<CardArmCotroller>();
  ASSERT_NE(arm, nullptr);
  EXPECT_EQ(arm->raycast_cam.get(), canvas);

  // A card raised as the scene goes: the selection goes with its cards.
  arm->sel_slot = 0;
  arm->isAnim = true;
  ASSERT_TRUE(arm->Busy());
  Unload();
  ASSERT_EQ(Find<CardArmCotroller>(), arm);
  EXPECT_FALSE(arm->Busy());
  EXPECT_FALSE(arm->raycast_cam);

  // Loaded again: the same controller, with the new scene's canvas.
  ASSERT_NE(te->load_scene("Hand"), nullptr);
  te.step(2);
  ASSERT_EQ(Find<CardArmCotroller>(), arm);
  EXPECT_EQ(arm->raycast_cam.get(), canvas);
  EXPECT_EQ(te->count_of_type<CardArmCotroller>(true), 1);
  ASSERT_EQ(cards->cards_in_arm.size(), static_cast<size_t>(CardManager::kHandCap));
  EXPECT_EQ(cards->cards_in_arm[0]->object().scene(), canvas->object().scene());

  // The draw's busy check finds it: refused while a card is raised, then drawn.
  arm->isAnim = true;
  EXPECT_FALSE(cards->AddCardInArm());
  EXPECT_TRUE(cards->card_in_arm_ids.empty());
  arm->isAnim = false;
  EXPECT_TRUE(cards->AddCardInArm());
  EXPECT_EQ(cards->card_in_arm_ids.size(), 1u);
}

}  // namespace
