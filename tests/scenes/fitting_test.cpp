// Every text of the shipped scenes fits its label in every language: the real
// "Game" and "IntroMap" scenes are built headless, each translated label is
// given its text and font in each of the seven languages, and laid out in its
// own rect. The labels that code fills get representative long values, and
// the rows the game builds while it runs (achievements, giftstones,
// adventures, the shop and its urns, cards, the statistics) are filled by the
// game's own code with the longest values they meet. A failure prints one
// row per label that does not fit, the languages as columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/cards/CardCarousels.h"
#include "game/cards/CardManager.h"
#include "game/cards/CardViews.h"
#include "game/character/RPGSignManager.h"
#include "game/combat/GameFlowManager.h"
#include "game/combat/GameManager.h"
#include "game/giftstones/GUITalentsScreen.h"
#include "game/giftstones/TalentViews.h"
#include "game/giftstones/TalentsSystem.h"
#include "game/rewards/AchivementsManager.h"
#include "game/rewards/AdventureSystem.h"
#include "game/rewards/CBtnsManager.h"
#include "game/rewards/GUIAchivementsScreen.h"
#include "game/rewards/ShopManager.h"
#include "game/rewards/UIUrnView.h"
#include "game/rewards/UrnSystem.h"
#include "game/ui/GUIManager.h"
#include "game/ui/NavigationManager.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "game/core/LanguageSystem.h"
#include "game/core/UserInfo.h"
#include "engine/resources.h"
#include "engine/utf8.h"
#include "tests/support/game_harness.h"
#include "tests/support/input_helpers.h"

namespace {

using testing_support::GameHarness;
constexpr int kLangs = LanguageSystem::kLanguageCount;

// Every object of the scene, shown or hidden.
void Walk(engine::Object* o, const std::function<void(engine::Object&)>& visit) {
  visit(*o);
  for (engine::Object* child : o->children()) Walk(child, visit);
}

void WalkScene(engine::Engine& e, const char* scene, const std::function<void(engine::Object&)>& visit) {
  if (engine::Scene* s = e.find_scene(scene))
    for (engine::Object* root : s->roots()) Walk(root, visit);
}

// Where the object sits: its parents' names, for the table.
std::string PathOf(engine::Object& o) {
  std::string path = o.name();
  for (engine::Object* p = o.parent(); p && p->parent(); p = p->parent()) path = p->name() + "/" + path;
  return path;
}

// One label's verdict in one language: empty when it fits.
std::string Verdict(engine::Text& t) {
  if (t.fits()) return {};
  const engine::Rect r = t.rect_transform().rect();
  std::ostringstream s;
  s << static_cast<int>(t.preferred_width()) << "x" << static_cast<int>(t.preferred_height()) << ">"
    << static_cast<int>(r.width) << "x" << static_cast<int>(r.height) << "@" << t.fitted_font_size();
  return s.str();
}

class FitTable {
 public:
  // A row met again (one label, many values) keeps its first failure.
  void Set(const std::string& row, int lang, std::string verdict) {
    auto& cells = rows_[row];
    cells.resize(kLangs);
    std::string& cell = cells[static_cast<size_t>(lang)];
    if (cell.empty()) cell = std::move(verdict);
  }
  // The rows with a failing cell, every language shown.
  std::string Failures() const {
    std::ostringstream s;
    for (const auto& [row, cells] : rows_) {
      if (std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); })) continue;
      s << row;
      for (int i = 0; i < kLangs; ++i) {
        const std::string& c = cells[static_cast<size_t>(i)];
        s << " | " << LanguageSystem::kCodes[static_cast<size_t>(i)] << ": " << (c.empty() ? "ok" : c);
      }
      s << "\n";
    }
    return s.str();
  }
  size_t size() const { return rows_.size(); }

 private:
  std::map<std::string, std::vector<std::string>> rows_;
};

struct Translated {
  engine::Text* text;
  std::string row;
  std::function<std::string(LanguageSystem&)> value;
};

