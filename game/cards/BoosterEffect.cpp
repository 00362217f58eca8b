/*
 * Plays a booster opening in stages on real time, so the game's time scale does not affect it.
 * Showing the object resets the parts; after a wait the chains move, then the angles and middle
 * pieces fly, the burst plays, and the cards come last. Each stage starts the next through a
 * routine or a tween completion, so cutting one of these links halts the sequence. Two flags,
 * burst_ and granted_, hold the burst and the handing out of cards to once per opening, and hiding
 * the object early still asks CardManager for the grant.
 */
#include "engine/tween.h"
#include "game/cards/CardCarousels.h"
#include "game/cards/CardManager.h"
#include "game/core/Managers.h"
#include "game/ui/FrameServices.h"

// Entry i belongs to chains[i] here and in kChainEnd, so both tables must keep the same order:
// piece 0 goes from (-70, 160) to (-150, 240).
const std::array<engine::Vec3, 8> BoosterEffect::kChainStart = {{{-70.0f, 160.0f, 0.0f},
                                                                 {-120.0f, 100.0f, 0.0f},
                                                                 {120.0f, 100.0f, 0.0f},
                                                                 {70.0f, 160.0f, 0.0f},
                                                                 {70.0f, -100.0f, 0.0f},
                                                                 {120.0f, -100.0f, 0.0f},
                                                                 {-120.0f, -100.0f, 0.0f},
                                                                 {-70.0f, -160.0f, 0.0f}}};
const std::array<engine::Vec3, 8> BoosterEffect::kChainEnd = {{{-150.0f, 240.0f, 0.0f},
                                                               {-40.0f, 20.0f, 0.0f},
                                                               {200.0f, 180.0f, 0.0f},
                                                               {-10.0f, 80.0f, 0.0f},
                                                               {150.0f, -240.0f, 0.0f},
                                                               {40.0f, 20.0f, 0.0f},
                                                               {-200.0f, -180.0f, 0.0f},
                                                               {10.0f, -80.0f, 0.0f}}};
const std::array<engine::Vec3, 4> BoosterEffect::kAngleStart = {
    {{-130.0f, 180.0f, 0.0f}, {130.0f, 180.0f, 0.0f}, {-120.0f, -185.0f, 0.0f}, {120.0f, -185.0f, 0.0f}}};
// Each angle piece ends 400 units further out on both axes, as in 130 to 530 and 180 to 580.
const std::array<engine::Vec3, 4> BoosterEffect::kAngleEnd = {
    {{-530.0f, 580.0f, 0.0f}, {530.0f, 580.0f, 0.0f}, {-520.0f, -585.0f, 0.0f}, {520.0f, -585.0f, 0.0f}}};

namespace {

// Stops a running move first, since its next step would overwrite the position; the cut tween runs
// no completion. A null object is skipped.
void Place(engine::Object* o, engine::Vec3 p) {
  if (!o) return;
  engine::Engine::current().tweens().stop(*o, engine::TweenKind::move);
  engine::rect_of(*o).set_anchored_position_3d(p);
}

}  // namespace

void BoosterEffect::awake() {
  // The middle pieces' own places, to put them back for the next opening.
  middle_start_.clear();
  // A null piece still gets an entry, so the indices of the two lists stay matched.
  for (const auto& m : middle_objs) middle_start_.push_back(m ? engine::rect_of(*m).anchored_position_3d() : engine::Vec3{});
}

void BoosterEffect::on_enable() { StartEffect(); }

void BoosterEffect::on_disable() {
  // Closed before the cards came: they are the player's all the same.
  if (opening_ && !granted_) {
    granted_ = true;
    if (CardManager* cards = Find<CardManager>()) cards->GrantBooster();
  }
  opening_ = false;
  // The tweens are keyed by the parts, so each part is stopped here; a cut tween runs no
  // completion and so starts no later stage.
  for (const auto& c : chains)
    if (c) engine().tweens().stop_all(*c);
  for (const auto& a : angles)
    if (a) engine().tweens().stop_all(*a);
  for (const auto& m : middle_objs)
    if (m) engine().tweens().stop_all(*m);
}

void BoosterEffect::StartEffect() {
  // A wait left over from an earlier opening would otherwise start its stage in the middle of this
  // one.
  stop_routines("DelayChains");
  stop_routines("ActivateBoosters");
  burst_ = false;
  granted_ = false;
  opening_ = true;
  ResetChains();
  ResetAngles();
  ResetMiddleObjs();
  if (engine::Object* bc = booster_conteiner.get()) bc->set_active(false);
  if (engine::ParticleSystem* p = booster_last_effect.get()) p->object().set_active(false);
  if (engine::ParticleSystem* p = boom_effect.get()) p->object().set_active(false);
  start_routine("DelayChains", DelayChains());
}

