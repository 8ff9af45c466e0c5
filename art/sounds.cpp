#include "art/sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace gh {
namespace {

constexpr double kPi = 3.14159265358979323846;

double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// A float buffer of interleaved frames. A looping buffer wraps everything written past
// its end (or before its start) around, so a note ringing over the loop point sounds at
// the beginning: that is what makes the loops seamless.
class Buffer {
 public:
  Buffer(int sampleRate, int channels, size_t frames, bool loop)
      : sr_(sampleRate), ch_(channels), frames_(frames), loop_(loop), s_(frames * static_cast<size_t>(channels)) {}
  int Rate() const { return sr_; }
  int Channels() const { return ch_; }
  size_t Frames() const { return frames_; }
  std::vector<float>& Samples() { return s_; }

  // Walks the buffer from a frame on, wrapping on a loop; writing past the end of a
  // one-shot is dropped.
  class Cursor {
   public:
    Cursor(Buffer& b, long long frame) : b_(b) {
      long long n = static_cast<long long>(b.frames_);
      if (b.loop_) {
        frame %= n;
        if (frame < 0) frame += n;
      }
      f_ = frame;
    }
    void Add(float left, float right) {
      if (f_ >= 0 && f_ < static_cast<long long>(b_.frames_)) {
        size_t i = static_cast<size_t>(f_) * static_cast<size_t>(b_.ch_);
        if (b_.ch_ == 1) {
          b_.s_[i] += 0.5f * (left + right);
        } else {
          b_.s_[i] += left;
          b_.s_[i + 1] += right;
        }
      }
      if (++f_ == static_cast<long long>(b_.frames_) && b_.loop_) f_ = 0;
    }

   private:
    Buffer& b_;
    long long f_;
  };

 private:
  int sr_, ch_;
  size_t frames_;
  bool loop_;
  std::vector<float> s_;
};

struct Partial {
  double ratio;
  float amp;
  float decayScale;  // higher partials die away faster
};

enum class Timbre { Sine, Soft, Bell, Pluck, Pad, Bass };

std::span<const Partial> PartialsOf(Timbre t) {
  static const Partial sine[] = {{1, 1, 1}};
  static const Partial soft[] = {{1, 1, 1}, {2, 0.28f, 1.4f}, {3, 0.09f, 2.0f}};
  static const Partial bell[] = {{1, 1, 1}, {2.0, 0.45f, 1.6f}, {3.01, 0.22f, 2.4f}, {4.17, 0.12f, 3.2f},
                                 {5.43, 0.07f, 4.5f}};
  static const Partial pluck[] = {{1, 1, 1}, {2, 0.2f, 2.0f}, {3.99, 0.22f, 4.0f}, {9.8, 0.035f, 9.0f}};
  static const Partial pad[] = {{1, 1, 1}, {2, 0.32f, 1}, {3, 0.12f, 1}, {4, 0.05f, 1}};
  static const Partial bass[] = {{1, 1, 1}, {2, 0.3f, 1.5f}, {3, 0.06f, 2.0f}};
  switch (t) {
    case Timbre::Soft: return soft;
    case Timbre::Bell: return bell;
    case Timbre::Pluck: return pluck;
    case Timbre::Pad: return pad;
    case Timbre::Bass: return bass;
    default: return sine;
  }
}

// One cycle of a waveform, read with a 32-bit fixed-point phase (a full turn is 2^32) and
// linear interpolation: cheap enough to run tens of millions of times at start-up and far
// below audible error at this size. A timbre whose partials are all whole multiples of the
// fundamental and share one envelope (the pad) fits in one table, one lookup a sample.
class WaveTable {
 public:
  static constexpr int kBits = 12;
  static constexpr int kSize = 1 << kBits;
  explicit WaveTable(std::span<const Partial> partials) {
    for (int i = 0; i <= kSize; ++i) {
      double x = 2 * kPi * i / kSize, v = 0;
      for (const Partial& p : partials) v += p.amp * std::sin(p.ratio * x);
      v_[static_cast<size_t>(i)] = static_cast<float>(v);
    }
  }
  float At(uint32_t phase) const {
    uint32_t i = phase >> (32 - kBits);
    float t = static_cast<float>((phase >> (32 - kBits - 16)) & 0xffffu) * (1.0f / 65536.0f);
    float a = v_[i], b = v_[i + 1];
    return a + (b - a) * t;
  }
  static uint32_t ToPhase(double turns) { return static_cast<uint32_t>(static_cast<int64_t>(turns * 4294967296.0)); }