// The translated labels of the loaded scenes and how each gets its text.
std::vector<Translated> TranslatedLabels(engine::Engine& e) {
  std::vector<Translated> out;
  // An item that has not woken yet names its label by being beside it.
  auto label_of = [](auto* item) -> engine::Text* {
    if (!item) return nullptr;
    if (engine::Text* t = item->obj_to_translate.get()) return t;
    return item->object().template get_component<engine::Text>();
  };
  auto visit = [&](engine::Object& o) {
    if (engine::Text* t = label_of(o.get_component<TranslateItem>())) {
      auto* item = o.get_component<TranslateItem>();
      const std::string key = item->key_name;
      out.push_back({t, PathOf(o) + " [" + key + "]",
                     [key](LanguageSystem& ls) { return ls.GetLocalText(key); }});
    }
    if (engine::Text* t = label_of(o.get_component<TranslateUIItem>())) {
      auto* item = o.get_component<TranslateUIItem>();
      const std::string key = item->key_name;
      out.push_back({t, PathOf(o) + " [ui " + key + "]", [key](LanguageSystem& ls) {
                       auto it = ls.ui_text.find(key);
                       return it == ls.ui_text.end() ? std::string() : it->second;
                     }});
    }
    if (engine::Text* t = label_of(o.get_component<TranslateTutItem>())) {
      auto* item = o.get_component<TranslateTutItem>();
      const std::string key = item->key_name;
      out.push_back({t, PathOf(o) + " [tut " + key + "]", [key](LanguageSystem& ls) {
                       auto it = ls.tut_text.find(key);
                       return it == ls.tut_text.end() ? std::string() : it->second;
                     }});
    }
  };
  WalkScene(e, "Main", visit);
  WalkScene(e, "Game", visit);
  return out;
}

engine::Text* LabelNamed(engine::Engine& e, const char* scene, const std::string& name) {
  engine::Text* found = nullptr;
  WalkScene(e, scene, [&](engine::Object& o) {
    if (!found && (o.name() == name || PathOf(o) == name)) found = o.get_component<engine::Text>();
  });
  return found;
}

std::string FontOf(LanguageSystem& ls, int lang) {
  return lang < static_cast<int>(ls.fonts.size()) ? ls.fonts[static_cast<size_t>(lang)] : LanguageSystem::DefaultFont(lang);
}

class Fitting : public ::testing::Test {
 protected:
  void SetUp() override {
    GameHarness::Options o;
    o.test_scene = true;
    h = std::make_unique<GameHarness>(o);
    ASSERT_TRUE(h->run_until_scene("Game"));
    h->run_for(1.0);
    ls = h->manager<LanguageSystem>();
    ASSERT_NE(ls, nullptr);
  }

  std::unique_ptr<GameHarness> h;
  LanguageSystem* ls = nullptr;
};

TEST_F(Fitting, EveryTranslatedLabelOfTheGameFitsInEveryLanguage) {
  std::vector<Translated> labels = TranslatedLabels(h->engine());
  ASSERT_GT(labels.size(), 100u) << "the scene's translated labels were not found";
  FitTable table;
  for (int lang = 0; lang < kLangs; ++lang) {
    ls->SwitchLang(lang);
    const std::string font = FontOf(*ls, lang);
    for (Translated& l : labels) {
      l.text->font = font;
      l.text->set_text(l.value(*ls));
      table.Set(l.row, lang, Verdict(*l.text));
    }
  }
  const std::string failures = table.Failures();
  EXPECT_TRUE(failures.empty()) << "labels that leave their rect (preferred WxH > rect WxH @ size laid out):\n"
                                << failures;
}

