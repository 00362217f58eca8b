// Adventures without the fight: starting with keys (and the refusals), the
// name keys, the fade step by step, the rows' layout, the keys' bounds and
// the save section "AdventureSystem".
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/canvas.h"
#include "engine/rect_transform.h"
#include "engine/sprite_renderer.h"
#include "engine/text.h"
#include "game/core/LanguageSystem.h"
#include "game/rewards/AdventureSystem.h"
#include "platform/error.h"
#include "tests/rewards/rewards_fixture.h"
#include "tests/support/test_engine.h"

namespace rewards_test {
namespace {

using testing_support::TestEngine;

class Adventures : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine& e = te.engine();
    engine::Object* canvas = &engine::create_canvas(e, "canvas")->object();
    adventures = te->create_object("adventures")->add_component<AdventureSystem>();
    engine::Object* list = engine::create_ui_object(e, "list", canvas);
    adventures->item_controller = &engine::rect_of(*list);
    for (int id = 0; id < AdventureSystem::kAdventures; ++id) {
      engine::Object* row = engine::create_ui_object(e, "row", list);
      // The row is anchored to the top edge over the list's full width, so its offsets are margins
      // from the left and right edges and distances down from the top. The layout test reads them
      // that way.
      engine::rect_of(*row).set_anchors({0.0f, 1.0f}, {1.0f, 1.0f});
      auto* view = row->add_component<AdventureView>();
      view->id = id;
      view->rect = &engine::rect_of(*row);
      view->count = engine::create_ui_object(e, "count", row)->add_component<engine::Text>();
      view->price = engine::create_ui_object(e, "price", row)->add_component<engine::Text>();
      // The views are added in id order, so a view's index is its adventure's id.
      adventures->views.emplace_back(view);
    }
    strip = engine::create_ui_object(e, "strip", canvas);
    adventures->level_switcher = strip;
    name = engine::create_ui_object(e, "name", canvas)->add_component<engine::Text>();
    // The name starts hidden and the strip shown, as on an ordinary location; an adventure swaps
    // the two and its end swaps them back.
    name->object().set_active(false);
    adventures->level_name = name;
    engine::Object* fade = engine::create_ui_object(e, "fade", canvas);
    overlay = fade->add_component<engine::CanvasGroup>();
    // The overlay rests transparent, letting touches through and inactive. The fade has to leave
    // it in this same state.
    overlay->alpha = 0.0f;
    overlay->blocks_raycasts = false;
    fade->set_active(false);
    adventures->alpha_control = overlay;
    // The order of the sprites matters: 0 is the location's, 1 is shared by adventures 0 to 3, and
    // 2 belongs to adventure 4.
    backdrop = te->create_object("backdrop")->add_component<engine::SpriteRenderer>();
    for (const char* s : {"night_forest", "adventure_realm", "forgotten_bound"})
      adventures->back_sprites.push_back(e.resources().load_sprite(std::string("Bundles/Background/") + s));
    backdrop->sprite = adventures->back_sprites[0];
    adventures->background = backdrop;
  }

  // The engine is declared first and so destroyed last, after the recorders have uninstalled
  // themselves.
  TestEngine te;
  FrameRecorder frame;
  ServicesRecorder services;
  AdventureSystem* adventures = nullptr;
  engine::Object* strip = nullptr;
  engine::Text* name = nullptr;
  engine::CanvasGroup* overlay = nullptr;
  engine::SpriteRenderer* backdrop = nullptr;
};

TEST_F(Adventures, NameKeysAreTheNextMembersNames) {
  // Each key carries the name of the following id, and the last, having none, ends in the number
  // 5. The texts are stored to match: id 0 uses the Ice_wasteland key and still shows Fire Abyss,
  // so keys and texts must change together.
  const char* keys[] = {"adv_0Ice_wasteland", "adv_0Rotten_abode", "adv_0Storm_vortex", "adv_0Forgotten_bound", "adv_05"};
  for (int id = 0; id < AdventureSystem::kAdventures; ++id) EXPECT_EQ(AdventureSystem::NameKey(id), keys[id]);
  // Every language names each adventure, under the key that shows it.
  auto* language = te->create_object("language")->add_component<LanguageSystem>();
  for (int lang = 0; lang < LanguageSystem::kLanguageCount; ++lang) {
    language->SwitchLang(lang);
    // A set drops duplicates, so five entries prove that no two adventures share a name in this
    // language.
    std::set<std::string> names;
    for (int id = 0; id < AdventureSystem::kAdventures; ++id) {
      const std::string text = language->GetLocalText(AdventureSystem::NameKey(id));
      EXPECT_FALSE(text.empty()) << lang << " " << id;
      names.insert(text);
    }
    EXPECT_EQ(names.size(), 5u) << "language " << lang;
    EXPECT_FALSE(language->GetLocalText("alert_16").empty());
  }
  language->SwitchLang(1);
  EXPECT_EQ(language->GetLocalText(AdventureSystem::NameKey(0)), "Fire Abyss");
  EXPECT_EQ(language->GetLocalText(AdventureSystem::NameKey(4)), "Forgotten Bound");
}