 private:
  std::array<float, kSize + 1> v_{};
};

const WaveTable& Sine() {
  static const WaveTable table(PartialsOf(Timbre::Sine));
  return table;
}
const WaveTable& PadTable() {
  static const WaveTable table(PartialsOf(Timbre::Pad));
  return table;
}

struct Note {
  double start = 0;   // seconds
  double freq = 440;  // Hz
  double length = 0.3;  // seconds until silence
  float amp = 0.3f;
  Timbre timbre = Timbre::Soft;
  double attack = 0.004;  // linear rise
  double decay = 0.15;    // exponential time constant; 0 holds the level
  double release = 0.03;  // linear fade at the end
  double glideTo = 0;     // end frequency of an exponential glide (0: none)
  double vibrato = 0;     // depth in semitones
  double vibratoRate = 5.5;
  double detuneCents = 0;
  float pan = 0;          // -1 left .. 1 right
};

void Render(Buffer& b, const Note& n) {
  const double sr = b.Rate();
  const long long first = std::llround(n.start * sr);
  const long long count = std::max<long long>(1, std::llround(n.length * sr));
  const float gl = n.amp * std::sqrt(0.5f * (1.0f - n.pan)), gr = n.amp * std::sqrt(0.5f * (1.0f + n.pan));
  const WaveTable& sine = Sine();
  const bool table = n.timbre == Timbre::Pad;
  auto partials = table ? PartialsOf(Timbre::Sine) : PartialsOf(n.timbre);
  // Decays, glides and the vibrato run as per-sample recurrences: no exp or pow per sample.
  constexpr size_t kMax = 8;
  std::array<float, kMax> env{}, envStep{}, ratio{};
  std::array<uint32_t, kMax> phase{}, inc{};
  const double f0 = n.freq * std::pow(2.0, n.detuneCents / 1200.0);
  size_t np = 0;
  for (; np < std::min(partials.size(), kMax); ++np) {
    if (f0 * partials[np].ratio * (n.glideTo > n.freq ? n.glideTo / n.freq : 1.0) > 0.45 * sr) break;
    env[np] = partials[np].amp;
    envStep[np] = n.decay > 0 ? static_cast<float>(std::exp(-partials[np].decayScale / (n.decay * sr))) : 1.0f;
    ratio[np] = static_cast<float>(partials[np].ratio);
    inc[np] = WaveTable::ToPhase(f0 * partials[np].ratio / sr);
  }
  const bool moving = n.glideTo > 0 || n.vibrato > 0;
  double f = f0;
  const double glideStep = n.glideTo > 0 ? std::pow(n.glideTo / n.freq, 1.0 / static_cast<double>(count)) : 1.0;
  const double vibDepth = n.vibrato / 12.0 * std::log(2.0);
  uint32_t vibPhase = 0;
  const uint32_t vibInc = WaveTable::ToPhase(n.vibratoRate / sr);
  const long long attackN = std::max<long long>(1, std::llround(n.attack * sr));
  const long long releaseN = std::max<long long>(1, std::llround(n.release * sr));
  const float attackInv = 1.0f / static_cast<float>(attackN), releaseInv = 1.0f / static_cast<float>(releaseN);
  Buffer::Cursor out(b, first);
  for (long long i = 0; i < count; ++i) {
    if (moving) {
      double fi = f;
      if (vibDepth > 0) {
        double x = vibDepth * sine.At(vibPhase);
        fi *= 1.0 + x + 0.5 * x * x;  // e^x for the small x of a vibrato
        vibPhase += vibInc;
      }
      const uint32_t base = WaveTable::ToPhase(fi / sr);
      for (size_t k = 0; k < np; ++k) inc[k] = static_cast<uint32_t>(static_cast<float>(base) * ratio[k]);
      f *= glideStep;
    }
    float shape = 1.0f;
    if (i < attackN) shape = static_cast<float>(i) * attackInv;
    long long left = count - i;
    if (left < releaseN) shape *= static_cast<float>(left) * releaseInv;
    float v = 0;
    if (table) {
      v = env[0] * PadTable().At(phase[0]);
      env[0] *= envStep[0];
      phase[0] += inc[0];
    } else {
      for (size_t k = 0; k < np; ++k) {
        v += env[k] * sine.At(phase[k]);
        env[k] *= envStep[k];
        phase[k] += inc[k];
      }
    }
    v *= shape;
    out.Add(v * gl, v * gr);
  }
}

// Filtered noise for clicks, swishes and shakers: white noise through a state-variable
// band-pass whose centre sweeps from f0 to f1.
struct Noise {
  double start = 0, length = 0.05;
  float amp = 0.2f;
  double f0 = 2000, f1 = 2000;
  double q = 1.5;
  double attack = 0.001, decay = 0.01;  // decay 0: hold, with a fade over the last third
  float pan = 0;
  uint32_t seed = 1;
};

void Render(Buffer& b, const Noise& n) {
  const double sr = b.Rate();
  const long long first = std::llround(n.start * sr);
  const long long count = std::max<long long>(1, std::llround(n.length * sr));
  uint32_t s = n.seed * 747796405u + 2891336453u;
  float low = 0, band = 0;
  const float damp = static_cast<float>(1.0 / n.q);
  const float gl = n.amp * std::sqrt(0.5f * (1.0f - n.pan)), gr = n.amp * std::sqrt(0.5f * (1.0f + n.pan));
  double fc = n.f0;
  const double sweep = std::pow(n.f1 / n.f0, 1.0 / static_cast<double>(count));
  const double decayStep = n.decay > 0 ? std::exp(-1.0 / (n.decay * sr)) : 1.0;
  double decay = 1.0;
  const long long attackN = std::max<long long>(1, std::llround(n.attack * sr));
  const long long fadeN = n.decay > 0 ? std::max<long long>(1, std::llround(0.003 * sr)) : std::max(1LL, count / 3);
  float f = 0;
  Buffer::Cursor out(b, first);
  for (long long i = 0; i < count; ++i) {
    if ((i & 31) == 0) f = static_cast<float>(2.0 * std::sin(kPi * std::min(fc, 0.2 * sr) / sr));
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    float white = static_cast<float>(s) / 2147483648.0f - 1.0f;
    low += f * band;
    float high = white - low - damp * band;
    band += f * high;
    double env = decay;
    if (i < attackN) env *= static_cast<double>(i) / static_cast<double>(attackN);
    long long left = count - i;
    if (left < fadeN) env *= static_cast<double>(left) / static_cast<double>(fadeN);
    float v = band * static_cast<float>(env);
    out.Add(v * gl, v * gr);
    fc *= sweep;
    decay *= decayStep;
  }
}

// Fades the ends to exact silence, scales the peak to `peak` of full scale and quantizes.
SoundClip Finish(Buffer& b, float peak, bool fadeEnds) {
  auto& s = b.Samples();
  if (fadeEnds) {
    const size_t in = static_cast<size_t>(b.Rate() * 0.002), out = static_cast<size_t>(b.Rate() * 0.006);
    const size_t frames = b.Frames(), ch = static_cast<size_t>(b.Channels());
    for (size_t f = 0; f < frames; ++f) {
      float g = 1;
      if (f < in) g = static_cast<float>(f) / static_cast<float>(in);
      if (frames - 1 - f < out) g = std::min(g, static_cast<float>(frames - 1 - f) / static_cast<float>(out));
      for (size_t c = 0; c < ch; ++c) s[f * ch + c] *= g;
    }
  }
  float max = 0;
  for (float v : s) max = std::max(max, std::abs(v));
  float gain = max > 0 ? peak * 32767.0f / max : 0.0f;
  SoundClip clip{b.Rate(), b.Channels(), std::vector<int16_t>(s.size())};
  for (size_t i = 0; i < s.size(); ++i)
    clip.samples[i] = static_cast<int16_t>(std::clamp(std::lround(s[i] * gain), -32767L, 32767L));
  return clip;
}

// A small stereo room (parallel combs into all-passes). On a loop its state is first
// warmed up over the last seconds of the loop, so the tail at the end carries on into
// the start as it would on a second time round.
class Room {
 public:
  Room(double scale, int spread) {
    const int combBase[4] = {1116, 1188, 1277, 1356};
    const int allBase[2] = {556, 441};
    for (size_t k = 0; k < 4; ++k) comb_[k].assign(static_cast<size_t>((combBase[k] + spread) * scale), 0.0f);
    for (size_t k = 0; k < 2; ++k) all_[k].assign(static_cast<size_t>((allBase[k] + spread) * scale), 0.0f);
  }
  float Step(float in) {
    float out = 0;
    for (size_t k = 0; k < 4; ++k) {
      float* buf = comb_[k].data();
      float y = buf[ci_[k]];
      lp_[k] = y * 0.7f + lp_[k] * 0.3f;
      buf[ci_[k]] = in + lp_[k] * 0.8f;
      if (++ci_[k] == comb_[k].size()) ci_[k] = 0;
      out += y;
    }
    for (size_t k = 0; k < 2; ++k) {
      float* buf = all_[k].data();
      float held = buf[ai_[k]];
      float y = held - out;
      buf[ai_[k]] = out + held * 0.5f;
      if (++ai_[k] == all_[k].size()) ai_[k] = 0;
      out = y;
    }
    return out;
  }

