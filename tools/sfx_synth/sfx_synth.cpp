// Writes the game's sound effects and music loops as 16-bit mono WAV files:
//   sfx_synth OUT_DIR
// Everything is synthesised here from envelopes of tones and noise, so the
// game ships no recorded audio.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<double>;

Buffer silence(double seconds) { return Buffer(static_cast<size_t>(seconds * kRate), 0.0); }

// Attack-decay envelope: linear attack, exponential decay.
double envelope(double t, double attack, double decay) {
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// A tone whose frequency glides from f0 to f1, with a waveform shaper.
void tone(Buffer& b, double start, double length, double f0, double f1, double gain, double attack, double decay,
          const std::function<double(double)>& wave) {
  double phase = 0.0;
  size_t s0 = static_cast<size_t>(start * kRate);
  size_t n = static_cast<size_t>(length * kRate);
  for (size_t i = 0; i < n && s0 + i < b.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double f = f0 + (f1 - f0) * (t / length);
    phase += 2.0 * kPi * f / kRate;
    b[s0 + i] += gain * envelope(t, attack, decay) * wave(phase);
  }
}

double sine(double p) { return std::sin(p); }
double square(double p) { return std::sin(p) >= 0 ? 0.6 : -0.6; }
double saw(double p) { return 2.0 * (p / (2 * kPi) - std::floor(p / (2 * kPi) + 0.5)); }
double triangle(double p) { return 2.0 / kPi * std::asin(std::sin(p)); }

// Filtered noise: a one-pole low-pass whose cutoff glides from c0 to c1 (0..1).
void noise(Buffer& b, double start, double length, double c0, double c1, double gain, double attack, double decay,
           uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  double y = 0.0;
  size_t s0 = static_cast<size_t>(start * kRate);
  size_t n = static_cast<size_t>(length * kRate);
  for (size_t i = 0; i < n && s0 + i < b.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double c = c0 + (c1 - c0) * (t / length);
    y += c * (u(rng) - y);
    b[s0 + i] += gain * envelope(t, attack, decay) * y;
  }
}

void write_wav(const std::filesystem::path& path, const Buffer& b, double peak = 0.8) {
  double m = 1e-9;
  for (double v : b) m = std::max(m, std::abs(v));
  std::vector<int16_t> pcm(b.size());
  for (size_t i = 0; i < b.size(); ++i) {
    // Short fades at both ends keep clicks out.
    double edge = std::min({1.0, static_cast<double>(i) / 64.0, static_cast<double>(b.size() - 1 - i) / 256.0});
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(b[i] / m * peak * edge, -1.0, 1.0) * 32767.0));
  }
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  uint32_t data = static_cast<uint32_t>(pcm.size() * 2);
  out.write("RIFF", 4);
  u32(36 + data);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(data);
  out.write(reinterpret_cast<const char*>(pcm.data()), data);
}

double note(int semitones_from_a4) { return 440.0 * std::pow(2.0, semitones_from_a4 / 12.0); }

