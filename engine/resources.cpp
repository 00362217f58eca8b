#include "engine/resources.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/font.h"
#include "platform/assets.h"
#include "platform/files.h"
#include "platform/log.h"

namespace engine {

namespace {

bool ends_with(const std::string& s, const char* suffix) {
  size_t n = std::char_traits<char>::length(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Nine-slice insets written on the root element: data-border="left bottom right top".
Vec4 svg_border(const std::string& text) {
  Vec4 b;
  size_t at = text.find("data-border=\"");
  if (at == std::string::npos || at > 4096) return b;
  std::sscanf(text.c_str() + at + 13, "%f %f %f %f", &b.x, &b.y, &b.z, &b.w);
  return b;
}

// The natural size of an SVG as SDL_image gives it, read from the root
// element's width and height when both are whole numbers of pixels, so the
// picture is rasterised once, at the size it is drawn. Anything else (units,
// percentages, a missing attribute) gives nothing, and the picture is probed.
bool svg_natural_size(const std::string& text, int& width, int& height) {
  const size_t open = text.find("<svg");
  if (open == std::string::npos) return false;
  const size_t close = text.find('>', open);
  if (close == std::string::npos) return false;
  const std::string_view tag(text.data() + open, close - open);
  auto attribute = [&](std::string_view name, int& out) {
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
      const char before = tag[at - 1];
      if (before != ' ' && before != '\t' && before != '\n' && before != '\r') continue;
      size_t v = at + name.size();
      if (v + 1 >= tag.size() || tag[v] != '=' || (tag[v + 1] != '"' && tag[v + 1] != '\'')) return false;
      const char quote = tag[v + 1];
      const size_t end = tag.find(quote, v + 2);
      if (end == std::string_view::npos) return false;
      std::string value(tag.substr(v + 2, end - v - 2));
      if (value.size() > 2 && value.compare(value.size() - 2, 2, "px") == 0) value.resize(value.size() - 2);
      if (value.empty() || value.size() > 6) return false;
      int n = 0;
      for (char c : value) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
      }
      if (n <= 0) return false;
      out = n;
      return true;
    }
    return false;
  };
  return attribute("width", width) && attribute("height", height);
}

}  // namespace

Resources::Resources() = default;
Resources::~Resources() = default;

std::optional<std::string> Resources::load_text(const std::string& path) {
  for (const char* ext : {".xml", ".txt", ""}) {
    if (auto file = platform::find_asset(path + ext)) return platform::read_text_file(*file);
  }
  report_missing("text", path);
  return std::nullopt;
}

std::optional<std::string> Resources::find_file(const std::string& path,
                                                std::initializer_list<const char*> extensions) {
  for (const char* ext : extensions)
    if (auto file = platform::find_asset(path + ext)) return file;
  return std::nullopt;
}

SpritePtr load_sprite_file(const std::string& file, const std::string& name) {
  static const bool image_ready = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
  (void)image_ready;
  if (!ends_with(file, ".svg")) {
    SDL_Surface* surface = IMG_Load(file.c_str());
    if (!surface) return nullptr;
    return make_sprite(Texture::from_surface(surface, name), name);
  }
  // An SVG's grid is twice its declared size (its density says so, keeping
  // its size), so it stays sharp when the interface is scaled up. Its pixels
  // are made when it is first shown, at the size it is drawn at.
  auto text = platform::read_text_file(file);
  if (!text) return nullptr;
  int natural_w = 0, natural_h = 0;
  if (!svg_natural_size(*text, natural_w, natural_h)) {
    SDL_RWops* probe = SDL_RWFromConstMem(text->data(), static_cast<int>(text->size()));
    SDL_Surface* natural = probe ? IMG_LoadSVG_RW(probe) : nullptr;
    if (probe) SDL_RWclose(probe);
    if (!natural) return nullptr;
    natural_w = natural->w;
    natural_h = natural->h;
    SDL_FreeSurface(natural);
  }
  // Twice the size, but never past 2048 pixels on a side (full-screen backdrops).
  const float scale = std::min(2.0f, 2048.0f / static_cast<float>(std::max({natural_w, natural_h, 1})));
  const int w = std::max(1, static_cast<int>(std::lrintf(static_cast<float>(natural_w) * scale)));
  const int h = std::max(1, static_cast<int>(std::lrintf(static_cast<float>(natural_h) * scale)));
  const float ratio = static_cast<float>(w) / static_cast<float>(std::max(natural_w, 1));
  Vec4 border = svg_border(*text);
  border = {border.x * ratio, border.y * ratio, border.z * ratio, border.w * ratio};
  auto source = std::make_shared<const std::string>(std::move(*text));
  auto rasterize = [source, file](int width, int height) -> SDL_Surface* {
    SDL_RWops* rw = SDL_RWFromConstMem(source->data(), static_cast<int>(source->size()));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!surface) platform::log_error("picture '" + file + "' could not be rasterised: " + IMG_GetError());
    return surface;
  };
  auto sprite = make_sprite(Texture::from_rasterizer(w, h, std::move(rasterize), name), name, 100.0f * ratio);
  if (sprite) sprite->border = border;
  return sprite;
}

SpritePtr Resources::load_sprite(const std::string& path) {
  if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
  SpritePtr sprite;
  if (auto file = find_file(path, {".png", ".svg"})) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    sprite = load_sprite_file(*file, name);
    if (!sprite) platform::log_error("sprite '" + path + "' could not be read: " + IMG_GetError());
  } else {
    report_missing("sprite", path);
  }
  sprites_[path] = sprite;
  return sprite;
}

std::optional<std::string> Resources::find_sound(const std::string& path) {
  auto file = find_file(path, {".wav", ".ogg"});
  if (!file) report_missing("sound", path);
  return file;
}

FontLibrary& Resources::fonts() {
  if (!fonts_) fonts_ = std::make_unique<FontLibrary>();
  return *fonts_;
}

void Resources::report_missing(const char* kind, const std::string& path) {
  if (missing_.insert(std::string(kind) + ":" + path).second)
    platform::log_warning(std::string(kind) + " '" + path + "' not found");
}

void Resources::clear() {
  sprites_.clear();
  missing_.clear();
  fonts_.reset();
}

}  // namespace engine
