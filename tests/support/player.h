// What a player does on the game screen, shared by the journeys: strikes on
// the enemy card, wisps tapped home, the game panel raised and lowered, the
// sign swipe, and the tutorial played through as a new player meets it.
// Every action goes through the backend's input events on what is on screen;
// managers are read only to know when to act.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "tests/support/game_harness.h"

class GameManager;
class TutorialManager;

namespace testing_support {

// Where the enemy card sits on the canvas.
inline constexpr engine::Vec2 kCardPoint{0.0f, 160.0f};

GameManager* Battle(GameHarness& h);

// The enemy in play can be struck: shown, alive, no draw running.
bool EnemyReady(GameHarness& h);
// Active wisps still in the air.
int WispsInTheAir(GameHarness& h);
// Taps every wisp that is out where the wisps' camera shows it, except those
// under something else (a button there would take the tap); how many taps.
int TapWisps(GameHarness& h);
// Taps the wisps a kill dropped, again every half second, until they have
// all arrived; false if some are still out after about ten seconds.
bool CollectWisps(GameHarness& h);

// The object `name` inside the shown object `window`; null when not shown.
engine::Object* InWindow(GameHarness& h, const char* window, const char* name);
// Closes one thing over the fight a player must close to play on: a tutorial
// stage, a drop's presentation, the idle pause, a dropped urn's dialog (the
// urn goes into a waiting slot). False if none is up.
bool CloseWhatCoversTheFight(GameHarness& h);
// Plays on until the enemy in play can be struck, closing what covers the fight.
bool WaitForEnemy(GameHarness& h, int max_frames = 900);
// Taps the card until the enemy in play dies and the next one can be struck;
// false if the player died first or it never died.
bool StrikeUntilKill(GameHarness& h, int max_taps = 4000);
// Closes a full-screen presentation and the idle pause's resume, a few times
// over half-second waits.
void CloseOverlays(GameHarness& h);

// The game panel: raised, moving, raised or lowered through its toggle.
bool PanelOpen(GameHarness& h);
bool PanelBusy(GameHarness& h);
void SetPanel(GameHarness& h, bool open);
// A horizontal swipe across the game screen (the sign switcher's gesture).
void Swipe(GameHarness& h);
// Touches `name` inside `parent` when it is on screen and takes the touch,
// then plays half a second.
bool TouchShown(GameHarness& h, const char* parent, const char* name);

// ----- the tutorial -----
// Boot, the intro's skip and the game scene with the window focused.
bool EnterGame(GameHarness& h);
// The stage the tutorial waits for (the suspended one while one is).
int Awaited(TutorialManager& t);
// What a player does while stage `awaited` waits for its event: closes the
// window on top (an urn's dialog into a waiting slot), and otherwise does
// what the stage points at (stage 3 put off with the panel lowered: the
// panel raised), or fights, collects and spends dust.
void ActFor(GameHarness& h, int awaited);

// A stage as the tutorial road met it: `awaited` is the stage waited for
// when it came up; `suspended` when it closed without being played (stage 3
// shown with the panel lowered, shown again later).
struct RoadStage {
  GameHarness::TutorialStep step;
  int awaited = -1;
  bool suspended = false;
};

struct TutorialRoad {
  std::vector<int> played;   // the stages played and closed, in order
  std::string fault;         // empty when the road reached its goal
};

// From the first stage (up within a few seconds of entering the game) until
// stage `goal` has closed: each stage paged through and closed, ActFor in
// between. `seen` is called after each non-independent stage closes.
TutorialRoad PlayTutorial(GameHarness& h, int goal, const std::function<void(const RoadStage&)>& seen = {},
                          int max_frames = 60000);

// The first amount a text shows, as the game writes amounts ("1234",
// "12.34k", "5.00m"); -1 when it holds none.
double Amount(const std::string& text);

}  // namespace testing_support
