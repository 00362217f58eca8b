// Every text of the shipped scenes fits its label in every language: the real
// "Game" and "IntroMap" scenes are built headless, each translated label is
// given its text and font in each of the seven languages, and laid out in its
// own rect. The labels that code fills get representative long values. A
// failure prints one row per label that does not fit, the languages as
// columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/rect_transform.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "game/core/LanguageSystem.h"
#include "engine/resources.h"
#include "engine/utf8.h"
#include "tests/support/game_harness.h"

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
  void Set(const std::string& row, int lang, std::string verdict) {
    auto& cells = rows_[row];
    cells.resize(kLangs);
    cells[static_cast<size_t>(lang)] = std::move(verdict);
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

}  // namespace