Buffer effect(int id) {
  Buffer b;
  switch (id) {
    case 0:  // the level strip scrolls: a soft airy tick
      b = silence(0.18);
      noise(b, 0, 0.18, 0.05, 0.4, 0.6, 0.01, 0.05, 1);
      tone(b, 0, 0.05, 1800, 1400, 0.2, 0.002, 0.02, sine);
      break;
    case 1:  // a physical blow: a thump with a short crack
      b = silence(0.22);
      tone(b, 0, 0.22, 160, 55, 1.0, 0.002, 0.07, sine);
      noise(b, 0, 0.06, 0.6, 0.2, 0.5, 0.001, 0.02, 2);
      break;
    case 2:  // stamina runs out: a tired falling tone
      b = silence(0.45);
      tone(b, 0, 0.45, 520, 180, 0.7, 0.01, 0.2, triangle);
      break;
    case 3:  // a panel opens: two rising blips
      b = silence(0.2);
      tone(b, 0, 0.08, note(3), note(3), 0.6, 0.003, 0.04, sine);
      tone(b, 0.07, 0.12, note(10), note(10), 0.6, 0.003, 0.05, sine);
      break;
    case 4:  // a panel closes: two falling blips
      b = silence(0.2);
      tone(b, 0, 0.08, note(10), note(10), 0.6, 0.003, 0.04, sine);
      tone(b, 0.07, 0.12, note(3), note(3), 0.6, 0.003, 0.05, sine);
      break;
    case 5:  // an enemy attacks: a low growl
      b = silence(0.35);
      tone(b, 0, 0.35, 90, 70, 0.6, 0.02, 0.15, saw);
      noise(b, 0, 0.3, 0.08, 0.03, 0.5, 0.02, 0.12, 5);
      break;
    case 6: {  // the spirit level rises: a bright arpeggio
      b = silence(0.9);
      int steps[] = {3, 7, 10, 15};
      for (int i = 0; i < 4; ++i) tone(b, i * 0.1, 0.6, note(steps[i]), note(steps[i]), 0.5, 0.005, 0.25, triangle);
      break;
    }
    case 7:  // an enemy appears: a shimmering swell
      b = silence(0.5);
      noise(b, 0, 0.5, 0.02, 0.3, 0.4, 0.25, 0.12, 7);
      tone(b, 0, 0.5, 300, 600, 0.3, 0.25, 0.15, sine);
      break;
    case 8:
    case 9:
    case 10: {  // an enemy dies: three crunchy falls
      b = silence(0.55);
      double base = 220.0 * (1.0 + 0.18 * (id - 8));
      tone(b, 0, 0.5, base, base * 0.3, 0.7, 0.003, 0.16, square);
      noise(b, 0, 0.35, 0.5, 0.05, 0.6, 0.002, 0.1, static_cast<uint32_t>(id));
      break;
    }
    case 11: {  // the sign switch: a soft bell
      b = silence(1.0);
      for (double h : {1.0, 2.76, 5.4}) tone(b, 0, 1.0, 660 * h, 660 * h, 0.5 / h, 0.002, 0.35, sine);
      break;
    }
    case 12:  // a giftstone: a crystal clink
      b = silence(0.4);
      tone(b, 0, 0.4, 1760, 1760, 0.5, 0.001, 0.09, sine);
      tone(b, 0.03, 0.37, 2637, 2637, 0.35, 0.001, 0.07, sine);
      break;
    case 13:  // fire: a crackling burst
      b = silence(0.35);
      noise(b, 0, 0.35, 0.7, 0.1, 1.0, 0.002, 0.1, 13);
      tone(b, 0, 0.2, 130, 60, 0.4, 0.002, 0.06, sine);
      break;
    case 14:  // ice: a glassy ping
      b = silence(0.4);
      tone(b, 0, 0.4, 2200, 2100, 0.6, 0.001, 0.12, sine);
      tone(b, 0, 0.4, 3300, 3200, 0.3, 0.001, 0.08, triangle);
      noise(b, 0, 0.05, 0.9, 0.9, 0.2, 0.001, 0.01, 14);
      break;
    case 15:  // poison: a bubbling wobble
      b = silence(0.4);
      for (int i = 0; i < 4; ++i) tone(b, i * 0.07, 0.12, 300 + 80 * i, 500 + 80 * i, 0.5, 0.005, 0.04, sine);
      break;
    case 16:  // shock: a buzzing zap
      b = silence(0.3);
      tone(b, 0, 0.3, 120, 90, 0.5, 0.001, 0.1, square);
      noise(b, 0, 0.3, 0.95, 0.6, 0.4, 0.001, 0.06, 16);
      break;
    case 17:  // booster chains: a metallic rattle
      b = silence(0.5);
      for (int i = 0; i < 6; ++i) noise(b, i * 0.07, 0.08, 0.9, 0.7, 0.5, 0.001, 0.02, 170u + i);
      for (int i = 0; i < 6; ++i) tone(b, i * 0.07, 0.08, 1500 + 90 * i, 1500 + 90 * i, 0.2, 0.001, 0.02, sine);
      break;
    default:  // 18, a card is picked: a soft click
      b = silence(0.12);
      tone(b, 0, 0.12, 900, 700, 0.6, 0.001, 0.025, triangle);
      noise(b, 0, 0.02, 0.8, 0.8, 0.3, 0.001, 0.005, 18);
      break;
  }
  return b;
}

// A slow loop of pad chords (minor keys, night-forest mood), 4 chords of 5 s.
Buffer music(int id) {
  const int progressions[3][4][3] = {
      {{-12, -9, -5}, {-16, -12, -9}, {-19, -16, -12}, {-14, -10, -7}},
      {{-10, -7, -3}, {-15, -12, -8}, {-17, -14, -10}, {-12, -8, -5}},
      {{-7, -4, 0}, {-12, -9, -5}, {-14, -10, -7}, {-9, -5, -2}},
  };
  constexpr double kChord = 5.0;
  Buffer b = silence(4 * kChord);
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k < 3; ++k) {
      double f = note(progressions[id][c][k]);
      // Slow swell and fade inside each chord so the loop joins without a seam.
      size_t s0 = static_cast<size_t>(c * kChord * kRate);
      size_t n = static_cast<size_t>(kChord * kRate);
      for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = std::sin(kPi * t / kChord);
        double v = std::sin(2 * kPi * f * t) + 0.3 * std::sin(2 * kPi * f * 2.003 * t) +
                   0.15 * std::sin(2 * kPi * f * 0.5 * t);
        b[s0 + i] += 0.25 * env * env * v;
      }
    }
    // A quiet high note that drifts over each chord.
    double f = note(progressions[id][c][2] + 12);
    tone(b, c * kChord + 1.0, 3.0, f, f, 0.08, 1.0, 1.5, sine);
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sfx_synth OUT_DIR\n");
    return 2;
  }
  std::filesystem::path dir(argv[1]);
  std::filesystem::create_directories(dir);
  for (int id = 0; id < 19; ++id) {
    char name[32];
    std::snprintf(name, sizeof name, "sfx_%02d.wav", id);
    write_wav(dir / name, effect(id));
  }
  for (int id = 0; id < 3; ++id) write_wav(dir / ("music_" + std::to_string(id) + ".wav"), music(id), 0.5);
  return 0;
}