// Labels whose text code builds, with long values of the kind they show.
TEST_F(Fitting, LabelsFilledByCodeFitLongValues) {
  struct Case {
    const char* label;
    std::function<std::string(LanguageSystem&)> value;
  };
  // The longest enemy name of the language.
  auto longest_enemy = [](LanguageSystem& ls) {
    std::string best;
    for (const MonstersDescription& m : ls.ui_monsters)
      if (engine::utf16_length(m.name) > engine::utf16_length(best)) best = m.name;
    return best;
  };
  const std::vector<Case> cases = {
      {"L_enemy_name", longest_enemy},
      {"L_dust", [](LanguageSystem&) { return std::string("999.99 ab"); }},
      {"L_essence", [](LanguageSystem&) { return std::string("99999"); }},
      {"L_price_pr_1", [](LanguageSystem&) { return std::string("999.99 ab"); }},
      {"L_price_pr_2", [](LanguageSystem&) { return std::string("999.99 ab"); }},
      {"L_price_pr_3", [](LanguageSystem&) { return std::string("999.99 ab"); }},
      {"L_vigor_lvl", [](LanguageSystem&) { return std::string("99999"); }},
      {"L_dexterity_lvl", [](LanguageSystem&) { return std::string("99999"); }},
      {"L_willpower_lvl", [](LanguageSystem&) { return std::string("99999"); }},
      {"L_stage", [](LanguageSystem&) { return std::string("10/10"); }},
      {"L_spirit_lvl", [](LanguageSystem&) { return std::string("999"); }},
      // The alert's longest messages: the save that could not be read.
      {"Popups/Alert/msg", [](LanguageSystem& ls) { return ls.GetLocalText("save_unreadable"); }},
      {"Popups/Alert/msg", [](LanguageSystem& ls) { return ls.GetLocalText("save_not_kept"); }},
  };
  FitTable table;
  for (int lang = 0; lang < kLangs; ++lang) {
    ls->SwitchLang(lang);
    const std::string font = FontOf(*ls, lang);
    for (const Case& c : cases) {
      engine::Text* t = LabelNamed(h->engine(), "Game", c.label);
      if (!t) {
        ADD_FAILURE() << "no label " << c.label;
        continue;
      }
      t->font = font;
      t->set_text(c.value(*ls));
      table.Set(std::string(c.label) + " " + std::to_string(&c - cases.data()), lang, Verdict(*t));
    }
  }
  const std::string failures = table.Failures();
  EXPECT_TRUE(failures.empty()) << "labels that leave their rect:\n" << failures;
}

// The intro's labels read the key table themselves.
TEST(FittingIntro, TheIntroLabelsFitInEveryLanguage) {
  GameHarness h;
  ASSERT_TRUE(h.run_until_scene("IntroMap"));
  h.step(2);
  struct Case {
    const char* label;
    std::vector<const char*> keys;
  };
  const std::vector<Case> cases = {
      {"L_intro_text", {"intro_line_0", "intro_line_1", "intro_line_2", "intro_line_3"}},
      {"L_intro_skip", {"intro_skip"}},
      {"L_map_prompt", {"map_prompt"}},
  };
  FitTable table;
  for (int lang = 0; lang < kLangs; ++lang) {
    std::map<std::string, std::string, std::less<>> keys;
    const auto file = h.engine().resources().load_text(std::string("lang/") + LanguageSystem::kCodes[static_cast<size_t>(lang)]);
    ASSERT_TRUE(file.has_value());
    LanguageSystem::ReadKeyTable(*file, keys);
    for (const Case& c : cases) {
      engine::Text* t = LabelNamed(h.engine(), "IntroMap", c.label);
      ASSERT_NE(t, nullptr) << c.label;
      t->font = LanguageSystem::DefaultFont(lang);
      for (const char* k : c.keys) {
        ASSERT_TRUE(keys.count(k)) << k;
        t->set_text(keys[k]);
        table.Set(std::string(c.label) + " [" + k + "]", lang, Verdict(*t));
      }
    }
  }
  const std::string failures = table.Failures();
  EXPECT_TRUE(failures.empty()) << "labels that leave their rect:\n" << failures;
}

// ----- rows built and filled while the game runs -----

