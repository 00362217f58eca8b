// The SignSwitcher section owner's Load on arbitrary section text (see
// fuzz_sections.h), with the switcher bound as the game screen binds it.
#include "engine/graphic.h"
#include "game/character/SignSwitcher.h"
#include "tests/fuzz/fuzz_sections.h"

namespace {

struct Screen {
  SignSwitcher* switcher = nullptr;

  Screen() {
    (void)fuzz::TheSections();
    engine::Engine& e = engine::Engine::current();
    engine::Object* panel = e.create_object("sign_switcher");
    switcher = panel->add_component<SignSwitcher>();
    for (auto& slot : switcher->slots) slot = e.create_object("slot", panel)->add_component<engine::Image>();
    GameManager::Instance()->sign_switcher = switcher;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Screen s;
  return fuzz::FuzzOwner("SignSwitcher", data, size, [] { s.switcher->stop_all_routines(); });
}
