/*
 * Shows one slot of the urn array held by UrnSystem and keeps it current. On waking, the view
 * registers itself so that UrnSystem can call UpdateContent when the slots change; that call picks
 * the face, picture and labels. Between such calls a one-second routine runs Tick, which renews
 * the time and price and turns a waiting urn ready. The view works on a copy of the urn, and
 * opening it goes back through UrnSystem.
 */
#include "game/rewards/UIUrnView.h"

#include "game/core/CoroutineUtil.h"
#include "game/core/UserInfo.h"
#include "game/combat/GameManager.h"
#include "game/ui/FrameServices.h"

namespace {

double Now() { return engine::Engine::current().local_now(); }

void Show(const engine::Ref<engine::Object>& o, bool shown) {
  if (engine::Object* obj = o.get()) obj->set_active(shown);
}

}  // namespace

void UIUrnView::awake() {
  if (UrnSystem* urns = UrnSystem::Instance()) urns->RegisterUrnView(this);
}

void UIUrnView::start() {
  started_ = true;
  UpdateContent();
  start_routine("UpdateTime", UpdateTime());
}

void UIUrnView::on_enable() {
  if (!started_) return;  // start() runs the first one
  // Stopping first keeps a single refresh loop per view, even if the old routine is still alive.
  stop_routines("UpdateTime");
  UpdateContent();
  start_routine("UpdateTime", UpdateTime());
}

void UIUrnView::ChangeState(int _id) {
  if (_id < 0 || _id > 3) return;
  // Hiding comes before showing, so a change to the state already shown leaves its object visible.
  Show(states[static_cast<size_t>(cur_state)], false);
  Show(states[static_cast<size_t>(_id)], true);
  cur_state = _id;
}

void UIUrnView::UpdateContent() {
  UrnSystem* urns = UrnSystem::Instance();
  if (!urns || id < 0 || id >= UrnSystem::kSlots) return;
  urn = urns->urns[static_cast<size_t>(id)];
  const double now = Now();
  if (urn.id == -1) {
    if (engine::Image* i = icon.get()) i->object().set_active(false);
    const int slots = urns->OpenSlots();
    // Sprites 0 to 2 are the urns by kind, 3 is a closed slot and 4 an open empty one. With two
    // slots open, slot 2 gets the buy button and slot 3 the lock sign.
    const size_t bg = id >= slots ? 3 : 4;
    if (engine::Image* b = slot_bg.get(); b && bg < urns->sprites.size()) b->sprite = urns->sprites[bg];
    if (id >= slots) {
      ChangeState(3);
      Show(btns[0], id == slots);
      Show(btns[1], id != slots);
    } else {
      ChangeState(2);
    }
    return;
  }
  if (!Urn::IsKind(urn.id)) return;
  if (engine::Image* i = icon.get()) {
    if (static_cast<size_t>(urn.id) < urns->sprites.size()) i->sprite = urns->sprites[static_cast<size_t>(urn.id)];
    i->object().set_active(true);
  }
  sec_to_price = Urn::SecToPrice(urn.id);
  const std::string label = FrameServices::Current().GetLocalText(Urn::NameKey(urn.id));
  for (const engine::Ref<engine::Text>& n : name)
    if (engine::Text* t = n.get()) t->set_text(label);
  if (UrnSystem::CappedEnd(urn, now) <= now) {
    ChangeState(1);
    return;
  }
  if (engine::Text* t = time_left.get()) t->set_text(UrnSystem::TimeLeftText(urn, now));
  if (engine::Text* t = cost.get()) t->set_text(std::to_string(urn.skip_cost));
  ChangeState(0);
}

void UIUrnView::Tick() {
  UrnSystem* urns = UrnSystem::Instance();
  if (!urns || id < 0 || id >= UrnSystem::kSlots) return;
  urn = urns->urns[static_cast<size_t>(id)];
  if (!Urn::IsKind(urn.id)) return;
  const double now = Now();
  if (UrnSystem::CappedEnd(urn, now) > now) {
    if (engine::Text* t = time_left.get()) t->set_text(UrnSystem::TimeLeftText(urn, now));
    if (engine::Text* t = cost.get()) t->set_text(std::to_string(UrnSystem::PremiumPrice(urn, now)));
  } else if (cur_state == 0) {
    // Only a waiting face turns ready, so later ticks leave the shown objects alone.
    ChangeState(1);
  }
}

engine::Routine UIUrnView::UpdateTime() {
  for (;;) {
    co_await CoroutineUtil::WaitForRealTime(1.0f);
    Tick();
  }
}

void UIUrnView::PremiumOpen() {
  // Charged from the clock at the press, never from the label's last tick.
  if (UrnSystem* urns = UrnSystem::Instance()) urns->PremiumOpen(id);
}
