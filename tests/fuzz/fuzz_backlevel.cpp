// The BackLevel section owner's Load on arbitrary section text (see
// fuzz_sections.h), with the level strip bound as the battle scene binds it.
// Without the strip the battle manager reads the section itself: both reads
// must accept the same texts and give the same values.
#include "game/combat/LevelSelector.h"
#include "tests/fuzz/fuzz_sections.h"

namespace {

struct Strip {
  LevelSelector* strip = nullptr;

  Strip() {
    (void)fuzz::TheSections();
    strip = engine::Engine::current().create_object("level_strip")->add_component<LevelSelector>();
    GameManager::Instance()->lvl_selector = strip;
  }
};

bool loaded = false;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Strip s;
  bool back = false;
  int32_t old_id = 0;
  bool read = true;
  try {
    LevelSelector::ReadSection(std::string(fuzz::Text(data, size)), back, old_id);
  } catch (const std::exception&) {
    read = false;
  }
  loaded = false;
  fuzz::FuzzOwner(
      "BackLevel", data, size, [] { s.strip->stop_all_routines(); }, [] { loaded = true; });
  if (loaded != read) fuzz::Finding("BackLevel: the strip and the battle manager accept different texts");
  const GameManager& gm = *GameManager::Instance();
  if (read && (gm.back_level != back || gm.old_cur_enemy_id != old_id))
    fuzz::Finding("BackLevel: the strip reads other values than the battle manager");
  return 0;
}
