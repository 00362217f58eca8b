// The character sheet's three sections inside the save container: their
// rows, a whole save and load, and the start of a new character when the
// file cannot be read.
#include <string>

#include "game/core/SaveLoadSystem.h"
#include "platform/files.h"
#include "platform/preferences.h"
#include "tests/character/character_fixture.h"
#include "tests/core/core_fixture.h"

namespace character_test {
namespace {

class ContainerTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    core_tests::InstallTestSettings();
  }
  core_tests::TempDataDir data;
};

TEST_F(ContainerTest, SectionsSitAtTheirRowsAndComeBackWhole) {
  NewGame();
  ctx.soul.AddShards(9);
  ctx.soul.AddCharacteristic("dmg");
  random.floats.assign(8, 1.0f);
  ctx.user.dust = M({0, 1});
  rpg->UpSpiritParam(0, 2);
  signs->AddCharacteristic("vampiric", false, 0.05f, 1);
  const std::string soul = ctx.soul.Save();
  const std::string curves = rpg->Save();
  const std::string sign_section = signs->Save();

  SaveLoadSystem* save = SaveLoadSystem::Instance();
  const std::string plain = save->BuildContainer();
  const size_t at_soul = plain.find(soul);
  const size_t at_curves = plain.find(curves);
  const size_t at_signs = plain.find(sign_section);
  ASSERT_NE(at_soul, std::string::npos);
  ASSERT_NE(at_curves, std::string::npos);
  ASSERT_NE(at_signs, std::string::npos);
  EXPECT_LT(plain.find("\t<UserInfo>\n"), at_soul);
  EXPECT_LT(at_soul, at_curves);
  EXPECT_LT(at_curves, at_signs);

  save->Load();  // a first run: nothing to read, saving allowed from now on
  save->Save();
  ctx.soul = SoulInfo();
  rpg->ResetToStart();
  signs->ResetToStart();
  save->Load();
  EXPECT_TRUE(save->unreadable_reason.empty()) << save->unreadable_reason;
  EXPECT_EQ(ctx.soul.Save(), soul);
  EXPECT_EQ(rpg->Save(), curves);
  EXPECT_EQ(signs->Save(), sign_section);
}

TEST_F(ContainerTest, AnUnreadableSaveStartsANewCharacter) {
  NewGame();
  ctx.soul.AddShards(5);
  ctx.soul.AddCharacteristic("reward");
  rpg->cache_enemy_lvl = 12;
  SaveLoadSystem* save = SaveLoadSystem::Instance();
  std::string plain = save->BuildContainer();
  // The soul and curve sections read fine; the sign section is broken.
  const std::string broken = "\t\t<cur_sign>0</cur_sign>";
  plain.replace(plain.find(broken), broken.size(), "\t\t<cur_sign>zero</cur_sign>");
  platform::write_file_atomic(platform::data_path(SaveLoadSystem::kFileName), plain);
  platform::Preferences::instance().set_int("save", 1);

  ctx.soul = SoulInfo();
  rpg->ResetToStart();
  signs->ResetToStart();
  save->Load();
  EXPECT_FALSE(save->unreadable_reason.empty());

  // Every owner is back at its start, the soul record whole.
  EXPECT_EQ(ctx.soul.characteristics.size(), 4u);
  EXPECT_EQ(ctx.soul.characteristics.at("reward").lvl, 1);
  EXPECT_EQ(rpg->cache_enemy_lvl, 0);
  EXPECT_FALSE(rpg->SectionLoaded());
  EXPECT_FALSE(signs->SectionLoaded());

  // The start-up then makes a new character although the preference "save" exists.
  ctx.save_exists = true;
  rpg->Init();
  signs->Init();
  EXPECT_EQ(rpg->GetCostCharacteristic().ToSaveString(), "90");
  EXPECT_EQ(signs->characteristics[1].hp.ToSaveString(), "750");
  EXPECT_EQ(signs->sign2_params.size(), 10u);
}

}  // namespace
}  // namespace character_test
