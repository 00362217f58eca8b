// The carousels' drag, through real touches on the three kinds (deck,
// bestiary, booster), which share one mechanism: the views follow a finger
// only past 30 pixels, a step completes at a fifth of the screen width
// (measured again from where the last step completed), a frame makes at most
// one step, a drag that reverses after a step needs no threshold, and the
// ends of the list commit nothing.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/screen.h"
#include "game/cards/MonsterCardManager.h"
#include "game/ui/NavigationManager.h"
#include "scenes/card_screens.h"
#include "tests/cards/cards_fixture.h"
#include "tests/support/input_helpers.h"

namespace cards_test {
namespace {

constexpr int kEntries = 7;

class CarouselDrag : public CardsTest {
 protected:
  CarouselDrag() {
    cards->GenerateSkills();
    canvas = &engine::create_canvas(te.engine(), "c")->object();
    // The Cards panel is on screen: the deck and the bestiary take touches.
    nav = NavigationManager::Instance();
    nav->cur_panel = PanelName::Cards;
    nav->isClosedGamePanel = false;
    beasts = MonsterCardManager::Instance();
    fifth = static_cast<float>(engine::screen_of(te.engine()).width()) / 5.0f;
  }

  // A carousel of `kind` over a list of seven entries, its centre on entry
  // `at`; built as the scene builds its cards.
  CardCarousel* Make(CardCarousel::Kind kind, int at) {
    engine::Object* root = te.engine().create_object("flow", canvas);
    // Its views exist before it wakes, as in the scene.
    root->set_active(false);
    CardCarousel* flow = nullptr;
    std::vector<SkillInv> granted;
    for (int k = 0; k < kEntries; ++k) granted.emplace_back(4 + k, 0, 1);
    switch (kind) {
      case CardCarousel::Kind::deck:
        flow = root->add_component<CardCoverFlow>();
        gm->card_coverflow = static_cast<CardCoverFlow*>(flow);
        break;
      case CardCarousel::Kind::bestiary:
        flow = root->add_component<MonsterCardCoverFlow>();
        break;
      case CardCarousel::Kind::booster:
        flow = root->add_component<BoosterCardCoverFlow>();
        break;
    }
    for (int k = 0; k < CardCarousel::kSlots; ++k)
      flow->slots.emplace_back(
          scenes::build_card_view(te.engine(), root, "v" + std::to_string(k), {0.0f, 0.0f}, {180.0f, 250.0f}, "none"));
    root->set_active(true);
    if (kind == CardCarousel::Kind::booster) {
      static_cast<BoosterCardCoverFlow*>(flow)->Init(granted);
    } else {
      if (kind == CardCarousel::Kind::deck)
        for (const SkillInv& c : granted) cards->AddCard(c);
      else
        for (int id = 0; id < kEntries; ++id) beasts->TryToAddNewCard(id);
      flow->UpdateCoverFlow();
    }
    for (int k = 0; k < at; ++k) flow->StepForward();
    te.step();
    // A tap on the strip lays the stepped views at rest, as a release does.
    testing_support::tap(te, {fifth, 400.0f});
    return flow;
  }

  // Where the centre view stands, as the fraction of the way to a neighbour's
  // rest place: negative towards slot 1 (forward), positive towards slot 3.
  float CentreFraction(const CardCarousel& flow) const {
    const auto rest = flow.RestPositions();
    const float x = flow.slots[2]->rect->anchored_position_3d().x;
    const float span = x < rest[2].x ? rest[2].x - rest[1].x : rest[3].x - rest[2].x;
    return (x - rest[2].x) / span;
  }

