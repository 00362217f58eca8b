#include "game/combat/DamagePool.h"

#include "game/tutorial/TutorialManager.h"

void DamagePool::AddDamage(const std::string& _dmg, int _type) {
  if (record) recorded.emplace_back(_type == 2 ? std::string("Противник уклонился") : _dmg, _type);
  if (_type == 1)
    if (TutorialManager* tutorial = TutorialManager::Instance()) tutorial->GetTutorial(2, true);
}

// Placeholder bodies until the rise is built.
void DamageView::awake() {}
void DamageView::StartAnim(int) {}
engine::Routine DamageView::Anim() { co_return; }
