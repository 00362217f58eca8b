// The GameBlocker section owner's Load on arbitrary section text (see
// fuzz_sections.h), with the lock panel bound as the battle scene binds it. A
// lock that reads as still running is counted down once, as its timer does.
#include "engine/text.h"
#include "game/combat/GameBlocker.h"
#include "tests/fuzz/fuzz_sections.h"

namespace {

struct Panel {
  engine::Object* panel = nullptr;
  GameBlocker* blocker = nullptr;

  Panel() {
    (void)fuzz::TheSections();
    engine::Engine& e = engine::Engine::current();
    panel = e.create_object("lock_panel");
    blocker = panel->add_component<GameBlocker>();
    blocker->m_TimerView = e.create_object("timer", panel)->add_component<engine::Text>();
    blocker->m_BuyPriseView = e.create_object("price", panel)->add_component<engine::Text>();
    blocker->m_watchVideoButton = e.create_object("video", panel);
    panel->set_active(false);
    GameManager::Instance()->m_GameBlocker = blocker;
  }

  // The section's reset leaves the panel alone: no lock, as in a new game.
  void Fresh() {
    blocker->stop_all_routines();
    panel->set_active(false);
    blocker->m_IsGameWithBlocker = true;
    blocker->m_StartLockTime = 0.0;
    blocker->m_EndLockTime = 0.0;
    blocker->m_IsAdsWatched = false;
    blocker->m_LockTime = 15;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Panel p;
  return fuzz::FuzzOwner(
      "GameBlocker", data, size, [] { p.Fresh(); }, [] { p.blocker->ShowTimeLeft(); });
}
