// The scene "IntroMap": the intro's world, the map's tree of routes, points
// and stars, the camera paths, and the interface over them.
//
// World units. The intro plays near the origin, seen along +z. The map hangs
// high above it in the plane x = kMapPlaneX and is seen along +x, with world
// z growing to the left and y up; map points are given as (right, up) from
// the map's centre, which is where the drag bounds of the map camera centre.
#pragma once

#include "engine/color.h"
#include "engine/math.h"
#include "scenes/layout/palette.h"

namespace layout::intro_map {

using engine::Vec2;
using engine::Vec3;

// ----- the intro -----

constexpr Vec3 kCameraStart{0.0f, -8.0f, -60.0f};
constexpr float kCameraFieldOfView = 60.0f;
constexpr float kCameraFar = 1000.0f;
constexpr float kWispScale = 1.8f;
constexpr Vec3 kLandPos{0.0f, -33.0f, 0.0f};
constexpr float kLandScale = 5.0f;
constexpr Vec3 kCloudPos{0.0f, -1.0f, -26.0f};
constexpr float kCloudScale = 3.6f;

// Clouds high above, each turned to face the camera where it rises past it.
struct HighCloud {
  Vec3 position;
  Vec3 euler;  // degrees
  float scale;
  float alpha;
};
constexpr HighCloud kHighClouds[] = {
    {{3.0f, 40.0f, -8.0f}, {-35.0f, 10.0f, 0.0f}, 4.0f, 0.55f},
    {{23.0f, 127.0f, 2.0f}, {-55.0f, 30.0f, 0.0f}, 6.0f, 0.5f},
    {{70.0f, 265.0f, 33.0f}, {-45.0f, 60.0f, 0.0f}, 6.0f, 0.45f},
};

// The stars round the ascent, shown with the sky at the end of the intro:
// a ball of points that always face the camera, all behind the map camera.
constexpr Vec3 kAscentStarsCentre{10.0f, 200.0f, 0.0f};
constexpr float kAscentStarsRadius = 120.0f;
constexpr int kAscentStarCount = 320;

// Sorting orders among the world's renderers (higher draws later).
constexpr int kSkyStarsOrder = 0;
constexpr int kHighCloudOrder = 2;
constexpr int kLandOrder = 1;
constexpr int kWispOrder = 3;
constexpr int kCloudOrder = 4;
constexpr int kMapPictureOrder = 1;
constexpr int kDarkLineOrder = 2;
constexpr int kLineOrder = 3;
constexpr int kPointOrder = 4;
constexpr int kPointGlowOrder = 5;
constexpr int kStarGlowOrder = 6;
constexpr int kStarOrder = 7;
constexpr int kSmallWispOrder = 8;

// ----- the map -----

constexpr float kMapPlaneX = 200.0f;
constexpr float kMapCentreY = 439.5f;
constexpr float kMapCentreZ = 64.0f;

// A map point (right, up) from the map's centre; `lift` brings it towards the camera.
constexpr Vec3 OnMap(Vec2 at, float lift = 0.0f) { return {kMapPlaneX - lift, kMapCentreY + at.y, kMapCentreZ - at.x}; }
// Map sprites face the map camera: turned a quarter about y.
constexpr Vec3 kFacingMap{0.0f, 90.0f, 0.0f};

// The map picture behind the routes: land, rivers, mountains and forests,
// fading into the sky at its edges.
constexpr float kMapPictureScale = 10.0f;  // the picture declares 9 × 17 units
constexpr float kMapPictureLift = -1.0f;

// The routes' nodes. A node with a point lights when its line arrives; node 0
// is the first point, where the map begins.
struct Node {
  Vec2 at;
  bool point;
};
constexpr Node kNodes[] = {
    {{0.0f, -46.0f}, true},   // 0: the first point
    {{-9.0f, -35.0f}, true},  // 1
    {{11.0f, -37.0f}, true},  // 2
    {{-19.0f, -24.0f}, true}, // 3
    {{-3.0f, -22.0f}, true},  // 4
    {{18.0f, -25.0f}, true},  // 5
    {{-26.0f, -9.0f}, true},  // 6
    {{-12.0f, -9.0f}, true},  // 7
    {{5.0f, -8.0f}, true},    // 8
    {{24.0f, -11.0f}, true},  // 9
    {{-21.0f, 6.0f}, true},   // 10
    {{-4.0f, 5.0f}, true},    // 11
    {{14.0f, 6.0f}, true},    // 12
    {{26.0f, 9.0f}, true},    // 13: a dead end
    {{-15.0f, 20.0f}, true},  // 14
    {{2.0f, 19.0f}, true},    // 15
    {{18.0f, 22.0f}, true},   // 16
    {{23.0f, 36.0f}, false},  // 17: the spirit star
    {{-23.0f, 33.0f}, true},  // 18: a dead end
    {{-7.0f, 33.0f}, true},   // 19
    {{9.0f, 34.0f}, true},    // 20
    {{-13.0f, 45.0f}, true},  // 21: a dead end
    {{1.0f, 49.0f}, false},   // 22: the creator star
};
constexpr int kNodeCount = static_cast<int>(sizeof(kNodes) / sizeof(kNodes[0]));

enum class Star { none, creator, spirit };

// One line of the map, from node `from` to node `to`. It grows when the line
// `parent` has grown (-1: from the first point). Every line leaves a dark
// trace of its route when it retracts.
struct Route {
  int from;
  int to;
  int parent;
  Star star;
};
constexpr Route kRoutes[] = {
    {0, 1, -1, Star::none},       // 0
    {0, 2, -1, Star::none},       // 1
    {1, 3, 0, Star::none},        // 2
    {1, 4, 0, Star::none},        // 3
    {2, 5, 1, Star::none},        // 4
    {3, 6, 2, Star::none},        // 5
    {3, 7, 2, Star::none},        // 6
    {4, 8, 3, Star::none},        // 7
    {5, 9, 4, Star::none},        // 8
    {6, 10, 5, Star::none},       // 9
    {7, 11, 6, Star::none},       // 10
    {8, 12, 7, Star::none},       // 11
    {9, 13, 8, Star::none},       // 12
    {10, 14, 9, Star::none},      // 13
    {11, 15, 10, Star::none},     // 14
    {12, 16, 11, Star::none},     // 15
    {16, 17, 15, Star::spirit},   // 16
    {14, 18, 13, Star::none},     // 17
    {15, 19, 14, Star::none},     // 18
    {15, 20, 14, Star::none},     // 19
    {19, 21, 18, Star::none},     // 20
    {20, 22, 19, Star::creator},  // 21
};
constexpr int kRouteCount = static_cast<int>(sizeof(kRoutes) / sizeof(kRoutes[0]));

// Each line starts where its parent ends, and parents come first.
constexpr bool RoutesChain() {
  for (int i = 0; i < kRouteCount; ++i) {
    const Route& r = kRoutes[i];
    if (r.from < 0 || r.from >= kNodeCount || r.to < 0 || r.to >= kNodeCount) return false;
    if (r.parent >= i) return false;
    if (r.parent < 0 ? r.from != 0 : kRoutes[r.parent].to != r.from) return false;
  }
  return true;
}
static_assert(RoutesChain(), "every route continues from its parent's end");

constexpr float kLineWidth = 0.6f;
constexpr float kDarkLineWidth = 1.0f;
constexpr engine::Color kLineColor = palette::rgb(0xFFE7A3);
constexpr engine::Color kDarkLineColor = palette::rgb(0x6F88B8, 0.75f);
constexpr float kPointScale = 1.4f;  // the point declares 2.4 units
constexpr float kPointLift = 0.2f;
constexpr float kStarLift = 0.4f;
constexpr float kStarScale = 1.0f;
constexpr float kStarGlowScale = 1.6f;

// The sky's stars behind the map: scattered by a fixed seed over the region
// the map camera can look at.
constexpr int kSkyStarCount = 420;
constexpr unsigned kSkyStarSeed = 20240611u;
constexpr float kSkyStarsX = 300.0f;
constexpr float kSkyStarsMinY = 290.0f, kSkyStarsMaxY = 590.0f;
constexpr float kSkyStarsMinZ = -20.0f, kSkyStarsMaxZ = 150.0f;
constexpr float kSkyStarMinScale = 0.35f, kSkyStarMaxScale = 1.1f;

// ----- the camera's flights -----

struct Pose {
  Vec3 position;
  Vec3 euler;  // degrees
};
// Where the whole map shows while it draws.
constexpr Pose kOverview{{60.0f, kMapCentreY, kMapCentreZ}, {0.0f, 90.0f, 0.0f}};
// The intro camera, from the end of the wisp's second phase: it follows the
// wisp a little, then rises through the clouds to the sky and turns to face
// the map from afar, where it waits while the map draws.
constexpr Pose kIntroFlight[] = {
    {kCameraStart, {0.0f, 0.0f, 0.0f}},
    {{-1.5f, -5.5f, -57.0f}, {-4.0f, 0.0f, 0.0f}},
    {{-3.0f, -2.0f, -52.0f}, {-12.0f, 0.0f, 0.0f}},
    {{-3.0f, 12.0f, -44.0f}, {-35.0f, 10.0f, 0.0f}},
    {{10.0f, 90.0f, -20.0f}, {-55.0f, 30.0f, 0.0f}},
    {{40.0f, 230.0f, 15.0f}, {-45.0f, 60.0f, 0.0f}},
    {{45.0f, 360.0f, 45.0f}, {-22.0f, 80.0f, 0.0f}},
    {{56.0f, 425.0f, 60.0f}, {-6.0f, 88.0f, 0.0f}},
    kOverview,
};
// The map camera, once the spirit star's route has retracted: from afar
// down to the first routes, where the drag begins (inside its bounds).
constexpr Pose kMapFlight[] = {
    kOverview,
    {{80.0f, 434.0f, kMapCentreZ}, {0.0f, 90.0f, 0.0f}},
    {{100.0f, 427.0f, kMapCentreZ}, {0.0f, 90.0f, 0.0f}},
    {{118.0f, 420.0f, kMapCentreZ}, {0.0f, 90.0f, 0.0f}},
    {{135.0f, 415.0f, kMapCentreZ}, {0.0f, 90.0f, 0.0f}},
};

// The small wisps: released at the end of the intro, they drift in from the
// map's edges to gather round the first point.
constexpr int kSmallWispCount = 3;
constexpr int kSmallWispPathLength = 8;
constexpr float kSmallWispLift = 1.5f;
constexpr float kSmallWispScale = 2.2f;
constexpr Vec2 kSmallWispPaths[kSmallWispCount][kSmallWispPathLength] = {
    {{-30.0f, -70.0f}, {-26.0f, -64.0f}, {-20.0f, -60.0f}, {-15.0f, -58.0f}, {-10.0f, -55.0f}, {-7.0f, -52.0f},
     {-5.0f, -49.0f}, {-4.0f, -47.5f}},
    {{32.0f, -66.0f}, {27.0f, -62.0f}, {21.0f, -59.0f}, {15.0f, -57.5f}, {10.0f, -55.0f}, {7.0f, -52.5f},
     {5.0f, -50.0f}, {4.0f, -48.0f}},
    {{4.0f, -80.0f}, {6.0f, -74.0f}, {3.0f, -68.0f}, {-2.0f, -63.0f}, {-1.0f, -58.0f}, {1.0f, -54.0f},
     {0.5f, -51.0f}, {0.0f, -50.0f}},
};

// ----- the interface (canvas units, origin at the centre, y up) -----

constexpr Vec2 kTextPos{0.0f, 330.0f}, kTextSize{680.0f, 200.0f};
constexpr int kTextFont = 46;
constexpr Vec2 kSkipPos{270.0f, 607.0f}, kSkipSize{170.0f, 68.0f};
constexpr int kSkipFont = 28;
constexpr Vec2 kPromptPos{0.0f, -560.0f}, kPromptSize{620.0f, 88.0f};
constexpr int kPromptFont = 30;
constexpr engine::Color kButtonColor = palette::rgb(0x1F2A3D, 0.8f);
constexpr engine::Color kPromptText = palette::kText;
constexpr engine::Color kSkipText = palette::kTextSecondary;

}  // namespace layout::intro_map
