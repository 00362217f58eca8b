// The wisps that carry rewards to their counters: a white wisp carries dust
// to the dust flame, a red one hit points to the hit-point bar. Each drifts
// out, lingers two to four seconds and flies home along a curve; a tap or the
// collect-all sends it home at once; it pays on arrival. A pool of at most
// POOL_SIZE wisps; wisps are not saved.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/camera.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "game/core/MegaInt.h"
#include "game/core/SingletonCrossScene.h"

class WispManager;

class WispView : public engine::Behaviour {
 public:
  engine::Ref<engine::ParticleSystem> particle_sys;
  // The targets: the dust flame (white) and the hit-point bar (red).
  engine::Ref<engine::Object> fire_pos;
  engine::Ref<engine::Object> hp_pos;
  int32_t id = 0;
  RPG::MegaInt val;
  // 0 white (dust), 1 red (hit points).
  int32_t type = 0;
  bool nowEnd = false;
  engine::Vec3 next_pos;
  float fix_z_pos = 40.0f;
  bool nowStartMove = false;

  void awake() override;
  // Every activation drifts out to a new point.
  void on_enable() override;
  void Tap(int collect);
  void SwitchType(int _type);
  std::vector<engine::Vec3> GetPath(engine::Vec3 end);
  static engine::Vec3 CalculateBezierPoint(float t, engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2);
  void MoveInFire();
  engine::Routine WaitAndFlyHome();
  void End();
  void End2();
  void Hide();
  // A wisp destroyed with its scene while busy gives its id back.
  void on_destroy() override;

 private:
  friend class WispManager;
  // The position of this wisp's target (its own when the target is unset).
  engine::Vec3 TargetPosition() const;
  void FlyHome(float duration, void (WispView::*on_arrival)());
  // The payment of End and End2.
  void Pay();
  // Gives the id back, counts the wisp off a collect-all and hides it.
  void Retire(bool collected);

  engine::Ref<WispManager> manager_;
};

class WispManager : public SingletonCrossScene<WispManager> {
 public:
  // The dust flame white wisps fly into.
  engine::Ref<engine::ParticleSystem> flame;
  engine::Template wisp_obj;
  engine::Ref<engine::Object> pool_conteiner;
  // The target of red wisps.
  engine::Ref<engine::Object> hp_pos;
  // Converts between the screen and the world for taps, holds and wisps.
  engine::Ref<engine::Camera> raycast_cam;
  // Wisps sent home by the last collect-all that have not arrived yet.
  int32_t count_collect_wisp = 0;
  // A batch of white wisps is in the air; cleared when any wisp frees its slot.
  bool nowWhiteWispsDroped = false;
  static constexpr int POOL_SIZE = 40;
  std::vector<engine::Ref<WispView>> pool;
  std::vector<int32_t> free_slots;

  // Picks tapped wisps: every touch that ended this frame.
  void update() override;
  void DropWhiteWisps(const std::vector<RPG::MegaInt>& _amounts);
  void DropRedWisps(const std::vector<RPG::MegaInt>& _amounts);
  void Drop(const RPG::MegaInt& val, int type);
  void CollectWisps();
  // Hides every active wisp without paying it (a new game after rebirth).
  void DestroyAllWisps();
  // Pays every wisp still in the air and retires it, so a save or a quit
  // loses nothing that was bought or earned.
  void PayWispsInFlight();
  void Burst();
  void FreeSlot(int32_t id);

 private:
  friend class WispView;
  // What a wisp pays on arrival: white into dust (with the flame's burst),
  // red into hit points, capped by the death marks.
  void Pay(const RPG::MegaInt& val, int type);
  // A new wisp object at `id` (appended, or in place of one destroyed with
  // its scene); nullptr when the template gives nothing.
  WispView* Make(int32_t id);
};
