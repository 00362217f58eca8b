// Resources by path without extension under the asset roots: texts, sprites,
// sounds and fonts. A missing resource is "none": logged once, and it draws
// (or plays) nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/sprite.h"

namespace engine {

class FontLibrary;

class Resources {
 public:
  Resources();
  ~Resources();
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  // The text of e.g. "db" (assets/db.xml) or "lang/en" (assets/lang/en.txt).
  std::optional<std::string> load_text(const std::string& path);
  // A picture by path without extension ("Bundles/enemies/enemy_001_e1"):
  // PNG, or SVG on a grid of twice its size (at most 2048 px a side), its
  // pixels made when first drawn, at the size drawn (texture.h). Cached;
  // nullptr when missing.
  SpritePtr load_sprite(const std::string& path);
  // The file of a sound ("Sounds/sfx_01" → …/sfx_01.wav or .ogg), if any.
  std::optional<std::string> find_sound(const std::string& path);
  // Any file under the roots with one of the extensions (each with its dot).
  std::optional<std::string> find_file(const std::string& path, std::initializer_list<const char*> extensions);

  // The fonts (fontconfig lookups and glyph caches).
  FontLibrary& fonts();

  // Logs "<kind> '<path>' not found" the first time for each path.
  void report_missing(const char* kind, const std::string& path);
  void clear();

 private:
  std::unordered_map<std::string, SpritePtr> sprites_;
  std::unordered_set<std::string> missing_;
  std::unique_ptr<FontLibrary> fonts_;
};

// Loads a picture file (PNG or SVG) as a sprite; nullptr on failure.
SpritePtr load_sprite_file(const std::string& file, const std::string& name);

}  // namespace engine
