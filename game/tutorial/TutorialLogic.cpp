/*
 * Fades a tutorial stage in or out and moves scene elements into a container above the overlay and
 * back. StartFade runs Fade as a routine, which steps the alpha and then calls FadeInEnd or
 * FadeOutEnd, the hooks that stage classes override. The lift helpers record sibling indexes that
 * the matching return helpers need, so a lift must come first and its indexes must be kept until
 * the return.
 */
#include "game/tutorial/TutorialLogic.h"

#include <algorithm>

#include "game/core/Managers.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialServices.h"
#include "platform/log.h"

void TutorialLogic::StartFade(bool reverse) {
  if (!is_active_and_enabled()) {
    platform::log_warning("tutorial: stage " + name() + " is inactive; its fade does not run");
    return;
  }
  // A restarted fade begins at full 0 or 1, not at the alpha the stopped one had reached.
  stop_routine(fade_routine_);
  fade_routine_ = start_routine(Fade(reverse));
}

// Takes about ten steps of 0.01 s in real time. The clamp hides float drift past either end, and
// the exit test uses the unclamped value.
engine::Routine TutorialLogic::Fade(bool reverse) {
  fading_ = true;
  float d = reverse ? 1.0f : 0.0f;
  const float m = reverse ? -0.1f : 0.1f;
  if (reverse) FadeOutFirstStep();
  while (true) {
    co_await engine::realtime(0.01);
    d += m;
    if (engine::CanvasGroup* group = alpha_control.get()) group->alpha = std::clamp(d, 0.0f, 1.0f);
    if (d >= 1.0f || d <= 0.0f) break;
  }
  // Cleared before the end hooks, so they already see the fade as finished.
  fading_ = false;
  if (reverse)
    FadeOutEnd();
  else
    FadeInEnd();
}

void TutorialLogic::FadeInEnd() {
  if (TutorialManager* tutorial = Find<TutorialManager>()) tutorial->ShowContinue(1.0f);
}

void TutorialLogic::FadeOutEnd() { object().set_active(false); }

void TutorialLogic::LiftOne(const engine::Ref<engine::RectTransform>& element,
                            const engine::Ref<engine::Object>& container, int& slot) {
  engine::RectTransform* rect = element.get();
  engine::Object* parent = container.get();
  if (!rect || !parent) {
    platform::log_warning("tutorial: an element or its container above the overlay is not set; not lifted");
    return;
  }
  // Read before the move, since the new parent gives the element another index.
  slot = rect->object().sibling_index();
  rect->object().set_parent(parent);
}

void TutorialLogic::ReturnOne(const engine::Ref<engine::RectTransform>& element,
                              const engine::Ref<engine::Object>& parent, int index) {
  engine::RectTransform* rect = element.get();
  engine::Object* home = parent.get();
  if (!rect || !home) {
    platform::log_warning("tutorial: an element or its normal parent is not set; not returned");
    return;
  }
  rect->object().set_parent(home);
  rect->object().set_sibling_index(index);
}

void TutorialLogic::LiftAll(const std::vector<engine::Ref<engine::RectTransform>>& elements,
                            const engine::Ref<engine::Object>& container, std::vector<int>& sibl) {
  // All indexes are read before anything moves: taking out the sibling at 2 would make the one at
  // 3 read as 2.
  sibl.assign(elements.size(), 0);
  for (size_t i = 0; i < elements.size(); ++i)
    if (engine::RectTransform* rect = elements[i].get()) sibl[i] = rect->object().sibling_index();
  engine::Object* parent = container.get();
  if (!parent) {
    platform::log_warning("tutorial: the container above the overlay is not set; nothing lifted");
    return;
  }
  for (const auto& element : elements)
    if (engine::RectTransform* rect = element.get()) rect->object().set_parent(parent);
}

void TutorialLogic::ReturnAll(const std::vector<engine::Ref<engine::RectTransform>>& elements,
                              const engine::Ref<engine::Object>& parent, const std::vector<int>& sibl, int add) {
  engine::Object* home = parent.get();
  if (!home) {
    platform::log_warning("tutorial: the elements' normal parent is not set; nothing returned");
    return;
  }
  for (const auto& element : elements)
    if (engine::RectTransform* rect = element.get()) rect->object().set_parent(home);
  // Indexes are set only once all elements are home; with saved 2 and 3 and add 1 they become 3
  // and 4.
  for (size_t i = 0; i < elements.size(); ++i)
    if (engine::RectTransform* rect = elements[i].get())
      rect->object().set_sibling_index((i < sibl.size() ? sibl[i] : 0) + add);
}

void TutorialLogic::SetActive(const engine::Ref<engine::Object>& o, bool active) {
  if (engine::Object* obj = o.get()) obj->set_active(active);
}

bool TutorialLogic::IsActive(const engine::Ref<engine::Object>& o) {
  const engine::Object* obj = o.get();
  return obj && obj->active_self();
}

bool TutorialLogic::PanelClosed() { return TutorialServices::Current().PanelClosed(); }

// Hides before showing, so repeating the current page leaves it visible. An out-of-range page
// shows nothing but is still stored in cur.
void TutorialLogic::ShowPage(const std::vector<engine::Ref<engine::Object>>& pages, int& cur, int page) {
  if (cur >= 0 && cur < static_cast<int>(pages.size())) SetActive(pages[static_cast<size_t>(cur)], false);
  if (page >= 0 && page < static_cast<int>(pages.size())) SetActive(pages[static_cast<size_t>(page)], true);
  cur = page;
}

// A falling count gives a rising page: with 4 pages, 3 gives 1 and 1 gives 3, while 4 or 0 gives
// -1.
int TutorialLogic::PageFor(int count, int pages) {
  if (count < 1 || count >= pages) return -1;
  return pages - count;
}