  engine::Object* canvas = nullptr;
  NavigationManager* nav = nullptr;
  MonsterCardManager* beasts = nullptr;
  float fifth = 0.0f;
};

// A distance on the screen: whole fifths of its width plus pixels.
struct At {
  float fifths, px;
};

struct Row {
  const char* what;
  int start;              // the centre entry before the drag
  std::vector<At> moves;  // the finger's offsets from the press, one a frame
  int want;               // the centre entry after the drag
  int not_ended;          // the direction the drag keeps (0 none, 1 back, 2 forward)
  At carried;             // how far the centre view is carried before the release (negative: forward)
};

// `frames` even moves over `fifths` and `px`: a slow finger.
std::vector<At> Slow(float fifths, float px, int frames) {
  std::vector<At> v;
  for (int i = 1; i <= frames; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(frames);
    v.push_back({fifths * k, px * k});
  }
  return v;
}

TEST_F(CarouselDrag, TheStepADragMakesAroundEachThreshold) {
  const int last = kEntries - 1;
  const std::vector<Row> rows = {
      {"29 px to the right: the views stay", 3, {{0, 29}}, 3, 0, {0, 0}},
      {"30 px to the left: still at rest", 3, {{0, -30}}, 3, 0, {0, 0}},
      {"31 px to the left: the views follow", 3, {{0, -31}}, 3, 0, {0, -31}},
      {"31 px to the right: the views follow", 3, {{0, 31}}, 3, 0, {0, 31}},
      {"a fifth less a pixel to the left: no step", 3, {{-1, 1}}, 3, 0, {-1, 1}},
      {"a fifth and a pixel to the left: a step forward", 3, {{-1, -1}}, 4, 2, {0, 0}},
      {"a fifth and a pixel to the right: a step back", 3, {{1, 1}}, 2, 1, {0, 0}},
      {"three fifths in one frame: one step, a frame makes one", 3, {{-3, -3}}, 4, 2, {0, 0}},
      {"three fifths over thirty frames: three steps", 3, Slow(-3, -3, 30), 6, 2, {0, 0}},
      {"a step, then 10 px back: back at once, no threshold", 3, {{-1, -1}, {-1, 9}}, 4, 1, {0, 10}},
      {"a step, then a fifth and a pixel back: a step back", 3, {{-1, -1}, {0, 0}}, 3, 1, {0, 0}},
      {"at the last entry, a fifth forward: one place, nothing committed", last, {{-1, -1}}, last, 2, {-1, 0}},
      {"at the first entry, a fifth back: one place, nothing committed", 0, {{1, 1}}, 0, 1, {1, 0}},
  };
  const int width = engine::screen_of(te.engine()).width();
  for (CardCarousel::Kind kind : {CardCarousel::Kind::deck, CardCarousel::Kind::bestiary, CardCarousel::Kind::booster}) {
    const char* name = kind == CardCarousel::Kind::deck ? "deck" : kind == CardCarousel::Kind::bestiary ? "bestiary" : "booster";
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(name) + ": " + r.what);
      CardCarousel* flow = Make(kind, r.start);
      ASSERT_EQ(flow->curent_value, r.start);
      // From the far side, so the whole drag stays on the screen.
      const bool leftward = r.moves.front().fifths * fifth + r.moves.front().px < 0.0f;
      const engine::Vec2 from{leftward ? static_cast<float>(width) - 20.0f : 20.0f, 400.0f};
      testing_support::press(te, from);
      float x = from.x;
      for (const At& m : r.moves) {
        x = from.x + m.fifths * fifth + m.px;
        testing_support::move(te, {x, from.y});
      }
      EXPECT_EQ(flow->curent_value, r.want);
      EXPECT_EQ(flow->notEnded, r.not_ended);
      const float carried = std::clamp((r.carried.fifths * fifth + r.carried.px) / fifth, -1.0f, 1.0f);
      EXPECT_NEAR(CentreFraction(*flow), carried, 0.001f);
      // The release puts every view back to rest and ends the drag.
      testing_support::release(te, {x, from.y});
      EXPECT_EQ(flow->notEnded, 0);
      EXPECT_EQ(flow->curent_value, r.want);
      EXPECT_NEAR(CentreFraction(*flow), 0.0f, 0.0001f);
      te.engine().destroy(&flow->object());
      te.step();
      cards->inventory.clear();
      cards->free_card_ids.clear();
      cards->all_cards = 0;
      beasts->GetMonsterCardList().clear();
    }
  }
}

}  // namespace
}  // namespace cards_test
