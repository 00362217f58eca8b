// The pieces of the fight's scene builder: the world (cameras, the enemy card
// template, the wisps, the player's flames) and the views on the game screen.
#pragma once

#include "engine/scene.h"

class GameManager;

namespace engine {
class Camera;
class Engine;
class Object;
}  // namespace engine

namespace scenes {

// The enemy card the battle manager copies for every enemy: picture, element
// overlay, border, glow, status icon and the effects of its statuses.
engine::Template enemy_card_template();
// The card's camera and the wisps' camera (the battle's ray-cast camera),
// the wisp manager with its pool and targets, and the player's flames.
void build_fight_world(engine::Engine& e, engine::Object* world, GameManager& gm);
// The fight's views on the game screen "screen": damage texts, change and
// price texts, the combo label, the enemy bar frame and the status strip.
void build_fight_views(engine::Engine& e, engine::Object* screen, GameManager& gm);

}  // namespace scenes
