// Wisps: the pool and its overflow, the drift, the lingering, taps and the
// collect-all, the payments on arrival and the path home.
#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/particles.h"
#include "game/combat/DeadController.h"
#include "game/rewards/WispManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/NavigationManager.h"
#include "tests/fight/fight_fixture.h"
#include "tests/support/input_helpers.h"

namespace fight_test {
namespace {

using engine::Vec3;

// Adds a counter of dust view refreshes to the recorded hp texts and hp view updates, so a test
// can tell that a payment refreshed the view exactly once.
class WispServices : public RecordingServices {
 public:
  int dust_view_updates = 0;
  void UpdateDustEssenceViews() override { ++dust_view_updates; }
};

// Records the range of every draw, then answers as the scripted source does.
class RangeRecorder : public ScriptedRandom {
 public:
  // Holds float draws only, in call order; integer draws are counted by int_draws. Tests clear it
  // just before the step they look at.
  std::vector<std::pair<float, float>> ranges;
  float range(float min, float max) override {
    ranges.emplace_back(min, max);
    return ScriptedRandom::range(min, max);
  }
};

// Builds the object a new pool slot is filled with. The collider is what a tap's ray hits, and
// particle_sys has to be wired here because the tests read the wisp's look through it.
engine::Object* WispTemplate(engine::Engine& e, engine::Object* parent) {
  engine::Object* o = e.create_object("wisp (template)", parent);
  auto* ps = o->add_component<engine::ParticleSystem>();
  o->add_component<engine::BoxCollider>()->size = Vec3{4.0f, 4.0f, 4.0f};
  o->add_component<WispView>()->particle_sys = ps;
  return o;
}

// A small scene around the real WispManager: a camera looking along z, the flame as the goal of
// white wisps, an hp object for red ones and a container for the pool. Tests either let the random
// source run or queue its answers, then move time on and compare dust, hp and the pool's lists.
class WispTest : public ::testing::Test {
 protected:
  void SetUp() override {
    te->set_random(&random);
    CombatServices::Install(&services);
    FrameServices::Install(&services);
    gm = GameManager::Instance();
    gm->user.dust = M({0});
    dead = DeadController::Instance();
    wisps = WispManager::Instance();

    engine::Object* cam_obj = te->create_object("camera");
    cam_obj->transform().local_position = Vec3{0.0f, 0.0f, -60.0f};
    cam = cam_obj->add_component<engine::Camera>();
    engine::Object* flame_obj = te->create_object("flame");
    flame_obj->transform().local_position = Vec3{20.0f, 40.0f, 40.0f};
    flame = flame_obj->add_component<engine::ParticleSystem>();
    engine::ParticleSettings quiet = flame->settings();
    // Without emission of its own the flame holds just the particles of an arrival's burst, which
    // the tap test counts. The settings are edited in a copy and have to be set back.
    quiet.emission_enabled = false;
    quiet.play_on_enable = false;
    flame->set_settings(quiet);
    hp_target = te->create_object("hp");
    hp_target->transform().local_position = Vec3{-20.0f, -40.0f, 40.0f};
    container = te->create_object("pool");
    // The container sits away from the origin: a wisp starts at its origin.
    container->transform().local_position = Vec3{1.0f, 2.0f, 3.0f};
    // The scale of 2 shows whether a wisp takes on the container's space: one that kept its world
    // size when parented would have a local scale of 0.5, not 1.
    container->transform().local_scale = Vec3{2.0f, 2.0f, 2.0f};

    wisps->flame = flame;
    wisps->pool_conteiner = container;
    wisps->hp_pos = hp_target;
    wisps->raycast_cam = cam;
    wisps->wisp_obj = WispTemplate;
  }
  // The services and the random source are members declared after the engine, so they are
  // destroyed before it. Nothing may point to them by then, hence the reset to null and to the
  // engine's own source.
  void TearDown() override {
    CombatServices::Install(nullptr);
    FrameServices::Install(nullptr);
    te->set_random(&te.random());
  }

