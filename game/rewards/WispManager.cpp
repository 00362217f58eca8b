#include "game/rewards/WispManager.h"

#include <algorithm>
#include <utility>

#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/tween.h"
#include "game/combat/CombatServices.h"
#include "game/combat/DeadController.h"
#include "game/combat/GameManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/NavigationManager.h"

namespace {

constexpr float kPickDistance = 300.0f;
constexpr float kDriftDelay = 0.2f;
constexpr float kDriftTime = 0.4f;
constexpr float kFlightTime = 0.5f;
constexpr float kCollectFlightTime = 0.2f;
constexpr int kBurstParticles = 15;
constexpr int kWhiteSortingOrder = 11;
constexpr int kRedSortingOrder = 15;

platform::Random& Draws() { return engine::Engine::current().random(); }

// The field's own default (closed) when no navigation runs.
bool GamePanelClosed() {
  NavigationManager* nav = NavigationManager::Instance();
  return nav ? nav->isClosedGamePanel : true;
}

}  // namespace

// ----- WispView -----

void WispView::awake() {
  if (!particle_sys) particle_sys = object().get_component_in_children<engine::ParticleSystem>(true);
}

void WispView::on_enable() {
  // The first three draws are made whatever the case, so the sequence of
  // draws only depends on a.
  platform::Random& random = Draws();
  const int a = random.range_exclusive(0, 4);
  float x = random.range(-30.0f, 30.0f);
  float y = random.range(30.0f, 35.0f);
  if (a == 3) {
    x = random.range(-30.0f, -21.0f);
  } else if (a == 2) {
    x = random.range(21.0f, 30.0f);
  } else if (a == 1) {
    x = random.range(-30.0f, 30.0f);
    if (GamePanelClosed()) y = random.range(-35.0f, -30.0f);
  }
  if (a == 2 || a == 3) y = GamePanelClosed() ? random.range(-35.0f, 35.0f) : random.range(0.0f, 35.0f);

  nowEnd = false;
  next_pos = engine::Vec3{x, y, fix_z_pos};
  nowStartMove = true;
  engine().tweens().move_to(object(), next_pos, kDriftTime).delay(kDriftDelay).on_complete(this, &WispView::MoveInFire);
}

void WispView::SwitchType(int _type) {
  type = _type;
  engine::ParticleSystem* ps = particle_sys.get();
  if (!ps) return;
  if (_type == 1) {
    ps->set_start_color(engine::MinMaxColor::constant({1.0f, 15.0f / 255.0f, 15.0f / 255.0f, 1.0f}));
    ps->sorting_order = kRedSortingOrder;
  } else {
    ps->set_start_color(engine::MinMaxColor::constant({1.0f, 1.0f, 1.0f, 1.0f}));
    ps->sorting_order = kWhiteSortingOrder;
  }
}

engine::Vec3 WispView::CalculateBezierPoint(float t, engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2) {
  // The middle weight is (1 - t) t, not twice that: the curve pulls less
  // towards p1 than a true quadratic Bezier.
  const float u = 1.0f - t;
  const float tt = t * t;
  const float uu = u * u;
  engine::Vec3 p = uu * p0;
  p += u * t * p1;
  p += tt * p2;
  return p;
}

std::vector<engine::Vec3> WispView::GetPath(engine::Vec3 end) {
  platform::Random& random = Draws();
  const engine::Vec3 p0 = next_pos;
  const engine::Vec3 p2{end.x - 2.5f, end.y - 6.0f, end.z};
  const float r1 = random.range(0.0f, 0.3f);
  const float u = random.range(-40.0f, 0.0f);
  const float r2 = random.range(0.0f, 0.3f);
  engine::Vec3 p1{u + (p0.x + p2.x) * 0.5f - p2.x * r1, (p0.y + p2.y) * 0.5f - p2.y * r2, (p0.z + p2.z) * 0.5f};
  if (random.value() < 0.5f) {
    const float r3 = random.range(0.0f, 0.3f);
    const float v = random.range(-20.0f, 0.0f);
    p1 = engine::Vec3{(p0.x - p2.x) * 0.5f + p2.x * r3, v + (p0.y + p2.y) * 0.5f, (p0.z + p2.z) * 0.5f};
  }
  // Ten points, t = 0 .. 0.9 stepped in float: the tenth step lands just
  // above 1, so the path ends short of p2.
  std::vector<engine::Vec3> path;
  for (float t = 0.0f; t < 1.0f; t += 0.1f) path.push_back(CalculateBezierPoint(t, p0, p1, p2));
  return path;
}