 private:
  std::array<std::vector<float>, 4> comb_;
  std::array<std::vector<float>, 2> all_;
  std::array<size_t, 4> ci_{};
  std::array<size_t, 2> ai_{};
  std::array<float, 4> lp_{};
};

void AddRoom(Buffer& b, float wet) {
  const size_t frames = b.Frames();
  const double scale = b.Rate() / 44100.0;
  // The tail falls by 0.8 per comb round trip (about 30 ms): three seconds leave nothing.
  const size_t warm = std::min(frames, static_cast<size_t>(3.0 * b.Rate()));
  auto& s = b.Samples();
  // Both channels in one pass: two independent filter chains keep the processor busy.
  Room left(scale, 0), right(scale, 23);
  for (size_t f = frames - warm; f < frames; ++f) {
    left.Step(s[f * 2] * 0.1f);
    right.Step(s[f * 2 + 1] * 0.1f);
  }
  // In place: the room reads each frame's dry sound before that frame is written, so no
  // copy of the whole loop is needed (it would double the synthesis' memory).
  for (size_t f = 0; f < frames; ++f) {
    const float dryLeft = s[f * 2], dryRight = s[f * 2 + 1];
    s[f * 2] = dryLeft + wet * left.Step(dryLeft * 0.1f);
    s[f * 2 + 1] = dryRight + wet * right.Step(dryRight * 0.1f);
  }
}

// ---- Effects --------------------------------------------------------------------------

Buffer Effect(double seconds) {
  return Buffer(kEffectSampleRate, 1, static_cast<size_t>(seconds * kEffectSampleRate), false);
}

SoundClip RotationTile() {
  Buffer b = Effect(0.11);
  // A soft wooden tock with a tiny click on top.
  Render(b, Note{.start = 0, .freq = 920, .length = 0.1, .amp = 0.6f, .timbre = Timbre::Soft, .attack = 0.001,
                 .decay = 0.022, .release = 0.02, .glideTo = 640});
  Render(b, Noise{.length = 0.02, .amp = 0.5f, .f0 = 3200, .f1 = 2400, .q = 2, .decay = 0.004, .seed = 11});
  return Finish(b, 0.85f, true);
}

SoundClip RotationElement() {
  Buffer b = Effect(0.24);
  // A heavier mechanical turn: two ratchet clicks over a low thunk and a faint ping.
  Render(b, Note{.freq = 230, .length = 0.2, .amp = 0.7f, .timbre = Timbre::Soft, .attack = 0.002, .decay = 0.05,
                 .release = 0.03, .glideTo = 170});
  for (double t : {0.0, 0.065})
    Render(b, Noise{.start = t, .length = 0.03, .amp = 0.6f, .f0 = 2300, .f1 = 1800, .q = 3, .decay = 0.006,
                    .seed = static_cast<uint32_t>(20 + t * 100)});
  Render(b, Note{.start = 0.06, .freq = 1318.5, .length = 0.17, .amp = 0.12f, .timbre = Timbre::Bell,
                 .attack = 0.002, .decay = 0.06});
  return Finish(b, 0.85f, true);
}

SoundClip ButtonClick() {
  Buffer b = Effect(0.08);
  Render(b, Note{.freq = 1150, .length = 0.075, .amp = 0.7f, .timbre = Timbre::Sine, .attack = 0.001,
                 .decay = 0.018, .release = 0.015, .glideTo = 620});
  Render(b, Noise{.length = 0.012, .amp = 0.25f, .f0 = 4000, .f1 = 4000, .q = 2, .decay = 0.003, .seed = 3});
  return Finish(b, 0.8f, true);
}

SoundClip RobotOn() {
  Buffer b = Effect(0.55);
  // A cheerful rising "bee-boop" and a little sparkle: the robot wakes up.
  Render(b, Note{.freq = MidiHz(79), .length = 0.14, .amp = 0.4f, .timbre = Timbre::Soft, .attack = 0.006,
                 .decay = 0.2, .release = 0.03, .vibrato = 0.15, .vibratoRate = 9});
  Render(b, Note{.start = 0.11, .freq = MidiHz(84), .length = 0.3, .amp = 0.45f, .timbre = Timbre::Soft,
                 .attack = 0.006, .decay = 0.14, .release = 0.06, .vibrato = 0.2, .vibratoRate = 8});
  Render(b, Note{.start = 0.2, .freq = MidiHz(91), .length = 0.33, .amp = 0.15f, .timbre = Timbre::Bell,
                 .attack = 0.002, .decay = 0.12});
  return Finish(b, 0.85f, true);
}

SoundClip RobotOff() {
  Buffer b = Effect(0.5);
  // The same voice sinking: powering down, gently.
  Render(b, Note{.freq = MidiHz(84), .length = 0.13, .amp = 0.4f, .timbre = Timbre::Soft, .attack = 0.006,
                 .decay = 0.2, .release = 0.03});
  Render(b, Note{.start = 0.11, .freq = MidiHz(79), .length = 0.36, .amp = 0.42f, .timbre = Timbre::Soft,
                 .attack = 0.006, .decay = 0.16, .release = 0.08, .glideTo = MidiHz(67)});
  return Finish(b, 0.8f, true);
}

SoundClip Reload() {
  Buffer b = Effect(0.62);
  Render(b, Noise{.length = 0.45, .amp = 0.45f, .f0 = 350, .f1 = 3200, .q = 1.2, .attack = 0.12, .decay = 0,
                  .seed = 7});
  const int notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i)
    Render(b, Note{.start = 0.12 + 0.07 * i, .freq = MidiHz(notes[i]), .length = 0.3, .amp = 0.28f,
                   .timbre = Timbre::Bell, .attack = 0.002, .decay = 0.12});
  return Finish(b, 0.8f, true);
}