// Where a label sits under `root`: the names from `root` down, a name its
// siblings share followed by its place among them ("achiv_row#3").
std::string PathUnder(engine::Object& o, const engine::Object& root) {
  std::string path;
  for (engine::Object* at = &o; at && at != &root; at = at->parent()) {
    std::string step = at->name();
    if (engine::Object* parent = at->parent()) {
      int same = 0, place = 0;
      for (engine::Object* sibling : parent->children()) {
        if (sibling->name() != at->name()) continue;
        if (sibling == at) place = same;
        ++same;
      }
      if (same > 1) step += "#" + std::to_string(place);
    }
    path = path.empty() ? step : step + "/" + path;
  }
  return path;
}

// The start of a text, whole characters, for the table.
std::string Excerpt(const std::string& text) {
  constexpr size_t kMax = 28;
  if (text.size() <= kMax) return text;
  size_t cut = kMax;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u) --cut;
  return text.substr(0, cut) + "...";
}

// Where a label's text lies in canvas units: across, the width the text
// takes at the size it is laid out at, placed by its alignment in the rect;
// up and down, the rect.
struct Span {
  float left, right, bottom, top;
};
constexpr float kMinGap = 6.0f;
Span TextSpan(engine::Text& t) {
  engine::Vec3 c[4];
  t.rect_transform().world_corners(c);
  const float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
  const float width = t.rect_transform().rect().width;
  const float k = width > 0.0f ? (x1 - x0) / width : 1.0f;
  const float size = static_cast<float>(t.fitted_font_size()) / static_cast<float>(std::max(t.font_size, 1));
  const float w = std::min(x1 - x0, t.preferred_width() * size * k);
  float left = x0;
  switch (t.alignment) {
    case engine::TextAnchor::upper_center:
    case engine::TextAnchor::middle_center:
    case engine::TextAnchor::lower_center: left = (x0 + x1 - w) / 2.0f; break;
    case engine::TextAnchor::upper_right:
    case engine::TextAnchor::middle_right:
    case engine::TextAnchor::lower_right: left = x1 - w; break;
    default: break;
  }
  return {left, left + w, std::min(c[0].y, c[2].y), std::max(c[0].y, c[2].y)};
}

// Shown labels side by side under one parent (a caption and its value in
// one row) whose texts run into each other.
void NoTwoRunTogether(FitTable& table, const std::string& prefix, engine::Object* root, int lang) {
  ASSERT_NE(root, nullptr) << prefix;
  Walk(root, [&](engine::Object& parent) {
    std::vector<engine::Text*> shown;
    for (engine::Object* child : parent.children())
      if (engine::Text* t = child->get_component<engine::Text>(); t && child->active_in_hierarchy() && !t->text.empty())
        shown.push_back(t);
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j) {
        const Span a = TextSpan(*shown[i]), b = TextSpan(*shown[j]);
        // In one row: their rects share more than half the lower one's height.
        const float shared = std::min(a.top, b.top) - std::max(a.bottom, b.bottom);
        const bool same_row = shared > 0.5f * std::min(a.top - a.bottom, b.top - b.bottom);
        // Closer than a narrow space, two texts read as one.
        const bool touch = std::min(a.right, b.right) - std::max(a.left, b.left) > -kMinGap;
        table.Set(prefix + "/" + PathUnder(shown[i]->object(), *root) + " ~ " +
                      shown[j]->object().name(),
                  lang, same_row && touch ? "runs into \"" + Excerpt(shown[j]->text) + "\"" : std::string());
      }
  });
}

class RuntimeRows : public ::testing::Test {
 protected:
  void SetUp() override {
    // The panels as a player who has played past the tutorial opens them.
    h = std::make_unique<GameHarness>(GameHarness::Options::PastTutorial());
    ASSERT_TRUE(h->run_until_scene("Game"));
    nav = h->manager<NavigationManager>();
    gui = h->manager<GUIManager>();
    gm = h->manager<GameManager>();
    ls = h->manager<LanguageSystem>();
    ASSERT_TRUE(nav && gui && gm && ls);
    ASSERT_TRUE(h->run_until([&] { return !nav->isAnimSomething(); }, 300));
    h->run_for(2.0);
    // The largest amounts a counter shows: "999.99ab" of dust, five digits of essence.
    gm->user.dust = kLongDust;
    gm->user.essence = 99999;
  }

