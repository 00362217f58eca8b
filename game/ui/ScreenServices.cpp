/*
 * Forwards pause, sound and text calls to their managers when the managers' headers exist at build
 * time, and otherwise falls back to simple local behaviour. A manager with no instance at run time
 * is skipped, with 0 pauses, empty text or language 1 as the answer. The hooks and the fallback
 * pause counter share one LocalState for each engine.
 */
#include "game/ui/ScreenServices.h"

#include <typeinfo>

#include "engine/engine.h"

#if __has_include("game/core/PauseControl.h")
#include "game/core/PauseControl.h"
#define SCREENS_HAVE_PAUSE 1
#endif
#if __has_include("game/core/AudioManager.h")
#include "game/core/AudioManager.h"
#define SCREENS_HAVE_AUDIO 1
#endif
#if __has_include("game/core/LanguageSystem.h")
#include "game/core/LanguageSystem.h"
#define SCREENS_HAVE_LANG 1
#endif

namespace ScreenServices {

namespace {

struct LocalState {
  int pauses = 0;
  Hooks hooks;
};

LocalState& local() {
  return engine::Engine::current().type_state<LocalState>(typeid(LocalState));
}

}  // namespace

Hooks& hooks() { return local().hooks; }

void Pause(bool pause, bool fade) {
#ifdef SCREENS_HAVE_PAUSE
  if (PauseControl* pc = PauseControl::Instance()) pc->Pause(pause, fade);
#else
  (void)fade;
  LocalState& s = local();
  // Pauses nest: after two takes and one release the count is 1 and time stays stopped. A release
  // with none held is clamped to 0, so it cannot cancel a later take.
  s.pauses += pause ? 1 : -1;
  if (s.pauses < 0) s.pauses = 0;
  engine::Engine::current().time().time_scale = s.pauses > 0 ? 0.0f : 1.0f;
#endif
}

int PauseCount() {
#ifdef SCREENS_HAVE_PAUSE
  PauseControl* pc = PauseControl::Instance();
  return pc ? pc->m_pauseCounter : 0;
#else
  return local().pauses;
#endif
}

void SetIdleCounter(int value) {
#ifdef SCREENS_HAVE_PAUSE
  if (PauseControl* pc = PauseControl::Instance()) pc->counter = value;
#else
  (void)value;
#endif
}

void RunSFX(int id, float perc) {
#ifdef SCREENS_HAVE_AUDIO
  if (AudioManager* am = AudioManager::Instance()) am->RunSFX(id, perc);
#else
  (void)id;
  (void)perc;
#endif
}

std::string Text(const std::string& key) {
#ifdef SCREENS_HAVE_LANG
  if (LanguageSystem* ls = LanguageSystem::Instance()) return ls->GetLocalText(key);
  return {};
#else
  (void)key;
  return {};
#endif
}

int CurLang() {
#ifdef SCREENS_HAVE_LANG
  if (LanguageSystem* ls = LanguageSystem::Instance()) return ls->GetCurLang();
  return 1;
#else
  return 1;
#endif
}

}  // namespace ScreenServices
