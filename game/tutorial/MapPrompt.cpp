/*
 * Polls the map camera's isEnable each frame and switches the two objects only when their state
 * differs, so repeated frames change nothing.
 */
#include "game/tutorial/MapPrompt.h"

#include "game/tutorial/CameraControl.h"

void MapPrompt::update() {
  CameraControl* c = control.get();
  if (!c || !c->isEnable) return;
  if (engine::Object* p = prompt.get(); p && !p->active_self()) p->set_active(true);
  if (engine::Object* s = skip.get(); s && s->active_self()) s->set_active(false);
}
