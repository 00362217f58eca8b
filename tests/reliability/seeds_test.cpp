// The fuzz seeds that come from a real save: the plain container, each
// section as the container hands it over, and the file's cipher text, all
// written by the real owners. SPIRITWALK_WRITE_SEEDS=1 rewrites them in
// tests/fuzz/seeds/; otherwise the test checks they still read back whole.
#include <cstdlib>
#include <filesystem>

#include "engine/graphic.h"
#include "engine/text.h"
#include "game/cards/CardManager.h"
#include "game/cards/MonsterCardManager.h"
#include "game/character/SignSwitcher.h"
#include "game/combat/GameBlocker.h"
#include "game/combat/LevelSelector.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/TabControl.h"
#include "tests/reliability/reliability_fixture.h"

namespace reliability {
namespace {

std::string SeedDir() { return std::string(SPIRITWALK_TEST_DATA_DIR) + "/../../fuzz/seeds"; }

std::string Flat(std::string s) {
  std::erase(s, '\n');
  return s;
}

// The scene views that own sections, bound as the battle scene and the game
// screen bind them, so that their sections carry what a played game keeps.
class Seeds : public RealSave {
 protected:
  GameBlocker* blocker = nullptr;
  SignSwitcher* switcher = nullptr;
  TabControl* tabs = nullptr;

  void BindViews() {
    engine::Engine& e = engine::Engine::current();
    GameManager& gm = *GameManager::Instance();
    engine::Object* panel = e.create_object("lock_panel");
    blocker = panel->add_component<GameBlocker>();
    blocker->m_TimerView = e.create_object("timer", panel)->add_component<engine::Text>();
    blocker->m_BuyPriseView = e.create_object("price", panel)->add_component<engine::Text>();
    panel->set_active(false);
    gm.m_GameBlocker = blocker;
    switcher = e.create_object("sign_switcher")->add_component<SignSwitcher>();
    gm.sign_switcher = switcher;
    tabs = e.create_object("tabs")->add_component<TabControl>();
    NavigationManager::Instance()->tab_control = tabs;
    gm.lvl_selector = e.create_object("level_strip")->add_component<LevelSelector>();
  }

  // The fight's share of the play: a lock running, a sign and tab markers,
  // cards, an enemy waiting to be restored, and a step back in the levels.
  void PlayTheFight() {
    GameManager& gm = *GameManager::Instance();
    const double now = engine::Engine::current().local_now();
    blocker->m_StartLockTime = now - 60.0;
    blocker->m_EndLockTime = now + 14.0 * 60.0;
    blocker->m_IsAdsWatched = true;
    switcher->curent_value = 2;
    tabs->AddMarker(3, false);
    tabs->AddMarker(1, true);
    MonsterCardManager::Instance()->TryToAddNewCard(4);
    MonsterCardManager::Instance()->TryToAddNewCard(11);
    CardManager& cards = *CardManager::Instance();
    cards.AddCard(5, 0, 1);
    cards.AddCard(4, 2, 9);
    cards.card_in_arm_ids = {1};
    cards.max_cards_in_arm = 4;
    cards.max_card_in_deck = 31;
    gm.m_IsLoadedFromSave = true;
    gm.m_LoadNPCInfo.id = 5;
    gm.m_LoadNPCInfo.enemy_type = 1;
    gm.m_LoadedEnemyStrong = 2;
    gm.m_LoadedEnemyCurrentHp = RPG::MegaInt{500, 12};
    gm.m_LoadedEnemyCurrentArmor = RPG::MegaInt{30};
    gm.test_lvl_bonus_after_rebirth = 3;
    gm.back_level = true;
    gm.old_cur_enemy_id = 6;
    TutorialManager& tutorial = *TutorialManager::Instance();
    tutorial.cur_stage = -1;
    tutorial.cur_stage_tmp = 3;
    tutorial.isIndepShows[0] = true;
  }
};

TEST_F(Seeds, RealSaveSeedsReadBackWhole) {
  BindViews();
  Play();
  PlayTheFight();
  const std::string plain = sls->BuildContainer();
  struct Seed {
    std::string path;
    std::string text;
  };
  std::vector<Seed> seeds = {{"container/played_save.txt", plain}, {"decrypt/played_save.kvd", Encrypt(plain)}};
  for (const char* tag : {"TutorialManager", "UserInfo", "SoulInfo", "GameFlowManager", "RPGSystem", "AudioManager", "RPGSignManager",
                          "DeadController", "LanguageSystem", "GameBlocker", "SignSwitcher", "TabControl",
                          "CardManager", "MonsterCardManager", "CurrentEnemyInfo", "BackLevel"}) {
    std::string lower = tag;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    seeds.push_back({lower + "/played_section.txt", Flat(sls->owners.at(tag).save())});
  }

  if (const char* write = std::getenv("SPIRITWALK_WRITE_SEEDS"); write && *write == '1') {
    for (const Seed& s : seeds) {
      std::filesystem::create_directories(std::filesystem::path(SeedDir() + "/" + s.path).parent_path());
      platform::write_file_atomic(SeedDir() + "/" + s.path, s.text);
    }
  }
  // The seeds on disk read with the real owners, as the game writes them now.
  for (const Seed& s : seeds) {
    auto text = platform::read_binary_file(SeedDir() + "/" + s.path);
    ASSERT_TRUE(text) << s.path;
    EXPECT_EQ(*text, s.text) << s.path << " is stale: run with SPIRITWALK_WRITE_SEEDS=1";
  }
  NewRun();
  BindViews();
  WriteSave(seeds[1].text);
  sls->Load();
  EXPECT_TRUE(sls->unreadable_reason.empty()) << sls->unreadable_reason;
  EXPECT_EQ(sls->BuildContainer(), plain);
}

}  // namespace
}  // namespace reliability
