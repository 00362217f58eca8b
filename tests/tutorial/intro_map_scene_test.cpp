// The scene "IntroMap" as the game ships it, on the real scenes: its map is
// one tree with one route to each star, its flights follow one another, and
// a player gets from the boot to "Game" through the finished map, or at once
// by the skip button, with the texts in the language they chose.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "game/core/LanguageSystem.h"
#include "game/core/MySceneManager.h"
#include "game/tutorial/CameraControl.h"
#include "game/tutorial/IntroManager.h"
#include "game/tutorial/MapLineManager.h"
#include "game/tutorial/WayPoints.h"
#include "tests/support/game_harness.h"

namespace {

using engine::Vec3;
using testing_support::GameHarness;

// The intro plays about half a minute before the map takes a tap.
constexpr int kIntroFrames = 1500;

CameraControl* MapCamera(GameHarness& h) { return h.manager<CameraControl>(); }

bool MapReady(GameHarness& h) {
  CameraControl* c = MapCamera(h);
  return c && c->isEnable;
}

void Walk(Anim_Line* line, std::vector<Anim_Line*>& seen) {
  seen.push_back(line);
  for (const auto& next : line->end_anim)
    if (next) Walk(next.get(), seen);
}

// Exactly one creator and one spirit star, each on a route of the one tree
// (else no flight and no way into the game, or two flights at once); the map
// camera's flight ends inside the drag bounds (else the first drag snaps it).
TEST(IntroMapScene, TheMapIsOneTreeWithOneRouteToEachStarAndTheFlightEndsInBounds) {
  GameHarness h;
  ASSERT_TRUE(h.run_until_scene("IntroMap"));
  auto* map = h.manager<MapLineManager>();
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(map->begin_point);
  ASSERT_FALSE(map->begin_anim.empty());
  std::vector<Anim_Line*> seen;
  for (const auto& line : map->begin_anim) Walk(line.get(), seen);
  const std::set<Anim_Line*> distinct(seen.begin(), seen.end());
  EXPECT_EQ(distinct.size(), seen.size()) << "a line hangs on two routes and would grow twice";
  EXPECT_EQ(static_cast<int>(distinct.size()), h.engine().count_of_type<Anim_Line>(true))
      << "a line no route reaches";
  int creators = 0, spirits = 0;
  for (Anim_Line* line : seen) {
    creators += line->star1 ? 1 : 0;
    spirits += line->star2 ? 1 : 0;
    EXPECT_TRUE(line->line);
  }
  EXPECT_EQ(creators, 1);
  EXPECT_EQ(spirits, 1);

  ASSERT_FALSE(map->wpgs.empty());
  WayPointsGroup* path = map->wpgs[0].get();
  ASSERT_NE(path, nullptr);
  ASSERT_GE(path->waypoints.size(), 2u);
  const Vec3 end = path->waypoints.back()->transform().position();
  EXPECT_GE(end.z, CameraControl::kMinZ);
  EXPECT_LE(end.z, CameraControl::kMaxZ);
  EXPECT_GE(end.y, CameraControl::kMinY);
  EXPECT_LE(end.y, CameraControl::kMaxY);
  // It begins where the intro's flight leaves the camera.
  auto* intro = h.manager<IntroManager>();
  ASSERT_NE(intro, nullptr);
  ASSERT_TRUE(intro->camera_actor && intro->camera_actor->wpg);
  EXPECT_EQ(intro->camera_actor->wpg->waypoints.back()->transform().position(),
            path->waypoints.front()->transform().position());
  // The flying camera is the one the map takes the drag on.
  EXPECT_EQ(&intro->camera_actor->object(), &map->cam_control->object());
}

// Every reference the scene sets is set: the intro's, the text's, the map's
// and each line's, point's and star's.
TEST(IntroMapScene, EverySceneSetReferenceIsSet) {
  GameHarness h;
  ASSERT_TRUE(h.run_until_scene("IntroMap"));
  h.step();
  auto* intro = h.manager<IntroManager>();
  auto* text = h.manager<TextSequence>();
  auto* map = h.manager<MapLineManager>();
  ASSERT_TRUE(intro && text && map);
  struct Row {
    const char* field;
    bool set;
  };
  std::vector<Row> rows = {
      {"IntroManager.wisp", static_cast<bool>(intro->wisp)},
      {"IntroManager.face", intro->face != nullptr},
      {"IntroManager.land", static_cast<bool>(intro->land)},
      {"IntroManager.cloud", static_cast<bool>(intro->cloud)},
      {"IntroManager.camera_actor", static_cast<bool>(intro->camera_actor)},
      {"IntroManager.wisps", !intro->wisps.empty()},
      {"IntroManager.stars", static_cast<bool>(intro->stars)},
      {"IntroManager.cam", static_cast<bool>(intro->cam)},
      {"TextSequence.label", static_cast<bool>(text->label)},
      {"TextSequence.bg", static_cast<bool>(text->bg)},
      {"TextSequence.map", text->map.get() == map},
      {"MapLineManager.begin_point", static_cast<bool>(map->begin_point)},
      {"MapLineManager.dark_line_mat", map->dark_line_mat != nullptr},
      {"MapLineManager.points", !map->points.empty()},
      {"MapLineManager.cam_control", static_cast<bool>(map->cam_control)},
  };
  for (const auto& wisp : intro->wisps) rows.push_back({"small wisp path", wisp && wisp->wpg});
  for (Anim_Line* line : h.engine().find_all<Anim_Line>(true))
    rows.push_back({"Anim_Line.line and dark_line", line->line && line->dark_line});
  for (AnimPoint* point : h.engine().find_all<AnimPoint>(true))
    rows.push_back({"AnimPoint.point, light, rays", point->point && point->light && point->rays});
  for (MapStar* star : std::vector<MapStar*>{h.manager<Creator_Anim>(), h.manager<Spirit_Anim>()})
    rows.push_back({"star light, explode, bright, star",
                    star && star->light && star->explode && star->bright && star->star});
  for (const Row& r : rows) EXPECT_TRUE(r.set) << r.field;
}

// The intro camera's flight is over before the map's begins, and no small
// wisp's flight is still under way when the map camera is handed over.
TEST(IntroMapScene, TheFlightsFollowOneAnother) {
  GameHarness h;
  ASSERT_TRUE(h.run_until_scene("IntroMap"));
  auto* intro = h.manager<IntroManager>();
  auto* map = h.manager<MapLineManager>();
  ASSERT_TRUE(intro && map);
  WayPointActor* camera = intro->camera_actor.get();
  WayPointsGroup* intro_path = camera->wpg.get();
  bool intro_flew = false, intro_done = false, map_flew = false;
  ASSERT_TRUE(h.run_until(
      [&] {
        if (camera->wpg.get() == intro_path) {
          intro_flew |= camera->IsFlying();
          intro_done = intro_flew && !camera->IsFlying();
        } else if (camera->IsFlying()) {
          map_flew = true;
          EXPECT_TRUE(intro_done) << "the map's flight began during the intro's";
        }
        if (map->camera_active) {
          for (const auto& wisp : intro->wisps) EXPECT_FALSE(wisp->IsFlying());
        }
        return MapReady(h);
      },
      kIntroFrames));
  EXPECT_TRUE(intro_done);
  EXPECT_TRUE(map_flew);
  EXPECT_EQ(camera->transform().position(), map->wpgs[0]->waypoints.back()->transform().position());
}

// The player's road: the intro plays, the map draws itself, the camera flies
// over it; a drag moves the map with the finger and a tap loads the game. A
// step of the wall clock on the way changes nothing.
TEST(IntroMapScene, FromTheBootToTheGameThroughTheFinishedMap) {
  GameHarness h;
  ASSERT_TRUE(h.run_until_scene("IntroMap"));
  EXPECT_TRUE(h.shown("IntroTap"));
  EXPECT_FALSE(h.shown("MapPrompt"));
  h.run_for(20.0);
  h.test_engine().wall_clock().set(h.test_engine().wall_clock().now_local() - 86400.0);
  ASSERT_TRUE(h.run_until([&] { return h.shown("MapPrompt"); }, kIntroFrames));
  EXPECT_TRUE(MapReady(h));
  EXPECT_FALSE(h.shown("IntroTap"));
  EXPECT_EQ(h.label("L_map_prompt"), "Tap the map to begin the journey");

  // A drag to the right and up: the first point goes right and up on screen.
  auto* map = h.manager<MapLineManager>();
  auto* camera = MapCamera(h)->object().get_component<engine::Camera>();
  const Vec3 point = map->begin_point->transform().position();
  const Vec3 before = camera->world_to_screen_point(point);
  ASSERT_TRUE(h.drag_on("MapPrompt", {60.0f, 40.0f}));
  const Vec3 after = camera->world_to_screen_point(point);
  EXPECT_GT(after.x, before.x + 5.0f);
  EXPECT_GT(after.y, before.y + 5.0f);
  h.step(5);
  EXPECT_FALSE(h.manager<MySceneManager>()->IsLoading());

  ASSERT_TRUE(h.touch("MapPrompt"));
  EXPECT_TRUE(h.manager<MySceneManager>()->IsLoading());
  ASSERT_TRUE(h.run_until_scene("Game"));
  EXPECT_FALSE(h.scene_loaded("IntroMap"));
}

TEST(IntroMapScene, TheSkipButtonLoadsTheGameAtOnce) {
  GameHarness h;
  ASSERT_TRUE(h.run_until_scene("IntroMap"));
  h.run_for(3.0);
  EXPECT_EQ(h.label("L_intro_skip"), "Skip");
  ASSERT_TRUE(h.touch("IntroTap"));
  EXPECT_TRUE(h.manager<MySceneManager>()->IsLoading());
  ASSERT_TRUE(h.run_until_scene("Game"));
}

// The texts come in the language the player chose in an earlier run, not the
// device's.
TEST(IntroMapScene, TheIntroSpeaksTheLanguageThePlayerSaved) {
  GameHarness h;
  ASSERT_TRUE(h.run_until_scene("IntroMap"));
  ASSERT_TRUE(h.touch("IntroTap"));
  ASSERT_TRUE(h.run_until_scene("Game"));
  h.manager<LanguageSystem>()->SwitchLang(0);
  h.background();
  h.restart();
  ASSERT_TRUE(h.run_until_scene("IntroMap"));
  EXPECT_EQ(h.app().device_language(), 1);
  EXPECT_EQ(h.label("L_intro_skip"), "Пропустить");
  h.run_for(3.0);
  EXPECT_EQ(h.label("L_intro_text"), "Смерть - это только начало");
}

}  // namespace
