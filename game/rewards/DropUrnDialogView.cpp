/*
 * Prepares the dropped-urn dialog each time it is enabled: it slides the window in, then fits the
 * buttons, picture and texts to the urn kind, the onboarding state and whether a slot is free. The
 * slide starts first and does not depend on the urn system. The result on slots is also written to
 * UrnSystem's notEnoughSlots.
 */
#include "game/rewards/DropUrnDialogView.h"

#include "engine/engine.h"
#include "engine/rect_transform.h"
#include "engine/tween.h"
#include "game/combat/GameFlowManager.h"
#include "game/core/Managers.h"
#include "game/rewards/RewardsServices.h"
#include "game/rewards/UrnSystem.h"
#include "game/ui/FrameServices.h"

namespace {

void Show(const engine::Ref<engine::Object>& o, bool shown) {
  if (engine::Object* obj = o.get()) obj->set_active(shown);
}

}  // namespace

void DropUrnDialogView::on_enable() { SetUp(); }

void DropUrnDialogView::SetUp() {
  engine::TweenSystem& tweens = engine().tweens();
  // Ends a slide still running from an earlier showing, which would otherwise pull against the new
  // one.
  tweens.stop_all(object());
  if (engine::RectTransform* r = object().get_component<engine::RectTransform>()) {
    r->set_anchored_position_3d({0.0f, 0.0f, 10000.0f});
    tweens.move_to(object(), {0.0f, 0.0f, 0.0f}, 0.5f, engine::MoveSpace::anchored)
        .ease(engine::Ease::sine_in_out)
        .realtime();
  }
  UrnSystem* urns = UrnSystem::Instance();
  if (!urns) return;
  // A drop that is not an urn kind falls back to 0, because urn_id indexes the three-entry text
  // tables below.
  urn_id = Urn::IsKind(urns->GetDrop()) ? urns->GetDrop() : 0;
  const GameFlowManager* flow = Find<GameFlowManager>();
  // No flow manager counts as early. Early with a free slot shows wait alone, early without one
  // open now alone; later, a free slot shows all three buttons and full slots leave open now and
  // the video.
  const bool early = !flow || flow->state < 3;
  const bool free_slot = urns->HasFreeSlot();
  urns->notEnoughSlots = !free_slot;
  // Early in the onboarding only waiting is offered; with every slot full
  // (the lock's video can fill them that early) opening now stays, so the
  // dialog never shows without a choice.
  Show(btn_open_now, !early || !free_slot);
  Show(btn_see_video, !early);
  Show(btn_wait, free_slot);
  FrameServices& frame = FrameServices::Current();
  if (engine::Object* video = btn_see_video.get())
    if (engine::RectTransform* r = video->get_component<engine::RectTransform>())
      r->set_anchored_position_3d(free_slot ? engine::Vec3{-90.0f, 175.0f, 0.0f} : engine::Vec3{-406.0f, 90.0f, 0.0f});
  if (engine::Text* m = minus.get()) m->set_text(free_slot ? std::string() : frame.GetLocalText("x2reward"));
  if (engine::Image* i = illustration.get(); i && static_cast<size_t>(urn_id) < sprites.size())
    i->sprite = sprites[static_cast<size_t>(urn_id)];
  static const char* kWait[3] = {"wait_3", "wait_5", "wait_8"};
  static const char* kMinus[3] = {"-1 ", "-1.5 ", "-2 "};
  if (engine::Text* n = name.get()) n->set_text(frame.GetLocalText(Urn::NameKey(urn_id)));
  if (engine::Text* w = wait.get()) w->set_text(frame.GetLocalText(kWait[urn_id]));
  // Fills the line cleared above when a slot is free; urn 1 gives "-1.5 " and the local word for
  // hour.
  if (free_slot)
    if (engine::Text* m = minus.get()) m->set_text(kMinus[urn_id] + frame.GetLocalText("hour"));
  RewardsServices::Current().GetTutorial(4, true);
}