SoundClip MenuSwipe() {
  Buffer b = Effect(0.24);
  // An airy swish; kept light because it repeats on every drag.
  Render(b, Noise{.length = 0.23, .amp = 0.5f, .f0 = 700, .f1 = 2600, .q = 0.9, .attack = 0.07, .decay = 0.06,
                  .seed = 5});
  return Finish(b, 0.55f, true);
}

SoundClip Win() {
  Buffer b = Effect(2.3);
  // A rising arpeggio into a held, shimmering chord over a warm bass.
  const int run[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i)
    Render(b, Note{.start = 0.11 * i, .freq = MidiHz(run[i]), .length = 0.6, .amp = 0.3f, .timbre = Timbre::Bell,
                   .attack = 0.002, .decay = 0.25});
  for (int n : {84, 88, 91, 96})
    Render(b, Note{.start = 0.46, .freq = MidiHz(n), .length = 1.8, .amp = n == 96 ? 0.1f : 0.2f,
                   .timbre = Timbre::Bell, .attack = 0.004, .decay = 0.7, .release = 0.2, .vibrato = 0.05,
                   .vibratoRate = 5});
  Render(b, Note{.start = 0.46, .freq = MidiHz(48), .length = 1.6, .amp = 0.35f, .timbre = Timbre::Bass,
                 .attack = 0.01, .decay = 0.6, .release = 0.2});
  Render(b, Noise{.start = 0.46, .length = 1.0, .amp = 0.05f, .f0 = 7000, .f1 = 9000, .q = 1.5, .attack = 0.05,
                  .decay = 0.3, .seed = 9});
  return Finish(b, 0.85f, true);
}