  // Lets a panel's movement end.
  void Settle() {
    h->run_for(1.2);
    ASSERT_TRUE(h->run_until([&] { return !nav->isAnimSomething(); }, 300));
  }

  // Every label under `root` that has a text, shown or hidden, laid out as
  // the language in use gives it: a translated label gets its key's text and
  // the language's font (a hidden one takes them when it first wakes, as
  // here); a label the game fills keeps what the game wrote.
  void LayOut(const std::string& prefix, engine::Object* root, int lang) {
    ASSERT_NE(root, nullptr) << prefix;
    Walk(root, [&](engine::Object& o) {
      if (auto* item = o.get_component<TranslateItem>()) {
        if (!item->obj_to_translate) item->obj_to_translate = o.get_component<engine::Text>();
        ls->RegistrationItem(item);
      }
      engine::Text* t = o.get_component<engine::Text>();
      if (!t || t->text.empty()) return;
      const std::string verdict = Verdict(*t);
      table.Set(prefix + "/" + PathUnder(o, *root), lang, verdict.empty() ? verdict : verdict + " \"" + Excerpt(t->text) + "\"");
    });
    NoTwoRunTogether(table, prefix, root, lang);
  }

  // Runs `fill` in each language, after the switch has redrawn the views.
  void EachLanguage(const std::function<void(int)>& fill) {
    for (int lang = 0; lang < kLangs; ++lang) {
      ls->SwitchLang(lang);
      fill(lang);
    }
  }

  void ExpectAllFit() {
    ASSERT_GT(table.size(), 0u) << "no label was laid out";
    const std::string failures = table.Failures();
    EXPECT_TRUE(failures.empty()) << "labels that leave their rect (preferred WxH > rect WxH @ size laid out, text):\n"
                                  << failures;
  }

  engine::Object* Find(const char* name) const { return h->find(name); }

  // A full panel as a player opens it: the game panel raised, then its tab.
  void OpenTab(PanelName tab) {
    if (nav->isClosedGamePanel) {
      ASSERT_TRUE(h->touch("gp_toggle"));
      Settle();
    }
    ASSERT_TRUE(h->touch("tab_" + std::to_string(static_cast<int>(tab))));
    Settle();
  }
  // And closes it, the game panel lowered again.
  void CloseTab() {
    nav->CloseFullPanel();
    Settle();
    if (!nav->isClosedGamePanel) nav->GamePanelToggle();
    Settle();
  }

  // Every achievement at its last tier's last level: the largest target in
  // its description, the largest reward and the most left on its bar.
  void LongestAchievements() {
    AchivementsManager* achievements = h->manager<AchivementsManager>();
    ASSERT_NE(achievements, nullptr);
    for (AchivInfo& a : achievements->achivements_list) {
      a.cur_type = AchivementsManager::kTiers - 1;
      a.cur_lvl = AchivementsManager::kLevels - 1;
      a.cur_need = RPG::MegaInt::Zero;
    }
  }

  // Every kind in every rarity at level 9 (each title and bonus row, the
  // highest levels and prices), and a broken one.
  void EveryStone() {
    TalentsSystem* talents = TalentsSystem::Instance();
    ASSERT_NE(talents, nullptr);
    for (int rare = 0; rare < 6; ++rare)
      for (int kind = 0; kind < 8; ++kind) talents->AddTalent(kind, rare, false, 9);
    talents->AddTalent(7, 5, true, 9);
  }

  void ManyKeys() {
    AdventureSystem* adventures = h->manager<AdventureSystem>();
    ASSERT_NE(adventures, nullptr);
    for (int id = 0; id < AdventureSystem::kAdventures; ++id) adventures->AddCount(id, 99999);
  }

  // A gold urn waiting its whole timer, a silver one ready; the two locked
  // slots (one for sale).
  void TwoUrns() {
    UrnSystem* urns = UrnSystem::Instance();
    ASSERT_NE(urns, nullptr);
    urns->AddUrn(2, 0);
    urns->AddUrn(1, 0);
    urns->urns[1].end = h->engine().local_now() - 1.0;
  }

