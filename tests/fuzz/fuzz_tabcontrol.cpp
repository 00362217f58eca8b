// The TabControl section owner's Load on arbitrary section text (see
// fuzz_sections.h), with the tab bar and its markers bound as the game panel
// binds them.
#include "engine/graphic.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/TabControl.h"
#include "tests/fuzz/fuzz_sections.h"

namespace {

struct Bar {
  Bar() {
    (void)fuzz::TheSections();
    engine::Engine& e = engine::Engine::current();
    engine::Object* bar = e.create_object("tabs");
    TabControl* tabs = bar->add_component<TabControl>();
    for (int i = 0; i < TabControl::kTabs; ++i) {
      engine::Object* marker = e.create_object("marker", bar);
      marker->add_component<engine::Image>();
      marker->set_active(false);
      tabs->markers.emplace_back(marker);
      tabs->tabs_icons.emplace_back(e.create_object("icon", bar)->add_component<engine::Image>());
    }
    NavigationManager* nav = NavigationManager::Instance();
    if (!nav) fuzz::Finding("no navigation manager");
    nav->tab_control = tabs;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Bar b;
  return fuzz::FuzzOwner("TabControl", data, size);
}