SoundClip Lose() {
  Buffer b = Effect(1.4);
  // A soft falling phrase: disappointing, never harsh.
  const int notes[] = {69, 65, 62};
  for (int i = 0; i < 3; ++i)
    Render(b, Note{.start = 0.22 * i, .freq = MidiHz(notes[i]), .length = i == 2 ? 0.9 : 0.4, .amp = 0.4f,
                   .timbre = Timbre::Soft, .attack = 0.01, .decay = i == 2 ? 0.4 : 0.2, .release = 0.1,
                   .vibrato = i == 2 ? 0.12 : 0.0, .vibratoRate = 4.5});
  Render(b, Note{.start = 0.44, .freq = MidiHz(50), .length = 0.9, .amp = 0.25f, .timbre = Timbre::Bass,
                 .attack = 0.01, .decay = 0.4, .release = 0.1});
  return Finish(b, 0.8f, true);
}

SoundClip Bubble() {
  Buffer b = Effect(0.16);
  Render(b, Note{.freq = 420, .length = 0.09, .amp = 0.6f, .timbre = Timbre::Sine, .attack = 0.002,
                 .decay = 0.04, .release = 0.02, .glideTo = 1400});
  Render(b, Note{.start = 0.055, .freq = 700, .length = 0.09, .amp = 0.35f, .timbre = Timbre::Sine,
                 .attack = 0.002, .decay = 0.03, .release = 0.02, .glideTo = 2000});
  return Finish(b, 0.8f, true);
}