  // The longest name and the largest numbers of every line.
  void LongStatistics() {
    UserInfo& u = gm->user;
    u.username = std::string(16, 'W');
    u.spirit_lvl = 99999;
    u.vigor = u.dexterity = u.willpower = 99999;
    u.hp = u.stamina = u.min_dmg = u.max_dmg = kLongDust;
    u.regen_hp = u.regen_stamina = 1.0f;
    for (RPG::MegaInt* m : {&u.crit_chance, &u.crit_power, &u.durability, &u.concentration, &u.agility, &u.accuracy,
                            &u.fury, &u.precision, &u.dust_all_time, &u.kill_count_weak, &u.kill_count_standart,
                            &u.kill_count_strong, &u.kill_count_champion, &u.kill_count_leader, &u.kill_count_fire,
                            &u.kill_count_ice, &u.kill_count_poison, &u.kill_count_lightning, &u.kill_count,
                            &u.tap_count, &u.crit_tap_count, &u.max_dmg_all_time})
      *m = kLongDust;
    u.combo = 99.99f;
    for (float* r : {&u.resist_fire, &u.resist_ice, &u.resist_poison, &u.resist_shock, &u.resist_phys, &u.resist_stun})
      *r = 0.9999f;
    if (RPGSignManager* signs = RPGSignManager::Instance())
      for (RPGCharacteristics& c : signs->characteristics) c.dmg_fire = c.dmg_ice = c.dmg_poison = c.dmg_shock = kLongDust;
  }

  // Two-letter suffixes run "aa" to "zz"; "mm" is the widest of them.
  static inline const RPG::MegaInt kLongDust{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 990, 999};

  std::unique_ptr<GameHarness> h;
  NavigationManager* nav = nullptr;
  GUIManager* gui = nullptr;
  GameManager* gm = nullptr;
  LanguageSystem* ls = nullptr;
  FitTable table;
};

TEST_F(RuntimeRows, TheAchievementRowsFitTheirLongestTexts) {
  LongestAchievements();
  ASSERT_TRUE(h->touch("AchivButton"));
  ASSERT_TRUE(h->run_until([&] { return h->shown("achiv_row") && !nav->isAnimSide; }, 120));
  GUIAchivementsScreen& screen = gui->achiv_screen;
  ASSERT_EQ(screen.pool.size(), h->manager<AchivementsManager>()->achivements_list.size());
  EachLanguage([&](int lang) {
    // The rows redraw themselves at the switch.
    ASSERT_EQ(screen.pool[0]->title->text, ls->GetLocalText("achiv_name_0"));
    LayOut("achievements", Find("AchivementsPanel"), lang);
  });
  EXPECT_GT(table.size(), 60u);
  ExpectAllFit();
}

TEST_F(RuntimeRows, TheGiftstoneListAndDetailsFitTheLongestStone) {
  EveryStone();
  TalentsSystem* talents = TalentsSystem::Instance();
  const int stones = static_cast<int>(talents->inventory.size());
  nav->OpenTalentList(7);
  Settle();
  GUITalentsScreen& list = gui->talent_screen;
  ASSERT_EQ(static_cast<int>(list.pool.size()), stones);
  // The stone set in the edited slot shows above the list.
  list.pool[static_cast<size_t>(stones - 2)]->Insert();
  ASSERT_TRUE(h->shown("TalentSetStone"));
  engine::Object* list_panel = Find("TalentListPanel");
  EachLanguage([&](int lang) {
    list.UpdateItems();
    LayOut("list", list_panel, lang);
  });
  nav->OpenTalentDetails();
  Settle();
  GUITalentDetailScreen& details = gui->tal_det_screen;
  engine::Object* details_panel = Find("TalentDetailsPanel");
  EachLanguage([&](int lang) {
    for (int k = 0; k < stones; ++k) {
      talents->curent_gift = talents->inventory[static_cast<size_t>(k)].id;
      details.InitUI();
      LayOut("details", details_panel, lang);
    }
  });
  EXPECT_GT(table.size(), 300u);
  ExpectAllFit();
}

