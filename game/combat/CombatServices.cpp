/*
 * Carries the battle's requests out to the effects, the screens, the sound and the scene loader.
 * Each call looks its target up anew and does nothing when the target is absent, so battle logic
 * can run without a scene. Managers with an Instance() are reached directly, while views that
 * belong to the fight go through a reference held by GameManager and need a second check. Only
 * RegisterUI tells its caller whether the request arrived.
 */
#include "game/combat/CombatServices.h"

#include "engine/engine.h"
#include "game/character/SignSwitcher.h"
#include "game/combat/CombatMeters.h"
#include "game/combat/FloatingTexts.h"
#include "game/combat/GameManager.h"
#include "game/core/AudioManager.h"
#include "game/core/GameSignals.h"
#include "game/core/LanguageSystem.h"
#include "game/core/Managers.h"
#include "game/core/MySceneManager.h"
#include "game/ui/BuyBtnController.h"
#include "game/ui/GUIManager.h"
#include "platform/log.h"

namespace {

// Can be null, and so can the view references inside the manager, so callers test both before
// using a view.
GameManager* Game() { return Find<GameManager>(); }

}  // namespace

void CombatServices::Drop(DROPVFX _id, const std::string& _descr) {
  if (VFXManager* vfx = VFXManager::Instance()) vfx->Drop(_id, _descr);
}

void CombatServices::PlayLvlUp() {
  if (VFXManager* vfx = VFXManager::Instance()) vfx->PlayLvlUp();
}

void CombatServices::GUIInit() {
  if (GUIManager* gui = GUIManager::Instance()) gui->Init();
}

void CombatServices::UpdateSpiritLvlViews() {
  if (GUIManager* gui = GUIManager::Instance()) gui->UpdateSpiritLvlViews();
}

void CombatServices::UpdateHPViews(bool _anim) {
  if (GUIManager* gui = GUIManager::Instance()) gui->UpdateHPViews(_anim);
}

void CombatServices::UpdateStaminaViews(bool _anim) {
  if (GUIManager* gui = GUIManager::Instance()) gui->UpdateStaminaViews(_anim);
}

// Raises a signal instead of calling a view, so whatever listens to currencies_changed refreshes
// and this class needs no knowledge of the listeners.
void CombatServices::UpdateDustEssenceViews() {
  GameSignals::Of().currencies_changed.invoke();
}

// With _init true the label only takes the text; with false ComboControl also starts its slide or,
// if one is running, its pulse.
void CombatServices::ComboSetText(const std::string& _text, bool _init) {
  if (GameManager* gm = Game())
    if (ComboControl* combo = gm->combo.get()) combo->SetText(_text, _init);
}

void CombatServices::TakeSouls(const std::string& _souls) {
  if (GameManager* gm = Game())
    if (SoulsCostPool* pool = gm->cost_pool.get()) pool->TakeSouls(_souls);
}

void CombatServices::ChangeHPStaminaPoints(const std::string& _points, bool _plus, bool _hp) {
  if (GameManager* gm = Game())
    if (ChangeHPStaminaPool* pool = gm->hpstamina_pool.get()) pool->ChangeHPStaminaPoints(_points, _plus, _hp);
}

void CombatServices::UpdateBuyBtns() {
  if (GameManager* gm = Game())
    if (BuyBtnController* buttons = gm->buy_btn_control.get()) buttons->UpdateBtns();
}

void CombatServices::LanguageInit() {
  if (LanguageSystem* lang = LanguageSystem::Instance()) lang->Init();
}

void CombatServices::AudioInit() {
  if (AudioManager* audio = AudioManager::Instance()) audio->Init();
}

void CombatServices::SignSwitcherInit() {
  if (GameManager* gm = Game())
    if (SignSwitcher* switcher = gm->sign_switcher.get()) switcher->Init();
}

void CombatServices::SwitchSign(int _sign) {
  if (GameManager* gm = Game())
    if (SignSwitcher* switcher = gm->sign_switcher.get()) switcher->SwitchSign(_sign);
}

// A false result means the object was not passed on, so the caller still has to deal with it.
bool CombatServices::RegisterUI(engine::Object* _game_ui) {
  // Only a loader that runs (the scene started alone has none): never made here.
  MySceneManager* loader = Find<MySceneManager>();
  if (!loader) return false;
  loader->RegisterUI(_game_ui);
  return true;
}