  // Throws for an id that has no slot yet, and gives null when the slot's wisp has been destroyed.
  WispView* View(int id) { return wisps->pool.at(id).get(); }
  std::string Dust() const { return gm->user.dust.ToSaveString(); }
  // Where the wisp shows on the screen now.
  engine::Vec2 ScreenOf(WispView* w) { return cam->world_to_screen_point(w->transform().position()).xy(); }
  // The position is worked out again for the release, so the tap follows a wisp that moved since
  // the press.
  void Tap(WispView* w) {
    testing_support::press(te, ScreenOf(w));
    testing_support::release(te, ScreenOf(w));
  }
  // The drift straight out to (x, y): a = 0.
  void ScriptDrift(float x, float y) {
    // With 0 as the integer the drift uses no floats beyond x and y, so nothing stays queued for a
    // later draw.
    random.ints.push_back(0);
    random.floats.insert(random.floats.end(), {x, y});
  }

  testing_support::TestEngine te;
  RangeRecorder random;
  WispServices services;
  GameManager* gm = nullptr;
  DeadController* dead = nullptr;
  WispManager* wisps = nullptr;
  engine::Camera* cam = nullptr;
  engine::ParticleSystem* flame = nullptr;
  engine::Object* hp_target = nullptr;
  engine::Object* container = nullptr;
};

TEST_F(WispTest, PoolOfFortyOverflowsIntoDustAndReusesFreedIds) {
  const RPG::MegaInt hp_before = gm->user.cur_hp;
  // Even ids become white wisps and odd ids red ones, twenty of each.
  for (int i = 0; i < WispManager::POOL_SIZE; ++i) wisps->Drop(M({1}), i % 2);
  ASSERT_EQ(wisps->pool.size(), 40u);
  for (int i = 0; i < 40; ++i) {
    WispView* w = View(i);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->id, i);
    EXPECT_EQ(w->name(), "wisp");
    EXPECT_EQ(w->object().parent(), container);
    EXPECT_EQ(w->transform().local_scale, Vec3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(w->transform().local_position, Vec3());
    EXPECT_TRUE(w->nowStartMove);
  }
  // The look follows the type.
  EXPECT_EQ(View(0)->particle_sys->sorting_order, 11);
  EXPECT_EQ(View(0)->particle_sys->settings().start_color.min, (engine::Color{1.0f, 1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(View(1)->particle_sys->sorting_order, 15);
  EXPECT_EQ(View(1)->particle_sys->settings().start_color.min, (engine::Color{1.0f, 15.0f / 255.0f, 15.0f / 255.0f, 1.0f}));

  // All 40 in the air: the 41st and 42nd pay into dust at once, the red one too.
  const size_t objects = te->object_count();
  wisps->Drop(M({7}), 0);
  wisps->Drop(M({5}), 1);
  // 7 + 5: with no free slot the type no longer matters, and the red value becomes dust instead of
  // hp.
  EXPECT_EQ(Dust(), "12");
  EXPECT_EQ(gm->user.cur_hp.ToSaveString(), hp_before.ToSaveString());
  EXPECT_EQ(wisps->pool.size(), 40u);
  EXPECT_EQ(te->object_count(), objects);

  // Drift 0.6 s, linger at most 4 s, fly 0.5 s.
  te.run_for(5.5);
  // 12 from the overflow plus 20 white wisps of 1 each; the red ones went to hp.
  EXPECT_EQ(Dust(), "32");  // the twenty white wisps arrived
  EXPECT_TRUE(flame->is_playing());
  ASSERT_EQ(wisps->free_slots.size(), 40u);
  for (int i = 0; i < 40; ++i) EXPECT_FALSE(View(i)->object().active_self());

  // Full pool with idle wisps: the first freed id is taken again, no new object.
  const int first = wisps->free_slots.front();
  wisps->Drop(M({3}), 1);
  EXPECT_EQ(te->object_count(), objects);
  EXPECT_EQ(wisps->free_slots.size(), 39u);
  EXPECT_EQ(std::count(wisps->free_slots.begin(), wisps->free_slots.end(), first), 0);
  // A reused wisp must carry nothing over from its last flight: type, value, place, look and drift
  // flag are all set again.
  WispView* reused = View(first);
  EXPECT_TRUE(reused->object().active_self());
  EXPECT_TRUE(reused->nowStartMove);
  EXPECT_EQ(reused->type, 1);
  EXPECT_EQ(reused->val.ToSaveString(), "3");
  EXPECT_EQ(reused->transform().local_position, Vec3());
  EXPECT_EQ(reused->particle_sys->sorting_order, 15);
}

TEST_F(WispTest, AWispDestroyedInFlightIsRemadeInItsSlot) {
  for (int i = 0; i < WispManager::POOL_SIZE; ++i) wisps->Drop(M({1}), 0);
  // The weak reference is taken before the destruction, so that it can show later that the slot
  // holds a new object and not the old one revived.
  engine::Ref<engine::Object> gone = &View(5)->object();
  te->destroy(gone.get());
  te.step();
  // The other 39 are still in the air, so 5 is the one free id and the next drop has to take it.
  EXPECT_EQ(wisps->free_slots, std::vector<int32_t>{5});
  wisps->Drop(M({6}), 1);
  WispView* remade = View(5);
  ASSERT_NE(remade, nullptr);
  EXPECT_FALSE(gone);
  EXPECT_TRUE(remade->object().active_self());
  EXPECT_EQ(remade->id, 5);
  EXPECT_EQ(remade->val.ToSaveString(), "6");
  EXPECT_TRUE(wisps->free_slots.empty());
}

TEST_F(WispTest, RedWispHealsUpToTheReducedMaximum) {
  // At the reduced maximum the wisp heals nothing and shows no "+" text.
  struct Case {
    int32_t cur_hp;
    const char* after;
    std::vector<std::string> texts;
  } cases[] = {{700, "750", {"+50 hp"}}, {790, "800", {"+50 hp"}}, {800, "800", {}}, {900, "800", {}}};
  gm->user.hp = M({1000});
  // The reduced maximum is 1000 * 0.8 = 800. From 790 a wisp of 50 stops at 800 but its text still
  // says +50, and from 900 the hp is brought down to 800 without a text.
  dead->reduce_user_hp = 0.8f;
  for (const Case& c : cases) {
    gm->user.cur_hp = M({c.cur_hp});
    services.hp_changes.clear();
    const int views = services.hp_view_updates;
    wisps->Drop(M({50}), 1);
    te.run_for(5.5);
    EXPECT_EQ(gm->user.cur_hp.ToSaveString(), c.after) << c.cur_hp;
    EXPECT_EQ(services.hp_changes, c.texts) << c.cur_hp;
    // The hp view is refreshed once per arrival, even when nothing was healed.
    EXPECT_EQ(services.hp_view_updates, views + 1) << c.cur_hp;
  }
  EXPECT_EQ(Dust(), "0");
}

TEST_F(WispTest, TapIgnoredWhileDriftingThenSendsItHome) {
  ScriptDrift(0.0f, 30.0f);
  wisps->Drop(M({9}), 0);
  WispView* w = View(0);
  // Eight taps on the wisp where it shows, all within its first 0.6 s.
  for (int i = 0; i < 8; ++i) {
    // The ray proves that the wisp is the nearest thing under the tap. Without it a tap that
    // missed would also leave nowEnd false, and the test would pass for the wrong reason.
    std::vector<engine::RaycastHit> hits =
        engine::physics::raycast_all(te.engine(), cam->screen_point_to_ray(ScreenOf(w)), 300.0f);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().object, &w->object());
    Tap(w);
    EXPECT_FALSE(w->nowEnd);
  }
  EXPECT_TRUE(w->nowStartMove);
  // The eight taps use up nearly all of the drift, so 0.1 s more is enough to end it.
  te.run_for(0.1);
  ASSERT_FALSE(w->nowStartMove);
  EXPECT_EQ(w->transform().position(), Vec3(0.0f, 30.0f, 40.0f));

  // A tap beside it does nothing; a tap on it sends it home.
  testing_support::tap(te, ScreenOf(w) + engine::Vec2{200.0f, 0.0f});
  EXPECT_FALSE(w->nowEnd);
  Tap(w);
  EXPECT_TRUE(w->nowEnd);
  // 0.4 s is short of the 0.5 s flight and nothing is paid yet; 0.2 s later the wisp has landed.
  // Payment comes with the arrival, not with the tap.
  te.run_for(0.4);
  EXPECT_EQ(Dust(), "0");
  EXPECT_TRUE(w->object().active_self());
  te.run_for(0.2);
  EXPECT_EQ(Dust(), "9");
  EXPECT_EQ(services.dust_view_updates, 1);
  EXPECT_EQ(flame->particle_count(), 15);  // the flame's burst
  EXPECT_FALSE(w->object().active_self());
  // A hand tap was never counted by a collect-all: the count stays at 0.
  EXPECT_EQ(wisps->count_collect_wisp, 0);
  EXPECT_EQ(wisps->free_slots, std::vector<int32_t>{0});
}

TEST_F(WispTest, DestroyAllHidesWithoutPaying) {
  wisps->DropWhiteWisps({M({1}), M({2})});
  te.run_for(1.0);  // both lingering
  wisps->CollectWisps();
  ASSERT_EQ(wisps->count_collect_wisp, 2);
  // Dropped after the collect-all, so these three are not in its count of 2. Hiding five wisps
  // would take the count to -3 if it were not held at 0.
  wisps->DropRedWisps({M({30}), M({40})});
  wisps->DropWhiteWisps({M({4})});  // still drifting
  const std::string hp = gm->user.cur_hp.ToSaveString();
  wisps->DestroyAllWisps();
  EXPECT_EQ(wisps->count_collect_wisp, 0);  // five hidden, never below 0
  std::vector<int32_t> ids = wisps->free_slots;
  // Sorted because the order in which the ids are freed does not matter here.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  // Longer than a wisp's whole life of 5.1 s, so a drift, linger or flight that survived the
  // hiding would show up as a payment.
  te.run_for(6.0);
  EXPECT_EQ(Dust(), "0");
  EXPECT_EQ(gm->user.cur_hp.ToSaveString(), hp);
  EXPECT_TRUE(services.hp_changes.empty());
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(View(i)->object().active_self());
}

TEST_F(WispTest, WispsInTheAirArePaidOnceBeforeASave) {
  wisps->DropWhiteWisps({M({1}), M({2})});
  te.run_for(1.0);  // lingering
  wisps->CollectWisps();  // on their way home
  wisps->DropWhiteWisps({M({4})});  // still drifting
  // Pays every stage of flight at once: 1 and 2 on their way home and 4 still drifting make 7. The
  // wisps are hidden as well, since a later landing would pay a second time.
  wisps->PayWispsInFlight();
  EXPECT_EQ(Dust(), "7");
  EXPECT_EQ(wisps->count_collect_wisp, 0);
  EXPECT_FALSE(wisps->nowWhiteWispsDroped);
  te.run_for(6.0);  // no flight lands to pay again
  EXPECT_EQ(Dust(), "7");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(View(i)->object().active_self());
}

TEST_F(WispTest, CollectAllCountsAndPays) {
  wisps->DropWhiteWisps({M({1}), M({2}), M({4})});
  EXPECT_TRUE(wisps->nowWhiteWispsDroped);
  te.run_for(1.0);
  wisps->DropWhiteWisps({M({8})});  // drifting: counted, but ignores the tap
  wisps->CollectWisps();
  EXPECT_EQ(wisps->count_collect_wisp, 4);
  EXPECT_FALSE(View(3)->nowEnd);
  // A collect-all flight lands within 0.25 s, while a wisp tapped by hand is still unpaid after
  // 0.4 s. The three that lingered bring 1 + 2 + 4 = 7 and take the count from 4 to 1.
  te.run_for(0.25);
  EXPECT_EQ(Dust(), "7");
  EXPECT_EQ(wisps->count_collect_wisp, 1);
  EXPECT_FALSE(wisps->nowWhiteWispsDroped);
  // The late one lingers and comes home by itself; that arrival is not counted off.
  te.run_for(5.5);
  EXPECT_EQ(Dust(), "15");
  EXPECT_EQ(wisps->count_collect_wisp, 1);
  // The count is taken afresh from the wisps in the air and not added to: with none left, the 1
  // that stayed behind becomes 0.
  wisps->CollectWisps();
  EXPECT_EQ(wisps->count_collect_wisp, 0);
}

TEST_F(WispTest, LingersWhilePausedAndPaysAfter) {
  wisps->Drop(M({4}), 0);
  te.run_for(1.0);
  WispView* w = View(0);
  const Vec3 at = w->transform().position();
  te->time().time_scale = 0.0f;
  // Ten seconds would be more than enough to linger and land if the wisp ran on unscaled time.
  te.run_for(10.0);
  EXPECT_EQ(Dust(), "0");
  EXPECT_TRUE(w->object().active_self());
  EXPECT_EQ(w->transform().position(), at);
  te->time().time_scale = 1.0f;
  // 0.4 s of lingering passed before the pause, so at most 3.6 s of it and the 0.5 s flight
  // remain, 4.1 s in all.
  te.run_for(4.6);
  EXPECT_EQ(Dust(), "4");
}

TEST_F(WispTest, DriftDrawsByCase) {
  using R = std::pair<float, float>;
  const R x{-30.0f, 30.0f}, y{30.0f, 35.0f};
  // One activation of a wisp. The first two draws give x and y, and further draws replace them:
  // for a = 1 with the panel closed, 5 and 31 give way to -7 and -33. With the panel open only x
  // is drawn again for a = 1. Cases 2 and 3 go to the right and left sides, and a closed panel
  // lets y go below 0.
  struct Case {
    int a;
    bool closed;
    std::vector<float> draws;
    std::vector<R> ranges;  // after the first two
    Vec3 next;
  } cases[] = {
      {0, true, {5, 31}, {}, {5, 31, 40}},
      {1, false, {5, 31, -7}, {x}, {-7, 31, 40}},
      {1, true, {5, 31, -7, -33}, {x, {-35, -30}}, {-7, -33, 40}},
      {2, false, {5, 31, 25, 10}, {{21, 30}, {0, 35}}, {25, 10, 40}},
      {2, true, {5, 31, 25, -20}, {{21, 30}, {-35, 35}}, {25, -20, 40}},
      {3, false, {5, 31, -25, 10}, {{-30, -21}, {0, 35}}, {-25, 10, 40}},
      {3, true, {5, 31, -25, -20}, {{-30, -21}, {-35, 35}}, {-25, -20, 40}},
  };
  wisps->Drop(M({1}), 0);
  WispView* w = View(0);
  w->object().set_active(false);
  for (const Case& c : cases) {
    NavigationManager::Instance()->isClosedGamePanel = c.closed;
    // Everything is queued and cleared before the activation, because the draws are made inside
    // set_active(true), with no step of the engine in between.
    random.ranges.clear();
    random.ints = {c.a};
    random.floats.assign(c.draws.begin(), c.draws.end());
    const int ints = random.int_draws;
    w->object().set_active(true);
    std::vector<R> expected{x, y};
    expected.insert(expected.end(), c.ranges.begin(), c.ranges.end());
    EXPECT_EQ(random.ranges, expected) << c.a << c.closed;
    EXPECT_EQ(random.int_draws, ints + 1) << c.a << c.closed;
    EXPECT_EQ(w->next_pos, c.next) << c.a << c.closed;
    EXPECT_TRUE(w->nowStartMove);
    EXPECT_FALSE(w->nowEnd);
    w->object().set_active(false);
  }
  // The drift ends at the drawn point, 0.6 s after the activation.
  random.ints = {0};
  random.floats = {12.0f, 33.0f};
  w->object().set_active(true);
  // 0.5 s is still inside the 0.6 s drift, and 0.65 s is past it.
  te.run_for(0.5);
  EXPECT_TRUE(w->nowStartMove);
  te.run_for(0.15);
  EXPECT_FALSE(w->nowStartMove);
  EXPECT_EQ(w->transform().position(), Vec3(12.0f, 33.0f, 40.0f));
}

TEST_F(WispTest, PathStopsAtBOfPointNineWithTheSmallMiddleWeight) {
  // The middle weight is (1 - t) t, so the weights sum to less than 1.
  EXPECT_EQ(WispView::CalculateBezierPoint(0.5f, {}, {4, 8, 12}, {}), Vec3(1.0f, 2.0f, 3.0f));
  // At t = 0.5 all three weights are 0.25, so three equal points give 0.75 of that point. The
  // curve is pulled towards the origin, not just along its points.
  EXPECT_EQ(WispView::CalculateBezierPoint(0.5f, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}), Vec3(0.75f, 0.75f, 0.75f));

  wisps->Drop(M({1}), 0);
  WispView* w = View(0);
  w->next_pos = Vec3{10.0f, 20.0f, 40.0f};
  const Vec3 end{12.5f, 46.0f, 40.0f};  // p2 = (10, 40, 40)
  struct Case {
    std::vector<float> draws;  // r1, u, r2, the choice, then r3, v
    Vec3 p1;
  } cases[] = {
      {{0.1f, -10.0f, 0.2f, 0.7f}, {-1.0f, 22.0f, 40.0f}},
      {{0.1f, -10.0f, 0.2f, 0.2f, 0.3f, -5.0f}, {3.0f, 25.0f, 40.0f}},
  };
  for (const Case& c : cases) {
    random.floats.assign(c.draws.begin(), c.draws.end());
    random.ranges.clear();
    const std::vector<Vec3> path = w->GetPath(end);
    // An empty queue shows that the path used all its scripted draws, no fewer.
    EXPECT_TRUE(random.floats.empty());
    std::vector<std::pair<float, float>> ranges{{0.0f, 0.3f}, {-40.0f, 0.0f}, {0.0f, 0.3f}, {0.0f, 1.0f}};
    // A choice of 0.2 costs two more draws and leads to another middle point; a choice of 0.7
    // stops after four.
    if (c.draws.size() == 6) ranges.insert(ranges.end(), {{0.0f, 0.3f}, {-20.0f, 0.0f}});
    EXPECT_EQ(random.ranges, ranges);
    // Ten points with t from 0 to 0.9 in steps of 0.1, so the point for t = 1 is never part of the
    // path.
    ASSERT_EQ(path.size(), 10u);
    EXPECT_EQ(path.front(), w->next_pos);
    // B(0.9) = 0.01 p0 + 0.09 p1 + 0.81 p2: short of p2.
    const Vec3 b = 0.01f * w->next_pos + 0.09f * c.p1 + 0.81f * Vec3{10.0f, 40.0f, 40.0f};
    EXPECT_NEAR(path.back().x, b.x, 1e-3f);
    EXPECT_NEAR(path.back().y, b.y, 1e-3f);
    EXPECT_NEAR(path.back().z, b.z, 1e-3f);
  }
}

TEST_F(WispTest, WithoutATemplateEveryValuePaysAtOnce) {
  wisps->wisp_obj = nullptr;
  gm->user.hp = M({1000});
  gm->user.cur_hp = M({600});
  // The cap is 1000 * 0.7 = 700: 600 + 50 is 650, and 80 more stops at 700, while both texts show
  // the full value.
  dead->reduce_user_hp = 0.7f;
  wisps->DropWhiteWisps({M({3}), M({4})});
  wisps->DropRedWisps({M({50}), M({80})});
  EXPECT_EQ(Dust(), "7");
  EXPECT_EQ(gm->user.cur_hp.ToSaveString(), "700");
  EXPECT_EQ(services.hp_changes, (std::vector<std::string>{"+50 hp", "+80 hp"}));
  // Nothing went into the air, so the flag must not stay set after the white drop.
  EXPECT_FALSE(wisps->nowWhiteWispsDroped);
  EXPECT_TRUE(wisps->pool.empty());
  // One entry, although both a white and a red drop were made.
  EXPECT_EQ(TutorialManager::Instance()->offered, std::vector<int>{11});
}

}  // namespace
}  // namespace fight_test
