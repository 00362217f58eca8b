// The tutorial's part of the scene "Game": a canvas above the menus and their
// drop presentation with the dimming overlay (its tap closes the stage), the
// stage objects 0..24 and the independent one with their cards, pointers and
// lift lists, the continue prompt and the thirteen hint objects; all handed
// to the tutorial manager. Places come from scenes/layout/tutorial.h.
#pragma once

namespace engine {
class Engine;
class Object;
}  // namespace engine

namespace scenes {

// `screen` is the root of the game screen's canvas ("GameUI"), `menus` that
// of the menus ("GameMenus"): the elements the stages lift are found there by
// name, so both must be complete.
void build_tutorial_overlay(engine::Engine& e, engine::Object* screen, engine::Object* menus);

}  // namespace scenes