// One start attempt: the keys held, the adventure already running (-1 for none) and the back-level
// mode, then what must be left afterwards.
struct StartCase {
  const char* name;
  int id;
  int keys;
  int running;
  bool back_level;
  int keys_after;
  int adventure_after;
  const char* alert;  // nullptr: none
  bool handed_over;
};

TEST_F(Adventures, AStartSpendsTheKeysOrIsRefused) {
  // Adventures 0 to 3 cost 15 keys and adventure 4 costs 10, so 12 keys leave 2. Too few keys is
  // reported even while another adventure runs; with enough keys, a running one refuses the start
  // without an alert.
  const StartCase cases[] = {
      {"fire with 14 keys", 0, 14, -1, false, 14, -1, "alert_15", false},
      {"fire with 15 keys", 0, 15, -1, false, 0, 0, nullptr, true},
      {"forgotten bound with 10 keys", 4, 12, -1, false, 2, 4, nullptr, true},
      {"another one runs", 2, 20, 1, false, 20, 1, nullptr, false},
      {"another one runs, too few keys", 2, 3, 1, false, 3, 1, "alert_15", false},
      {"in back-level mode", 3, 15, -1, true, 15, -1, "alert_16", false},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    adventures->ResetToStart();
    adventures->key_counts[static_cast<size_t>(c.id)] = c.keys;
    adventures->cur_adventure = c.running;
    services.back_level = c.back_level;
    services.calls.clear();
    frame.alerts.clear();
    // The strip and name are put back to the location's look, so that the checks after a start see
    // a real change and not the previous case's result.
    strip->set_active(true);
    name->object().set_active(false);
    adventures->StartAdventure(c.id);
    EXPECT_EQ(adventures->GetCount(c.id), c.keys_after);
    EXPECT_EQ(adventures->cur_adventure, c.adventure_after);
    // The whole list is compared, so a second alert or an unexpected one fails as well.
    EXPECT_EQ(frame.alerts, c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{});
    const bool handed = std::find(services.calls.begin(), services.calls.end(), "StartAdveture") != services.calls.end();
    EXPECT_EQ(handed, c.handed_over);
    EXPECT_EQ(adventures->nowFade, c.handed_over) << "the fade starts with the adventure only";
    if (!c.handed_over) continue;
    // The order is part of the check: the panel is closed and tab 0 chosen before the fight is
    // told to start.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"UpdateIdleCounter", "CloseFullPanel", "ChangeOnlyTab(0)", "StartAdveture"}));
    EXPECT_EQ(adventures->cur_stage, 1);
    // The last adventure has 30 stages and the others 40. Loading a running adventure checks its
    // stage count against the same numbers.
    EXPECT_EQ(adventures->cur_maxstage, c.id == 4 ? 30 : 40);
    EXPECT_FALSE(strip->active_self());
    EXPECT_TRUE(name->object().active_self());
    // The recorder returns a text's key as the text, so the label holds the key itself.
    EXPECT_EQ(name->text, AdventureSystem::NameKey(c.id));
    EXPECT_EQ(backdrop->sprite, adventures->back_sprites[c.id == 4 ? 2 : 1]);
    EXPECT_EQ(backdrop->color, adventures->color_backs[static_cast<size_t>(c.id)]);
    te.run_for(2.0);  // the fade ends before the next case
  }
}

