// A new player opens the spell cards through the developer entry and plays
// them, acting only as a player does: the settings' developer row opens the
// gate and plays a booster, whose presentation shows the cards it grants;
// the deck button draws a card into the hand and a drag lays it on the enemy,
// whose effect shows on the screen; on the Cards panel a swipe turns the
// bestiary. Managers are read only to know what to expect and to check what
// the player sees (labels, bars, counts, shown objects).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/rect_transform.h"
#include "game/cards/CardManager.h"
#include "game/cards/MonsterCardManager.h"
#include "game/combat/CardView.h"
#include "game/combat/FloatingTexts.h"
#include "game/combat/GameManager.h"
#include "game/combat/StatusSystem.h"
#include "game/core/LanguageSystem.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/VFXManager.h"
#include "tests/support/game_harness.h"
#include "tests/support/input_helpers.h"

namespace {

using testing_support::GameHarness;

constexpr engine::Vec2 kEnemyPoint{0.0f, 160.0f};

std::string Text(GameHarness& h, const char* key) {
  const LanguageSystem* lang = h.manager<LanguageSystem>();
  return lang ? lang->GetLocalText(key) : std::string();
}

bool Reachable(GameHarness& h, const std::string& name) {
  engine::Object* o = h.find(name);
  return o && h.reachable(*o);
}

// The name a card view shows.
std::string Shown(const UICardView* v) { return v && v->name ? v->name->text : std::string(); }

bool EnemyReady(GameHarness& h) {
  GameManager* gm = h.manager<GameManager>();
  CardView* card = gm ? gm->cur_enemy_view.get() : nullptr;
  return card && !card->dead && !gm->isChangeEnemy && card->GetCurrentState() != NPCState::Start;
}

// The floating texts on the player's side that read `text`.
bool FloatShown(GameHarness& h, const std::string& text) {
  for (ChangeHPStaminaView* v : h.engine().find_all<ChangeHPStaminaView>())
    if (v->text && v->text->object().active_in_hierarchy() && v->text->text.find(text) != std::string::npos) return true;
  return false;
}

// A status icon in view showing `sprite`.
bool StatusIconShown(GameHarness& h, const engine::SpritePtr& sprite) {
  for (StatusView* v : h.engine().find_all<StatusView>())
    if (v->icon && v->icon->sprite == sprite && v->alpha_control && v->alpha_control->alpha > 0.5f) return true;
  return false;
}

TEST(CardsJourney, ANewPlayerOpensTheCardsFromTheDeveloperEntryAndPlaysThem) {
  GameHarness::Options o;
  o.developer = true;
  GameHarness h(o);
  ASSERT_TRUE(h.run_until_scene("IntroMap"));
  ASSERT_TRUE(h.run_until([&] { return Reachable(h, "IntroTap"); }, 600));
  ASSERT_TRUE(h.touch("IntroTap"));
  ASSERT_TRUE(h.run_until_scene("Game"));
  ASSERT_EQ(h.play_tutorial_stage(300).stage, 0);
  // Behind the gate a new player sees neither the hand nor the deck.
  EXPECT_FALSE(h.shown("deck_btn"));
  EXPECT_FALSE(h.shown("CardHand"));

  // ----- the developer row: the gate opens and a booster plays -----
  ASSERT_TRUE(h.run_until_playing([&] { return Reachable(h, "SettingsButton"); }, 300));
  ASSERT_TRUE(h.touch("SettingsButton"));
  ASSERT_TRUE(h.run_until_playing([&] { return Reachable(h, "dev_open_cards"); }, 300));
  ASSERT_TRUE(h.touch("dev_open_cards"));
  VFXManager* vfx = h.manager<VFXManager>();
  ASSERT_TRUE(vfx && vfx->booster_effect);
  BoosterEffect* booster = vfx->booster_effect.get();
  ASSERT_TRUE(h.run_until_playing([&] { return h.shown("booster_conteiner"); }, 300)) << "the booster never opened";
  ASSERT_TRUE(h.shown("booster"));
  BoosterCardCoverFlow* shown_cards = h.find("booster_conteiner")->get_component<BoosterCardCoverFlow>();
  ASSERT_NE(shown_cards, nullptr);
  CardManager* cards = h.manager<CardManager>();
  ASSERT_NE(cards, nullptr);
  // Its cards, the first in the centre and the next two to its right.
  const std::vector<SkillInv>& granted = CardManager::BoosterCards();
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(Shown(shown_cards->slots[static_cast<size_t>(k + 2)].get()), cards->GetCardName2(granted[static_cast<size_t>(k)].id)) << k;
  EXPECT_FLOAT_EQ(shown_cards->slots[2]->Alpha(), 1.0f);
  EXPECT_FLOAT_EQ(shown_cards->slots[3]->Alpha(), 1.0f);
  // A swipe over them shows the next card.
  ASSERT_TRUE(h.drag_on(shown_cards->slots[2]->object().name(), {-300.0f, 0.0f}, 10));
  h.step(2);
  EXPECT_EQ(shown_cards->curent_value, 1);
  EXPECT_EQ(Shown(shown_cards->slots[2].get()), cards->GetCardName2(granted[1].id));
  // The presentation's close button, then the settings' back arrow.
  engine::Object* close = booster->object().parent()->find_descendant("close");
  ASSERT_TRUE(close && h.touch(close));
  ASSERT_TRUE(h.run_until_playing([&] { return !h.shown("booster"); }, 120));
  engine::Object* settings = h.find("SettingsPanel");
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(h.touch(settings->find_descendant("back")));
  // The settings slide away and the game runs again.
  ASSERT_TRUE(h.run_until_playing([&] { return !Reachable(h, "dev_open_cards") && h.engine().time().time_scale > 0.0f; }, 300));
  ASSERT_TRUE(Reachable(h, "deck_btn")) << "the deck is not on the battle screen";
  // Granted: fifteen cards in a deck of thirty places.
  EXPECT_EQ(h.label("L_deck_count"), "15/30");
  EXPECT_EQ(h.label("L_deck_timer"), "");

  // ----- a card drawn with the deck button -----
  ASSERT_TRUE(h.touch("deck_btn"));
  ASSERT_TRUE(h.run_until_playing([&] { return Reachable(h, "HandCol_0"); }, 120)) << "no card came into the hand";
  EXPECT_TRUE(h.shown("HandCard_0"));
  EXPECT_FALSE(h.shown("HandCard_1"));
  // The deck waits: its caption and the lock's time.
  EXPECT_EQ(h.label("L_deck_count"), Text(h, "deck_waiting"));
  const std::string timer = h.label("L_deck_timer");
  EXPECT_TRUE(timer.starts_with("00:1")) << timer;
  EXPECT_NE(timer.find(Text(h, "deck_minutes").substr(1)), std::string::npos) << timer;
  ASSERT_EQ(cards->card_in_arm_ids.size(), 1u);
  const SkillInv* drawn = cards->Entry(cards->card_in_arm_ids[0]);
  ASSERT_NE(drawn, nullptr);
  const int kind = drawn->id;
  const UICardView* hand_card = h.find("HandCard_0")->get_component<UICardView>();
  EXPECT_EQ(Shown(hand_card), cards->GetCardName2(kind));

  // ----- played by a drag onto the enemy -----
  ASSERT_TRUE(h.run_until_playing([&] { return EnemyReady(h) && Reachable(h, "HandCol_0"); }, 600));
  GameManager* gm = h.manager<GameManager>();
  const float enemy_hp = h.bar("PB_enemy_hp");
  const float enemy_armor = h.bar("PB_enemy_armor");
  const std::string heal = (gm->user.hp * CardManager::HealFraction(kind, drawn->rare)).ToString();
  engine::Vec2 col;
  ASSERT_TRUE(h.screen_point_of("HandCol_0", col));
  const engine::Vec2 enemy = testing_support::canvas_to_screen(h.engine(), kEnemyPoint);
  // The drag's length in canvas units, from the card's touch area to the enemy.
  const engine::Vec2 origin = testing_support::canvas_to_screen(h.engine(), {0.0f, 0.0f});
  const float scale = (testing_support::canvas_to_screen(h.engine(), {100.0f, 0.0f}).x - origin.x) / 100.0f;
  ASSERT_TRUE(h.drag_on("HandCol_0", {(enemy.x - col.x) / scale, (enemy.y - col.y) / scale}, 12));
  h.step(2);
  EXPECT_FALSE(h.shown("HandCard_0")) << "the card stayed in the hand";
  EXPECT_FALSE(h.shown("HandCol_0"));
  EXPECT_TRUE(cards->card_in_arm_ids.empty());
  switch (kind) {
    case 4:
    case 5:
    case 6:  // a heal: its amount rises over the hit points
      EXPECT_TRUE(FloatShown(h, heal)) << heal;
      break;
    case 7:  // a timed bonus: its icon in the status strip
      h.run_for(0.5);
      EXPECT_TRUE(StatusIconShown(h, cards->GetCardIcon(7)));
      break;
    case 9:  // the enemy falls
      EXPECT_FLOAT_EQ(h.bar("PB_enemy_hp"), 0.0f);
      break;
    case 11:  // the enemy's hit points halve
      EXPECT_NEAR(h.bar("PB_enemy_hp"), enemy_hp * 0.5f, 0.02f);
      break;
    case 19:  // the enemy's armour goes, or a fifth of its hit points
      if (enemy_armor > 0.0f)
        EXPECT_LE(h.bar("PB_enemy_armor"), 0.0f);
      else
        EXPECT_NEAR(h.bar("PB_enemy_hp"), enemy_hp * 0.8f, 0.02f);
      break;
    case 24:  // armour as much as the hit points
      EXPECT_TRUE(h.shown("PB_armor"));
      EXPECT_FLOAT_EQ(h.bar("PB_armor"), 1.0f);
      break;
    default:
      ADD_FAILURE() << "a card the booster does not hold: " << kind;
  }

  // ----- the bestiary turned by a swipe -----
  MonsterCardManager* beasts = h.manager<MonsterCardManager>();
  ASSERT_NE(beasts, nullptr);
  // Fight on until a second kind of enemy has been met.
  for (int frames = 0; frames < 20000 && beasts->GetMonsterCardCount() < 2; ++frames) {
    if (h.manager<TutorialManager>()->nowTutorial) {
      ASSERT_TRUE(h.play_tutorial_stage(1).closed);
      continue;
    }
    if (EnemyReady(h)) h.tap(kEnemyPoint);
    else h.step();
  }
  ASSERT_GE(beasts->GetMonsterCardCount(), 2);
  // The game panel up, the Cards tab.
  ASSERT_TRUE(h.run_until_playing([&] { return EnemyReady(h) && Reachable(h, "gp_toggle"); }, 600));
  ASSERT_TRUE(h.touch("gp_toggle"));
  MonsterCardCoverFlow* bestiary = gm->monster_card_coverflow.get();
  ASSERT_NE(bestiary, nullptr);
  // The raised panel may bring a tutorial stage first: read and closed, then the tab.
  bool on_cards = false;
  for (int tries = 0; tries < 20 && !on_cards; ++tries) {
    if (h.manager<TutorialManager>()->nowTutorial) {
      ASSERT_TRUE(h.play_tutorial_stage(1).closed);
      continue;
    }
    on_cards = h.shown("CardsPanel") && h.reachable(bestiary->slots[2]->object());
    if (!on_cards && Reachable(h, "tab_4")) h.touch("tab_4");
    h.run_for(0.5);
  }
  ASSERT_TRUE(on_cards) << "the bestiary is not shown";
  const LanguageSystem* lang = h.manager<LanguageSystem>();
  const auto name_of = [&](int index) {
    const MonstersDescription* d = lang->GetMonsterDescriptionById(beasts->GetMonsterCardList()[static_cast<size_t>(index)]);
    return d ? d->name : std::string();
  };
  EXPECT_EQ(bestiary->cards_count, beasts->GetMonsterCardCount());
  EXPECT_EQ(Shown(bestiary->slots[2].get()), name_of(0));
  EXPECT_EQ(Shown(bestiary->slots[3].get()), name_of(1));
  EXPECT_FALSE(name_of(0).empty());
  // The deck carousel above it shows what the deck holds, from its first entry.
  CardCoverFlow* deck = gm->card_coverflow.get();
  ASSERT_NE(deck, nullptr);
  EXPECT_EQ(deck->cards_count, static_cast<int>(cards->free_card_ids.size()));
  EXPECT_EQ(Shown(deck->slots[2].get()), cards->GetCardName(cards->free_card_ids[0]));
  // A swipe to the left over the bestiary brings the second kind to the centre.
  ASSERT_TRUE(h.drag_on(bestiary->slots[2]->object().name(), {-300.0f, 0.0f}, 10));
  h.step(2);
  EXPECT_EQ(bestiary->curent_value, 1);
  EXPECT_EQ(Shown(bestiary->slots[2].get()), name_of(1));
  EXPECT_FLOAT_EQ(bestiary->slots[2]->Alpha(), 1.0f);
  EXPECT_EQ(deck->curent_value, 0) << "the swipe over the bestiary turned the deck";
}

}  // namespace
