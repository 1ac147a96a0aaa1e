#pragma once
// Deterministic sample inputs for the codec tests, benchmarks and fuzz seeds: random bytes,
// text, repetitive data and image-like 32-bit pixels in the stored image layout.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace veneer::sample {

using Bytes = std::vector<std::uint8_t>;

/// xorshift64*: fixed-seed pseudo-random numbers, the same on every machine.
class Rng {
public:
  explicit Rng(std::uint64_t seed) : FState(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint64_t Next() {
    FState ^= FState >> 12;
    FState ^= FState << 25;
    FState ^= FState >> 27;
    return FState * 0x2545F4914F6CDD1Dull;
  }
  unsigned Below(unsigned n) { return unsigned(Next() >> 33) % n; }

private:
  std::uint64_t FState;
};

inline Bytes Random(size_t size, std::uint64_t seed = 1) {
  Rng rng(seed);
  Bytes out(size);
  for (auto& b : out) b = std::uint8_t(rng.Next() >> 56);
  return out;
}

/// English-like text: a vocabulary of a few thousand words, the common ones first and drawn
/// with falling frequency (rank r about as often as 1/r, as in natural text), with
/// punctuation and line breaks.
inline Bytes Text(size_t size, std::uint64_t seed = 2) {
  static const std::vector<std::string> vocabulary = [] {
    std::vector<std::string> words = {
        "the", "of", "and", "to", "in", "a", "is", "that", "for", "it", "as", "was", "with", "be",
        "by", "on", "not", "he", "this", "are", "or", "his", "from", "at", "which", "but", "have",
        "an", "had", "they", "you", "were", "their", "one", "all", "we", "can", "her", "has",
        "there", "been", "if", "more", "when", "will", "would", "who", "so", "no", "image",
        "control", "window", "button", "slider", "palette", "surface", "stream", "compressed"};
    static const char* const kSyllables[] = {
        "ka", "ri", "mon", "te", "sel", "po", "dra", "vi", "lu", "nes", "tor", "ga", "phi", "ber",
        "os", "qua", "len", "di", "mar", "ex", "cu", "tion", "al", "ing", "pre", "con", "sta", "ve",
        "ly", "ment", "ar", "in", "un", "re", "de", "com"};
    Rng rng(12345);
    while (words.size() < 4000) {
      std::string w;
      for (unsigned n = 1 + rng.Below(3) + rng.Below(2); n > 0; --n) w += kSyllables[rng.Below(36)];
      words.push_back(w);
    }
    return words;
  }();
  Rng rng(seed);
  std::string s;
  s.reserve(size + 32);
  size_t sentence = 0;
  const double logCount = std::log(double(vocabulary.size()));
  while (s.size() < size) {
    const double u = double(rng.Next() >> 11) / 9007199254740992.0;
    const size_t rank = std::min(vocabulary.size() - 1, size_t(std::exp(u * logCount)) - 1);
    std::string word = vocabulary[rank];
    if (sentence == 0) word[0] = char(std::toupper(static_cast<unsigned char>(word[0])));
    s += word;
    ++sentence;
    if (sentence > 6 && rng.Below(8) == 0) {
      s += rng.Below(4) == 0 ? ".\n" : ". ";
      sentence = 0;
    } else {
      s += rng.Below(12) == 0 ? ", " : " ";
    }
  }
  s.resize(size);
  return Bytes(s.begin(), s.end());
}

/// A short random pattern repeated, with an occasional changed byte.
inline Bytes Repetitive(size_t size, std::uint64_t seed = 3) {
  Rng rng(seed);
  Bytes pattern = Random(37, seed);
  Bytes out(size);
  for (size_t i = 0; i < size; ++i) {
    out[i] = pattern[i % pattern.size()];
    if (rng.Below(997) == 0) out[i] ^= 0x5A;
  }
  return out;
}

/// Width x Height pixels (blue, green, red, alpha; rows bottom-up as stored): a smooth
/// gradient, flat rectangles, a disc whose alpha falls off over an anti-aliased rim, a
/// transparent corner and a band of slight noise, as rendered artwork has.
inline Bytes ImagePixels(unsigned width, unsigned height, std::uint64_t seed = 4) {
  Rng rng(seed);
  Bytes out(size_t(width) * height * 4);
  const double cx = width * 0.6, cy = height * 0.45, radius = std::min(width, height) * 0.3;
  for (unsigned row = 0; row < height; ++row) {
    const unsigned y = height - 1 - row;
    for (unsigned x = 0; x < width; ++x) {
      std::uint8_t* p = &out[(size_t(row) * width + x) * 4];
      unsigned b = x * 255 / width, g = y * 255 / height, r = (x + y) * 127 / (width + height) + 64, a = 255;
      if (x > width / 8 && x < width / 3 && y > height / 6 && y < height / 2) {
        b = 0x30, g = 0x80, r = 0xC0;  // flat panel
      }
      if (y > height * 3 / 4 && x < width / 4) {
        b = g = r = a = 0;  // transparent corner
      }
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (d < radius + 1.5) {
        const double cover = std::clamp(radius + 1.5 - d, 0.0, 1.5) / 1.5;
        const unsigned alpha = unsigned(std::lround(cover * 255));
        b = (b * (255 - alpha) + 0x20 * alpha) / 255;
        g = (g * (255 - alpha) + 0xE0 * alpha) / 255;
        r = (r * (255 - alpha) + 0x40 * alpha) / 255;
        a = std::max(a, alpha);
      }
      if (y > height * 5 / 8 && y < height * 3 / 4 && x > width / 2) {
        const unsigned n = rng.Below(3);
        b = std::min(255u, b + n), g = std::min(255u, g + n);
      }
      p[0] = std::uint8_t(b), p[1] = std::uint8_t(g), p[2] = std::uint8_t(r), p[3] = std::uint8_t(a);
    }
  }
  return out;
}

/// The stored image payload: 16-bit width and height, then the pixels.
inline Bytes ImagePayload(unsigned width, unsigned height, std::uint64_t seed = 4) {
  Bytes out{std::uint8_t(width), std::uint8_t(width >> 8), std::uint8_t(height), std::uint8_t(height >> 8)};
  const Bytes pixels = ImagePixels(width, height, seed);
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

}  // namespace veneer::sample
