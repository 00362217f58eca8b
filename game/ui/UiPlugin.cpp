/*
 * Registers the tab markers' save section as three callbacks that save, load and clear it, finding
 * the tab bar through the navigation at each call.
 */
#include "game/ui/UiPlugin.h"

#include "game/core/GameRegistry.h"
#include "game/core/Managers.h"
#include "game/ui/NavigationManager.h"
#include "game/ui/TabControl.h"

namespace {

// The tab bar is a view of the game screen, held by the navigation.
TabControl* Tabs() {
  NavigationManager* nav = Find<NavigationManager>();
  return nav ? nav->tab_control.get() : nullptr;
}

}  // namespace

void PlugUi(GameRegistry& registry) {
  registry.AddSection("TabControl", {
      [] {
        TabControl* t = Tabs();
        // Without a tab bar an empty TabControl writes the section, so it is still present.
        return t ? t->Save() : TabControl().Save();
      },
      [](const std::string& text) {
        if (TabControl* t = Tabs()) t->Load(text);
      },
      [] {
        if (TabControl* t = Tabs())
          while (!t->markers_state.empty()) {
            const int id = t->markers_state.begin()->first;
            t->RemoveMarker(id);
            // RemoveMarker returns early when the marker object is inactive and leaves the entry;
            // erasing it here lets the loop end.
            t->markers_state.erase(id);
          }
      },
  });
}