engine::Vec3 WispView::TargetPosition() const {
  const engine::Ref<engine::Object>& target = type == 1 ? hp_pos : fire_pos;
  if (engine::Object* o = target.get()) return o->transform().position();
  return transform().position();
}

void WispView::MoveInFire() {
  nowStartMove = false;
  start_routine("WaitAndFlyHome", WaitAndFlyHome());
}

engine::Routine WispView::WaitAndFlyHome() {
  std::vector<engine::Vec3> path = GetPath(TargetPosition());
  // Game time: the wisp hangs in the air while the game is paused.
  co_await engine::seconds(Draws().range(2.0f, 4.0f));
  if (nowEnd) co_return;
  engine::Tween flight = engine().tweens().move_path(object(), std::move(path), kFlightTime);
  flight.orient_to_path().on_complete(this, &WispView::End);
}

void WispView::FlyHome(float duration, void (WispView::*on_arrival)()) {
  engine::Tween flight = engine().tweens().move_path(object(), GetPath(TargetPosition()), duration);
  // A refused flight (the wisp is hidden with its container) arrives at once,
  // so the wisp never stays ended without paying.
  if (!flight) {
    (this->*on_arrival)();
    return;
  }
  flight.orient_to_path().on_complete(this, on_arrival);
}

void WispView::Tap(int collect) {
  // A wisp still drifting out cannot be sent home yet.
  if (nowEnd || nowStartMove) return;
  nowEnd = true;
  // Replaces the lingering flight if it already runs (same tween kind).
  FlyHome(collect == 1 ? kCollectFlightTime : kFlightTime, &WispView::End2);
}

void WispManager::PayWispsInFlight() {
  const std::vector<engine::Ref<WispView>> wisps = pool;
  for (const engine::Ref<WispView>& w : wisps) {
    WispView* wisp = w.get();
    if (!wisp || !wisp->object().active_self()) continue;
    // Its flight ends here: no arrival pays it a second time.
    engine().tweens().stop_all(wisp->object());
    wisp->stop_all_routines();
    wisp->nowEnd = true;
    wisp->Pay();
    wisp->Retire(false);
  }
  count_collect_wisp = 0;
  nowWhiteWispsDroped = false;
}

void WispView::Pay() {
  if (WispManager* m = manager_.get()) m->Pay(val, type);
}

void WispView::Retire(bool collected) {
  if (WispManager* m = manager_.get()) {
    m->FreeSlot(id);
    // A wisp tapped by hand was never counted by a collect-all.
    if (collected && m->count_collect_wisp > 0) --m->count_collect_wisp;
  }
  object().set_active(false);
}

void WispView::End() {
  if (nowEnd) return;
  nowEnd = true;
  Pay();
  Retire(false);
}

void WispView::End2() {
  Pay();
  Retire(true);
}

void WispView::Hide() { Retire(true); }

void WispView::on_destroy() {
  WispManager* m = manager_.get();
  if (!m) return;
  const bool pooled = id >= 0 && static_cast<size_t>(id) < m->pool.size() && m->pool[id].get() == this;
  if (pooled && std::find(m->free_slots.begin(), m->free_slots.end(), id) == m->free_slots.end()) m->FreeSlot(id);
}

// ----- WispManager -----

void WispManager::update() {
  engine::Camera* cam = raycast_cam.get();
  if (!cam) return;
  for (const engine::Touch& touch : engine().input().touches()) {
    if (touch.phase != engine::TouchPhase::ended) continue;
    std::vector<engine::RaycastHit> hits =
        engine::physics::raycast_all(engine(), cam->screen_point_to_ray(touch.position), kPickDistance);
    // Only the nearest hit counts: a wisp behind something else is not picked.
    if (hits.empty() || !hits.front().object || hits.front().object->name() != "wisp") continue;
    if (WispView* wisp = hits.front().object->get_component<WispView>()) wisp->Tap(0);
  }
}