SoundClip NotEnough() {
  Buffer b = Effect(0.38);
  // Two low, round "nuh-uh" notes.
  Render(b, Note{.freq = MidiHz(64), .length = 0.14, .amp = 0.5f, .timbre = Timbre::Soft, .attack = 0.004,
                 .decay = 0.07, .release = 0.03});
  Render(b, Note{.start = 0.14, .freq = MidiHz(60), .length = 0.22, .amp = 0.5f, .timbre = Timbre::Soft,
                 .attack = 0.004, .decay = 0.09, .release = 0.05});
  return Finish(b, 0.8f, true);
}

SoundClip MapUpdate() {
  Buffer b = Effect(1.45);
  // Building something: a rising pentatonic glissando of bells, a shimmer and a final chord.
  const int run[] = {72, 74, 76, 79, 81, 84, 86, 88};
  for (int i = 0; i < 8; ++i)
    Render(b, Note{.start = 0.055 * i, .freq = MidiHz(run[i]), .length = 0.4, .amp = 0.22f, .timbre = Timbre::Bell,
                   .attack = 0.002, .decay = 0.15, .pan = 0});
  for (int n : {79, 84, 88})
    Render(b, Note{.start = 0.5, .freq = MidiHz(n), .length = 0.9, .amp = 0.2f, .timbre = Timbre::Bell,
                   .attack = 0.003, .decay = 0.4, .release = 0.15});
  Render(b, Noise{.length = 0.9, .amp = 0.06f, .f0 = 5000, .f1 = 9500, .q = 1.5, .attack = 0.2, .decay = 0,
                  .seed = 13});
  return Finish(b, 0.85f, true);
}

SoundClip ScoreIncrement() {
  Buffer b = Effect(0.3);
  Render(b, Note{.freq = MidiHz(83), .length = 0.08, .amp = 0.4f, .timbre = Timbre::Bell, .attack = 0.001,
                 .decay = 0.06, .release = 0.01});
  Render(b, Note{.start = 0.07, .freq = MidiHz(88), .length = 0.23, .amp = 0.45f, .timbre = Timbre::Bell,
                 .attack = 0.001, .decay = 0.1});
  return Finish(b, 0.85f, true);
}

