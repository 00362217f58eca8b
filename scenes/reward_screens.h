// The rewards' parts of the scenes: each builder puts its objects under the
// parents it is given.
#pragma once

namespace engine {
class Engine;
class Object;
class SpriteRenderer;
}  // namespace engine

class PopupManager;
class UITuner;

namespace scenes {

// Where the rewards' screens go in the interface of "Game".
struct RewardParents {
  engine::Object* screen = nullptr;        // the game screen (achievement button, level strip)
  engine::Object* menus = nullptr;         // the menus canvas (banner and fade on top)
  engine::Object* achievements = nullptr;  // side panel 4, "AchivementsPanel"
  engine::Object* adventures = nullptr;    // full panel 3, "AdventurePanel"
  engine::Object* settings = nullptr;      // side panel 1, "SettingsPanel"
  engine::Object* popups = nullptr;        // the windows' layer
};

// The achievement list (its row template is the tuner's prefabs[0], its
// container conteiners[0]), the achievement button's glow and the notice
// banner, the adventure panel with its five rows, the adventure's name and
// fade, the support form, and the windows "NeedUpgrade", "SuccessSendEmail"
// and "FailureSendEmail"; with the managers AdventureSystem and
// InGameNoticeManager that hold them.
void build_reward_screens(engine::Engine& e, const RewardParents& parents, UITuner& tuner, PopupManager& popups);

// The fight's backdrop becomes the adventures' background.
void attach_adventure_backdrop(engine::Engine& e, engine::SpriteRenderer& backdrop);

// The web-service client of the boot scene, with the server settings.
void build_network_client(engine::Engine& e, engine::Object* managers);

}  // namespace scenes
