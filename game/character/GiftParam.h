// One bonus entry: a fraction and the element it belongs to. The sign bonus
// lists hold one per characteristic key; giftstones carry them too.
#pragma once

class GiftParam {
 public:
  float val = 0.0f;
  // Element type: 0 none, 1 fire, 2 ice, 3 poison, 4 shock.
  int type = 0;

  GiftParam() = default;
  GiftParam(float _val, int _type) : val(_val), type(_type) {}
};