// ---- Music ----------------------------------------------------------------------------

struct Chord {
  int root;                  // MIDI note of the bass root, octave 2-3
  std::array<int, 3> tones;  // triad above it, octave 3-4
};

void Pad(Buffer& b, const Chord& c, double start, double length, double attack, double release, float amp) {
  float pans[3] = {-0.35f, 0.05f, 0.35f};
  for (size_t k = 0; k < 3; ++k)
    for (double cents : {-4.0, 4.0})
      Render(b, Note{.start = start - 0.05, .freq = MidiHz(c.tones[k] + 12), .length = length + release,
                     .amp = amp, .timbre = Timbre::Pad, .attack = attack, .decay = 0, .release = release,
                     .detuneCents = cents, .pan = pans[k] * (cents < 0 ? 1.0f : -0.6f)});
}

SoundClip MenuMusic() {
  // Warm and lightly moving: C major, 92 beats a minute, twelve bars.
  const double bpm = 92, beat = 60.0 / bpm, bar = 4 * beat;
  const std::array<Chord, 12> prog = {{{36, {48, 52, 55}}, {33, {45, 48, 52}}, {29, {45, 48, 53}}, {31, {47, 50, 55}},
                                       {36, {48, 52, 55}}, {28, {47, 52, 55}}, {29, {45, 48, 53}}, {31, {47, 50, 55}},
                                       {33, {45, 48, 52}}, {29, {45, 48, 53}}, {26, {45, 50, 53}}, {31, {47, 50, 55}}}};
  const double total = bar * static_cast<double>(prog.size());
  Buffer b(kMusicSampleRate, 2, static_cast<size_t>(std::llround(total * kMusicSampleRate)), true);
  for (size_t i = 0; i < prog.size(); ++i) {
    const Chord& c = prog[i];
    double t0 = bar * static_cast<double>(i);
    Pad(b, c, t0, bar, 0.5, 0.9, 0.045f);
    for (int k : {0, 2})
      Render(b, Note{.start = t0 + k * beat, .freq = MidiHz(c.root + (k == 2 ? 7 : 0) + 12), .length = 1.4 * beat,
                     .amp = 0.22f, .timbre = Timbre::Bass, .attack = 0.008, .decay = 0.45, .release = 0.15});
    // Marimba eighths over the chord tones, a rest at the end of every other bar.
    const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int e = 0; e < 8; ++e) {
      if (i % 2 == 1 && e == 7) continue;
      int note = c.tones[static_cast<size_t>(pattern[e])] + 24;
      Render(b, Note{.start = t0 + e * beat / 2, .freq = MidiHz(note), .length = 0.5, .amp = e % 2 ? 0.07f : 0.1f,
                     .timbre = Timbre::Pluck, .attack = 0.002, .decay = 0.18, .release = 0.08,
                     .pan = e % 2 ? 0.4f : -0.4f});
    }
    // A soft shaker on the off-beats.
    for (int e = 1; e < 8; e += 2)
      Render(b, Noise{.start = t0 + e * beat / 2, .length = 0.06, .amp = 0.05f, .f0 = 6500, .f1 = 6000, .q = 1.2,
                      .attack = 0.006, .decay = 0.02, .pan = 0.25f, .seed = static_cast<uint32_t>(100 + i * 8 + e)});
  }
  // The tune: two four-bar phrases, then four bars of rest to breathe.
  struct M {
    double bar, beat;
    int note;
    double len;
  };
  const M tune[] = {{0, 0, 76, 1.5}, {0, 1.5, 79, 1.5}, {0, 3, 76, 1},  {1, 0, 72, 2},   {1, 2, 69, 2},
                    {2, 0, 72, 1},   {2, 1, 74, 1},     {2, 2, 77, 2},  {3, 0, 74, 2},   {3, 2, 71, 1},
                    {3, 3, 74, 1},   {4, 0, 76, 1.5},   {4, 1.5, 79, 1.5}, {4, 3, 84, 1}, {5, 0, 83, 2},
                    {5, 2, 79, 2},   {6, 0, 77, 1},     {6, 1, 76, 1},  {6, 2, 72, 2},   {7, 0, 74, 3},
                    {9, 2, 79, 1},   {9, 3, 81, 1},     {10, 0, 77, 2}, {10, 2, 74, 2},  {11, 0, 71, 4}};
  for (const M& m : tune)
    Render(b, Note{.start = m.bar * bar + m.beat * beat, .freq = MidiHz(m.note), .length = m.len * beat + 0.9,
                   .amp = 0.12f, .timbre = Timbre::Bell, .attack = 0.004, .decay = 0.55, .release = 0.3,
                   .vibrato = 0.06, .vibratoRate = 5, .pan = 0.1f});
  AddRoom(b, 0.35f);
  return Finish(b, 0.5f, false);
}