TEST_F(Adventures, TheEndRestoresTheLocationAndKeepsTheStages) {
  // Exactly the price is held, so the start leaves 0 keys and any refund at the end would show.
  adventures->AddCount(1, 15);
  adventures->StartAdventure(1);
  // The fade of the start has to finish first; otherwise nowFade at the end could still come from
  // it and not from the stop.
  te.run_for(2.0);
  adventures->cur_stage = 17;
  services.calls.clear();
  adventures->StopAdveture(true);
  EXPECT_EQ(adventures->cur_adventure, -1);
  EXPECT_EQ(services.calls, (std::vector<std::string>{"UpdateIdleCounter", "StopAdveture(kill)"}));
  EXPECT_TRUE(strip->active_self());
  EXPECT_FALSE(name->object().active_self());
  EXPECT_EQ(backdrop->sprite, adventures->back_sprites[0]);
  // The location uses the last entry of color_backs, the same one adventure 4 uses.
  EXPECT_EQ(backdrop->color, adventures->color_backs[4]);
  // Stopping clears only the running adventure. The stage numbers stay, which is why a section
  // with -1 and leftover stages must load.
  EXPECT_EQ(adventures->cur_stage, 17);
  EXPECT_EQ(adventures->cur_maxstage, 40);
  EXPECT_EQ(adventures->GetCount(1), 0) << "no key comes back";
  EXPECT_TRUE(adventures->nowFade);
}

TEST_F(Adventures, TheFadeRunsOnRealTimeFiveStepsInAndSixOut) {
  te->time().time_scale = 0.0f;  // paused: the fade plays all the same
  adventures->AddCount(0, 15);
  adventures->StartAdventure(0);
  EXPECT_TRUE(overlay->object().active_self());
  std::vector<float> in;
  // blocks_raycasts turns on once the overlay is opaque, so it marks the end of the way in. The
  // limit of 20 keeps a stuck fade from looping forever.
  while (!overlay->blocks_raycasts && in.size() < 20) {
    te.step();
    in.push_back(overlay->alpha);
  }
  EXPECT_EQ(in.size(), 5u);
  EXPECT_FLOAT_EQ(in.back(), 1.0f);
  EXPECT_TRUE(adventures->nowFade);
  // 1.5 s after the start the way back begins and the wait is over.
  te.step(39);
  // Five steps in and 39 more make 44, just short of the 1.5 s; two further steps pass it. That
  // fits a step of one thirtieth of a second, 45 steps in all.
  EXPECT_TRUE(adventures->nowFade);
  te.step(2);
  EXPECT_FALSE(adventures->nowFade);
  // Touches pass again as soon as the way back begins, while the overlay is still partly visible.
  EXPECT_FALSE(overlay->blocks_raycasts);
  int out = 0;
  while (overlay->object().active_self() && out < 20) {
    te.step();
    ++out;
  }
  // The two steps above may already have played part of the six-step way out, so 4 to 6 can
  // remain.
  EXPECT_GE(out, 4);
  EXPECT_LE(out, 6);
  EXPECT_FLOAT_EQ(overlay->alpha, 0.0f);
}

TEST_F(Adventures, TheRowsAreLaidOutAndShowKeysAndPrices) {
  adventures->AddCount(0, 3);
  adventures->AddCount(4, 7);
  adventures->UpdateItems();
  for (int id = 0; id < AdventureSystem::kAdventures; ++id) {
    SCOPED_TRACE(id);
    AdventureView* view = adventures->views[static_cast<size_t>(id)].get();
    // Rows are 260 high and start every 300, which leaves gaps of 40. The first begins 25 below
    // the top; row 4 runs from -1225 to -1485.
    const float y = -25.0f - 300.0f * static_cast<float>(id);
    EXPECT_FLOAT_EQ(view->rect->offset_min().x, 14.0f);
    EXPECT_FLOAT_EQ(view->rect->offset_min().y, y - 260.0f);
    EXPECT_FLOAT_EQ(view->rect->offset_max().x, -26.0f);
    EXPECT_FLOAT_EQ(view->rect->offset_max().y, y);
  }
  EXPECT_EQ(adventures->views[0]->count->text, "x3");
  EXPECT_EQ(adventures->views[0]->price->text, "15");
  EXPECT_EQ(adventures->views[4]->count->text, "x7");
  EXPECT_EQ(adventures->views[4]->price->text, "10");
  EXPECT_FLOAT_EQ(adventures->item_controller->size_delta().x, 640.0f);
  // The content height is 25 + 5 × 300 = 1525, enough for the last row and its gap, and the list
  // sits at minus half of that.
  EXPECT_FLOAT_EQ(adventures->item_controller->size_delta().y, 1525.0f);
  EXPECT_FLOAT_EQ(adventures->item_controller->anchored_position().y, -762.5f);
}