TEST_F(RuntimeRows, TheAdventureCardsFitFiveDigitCounts) {
  ManyKeys();
  OpenTab(PanelName::Adventure);
  AdventureSystem* adventures = h->manager<AdventureSystem>();
  ASSERT_EQ(adventures->views[0]->count->text, "x99999");
  EachLanguage([&](int lang) {
    gui->adv_screen.InitUI();
    LayOut("adventures", Find("AdventurePanel"), lang);
  });
  EXPECT_GT(table.size(), 30u);
  ExpectAllFit();
}

TEST_F(RuntimeRows, TheShopRowsAndUrnSlotsFitTheirValues) {
  TwoUrns();
  ShopManager* shop = ShopManager::Instance();
  ASSERT_NE(shop, nullptr);
  OpenTab(PanelName::Miracle);
  EachLanguage([&](int lang) {
    shop->UpdateItems();
    for (const auto& row : shop->item_views)
      if (ShopItemView* v = row.get()) v->UpdateContent();
    for (UIUrnView* slot : h->engine().find_all<UIUrnView>(true)) slot->UpdateContent();
    gui->miracle_screen.UpdateDustEssenceView();
    LayOut("miracle", Find("MiraclePanel"), lang);
  });
  EXPECT_GT(table.size(), 60u);
  ExpectAllFit();
}

TEST_F(RuntimeRows, TheStatisticsRowsFitLongCounts) {
  LongStatistics();
  nav->OpenUserPanel();
  Settle();
  EachLanguage([&](int lang) {
    gui->info_screen.InitUI();
    LayOut("statistics", Find("UserPanel"), lang);
  });
  EXPECT_GT(table.size(), 60u);
  ExpectAllFit();
}

TEST_F(RuntimeRows, TheCardTextsAndTheBestiaryFit) {
  CardManager* cards = CardManager::Instance();
  ASSERT_NE(cards, nullptr);
  cards->OpenGateForDeveloper();
  OpenTab(PanelName::Cards);
  std::vector<int> kinds;
  for (int kind = 0; cards->Kind(kind); ++kind) kinds.push_back(kind);
  ASSERT_FALSE(kinds.empty());
  auto views = [&](const char* prefix) {
    std::vector<UICardView*> out;
    for (UICardView* v : h->engine().find_all<UICardView>(true))
      if (v->object().name().rfind(prefix, 0) == 0) out.push_back(v);
    return out;
  };
  const std::vector<UICardView*> deck = views("DeckCard_"), hand = views("HandCard_"), booster = views("BoosterCard_"),
                                 beasts = views("BestiaryCard_");
  ASSERT_FALSE(deck.empty() || hand.empty() || booster.empty() || beasts.empty());
  EachLanguage([&](int lang) {
    // Each card's name and description on a card of each size, as the
    // carousels and the hand load them.
    for (int kind : kinds)
      for (UICardView* v : {deck[0], hand[0], booster[0]}) {
        v->SetName(cards->GetCardName2(kind));
        v->SetDescr(cards->GetCardDescr2(kind));
        LayOut("cards/" + v->object().name().substr(0, v->object().name().find('_')), &v->object(), lang);
      }
    // Each enemy kind's front and back, as the bestiary loads them.
    for (const MonstersDescription& m : ls->ui_monsters) {
      UICardView* v = beasts[0];
      v->SetName(m.name);
      if (UIDetailCardView* d = v->m_DetailView.get())
        if (UIBackSideCardView* back = d->m_BackSide.get()) back->SetMonsterDiscription(&m);
      LayOut("bestiary", &v->object(), lang);
    }
    gui->card_screen.UpdateDustEssenceView();
    LayOut("cards_panel", Find("CardsPanel"), lang);
  });
  EXPECT_GT(table.size(), 10u);
  ExpectAllFit();
}

