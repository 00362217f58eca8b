#include "game/combat/CombatServices.h"

#include <typeinfo>

#include "engine/engine.h"
#include "platform/log.h"

namespace {

struct ServicesState {
  CombatServices* installed = nullptr;
  CombatServices fallback;
};

ServicesState& State() {
  return engine::Engine::current().type_state<ServicesState>(typeid(ServicesState));
}

}  // namespace

CombatServices& CombatServices::Current() {
  ServicesState& s = State();
  return s.installed ? *s.installed : s.fallback;
}

void CombatServices::Install(CombatServices* services) { State().installed = services; }

void CombatServices::Pause(bool _pause, bool _fade) {
  platform::log_info(std::string("pause: ") + (_pause ? "on" : "off") + (_fade ? " (fade)" : ""));
}

void CombatServices::OpenWindow(const std::string& _name, bool _close_before) {
  platform::log_info("window: " + _name + (_close_before ? "" : " (over)"));
}

void CombatServices::CloseWindow() { platform::log_info("window closed"); }

void CombatServices::OpenAlert(const std::string& _text) { platform::log_info("alert: " + _text); }

void CombatServices::Drop(DROPVFX _id, const std::string& _descr) {
  platform::log_info("drop " + std::to_string(static_cast<int>(_id)) + " " + _descr);
}
