// A world for the spell cards: a headless engine with a scripted random
// source and manual clocks, the card manager and the battle manager whose
// player record the effects change.
#pragma once

#include <gtest/gtest.h>

#include "game/cards/CardManager.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "tests/support/scripted_random.h"
#include "tests/support/test_engine.h"

namespace cards_test {

class CardsTest : public ::testing::Test {
 protected:
  CardsTest() {
    te->set_random(&random);
    gm = GameManager::Instance();
    cards = CardManager::Instance();
  }
  ~CardsTest() override { te->set_random(&te.random()); }

  // A started manager with `count` cards of each kind given.
  void Start(std::initializer_list<std::pair<int, int>> kinds) {
    cards->OpenGateForDeveloper();
    for (auto [kind, count] : kinds) cards->AddCard(kind, 0, count);
    cards->UpdateCardStatus();
  }

  testing_support::TestEngine te;
  testing_support::ScriptedRandom random;
  GameManager* gm = nullptr;
  CardManager* cards = nullptr;
};

}  // namespace cards_test