// The screens built with the scene, as a player opens them: no caption runs
// into its neighbour in any language.
TEST_F(RuntimeRows, NoTwoLabelsOfAScreenRunTogether) {
  engine::Object* game_ui = nullptr;
  engine::Object* menus = nullptr;
  WalkScene(h->engine(), "Game", [&](engine::Object& o) {
    if (o.name() == "GameUI") game_ui = &o;
    if (o.name() == "GameMenus") menus = &o;
  });
  ASSERT_TRUE(game_ui && menus);
  auto check = [&](const std::string& screen) {
    EachLanguage([&](int lang) {
      h->step(2);
      NoTwoRunTogether(table, screen, game_ui, lang);
      NoTwoRunTogether(table, screen, menus, lang);
    });
  };
  check("fight");
  ASSERT_TRUE(h->touch("gp_toggle"));
  Settle();
  check("raised");
  for (PanelName tab : {PanelName::Info, PanelName::Miracle, PanelName::Sign, PanelName::Adventure, PanelName::Seed}) {
    ASSERT_TRUE(h->touch("tab_" + std::to_string(static_cast<int>(tab))));
    Settle();
    check("tab_" + std::to_string(static_cast<int>(tab)));
  }
  CloseTab();
  nav->OpenSettingsPanel();
  Settle();
  check("settings");
  nav->BackSettingsPanel();
  Settle();
  nav->OpenUserPanel();
  Settle();
  check("user");
  ExpectAllFit();
}

// With SPIRITWALK_FIT_SHOTS set to a folder, writes these rows as the player
// sees them, in German, Japanese and Russian at two window sizes, to look at.
TEST_F(RuntimeRows, Screenshots) {
  const char* env = std::getenv("SPIRITWALK_FIT_SHOTS");
  if (!env || !*env) GTEST_SKIP() << "set SPIRITWALK_FIT_SHOTS to a folder to write them";
  LongestAchievements();
  EveryStone();
  ManyKeys();
  TwoUrns();
  LongStatistics();
  CardManager::Instance()->OpenGateForDeveloper();
  CardManager::Instance()->GrantBooster();
  // Both offers in the column on the game screen.
  if (CBtnsManager* offers = CBtnsManager::Instance()) {
    offers->AddBtn(1);
    offers->AddBtn(2);
  }
  h->run_for(2.0);
  TalentsSystem::Instance()->curent_slot = 7;
  auto shot = [&](const std::string& dir, const std::string& name) {
    h->step(2);
    EXPECT_TRUE(testing_support::headless(h->engine()).write_screenshot(dir + "/" + name + ".png", true)) << name;
  };
  for (const auto& [w, hgt] : {std::pair{450, 800}, std::pair{750, 1334}}) {
    testing_support::headless(h->engine()).set_window_size(w, hgt);
    for (int lang : {5, 4, 0}) {
      ls->SwitchLang(lang);
      const std::string dir = std::string(env) + "/" + std::to_string(w) + "x" + std::to_string(hgt) + "/" +
                              LanguageSystem::kCodes[static_cast<size_t>(lang)];
      std::filesystem::create_directories(dir);
      nav->OpenAchivements();
      Settle();
      shot(dir, "achievements");
      nav->BackAchivements();
      Settle();
      nav->OpenTalentList(7);
      Settle();
      shot(dir, "giftstone_list");
      TalentsSystem::Instance()->curent_gift = TalentsSystem::Instance()->inventory.back().id;
      nav->OpenTalentDetails();
      Settle();
      shot(dir, "giftstone_details");
      nav->BackTalentDetails();
      Settle();
      nav->BackTalentList();
      Settle();
      nav->OpenUserPanel();
      Settle();
      shot(dir, "statistics");
      nav->BackUserPanel();
      Settle();
      for (const auto& [tab, name] : {std::pair{PanelName::Miracle, "miracle"}, std::pair{PanelName::Adventure, "adventures"},
                                      std::pair{PanelName::Cards, "cards"}}) {
        OpenTab(tab);
        shot(dir, name);
        CloseTab();
      }
      shot(dir, "game");
    }
  }
}

}  // namespace
