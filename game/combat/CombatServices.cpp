#include "game/combat/CombatServices.h"

#include <algorithm>
#include <typeinfo>

#include "engine/engine.h"
#include "game/character/SignSwitcher.h"
#include "game/combat/CombatMeters.h"
#include "game/combat/FloatingTexts.h"
#include "game/combat/GameManager.h"
#include "game/core/AudioManager.h"
#include "game/core/LanguageSystem.h"
#include "game/core/MySceneManager.h"
#include "game/core/PauseControl.h"
#include "game/ui/BuyBtnController.h"
#include "game/ui/GUIManager.h"
#include "game/ui/PopupManager.h"
#include "platform/log.h"

namespace {

struct ServicesState {
  CombatServices* installed = nullptr;
  CombatServices fallback;
};

ServicesState& State() {
  return engine::Engine::current().type_state<ServicesState>(typeid(ServicesState));
}

GameManager* Game() { return engine::Engine::current().find_first_active<GameManager>(); }

}  // namespace

CombatServices& CombatServices::Current() {
  ServicesState& s = State();
  return s.installed ? *s.installed : s.fallback;
}

void CombatServices::Install(CombatServices* services) { State().installed = services; }

void CombatServices::Pause(bool _pause, bool _fade) {
  if (PauseControl* pause = PauseControl::Instance()) pause->Pause(_pause, _fade);
}

void CombatServices::RunSFX(int _id, float _perc) {
  if (AudioManager* audio = AudioManager::Instance()) audio->RunSFX(_id, _perc);
}

std::string CombatServices::GetLocalText(const std::string& _key) {
  LanguageSystem* lang = LanguageSystem::Instance();
  return lang ? lang->GetLocalText(_key) : std::string();
}

void CombatServices::OpenWindow(const std::string& _name, bool _close_before) {
  if (PopupManager* popups = PopupManager::Instance()) popups->OpenWindow(_name, _close_before);
}

void CombatServices::CloseWindow() {
  if (PopupManager* popups = PopupManager::Instance()) popups->CloseWindow();
}

bool CombatServices::IsWindowOpen(const std::string& _name) {
  PopupManager* popups = PopupManager::Instance();
  return popups && std::find(popups->win_queue.begin(), popups->win_queue.end(), _name) != popups->win_queue.end();
}

void CombatServices::OpenAlert(const std::string& _text) {
  if (PopupManager* popups = PopupManager::Instance()) popups->OpenAlert(_text);
}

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

void CombatServices::UpdateDustEssenceViews() {
  if (GUIManager* gui = GUIManager::Instance()) gui->UpdateDustEssenceViews();
}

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

bool CombatServices::RegisterUI(engine::Object* _game_ui) {
  // Only a loader that runs (the scene started alone has none): never made here.
  MySceneManager* loader = engine::Engine::current().find_first_active<MySceneManager>();
  if (!loader) return false;
  loader->RegisterUI(_game_ui);
  return true;
}
