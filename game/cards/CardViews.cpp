#include <utility>

#include "engine/tween.h"
#include "game/cards/CardManager.h"
#include "game/core/Managers.h"

void UICardView::awake() {
  if (!rect) rect = &engine::rect_of(object());
}

void UICardView::SetAlpha(float _alpha) {
  if (engine::CanvasGroup* g = alpha_control.get()) g->alpha = _alpha;
}

void UICardView::SetIllustrtion(engine::SpritePtr _sprite) {
  if (engine::Image* img = illustration.get()) img->sprite = std::move(_sprite);
}

void UICardView::SetName(const std::string& _name) {
  if (engine::Text* t = name.get()) t->set_text(_name);
}

void UICardView::SetDescr(const std::string& _descr) {
  if (engine::Text* t = descr.get()) t->set_text(_descr);
}

void UICardView::ChangeCard(int _id) {
  id_in_inventory = _id;
  CardManager* cards = Find<CardManager>();
  if (!cards) return;
  SetIllustrtion(cards->GetCardSprite(_id));
  SetName(cards->GetCardName(_id));
  SetDescr(cards->GetCardDescr(_id));
}

void UICardView::ChangePosInArm(engine::Vec3 _start_pos, engine::Vec3 _end_pos, engine::Vec3 _start_rot,
                                engine::Vec3 _end_rot) {
  engine::RectTransform* r = rect.get();
  if (!r) return;
  // Shown at the start pose at once, then carried to the end pose.
  r->set_anchored_position_3d(_start_pos);
  r->object().transform().set_local_euler_angles(_start_rot);
  engine::TweenSystem& tweens = engine().tweens();
  tweens.move_to(r->object(), _end_pos, kMoveSeconds, engine::MoveSpace::anchored).ease(engine::Ease::linear);
  tweens.rotate_to(r->object(), _end_rot, kMoveSeconds).ease(engine::Ease::linear);
}

void UICardView::CorrectPosInArm(engine::Vec3 _end_pos, engine::Vec3 _end_rot) {
  engine::RectTransform* r = rect.get();
  if (!r) return;
  ChangePosInArm(r->anchored_position_3d(), _end_pos, r->object().transform().local_euler_angles(), _end_rot);
}

void UICardView::RevertPos(engine::Vec3 _start_pos) {
  engine::RectTransform* r = rect.get();
  if (!r) return;
  engine().tweens().stop(r->object(), engine::TweenKind::move);
  r->set_anchored_position_3d(_start_pos);
}
