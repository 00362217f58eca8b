// The slot reader over the shipped database: every slot type needs a row per
// gift kind and per rarity, and a database short of one names the record.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "game/core/SaveLoadSystem.h"
#include "game/giftstones/TalentsSystem.h"
#include "platform/error.h"
#include "tests/support/test_engine.h"

namespace {

// The shipped database with the first `element` row of slot `slot` (0-based) removed.
std::string WithoutRow(const std::string& db, int slot, const std::string& element) {
  size_t at = 0;
  for (int i = 0; i <= slot; ++i) at = db.find("<slot ", at + 1);
  const size_t from = db.find("<" + element + " ", at);
  const std::string close = "</" + element + ">";
  const size_t to = db.find(close, from) + close.size();
  return db.substr(0, from) + db.substr(to);
}

std::string ErrorOf(const std::string& db) {
  try {
    SaveLoadSystem::Instance()->LoadDBText(db);
  } catch (const platform::Error& e) {
    return e.what();
  }
  return "no error";
}

TEST(SlotReader, EverySlotTypeHoldsARowPerKindAndPerRarity) {
  testing_support::TestEngine te;
  const std::string db = te->resources().load_text("db").value();
  SaveLoadSystem::Instance()->LoadDBText(db);
  const auto& slots = TalentsSystem::Instance()->slots_list;
  ASSERT_EQ(slots.size(), 8u);
  for (const SlotInfo& s : slots) {
    EXPECT_GE(s.giftstones.size(), 8u);
    EXPECT_GE(s.rares.size(), 6u);
  }
  const std::string talent = ErrorOf(WithoutRow(db, 1, "talent"));
  EXPECT_NE(talent.find("game database: gameinfo/slots/slot #2 (id "), std::string::npos) << talent;
  EXPECT_NE(talent.find("has 7 <talent> rows, at least 8 are needed"), std::string::npos) << talent;
  const std::string rare = ErrorOf(WithoutRow(db, 7, "rare"));
  EXPECT_NE(rare.find("gameinfo/slots/slot #8"), std::string::npos) << rare;
  EXPECT_NE(rare.find("has 5 <rare> rows, at least 6 are needed"), std::string::npos) << rare;
}

}  // namespace
