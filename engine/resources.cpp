#include "engine/resources.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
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

// The root element's opening tag: from "<svg" to its ">".
struct RootTag {
  size_t open = 0, close = 0;
};
std::optional<RootTag> svg_root(std::string_view text) {
  const size_t open = text.find("<svg");
  if (open == std::string_view::npos) return std::nullopt;
  const size_t close = text.find('>', open);
  if (close == std::string_view::npos) return std::nullopt;
  return RootTag{open, close};
}

// ` name="value"` in an opening tag: where it begins (the space before it),
// and its value's first character and closing quote.
struct AttributeAt {
  size_t begin = 0, value = 0, end = 0;
};
std::optional<AttributeAt> find_attribute(std::string_view tag, std::string_view name) {
  for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    if (at == 0 || (tag[at - 1] != ' ' && tag[at - 1] != '\t' && tag[at - 1] != '\n' && tag[at - 1] != '\r')) continue;
    const size_t eq = at + name.size();
    if (eq + 1 >= tag.size() || tag[eq] != '=' || (tag[eq + 1] != '"' && tag[eq + 1] != '\'')) continue;
    const size_t end = tag.find(tag[eq + 1], eq + 2);
    if (end == std::string_view::npos) return std::nullopt;
    return AttributeAt{at - 1, eq + 2, end};
  }
  return std::nullopt;
}

// The natural size of an SVG as SDL_image gives it, read from the root
// element's width and height when both are whole numbers of pixels, so the
// picture is rasterised once, at the size it is drawn. Anything else (units,
// percentages, a missing attribute) gives nothing, and the picture is probed.
bool svg_natural_size(const std::string& text, int& width, int& height) {
  const auto root = svg_root(text);
  if (!root) return false;
  const std::string_view tag(text.data() + root->open, root->close - root->open);
  auto attribute = [&](std::string_view name, int& out) {
    const auto a = find_attribute(tag, name);
    if (!a) return false;
    std::string_view value = tag.substr(a->value, a->end - a->value);
    if (value.size() > 2 && value.substr(value.size() - 2) == "px") value.remove_suffix(2);
    if (value.empty() || value.size() > 6) return false;
    int n = 0;
    for (char c : value) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + (c - '0');
    }
    if (n <= 0) return false;
    out = n;
    return true;
  };
  return attribute("width", width) && attribute("height", height);
}

// Rows of an SVG made on their own: the root element is given the band's
// height and a view box shifted to its first row, at the scale the whole
// picture is made at, so each band is the picture's own rows. Only for roots
// whose width and height are whole pixels and that keep the default aspect.
struct SvgBands {
  std::shared_ptr<const std::string> source;
  size_t open = 0, close = 0;    // the root's opening tag in the source
  std::string other_attributes;  // the root's, but for its width, height and view box
  float width = 0, height = 0;   // the root's width and height
  float vx = 0, vy = 0, vw = 0, vh = 0;

  static std::shared_ptr<const SvgBands> of(std::shared_ptr<const std::string> source, int natural_w, int natural_h) {
    const auto root = svg_root(*source);
    if (!root || (*source)[root->close - 1] == '/') return nullptr;
    std::string tag = source->substr(root->open + 4, root->close - root->open - 4);
    if (tag.find("preserveAspectRatio") != std::string::npos) return nullptr;
    auto bands = std::make_shared<SvgBands>();
    bands->width = static_cast<float>(natural_w);
    bands->height = static_cast<float>(natural_h);
    bands->vw = bands->width;
    bands->vh = bands->height;
    if (const auto box = find_attribute(tag, "viewBox")) {
      if (std::sscanf(tag.c_str() + box->value, "%f %f %f %f", &bands->vx, &bands->vy, &bands->vw, &bands->vh) != 4 ||
          !(bands->vw > 0) || !(bands->vh > 0))
        return nullptr;
    }
    for (std::string_view name : {"width", "height", "viewBox"})
      if (const auto a = find_attribute(tag, name)) tag.erase(a->begin, a->end + 1 - a->begin);
    bands->source = std::move(source);
    bands->open = root->open;
    bands->close = root->close;
    bands->other_attributes = std::move(tag);
    return bands;
  }

  // The scale the whole picture is made at for a wanted size: the aspect is kept.
  float scale(int w, int h) const { return std::min(static_cast<float>(w) / width, static_cast<float>(h) / height); }

  void size(int w, int h, int& out_w, int& out_h) const {
    const float s = scale(w, h);
    out_w = static_cast<int>(std::ceil(width * s));
    out_h = static_cast<int>(std::ceil(height * s));
  }

  SDL_Surface* rows(int w, int h, int first, int count) const {
    const float s = scale(w, h);
    const float band_height = static_cast<float>(count) / s;  // in the root's units
    const float units = vh / height;                          // view-box units per root unit
    char root[256];
    std::snprintf(root, sizeof root, "<svg width=\"%.9g\" height=\"%.9g\" viewBox=\"%.9g %.9g %.9g %.9g\"",
                  static_cast<double>(width), static_cast<double>(band_height), static_cast<double>(vx),
                  static_cast<double>(vy + static_cast<float>(first) / s * units), static_cast<double>(vw),
                  static_cast<double>(band_height * units));
    const std::string_view text(*source);
    std::string band;
    band.reserve(text.size() + sizeof root);
    band.append(text.substr(0, open)).append(root).append(other_attributes).append(text.substr(close));
    SDL_RWops* rw = SDL_RWFromConstMem(band.data(), static_cast<int>(band.size()));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, w, count) : nullptr;
    if (rw) SDL_RWclose(rw);
    return surface;
  }
};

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
  auto texture = Texture::from_rasterizer(w, h, std::move(rasterize), name);
  // Big pictures (backdrops) are made in bands over several threads; a band
  // that fails leaves the picture to be made whole, which logs.
  if (auto bands = texture ? SvgBands::of(source, natural_w, natural_h) : nullptr) {
    texture->set_bands({[bands](int width, int height, int& out_w, int& out_h) { bands->size(width, height, out_w, out_h); },
                        [bands](int width, int height, int first, int count) {
                          return bands->rows(width, height, first, count);
                        }});
  }
  auto sprite = make_sprite(std::move(texture), name, 100.0f * ratio);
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