void WispManager::DropWhiteWisps(const std::vector<RPG::MegaInt>& _amounts) {
  // Without wisps to fly (no scene) nothing is on its way, so the flag that
  // turns later white wisps into direct payments stays clear.
  if (wisp_obj) nowWhiteWispsDroped = true;
  for (const RPG::MegaInt& amount : _amounts) Drop(amount, 0);
}

void WispManager::DropRedWisps(const std::vector<RPG::MegaInt>& _amounts) {
  for (const RPG::MegaInt& amount : _amounts) Drop(amount, 1);
  if (TutorialManager* tutorial = TutorialManager::Instance()) tutorial->GetTutorial(11, true);
}

WispView* WispManager::Make(int32_t id) {
  engine::Object* parent = pool_conteiner.get();
  engine::Object* o = engine().instantiate(wisp_obj, parent);
  if (!o) return nullptr;
  if (parent && o->parent() != parent) o->set_parent(parent);
  o->transform().local_scale = engine::Vec3{1.0f, 1.0f, 1.0f};
  o->transform().local_position = engine::Vec3{};
  o->set_name("wisp");
  WispView* wisp = o->get_component<WispView>();
  if (!wisp) wisp = o->add_component<WispView>();
  wisp->id = id;
  wisp->manager_ = this;
  wisp->fire_pos = flame ? &flame->object() : nullptr;
  wisp->hp_pos = hp_pos;
  if (static_cast<size_t>(id) == pool.size())
    pool.emplace_back(wisp);
  else
    pool[id] = wisp;
  return wisp;
}

void WispManager::Drop(const RPG::MegaInt& val, int type) {
  // No wisp template (no scene to fly in): the value arrives at once.
  if (!wisp_obj) {
    Pay(val, type);
    return;
  }
  WispView* wisp = nullptr;
  if (pool.size() < static_cast<size_t>(POOL_SIZE)) {
    wisp = Make(static_cast<int32_t>(pool.size()));
  } else {
    if (free_slots.empty()) {
      // Every wisp is in the air: the value goes straight into dust, whatever its type.
      if (GameManager* gm = GameManager::Instance()) gm->user.dust.operatorPlusAssing(val);
      return;
    }
    const int32_t id = free_slots.front();
    free_slots.erase(free_slots.begin());
    wisp = pool[id].get();
    if (wisp) {
      wisp->SwitchType(type);
      wisp->val = val;
      wisp->transform().local_position = engine::Vec3{};
      // Activation starts the drift.
      wisp->object().set_active(true);
      return;
    }
    // Its object went with its scene: make a new one in its place.
    wisp = Make(id);
  }
  if (!wisp) {
    Pay(val, type);
    return;
  }
  wisp->SwitchType(type);
  wisp->val = val;
}

void WispManager::Pay(const RPG::MegaInt& val, int type) {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  UserInfo& user = gm->user;
  CombatServices& services = CombatServices::Current();
  if (type == 1) {
    DeadController* dead = DeadController::Instance();
    const RPG::MegaInt cap = user.hp * (dead ? dead->reduce_user_hp : 1.0f);
    // At the cap there is nothing to heal: no "+" text for it.
    if (user.cur_hp < cap) services.ChangeHPStaminaPoints(val.ToString(), true, true);
    user.cur_hp = user.cur_hp + val;
    if (user.cur_hp > cap) user.cur_hp = cap;
    services.UpdateHPViews(true);
  } else {
    Burst();
    user.dust.operatorPlusAssing(val);
    services.UpdateDustEssenceViews();
  }
}

void WispManager::CollectWisps() {
  count_collect_wisp = 0;
  for (const engine::Ref<WispView>& ref : pool) {
    WispView* wisp = ref.get();
    if (!wisp || !wisp->object().active_in_hierarchy() || wisp->nowEnd) continue;
    // A wisp still drifting out ignores the tap but is counted all the same.
    wisp->Tap(1);
    ++count_collect_wisp;
  }
}

void WispManager::DestroyAllWisps() {
  for (const engine::Ref<WispView>& ref : pool) {
    WispView* wisp = ref.get();
    if (wisp && wisp->object().active_self()) wisp->Hide();
  }
}

void WispManager::Burst() {
  engine::ParticleSystem* ps = flame.get();
  if (!ps) return;
  ps->emit(kBurstParticles);
  ps->play();
}

void WispManager::FreeSlot(int32_t id) {
  nowWhiteWispsDroped = false;
  free_slots.push_back(id);
}
