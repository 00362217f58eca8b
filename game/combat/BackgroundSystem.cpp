/*
 * Moves two mirrored rows of sprites towards the viewer for a number of cycles and then starts the
 * battle. Within a cycle, Anim raises a phase from 0 to 1 and Step places and blends the objects
 * by it; at the end Rotate sends the nearest object to the back and shifts the rest down one
 * index. The two fit together so that an object looks the same just before and just after the
 * shift. A row that fails CheckRow stands still, but the cycles and the battle start go on without
 * it.
 */
#include "game/combat/BackgroundSystem.h"

#include <memory>

#include "engine/engine.h"
#include "engine/material.h"
#include "game/combat/GameManager.h"
#include "platform/log.h"

namespace {

// The renderer's own material, made on first use.
engine::Material& MaterialOf(engine::SpriteRenderer& r) {
  // A missing material, or one of another type, is replaced by a new one.
  auto m = std::dynamic_pointer_cast<engine::Material>(r.material);
  if (!m) {
    m = std::make_shared<engine::Material>("background");
    r.material = m;
  }
  return *m;
}

engine::TexturePtr TextureOf(const engine::SpritePtr& s) { return s ? s->texture : nullptr; }

}  // namespace

// Runs once, from whichever of start and StartMovement comes first. The object lists must be
// filled by then, since the type lists take their sizes here.
void BackgroundSystem::MakeSlots() {
  if (slots_made_) return;
  slots_made_ = true;
  left_pos = {engine::Vec3{-7.3f, 1.5f, -50.0f}, engine::Vec3{-6.1f, 0.0f, -48.0f}, engine::Vec3{-5.2f, -1.6f, -46.0f},
              engine::Vec3{-4.5f, -3.0f, -44.0f}, engine::Vec3{-4.0f, -4.4f, -42.0f}};
  for (int i = 0; i < kSlots; ++i) {
    right_pos[static_cast<size_t>(i)] = left_pos[static_cast<size_t>(i)];
    right_pos[static_cast<size_t>(i)].x = -left_pos[static_cast<size_t>(i)].x;
  }
  left_types.assign(anim_objs.size(), 0);
  right_types.assign(anim_objs2.size(), 0);
  left_ok_ = CheckRow({anim_objs, anim_materials, left_pos, left_types}, "left");
  right_ok_ = CheckRow({anim_objs2, anim_materials2, right_pos, right_types}, "right");
}

bool BackgroundSystem::CheckRow(Row row, const char* side) {
  // Object i glides from slot i + 1 to slot i: a row holds at most kSlots - 1
  // objects, each with its renderer.
  if (row.objs.size() + 1 > static_cast<size_t>(kSlots) || row.renderers.size() != row.objs.size()) {
    platform::log_error(std::string("BackgroundSystem: the ") + side + " row has " +
                        std::to_string(row.objs.size()) + " objects and " + std::to_string(row.renderers.size()) +
                        " renderers for " + std::to_string(kSlots) + " slots; it stands still");
    return false;
  }
  return true;
}

void BackgroundSystem::start() { MakeSlots(); }

void BackgroundSystem::StartMovement(int _cycles) {
  MakeSlots();
  start_routine("Anim", Anim(_cycles));
}

// An index outside the list gives no sprite, and TextureOf then gives no texture.
engine::SpritePtr BackgroundSystem::SpriteAt(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= sprites.size()) return nullptr;
  return sprites[static_cast<size_t>(index)];
}

void BackgroundSystem::Step(Row row, float phase) {
  // The phase can pass 1 on the last step, for example 1.02; the clamp makes the object land
  // exactly on its slot.
  const float t = phase > 1.0f ? 1.0f : phase;
  const size_t n = row.objs.size();
  for (size_t i = 0; i < n; ++i) {
    if (engine::Object* o = row.objs[i].get())
      o->transform().local_position = engine::Vec3::lerp(row.pos[i + 1], row.pos[i], t);
    if (engine::SpriteRenderer* r = row.renderers[i].get()) {
      engine::Material& m = MaterialOf(*r);
      m.set_float(engine::Material::kBlend, phase);
      // The farthest object fades in as it moves, starting from the alpha 0 that Rotate gave it.
      if (i == n - 1) m.set_color(engine::Material::kColor, engine::Color{1.0f, 1.0f, 1.0f, phase});
    }
  }
}