void BoosterEffect::ResetChains() {
  for (size_t i = 0; i < chains.size(); ++i)
    if (engine::Object* c = chains[i].get()) {
      Place(c, kChainStart[i]);
      c->set_active(true);
    }
}

void BoosterEffect::ResetAngles() {
  for (size_t i = 0; i < angles.size(); ++i) Place(angles[i].get(), kAngleStart[i]);
}

void BoosterEffect::ResetMiddleObjs() {
  // They stayed hidden at the end of the last flight: a second opening needs
  // them back to have its burst and its cards.
  for (size_t i = 0; i < middle_objs.size(); ++i)
    if (engine::Object* m = middle_objs[i].get()) {
      if (i < middle_start_.size()) Place(m, middle_start_[i]);
      m->set_active(true);
    }
}

engine::Routine BoosterEffect::DelayChains() {
  co_await engine::realtime(1.0);
  MoveChains();
}

void BoosterEffect::MoveChains() {
  engine::TweenSystem& tweens = engine().tweens();
  for (size_t i = 0; i < chains.size(); ++i) {
    engine::Object* c = chains[i].get();
    if (!c) continue;
    engine::Tween t = tweens.move_to(*c, kChainEnd[i], 0.4f, engine::MoveSpace::anchored).ease(engine::Ease::back_in).realtime();
    // The chains start together and take 0.4 s each, so the last one's completion stands for the
    // whole group.
    if (i == chains.size() - 1) t.on_complete(this, &BoosterEffect::MoveAngles);
  }
  // With no last chain nothing carries that completion, so the next stage starts from here.
  if (!chains.back()) MoveAngles();
  FrameServices::Current().RunSFX(17, -1.0f);
}

void BoosterEffect::MoveAngles() {
  HideChains();
  // The middle pieces take 0.3 s and the angles 0.5 s, so the burst begins while the angles are
  // still flying.
  MoveMiddleObjs();
  engine::TweenSystem& tweens = engine().tweens();
  for (size_t i = 0; i < angles.size(); ++i)
    if (engine::Object* a = angles[i].get())
      tweens.move_to(*a, kAngleEnd[i], 0.5f, engine::MoveSpace::anchored).ease(engine::Ease::back_in).realtime();
}

void BoosterEffect::MoveMiddleObjs() {
  engine::TweenSystem& tweens = engine().tweens();
  bool any = false;
  for (const auto& m : middle_objs)
    if (engine::Object* o = m.get(); o && o->active_self()) {
      any = true;
      tweens.move_to(*o, kMiddleEnd, 0.3f, engine::MoveSpace::anchored)
          .ease(engine::Ease::back_in)
          .realtime()
          .on_complete(this, &BoosterEffect::HideMiddleObjs);
    }
  // Without pieces to fly the burst still comes.
  if (!any) HideMiddleObjs();
}

void BoosterEffect::HideChains() {
  for (const auto& c : chains)
    if (c) c->set_active(false);
}

void BoosterEffect::HideMiddleObjs() {
  // Each flying piece carries this method as its completion; only the first call gets through, and
  // it stops the other pieces.
  if (burst_) return;
  burst_ = true;
  for (const auto& m : middle_objs)
    if (m) {
      engine().tweens().stop_all(*m);
      m->set_active(false);
    }
  if (engine::ParticleSystem* p = boom_effect.get()) {
    p->object().set_active(true);
    p->play();
  }
  start_routine("ActivateBoosters", ActivateBoosters());
}

engine::Routine BoosterEffect::ActivateBoosters() {
  // With middle pieces to fly, the cards come about 2.3 s after the start: 1.0 + 0.4 + 0.3 + 0.6.
  co_await engine::realtime(0.6);
  ShowCards();
}

void BoosterEffect::ShowCards() {
  if (granted_) return;
  // Set before anything is shown, so hiding the object from here on does not grant a second time.
  granted_ = true;
  if (engine::ParticleSystem* p = booster_last_effect.get()) {
    p->object().set_active(true);
    p->play();
  }
  engine::Object* bc = booster_conteiner.get();
  if (bc) bc->set_active(true);
  BoosterCardCoverFlow* flow = bc ? bc->get_component_in_children<BoosterCardCoverFlow>() : nullptr;
  if (flow) {
    flow->Init(CardManager::BoosterCards());
  } else if (CardManager* cards = Find<CardManager>()) {
    // No carousel in this scene: the grant alone.
    cards->GrantBooster();
  }
}
