// View refreshes that several screens need. The owner of a change invokes the
// signal; every view that shows it subscribes (with itself as the owner, so a
// destroyed view is skipped), instead of the caller naming each view.
#pragma once

#include <typeinfo>

#include "engine/engine.h"
#include "engine/signal.h"

struct GameSignals {
  // The language was switched and every label re-texted (LanguageSystem's
  // on_language_switched is this signal).
  engine::Signal<> language_switched;
  // Dust, essence or soul shards changed.
  engine::Signal<> currencies_changed;
  // The player's parameters changed (a purchase, a sign switch, a bonus).
  engine::Signal<> params_changed;

  // The signals of the current engine.
  static GameSignals& Of() { return engine::Engine::current().type_state<GameSignals>(typeid(GameSignals)); }
};