void BackgroundSystem::Rotate(Row row) {
  const size_t n = row.objs.size();
  if (n == 0) return;
  // The nearest object goes to the far end.
  engine::Ref<engine::Object> first_obj = row.objs[0];
  engine::Ref<engine::SpriteRenderer> first_r = row.renderers[0];
  // Object i has just reached slot i. As number i - 1 it next starts from slot (i - 1) + 1, the
  // same place, so nothing jumps.
  for (size_t i = 1; i < n; ++i) {
    row.objs[i - 1] = row.objs[i];
    row.renderers[i - 1] = row.renderers[i];
    row.types[i - 1] = row.types[i];
  }
  row.objs[n - 1] = first_obj;
  row.renderers[n - 1] = first_r;

  int t = engine::Engine::current().random().range_exclusive(0, 3);
  if (t > 2) t = 2;
  row.types[n - 1] = t;
  if (engine::SpriteRenderer* r = row.renderers[n - 1].get()) {
    engine::Material& m = MaterialOf(*r);
    // Invisible for now, which hides its leap from the near end to the far one.
    m.set_color(engine::Material::kColor, engine::Color{1.0f, 1.0f, 1.0f, 0.0f});
    // Sprites lie in blocks of COUNT_DEPTHS per type, nearest first. If COUNT_DEPTHS were 4, type
    // 1 would take index 4 * 2 - 1 = 7, the farthest of its block.
    r->sprite = SpriteAt(COUNT_DEPTHS * (t + 1) - 1);
    m.set_texture(engine::Material::kBlendTex, TextureOf(r->sprite));
  }
  for (int d = 1; d < COUNT_DEPTHS && static_cast<size_t>(d) < n; ++d) {
    const int u = row.types[static_cast<size_t>(d)];
    if (engine::SpriteRenderer* r = row.renderers[static_cast<size_t>(d)].get()) {
      r->sprite = SpriteAt(d + COUNT_DEPTHS * u);
      // The blend texture is the sprite one depth nearer, the one this object takes over at the
      // next Rotate. Resetting the blend to 0 at that moment therefore changes nothing on screen.
      MaterialOf(*r).set_texture(engine::Material::kBlendTex, TextureOf(SpriteAt(d + COUNT_DEPTHS * u - 1)));
    }
  }
  if (engine::SpriteRenderer* r = row.renderers[0].get()) {
    const int u = row.types[0];
    r->sprite = SpriteAt(COUNT_DEPTHS * u);
    // There is no nearer picture to go to, so the first object blends with its own.
    MaterialOf(*r).set_texture(engine::Material::kBlendTex, TextureOf(r->sprite));
  }
  for (size_t i = 0; i + 1 < n; ++i)
    if (engine::SpriteRenderer* r = row.renderers[i].get()) MaterialOf(*r).set_float(engine::Material::kBlend, 0.0f);
}

engine::Routine BackgroundSystem::Anim(int _count_cycles) {
  int cycle = 0;
  float phase = 0.0f;
  const float speed = 3.0f;
  co_await engine::seconds(0.05);
  while (true) {
    // A frame of 0.02 s adds 0.06, so a cycle takes 17 passes; what goes beyond 1 is dropped.
    phase += speed * engine::Engine::current().time().delta_time;
    const Row left{anim_objs, anim_materials, left_pos, left_types};
    const Row right{anim_objs2, anim_materials2, right_pos, right_types};
    if (left_ok_) Step(left, phase);
    if (right_ok_) Step(right, phase);
    if (phase >= 1.0f) {
      phase = 0.0f;
      if (left_ok_) Rotate(left);
      if (right_ok_) Rotate(right);
      ++cycle;
      // Tested after a full cycle, so a count of 0 or less still runs one.
      if (cycle >= _count_cycles) {
        if (GameManager* gm = GameManager::Instance()) gm->StartBattle();
        co_return;
      }
    }
    co_await engine::seconds(0.05);
  }
}

void BackgroundSystem::OpenPortal() {
  if (GameManager* gm = GameManager::Instance()) gm->StartBattle();
}

// The battle starts after 3 seconds, while the portal object stays for 5 more before it is
// destroyed.
engine::Routine BackgroundSystem::ClosePortal() {
  co_await engine::seconds(3.0);
  if (GameManager* gm = GameManager::Instance()) gm->StartBattle();
  co_await engine::seconds(5.0);
  if (engine::Object* p = portal.get()) engine::Engine::current().destroy(p);
  portal = nullptr;
}
