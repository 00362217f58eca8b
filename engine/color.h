// Colours, and the interface every coloured thing offers to tweens and fades.
#pragma once

namespace engine {

struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  friend bool operator==(const Color&, const Color&) = default;
};

// Implemented by sprites, images, texts and materials, so colour tweens and
// alpha fades work on any of them.
class ColorSource {
 public:
  virtual ~ColorSource() = default;
  virtual Color get_color() const = 0;
  virtual void set_color(Color color) = 0;
};

}  // namespace engine