TEST_F(Adventures, KeyCountsStayWithinBounds) {
  adventures->AddCount(2, 5);
  // 5 - 9 would be -4; the count stops at 0.
  adventures->AddCount(2, -9);
  EXPECT_EQ(adventures->GetCount(2), 0);
  adventures->AddCount(3, 2'000'000'000);
  // The sum of 4,000,000,000 does not fit in 32 bits, so the count must stop at the largest int
  // and not wrap to a negative number.
  adventures->AddCount(3, 2'000'000'000);
  EXPECT_EQ(adventures->GetCount(3), 2147483647);
  // Ids just outside 0 to 4 are ignored. The loop then checks that no untouched adventure received
  // the key.
  adventures->AddCount(5, 1);
  adventures->AddCount(-1, 1);
  for (int id : {0, 1, 4}) EXPECT_EQ(adventures->GetCount(id), 0);
}

TEST_F(Adventures, TheSectionReadsBackAndRefusesWhatCannotResume) {
  // Five different counts, so that keys swapped between adventures would show in the saved text.
  adventures->key_counts = {1, 2, 3, 4, 5};
  adventures->cur_adventure = 3;
  adventures->cur_stage = 12;
  adventures->cur_maxstage = 40;
  const std::string saved = adventures->Save();
  EXPECT_EQ(saved,
            "\t<AdventureSystem>\n\t\t<cur_adventure>3</cur_adventure>\n\t\t<cur_stage>12</cur_stage>\n"
            "\t\t<cur_maxstage>40</cur_maxstage>\n\t\t<keys>\n\t\t\t<key id=\"0\">1</key>\n\t\t\t<key id=\"1\">2</key>\n"
            "\t\t\t<key id=\"2\">3</key>\n\t\t\t<key id=\"3\">4</key>\n\t\t\t<key id=\"4\">5</key>\n\t\t</keys>\n"
            "\t</AdventureSystem>\n\n");
  std::string flat = saved;
  std::erase(flat, '\n');
  adventures->ResetToStart();
  adventures->Load(flat);
  EXPECT_EQ(adventures->Save(), saved);

  // A null argument leaves its element out, while keys is inserted as it stands, so a row can hold
  // any key elements or none.
  const auto section = [](const char* adventure, const char* stage, const char* maxstage, const char* keys) {
    std::string s = "<AdventureSystem>";
    if (adventure) s += std::string("<cur_adventure>") + adventure + "</cur_adventure>";
    if (stage) s += std::string("<cur_stage>") + stage + "</cur_stage>";
    if (maxstage) s += std::string("<cur_maxstage>") + maxstage + "</cur_maxstage>";
    return s + "<keys>" + keys + "</keys></AdventureSystem>";
  };
  // None running: the last adventure's stages may stand as they were left.
  adventures->Load(section("-1", "33", "40", "<key id=\"1\">9</key>"));
  EXPECT_EQ(adventures->cur_stage, 33);
  EXPECT_EQ(adventures->GetCount(1), 9);
  // The load before this replaced the progress, so the full section is loaded again; the refusals
  // below are compared with it.
  adventures->Load(flat);

  // A running adventure needs its own stage count and a stage from 1 up to it: 41 of 40 fails, and
  // so does adventure 4 with 40. The key rows use -1, for which stages of 0 are accepted, so that
  // only the key is at fault.
  const std::pair<const char*, std::string> refused[] = {
      {"an adventure outside -1..4", section("5", "1", "40", "")},
      {"an adventure below -1", section("-2", "1", "40", "")},
      {"a stage count not the adventure's", section("4", "3", "40", "")},
      {"the location's stage count", section("1", "3", "10", "")},
      {"stage 0", section("1", "0", "40", "")},
      {"past the last stage", section("0", "41", "40", "")},
      {"a key id outside 0..4", section("-1", "0", "0", "<key id=\"5\">1</key>")},
      {"a negative key count", section("-1", "0", "0", "<key id=\"2\">-3</key>")},
      {"a key without a count", section("-1", "0", "0", "<key id=\"2\"></key>")},
      {"a missing stage", section("-1", nullptr, "0", "")},
      {"a missing adventure", section(nullptr, "0", "0", "")},
      {"an unreadable number", section("one", "0", "0", "")},
      {"not well formed", "<AdventureSystem><cur_adventure>"},
  };
  for (const auto& [what, text] : refused) {
    SCOPED_TRACE(what);
    EXPECT_THROW(adventures->Load(text), platform::Error);
    // Nothing may be applied before the whole section has been checked. The key rows would
    // otherwise leave -1 as the running adventure even though their key is refused.
    EXPECT_EQ(adventures->Save(), saved) << "a refused section changed the adventures";
  }
}

}  // namespace
}  // namespace rewards_test