SoundClip LevelMusic() {
  // Calm and spacious, to think to: A minor, 70 beats a minute, eight bars.
  const double bpm = 70, beat = 60.0 / bpm, bar = 4 * beat;
  const std::array<Chord, 8> prog = {{{33, {45, 48, 52}}, {29, {45, 48, 53}}, {36, {48, 52, 55}}, {31, {47, 50, 55}},
                                      {33, {45, 48, 52}}, {29, {45, 48, 53}}, {26, {45, 50, 53}}, {28, {44, 47, 52}}}};
  const double total = bar * static_cast<double>(prog.size());
  Buffer b(kMusicSampleRate, 2, static_cast<size_t>(std::llround(total * kMusicSampleRate)), true);
  for (size_t i = 0; i < prog.size(); ++i) {
    const Chord& c = prog[i];
    double t0 = bar * static_cast<double>(i);
    Pad(b, c, t0, bar, 1.1, 1.6, 0.05f);
    Render(b, Note{.start = t0, .freq = MidiHz(c.root + 12), .length = bar, .amp = 0.2f, .timbre = Timbre::Bass,
                   .attack = 0.02, .decay = 1.2, .release = 0.4});
    // A sparse music box over the chord.
    const double when[4] = {0, 1.5, 2.5, 3.25};
    const int which[2][4] = {{0, 2, 1, 2}, {2, 1, 0, 1}};
    for (int e = 0; e < 4; ++e) {
      if (i % 4 == 3 && e == 3) continue;
      int note = c.tones[static_cast<size_t>(which[i % 2][e])] + 24 + (e == 2 && i % 2 ? 12 : 0);
      Render(b, Note{.start = t0 + when[e] * beat, .freq = MidiHz(note), .length = 1.6, .amp = 0.075f,
                     .timbre = Timbre::Bell, .attack = 0.003, .decay = 0.6, .release = 0.3,
                     .pan = (e % 2) ? 0.35f : -0.3f});
    }
  }
  AddRoom(b, 0.45f);
  return Finish(b, 0.5f, false);
}

}  // namespace

SoundClip SynthesizeEffect(SoundType cue) {
  switch (cue) {
    case SoundType::RotationTile: return RotationTile();
    case SoundType::RotationElement: return RotationElement();
    case SoundType::ButtonClick: return ButtonClick();
    case SoundType::RobotOn: return RobotOn();
    case SoundType::RobotOff: return RobotOff();
    case SoundType::Reload: return Reload();
    case SoundType::MenuSwipe: return MenuSwipe();
    case SoundType::Win: return Win();
    case SoundType::Lose: return Lose();
    case SoundType::Bubble: return Bubble();
    case SoundType::NotEnough: return NotEnough();
    case SoundType::MapUpdate: return MapUpdate();
    case SoundType::ScoreIncrement: return ScoreIncrement();
    default: return {};
  }
}

SoundClip SynthesizeMusic(SoundType cue) {
  switch (cue) {
    case SoundType::BackgroundGeneral: return MenuMusic();
    case SoundType::Background: return LevelMusic();
    default: return {};
  }
}

std::shared_future<SoundClip> SynthesizeMusicAsync(SoundType cue) {
  return std::async(std::launch::async, [cue] { return SynthesizeMusic(cue); }).share();
}

SoundClip SynthesizeSound(SoundType cue) { return IsMusic(cue) ? SynthesizeMusic(cue) : SynthesizeEffect(cue); }

}  // namespace gh
