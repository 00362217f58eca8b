#include "engine/ref.h"

#include <typeinfo>
#include <vector>

namespace engine::detail {
namespace {

struct SlotTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never handed out
  std::vector<uint32_t> free_list;
};

SlotTable& table() {
  static SlotTable* t = new SlotTable;  // outlives every static object that might hold a Ref
  return *t;
}

}  // namespace

uint32_t acquire_slot(Referable* target) {
  SlotTable& t = table();
  if (!t.free_list.empty()) {
    uint32_t index = t.free_list.back();
    t.free_list.pop_back();
    t.slots[index].target = target;
    return index;
  }
  t.slots.push_back(Slot{target, 1});
  return static_cast<uint32_t>(t.slots.size() - 1);
}

void release_slot(uint32_t index) {
  SlotTable& t = table();
  Slot& s = t.slots[index];
  s.target = nullptr;
  // Generation 0 is the empty Ref's; skip it when wrapping.
  if (++s.generation == 0) s.generation = 1;
  t.free_list.push_back(index);
}

const Slot& slot(uint32_t index) { return table().slots[index]; }

}  // namespace engine::detail

namespace engine {

void throw_dead_reference(const char* type_name) {
  throw DeadReference(std::string("call through a reference to a destroyed ") + type_name);
}

}  // namespace engine
