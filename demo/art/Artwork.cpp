// The demo's images, drawn in code: a dark gunmetal skin lit from the top left, cyan light for
// everything that glows, green for the check boxes. Each function renders one image at the size
// its control expects.

#include "demo/art/Artwork.h"

#include <cmath>

namespace veneer::art {
namespace {

// The skin's colours.
const C kSteel = Hex(0x8a95a8);
const C kSteelDark = Hex(0x4a5262);
const C kGunmetal = Hex(0x262c37);
const C kWell = Hex(0x0d1117);
const C kCyan = Hex(0x38d4ff);
const C kCyanDeep = Hex(0x0b6f96);
const C kGreen = Hex(0x63ff86);

/// Glass over a shape: a tint darkening toward the edge.
C Glow(C Light, float Distance, float Radius, float Strength) {
  const float t = Clamp01(1 - Distance / Radius);
  return Light * (Strength * t * t);
}

// --- the background --------------------------------------------------------------------------

// A perforated grille: 12 rows of 10 holes, every other row shifted by half a hole, so the tile
// repeats every 150 pixels both ways.
C Background(P p) {
  constexpr float kTile = 150, kDx = 15, kDy = 12.5f, kHole = 3.1f;
  const float grain = TileNoise(p, 5, 30, 7) * 0.06f + TileNoise(p, 25, 6, 3) * 0.05f;
  C c = Lit(kGunmetal, 0.93f + grain);
  float best = 1e9f;
  P toHole{};
  const int row = int(std::floor(p.y / kDy));
  for (int j = row - 1; j <= row + 1; ++j) {
    const float cy = (float(j) + 0.5f) * kDy;
    const float shift = (((j % 12) + 12) % 2) ? kDx / 2 : 0;
    const int col = int(std::floor((p.x - shift) / kDx));
    for (int i = col - 1; i <= col + 1; ++i) {
      const P centre{(float(i) + 0.5f) * kDx + shift, cy};
      P d = p - centre;
      d.x = std::remainder(d.x, kTile);
      d.y = std::remainder(d.y, kTile);
      if (Length(d) < best) best = Length(d), toHole = d;
    }
  }
  const float dist = best - kHole;
  // The raised lip around each hole catches the light on its upper left.
  const P dir = toHole * (1 / std::max(best, 0.001f));
  const float lip = Soft(std::abs(dist - 1.2f) - 0.9f, 1.2f);
  c = AddLight(c, lip * std::max(0.0f, -(dir.x * 0.6f + dir.y * 0.75f)) * 0.10f);
  c = Lit(c, 1 - lip * std::max(0.0f, dir.x * 0.6f + dir.y * 0.75f) * 0.25f);
  // Inside: dark, with the far (lower right) wall lit.
  const float wall = Clamp01((dir.x * 0.6f + dir.y * 0.75f) * Smooth(-2.2f, 0, dist));
  const C hole = Mix(kWell, Hex(0x39414f), wall * 0.7f);
  return Mix(c, hole, Cover(dist));
}

// --- slider and progress bar -----------------------------------------------------------------

// A horizontal band of Height pixels with a recessed groove from GrooveTop to GrooveBottom. It
// depends on y only, so it stretches along x; Left and Right round the band's ends when set.
struct TBand {
  float Height, GrooveTop, GrooveBottom;
};

C BandSurface(const TBand& B, P p, float Left, float Right, float Radius, float GrooveLeft, float GrooveRight) {
  const float cy = B.Height / 2;
  const Sdf body = [&](P q) {
    return Box(q, {(Left + Right) / 2, cy}, {(Right - Left) / 2, cy - 0.5f}, Radius);
  };
  const float d = body(p);
  if (d > 2) return {};
  C c = Bevel(body, p, kSteelDark, 3.5f, 0, 0.55f, 18);
  // Fine horizontal brushing.
  c = Lit(c, 0.96f + 0.08f * TileNoise({p.x * 0.05f, p.y * 2}, 1, 1024, 11));
  const float gcy = (B.GrooveTop + B.GrooveBottom) / 2, ghalf = (B.GrooveBottom - B.GrooveTop) / 2;
  const Sdf groove = [&](P q) {
    return Box(q, {(GrooveLeft + GrooveRight) / 2, gcy}, {(GrooveRight - GrooveLeft) / 2, ghalf}, ghalf);
  };
  const float g = groove(p);
  // The groove is sunk: its shading is the inverse of a raised face, and its floor is dark.
  C floor = Bevel(groove, p, Hex(0x10151c), 2.5f, 0, 0.15f, 10, -1);
  floor = AddLight(floor, 0.05f * Smooth(gcy - ghalf, gcy + ghalf, p.y));
  c = Mix(c, floor, Cover(g));
  return c * Cover(d);
}

const TBand kSlider{31, 10, 21};
const TBand kProgress{25, 7, 18};

// A cyan pictogram in a round well: the opacity symbol (a circle, half filled).
C OpacityIcon(P p, P c, C Under) {
  const float well = Circle(p, c, 9);
  C out = Mix(Under, Bevel([&](P q) { return Circle(q, c, 9); }, p, Hex(0x141a22), 2.5f, 0, 0.2f, 10, -1), Cover(well));
  const float ring = std::abs(Circle(p, c, 5.2f)) - 0.9f;
  const float half = Intersect(Circle(p, c, 5.2f), p.x - c.x);
  out = Over(kCyan * Cover(Union(ring, half)), out);
  out = Over(Glow(kCyan, std::max(0.0f, Circle(p, c, 5.2f)), 4, 0.5f), out);
  return out;
}

// Three level bars of growing height.
C LevelIcon(P p, P c, C Under) {
  const float well = Box(p, c, {13, 7.5f}, 5);
  C out = Mix(Under, Bevel([&](P q) { return Box(q, c, {13, 7.5f}, 5); }, p, Hex(0x141a22), 2.5f, 0, 0.2f, 10, -1),
              Cover(well));
  float bars = 1e9f;
  for (int i = 0; i < 4; ++i) {
    const float h = 2.0f + 1.3f * float(i);
    bars = Union(bars, Box(p, {c.x - 7.5f + 5 * float(i), c.y + 4 - h}, {1.4f, h}, 0.8f));
  }
  out = Over(kCyan * Cover(bars), out);
  out = Over(Glow(kCyan, std::max(0.0f, bars), 3, 0.4f), out);
  return out;
}

C SliderEnd1(P p) {
  C c = BandSurface(kSlider, p, 0.5f, 80, 15, 36, 80);
  return OpacityIcon(p, {17, 15.5f}, c);
}
C SliderEnd2(P p) { return BandSurface(kSlider, p, -60, 26.5f, 15, -60, 13); }
C SliderMain(P p) { return BandSurface(kSlider, {0.5f, p.y}, -60, 60, 0, -60, 60); }

// The thumb covers its whole image (it is drawn without its alpha), so it is composed over the
// band it rides on.
C SliderPointer(P p) {
  const C under = SliderMain(p);
  const Sdf thumb = [](P q) { return Box(q, {7.5f, 15.5f}, {6.8f, 14.2f}, 3); };
  C c = Bevel(thumb, p, kSteel, 3, 0, 0.8f, 30);
  const float line = Box(p, {7.5f, 15.5f}, {0.9f, 6}, 0.9f);
  c = Over(kCyan * Cover(line), c);
  c = Over(Glow(kCyan, std::max(0.0f, line), 3, 0.45f), c);
  // A shadow under the thumb's lower right edge.
  const C shadow = Hex(0x000000, 0.45f * Soft(thumb(p - P{0.8f, 1.2f}), 2.5f));
  return Over(c * Cover(thumb(p)), Over(shadow, under));
}

C ProgressLeft(P p) {
  C c = BandSurface(kProgress, p, 0.5f, 120, 12, 44, 120);
  return LevelIcon(p, {22, 12.5f}, c);
}
C ProgressMiddle(P p) { return BandSurface(kProgress, {0.5f, p.y}, -60, 60, 0, -60, 60); }
C ProgressRight(P p) { return BandSurface(kProgress, p, -60, 26.5f, 12, -60, 13); }

// Cyan through violet to magenta, brighter at the top like a lit tube.
C ColorFade(P p) {
  const float t = p.x / 201;
  const C a = Hex(0x1fc8ff), b = Hex(0x7a5cff), m = Hex(0xff4fb0);
  C c = t < 0.5f ? Mix(a, b, t * 2) : Mix(b, m, t * 2 - 1);
  const float y = p.y / 25;
  return AddLight(Lit(c, 0.75f + 0.35f * (1 - y)), 0.35f * Smooth(0.45f, 0.1f, y));
}

// --- logo, knob, lens, ball, drag bar --------------------------------------------------------

C Logo(P p) {
  const P c{51.5f, 51.5f};
  const float r = Length(p - c);
  const Sdf rim = [&](P q) { return Circle(q, c, 50); };
  if (rim(p) > 1) return {};
  C out = Bevel(rim, p, kSteel, 5, 0, 0.7f, 22);
  // Twelve notches round the rim show the logo turning.
  const float a = std::atan2(p.y - c.y, p.x - c.x);
  const float notch = std::abs(std::remainder(a, kPi / 6)) * r - 1.3f;
  const float notchShape = Intersect(notch, Intersect(r - 48.5f, 44.5f - r));
  out = Mix(out, Hex(0x1a2029), Cover(notchShape) * 0.85f);
  // The face: a deep blue dish.
  const float face = Circle(p, c, 42);
  C dish = Mix(Hex(0x163f6e), Hex(0x081a30), Clamp01(Length(p - (c + P{-10, -12})) / 52));
  dish = Bevel([&](P q) { return Circle(q, c, 42); }, p, dish, 4, 0, 0.1f, 8, -1);
  out = Mix(out, dish, Cover(face));
  // The mark: a chevron of light.
  const float v = Union(Capsule(p, {32, 35}, {51.5f, 69}, 5.2f), Capsule(p, {71, 35}, {51.5f, 69}, 5.2f));
  const float markIn = Intersect(v, face);
  out = Over(Glow(kCyan, std::max(0.0f, v), 9, 0.6f) * Cover(face), out);
  C mark = Mix(Hex(0xe8fbff), kCyan, Clamp01((-v) / 5));
  mark = Bevel([&](P q) { return Union(Capsule(q, {32, 35}, {51.5f, 69}, 5.2f), Capsule(q, {71, 35}, {51.5f, 69}, 5.2f)); }, p,
               mark, 3, 0, 0.6f, 20);
  out = Over(mark * Cover(markIn), out);
  // Glass over the face: a soft highlight on the upper half.
  const float gloss = Intersect(face + 3, Ellipse(p, c + P{-4, -20}, 34, 22));
  out = Over(Hex(0xffffff, 0.16f * Smooth(10, -14, p.y - c.y) * Cover(gloss)), out);
  return out * Cover(rim(p));
}

C Knob(P p) {
  const P c{18.5f, 18.5f};
  const float a = std::atan2(p.y - c.y, p.x - c.x);
  const float rOuter = 17.6f + 0.55f * std::cos(a * 28);
  const Sdf body = [&](P q) {
    const float qa = std::atan2(q.y - c.y, q.x - c.x);
    return Length(q - c) - (17.6f + 0.55f * std::cos(qa * 28));
  };
  const float d = Length(p - c) - rOuter;
  if (d > 1) return {};
  C out = Bevel(body, p, kSteel, 3.5f, 0, 0.75f, 26);
  // The dish the pointer rides in, with concentric turning marks.
  const float dish = Circle(p, c, 12.5f);
  const float rr = Length(p - c);
  C floor = Lit(Hex(0x2b3340), 0.9f + 0.1f * std::sin(rr * 2.6f));
  floor = Bevel([&](P q) { return Circle(q, c, 12.5f); }, p, floor, 3, 0, 0.3f, 16, -1);
  out = Mix(out, floor, Cover(dish));
  // A drop shadow to the lower right.
  const C shadow = Hex(0x000000, 0.5f * Soft(Circle(p, c + P{0.8f, 1.2f}, 17.6f), 2.5f));
  return Over(out * Cover(d), shadow);
}

C KnobControl(P p) {
  const P c{6, 6};
  const float d = Circle(p, c, 2.6f);
  C out = Glow(kCyan, std::max(0.0f, d), 3.4f, 0.85f);
  C led = Mix(Hex(0xffffff), kCyan, Clamp01(Length(p - c + P{0.7f, 0.7f}) / 2.6f));
  return Over(led * Cover(d), out);
}

C Magnifier(P p) {
  const P c{75, 75};
  const float r = Length(p - c);
  const Sdf ring = [&](P q) {
    const float rq = Length(q - c);
    return std::max(rq - 74, 63 - rq);
  };
  C out;
  // Glass: clear in the middle, darker and bluer toward the rim, where the edge refracts.
  if (r < 64) {
    const float edge = Smooth(44, 63.5f, r);
    out = Over(Hex(0x0a1a2e, 0.42f * edge * edge), Hex(0x9fdcff, 0.05f));
    // A crescent of reflected light on the upper left and a glint.
    const float crescent = Subtract(Circle(p, c, 57), Circle(p, c + P{9, 11}, 57));
    out = Over(Hex(0xffffff, 0.2f * Cover(crescent) * Smooth(40, -30, p.x + p.y - 150)), out);
    out = Over(Hex(0xffffff, 0.75f * Cover(Ellipse(p, {44, 42}, 6.5f, 4.2f))), out);
    out = Over(Hex(0xffffff, 0.18f * Cover(Subtract(Circle(p, c, 55), Circle(p, c + P{-5, -6}, 55)))), out);
  }
  const float dr = ring(p);
  C metal = Bevel(ring, p, kSteel, 4.5f, 0, 0.8f, 28);
  // A thin cyan line of light round the inside of the rim.
  const float line = std::abs(r - 65) - 0.6f;
  metal = Over(kCyan * (Cover(line) * 0.8f), metal);
  out = Over(metal * Cover(dr), out);
  const C shadow = Hex(0x000000, 0.45f * Soft(std::abs(Length(p - c - P{1.5f, 2}) - 68.5f) - 5.5f, 3));
  return Over(out, shadow * (r > 70 ? 1.0f : 0.0f));
}

C MagnifierMask(P p) { return Hex(0xffffff) * Cover(Circle(p, {75, 75}, 63.5f)); }

C RedBall(P p) {
  const P c{10, 10};
  const float d = Circle(p, c, 9.2f);
  if (d > 1) return {};
  const float nx = (p.x - c.x) / 9.2f, ny = (p.y - c.y) / 9.2f;
  const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
  const TLight l;
  const float ll = std::sqrt(l.x * l.x + l.y * l.y + l.z * l.z);
  const float diffuse = std::max(0.0f, (nx * l.x + ny * l.y + nz * l.z) / ll);
  C ball = Lit(Hex(0xd4242e), 0.3f + 0.9f * diffuse);
  ball = AddLight(ball, 0.9f * std::pow(Clamp01(1 - Length(p - (c + P{-3.2f, -3.6f})) / 3.2f), 2));
  return ball * Cover(d);
}

C DragBar(P p) {
  const Sdf bar = [](P q) { return Box(q, {46, 5}, {45.5f, 4.5f}, 4.5f); };
  const float d = bar(p);
  if (d > 1) return {};
  C out = Bevel(bar, p, kSteel, 2.5f, 0, 0.7f, 24);
  for (int i = -3; i <= 3; ++i) {
    const P g{46 + 6 * float(i), 5};
    const Sdf dimple = [g](P q) { return Circle(q, g, 1.6f); };
    out = Mix(out, Bevel(dimple, p, kSteelDark, 1.2f, 0, 0.3f, 10, -1), Cover(dimple(p)));
  }
  return out * Cover(d);
}

// --- the creature ----------------------------------------------------------------------------

/// One tapering segment of a tentacle: from A (radius RA) to B (radius RB).
struct TSegment {
  P A, B;
  float RA, RB;
};

/// Three tentacles, each a chain of five tapering segments curling outward; laid out once, as
/// every sample of the creature asks for them.
const std::array<TSegment, 15>& Tentacles() {
  static const std::array<TSegment, 15> segments = [] {
    std::array<TSegment, 15> out{};
    const P starts[3] = {{60, 318}, {89, 326}, {118, 318}};
    const float bend[3] = {-1, 0, 1};
    for (int t = 0; t < 3; ++t) {
      P a = starts[t];
      float r = 11, angle = 180 + bend[t] * 6;
      for (int s = 0; s < 5; ++s) {
        const P b = a + Rotate({0, -1}, angle) * 11.5f;
        out[size_t(t * 5 + s)] = {a, b, r, r * 0.82f};
        a = b;
        r *= 0.82f;
        angle += bend[t] * 14 + (t == 1 ? (s % 2 ? 12 : -12) : 0);
      }
    }
    return out;
  }();
  return segments;
}

float AlienBody(P p) {
  float d = Ellipse(p, {89, 78}, 58, 50);                                 // head
  d = SmoothUnion(d, Taper(p, {89, 118}, {89, 236}, 15, 11), 14);         // neck
  d = SmoothUnion(d, Ellipse(p, {89, 283}, 50, 52), 16);                  // body
  for (const TSegment& s : Tentacles()) d = SmoothUnion(d, Taper(p, s.A, s.B, s.RA, s.RB), 5);
  // Antennae.
  d = SmoothUnion(d, Taper(p, {66, 40}, {40, 8}, 4, 2), 6);
  d = SmoothUnion(d, Taper(p, {112, 40}, {138, 8}, 4, 2), 6);
  return d;
}

C Alien(P p) {
  const float d = AlienBody(p);
  const C glowBalls = Over(Glow(kGreen, std::max(0.0f, Circle(p, {40, 8}, 5)), 8, 0.7f),
                           Glow(kGreen, std::max(0.0f, Circle(p, {138, 8}, 5)), 8, 0.7f));
  if (d > 2) return glowBalls;
  // Skin: teal, lighter on the belly, with darker spots.
  C skin = Mix(Hex(0x2f9c8a), Hex(0x7fe0b8), Clamp01(1 - Length(p - P{89, 290}) / 60) * 0.6f);
  // Round spots on a jittered grid.
  const float cell = 13;
  const int gx = int(std::floor(p.x / cell)), gy = int(std::floor(p.y / cell));
  float spot = 1e9f;
  for (int j = gy - 1; j <= gy + 1; ++j)
    for (int i = gx - 1; i <= gx + 1; ++i) {
      const P centre{(float(i) + 0.2f + 0.6f * TileNoise({float(i), float(j)}, 1, 997, 21)) * cell,
                     (float(j) + 0.2f + 0.6f * TileNoise({float(i), float(j)}, 1, 997, 22)) * cell};
      const float radius = 1.2f + 2.6f * TileNoise({float(i), float(j)}, 1, 997, 23);
      spot = std::min(spot, Circle(p, centre, radius));
    }
  skin = Lit(skin, 1 - 0.2f * Cover(spot));
  C out = Bevel(AlienBody, p, skin, 16, 0.8f, 0.45f, 14);
  // Eyes: large dark almonds with a cyan glint.
  for (float side : {-1.0f, 1.0f}) {
    const P eye{89 + side * 25, 82};
    const Sdf e = [eye, side](P q) { return Ellipse(Rotate(q - eye, side * 22) + eye, eye, 17, 10); };
    C ball = Bevel(e, p, Hex(0x05070b), 4, 0, 0.9f, 30);
    ball = Over(Hex(0xbff4ff, 0.9f * Cover(Circle(p, eye + P{-5 * side - 2, -4}, 2.6f))), ball);
    ball = Over(Glow(kCyan, Length(p - (eye + P{side * 4, 3})), 8, 0.35f), ball);
    out = Mix(out, ball, Cover(e(p)));
  }
  // A small mouth.
  out = Mix(out, Hex(0x133c36), Cover(Capsule(p, {80, 112}, {98, 112}, 1.4f)) * 0.8f);
  // Antenna balls.
  for (const P b : {P{40, 8}, P{138, 8}}) {
    const float bd = Circle(p, b, 5);
    out = Mix(out, Bevel([b](P q) { return Circle(q, b, 5); }, p, kGreen, 3, 0, 0.9f, 20), Cover(bd));
  }
  return Over(out * Cover(d), glowBalls);
}

// --- buttons ---------------------------------------------------------------------------------

// A round button: metal bezel, dark glass cap with a play mark, a ring of light (Light 0..1),
// a halo outside (Halo 0..1), pressed by Press (0..1).
C Button(P p, float Light, float Halo, float Press) {
  const P c{32, 32};
  const float r = Length(p - c);
  const Sdf bezel = [c](P q) { return Circle(q, c, 26.5f); };
  C out = Glow(kCyan, std::max(0.0f, r - 26.5f), 5.5f, 0.85f * Halo);
  const C shadow = Hex(0x000000, 0.5f * Soft(Circle(p, c + P{1, 1.6f}, 26.5f), 3));
  out = Over(out, shadow);
  if (r > 28) return out;
  C metal = Bevel(bezel, p, kSteel, 4, 0, 0.75f, 24);
  // The cap sinks as the button is pressed and its light turns brighter.
  const P capC = c + P{0, 0.9f * Press};
  const Sdf cap = [capC](P q) { return Circle(q, capC, 20.5f); };
  C glass = Mix(Hex(0x1d2a3a), Hex(0x0a1119), Clamp01(Length(p - (capC + P{-6, -8})) / 30));
  glass = Lit(glass, 1 - 0.35f * Press);
  glass = Bevel(cap, p, glass, 5, 0.6f, 0.55f * (1 - 0.7f * Press), 18);
  // Inner shadow when pressed.
  glass = Lit(glass, 1 - 0.5f * Press * Smooth(-6, 0, cap(p + P{1, 1.5f})));
  // The mark lights with the ring.
  const P m = capC;
  const float tri = Intersect(Intersect(Dot(p - m, {-1, 0}) - 5.5f, Dot(p - m, {0.47f, -0.88f}) - 4.6f),
                              Dot(p - m, {0.47f, 0.88f}) - 4.6f);
  const C markColor = Mix(Hex(0x4a6070), Mix(kCyan, Hex(0xffffff), 0.5f * Press), Light);
  glass = Over(Glow(kCyan, std::max(0.0f, tri), 5, 0.5f * Light), glass);
  glass = Over(markColor * Cover(tri - 0.3f), glass);
  // Gloss on the upper part of the cap.
  glass = Over(Hex(0xffffff, (0.22f - 0.12f * Press) * Cover(Ellipse(p, capC + P{-2, -9}, 14, 8))), glass);
  metal = Mix(metal, glass, Cover(cap(p)));
  // The ring of light in the gap between bezel and cap.
  const float ring = std::abs(Length(p - capC) - 22.6f) - 1.0f;
  const C ringColor = Mix(kCyanDeep, Mix(kCyan, Hex(0xffffff), 0.4f * Press), Light);
  metal = Over(Glow(kCyan, std::max(0.0f, ring), 2.5f, 0.6f * Light), metal);
  metal = Over(ringColor * (Cover(ring) * (0.45f + 0.55f * Light)), metal);
  return Over(metal * Cover(bezel(p)), out);
}

// --- check boxes -----------------------------------------------------------------------------

// A square key with a recessed window; the check mark is drawn up to Stroke (0..1) of its
// length, lit by Light (0..1); Down presses the key.
C CheckBox(P p, float Stroke, float Light, float Down) {
  const P c{25, 25};
  const Sdf key = [c](P q) { return Box(q, c, {21, 21}, 7); };
  C out = Hex(0x000000, 0.5f * Soft(key(p - P{1, 1.6f}), 3));
  if (key(p) > 1) return out;
  C metal = Bevel(key, p, Lit(kSteel, 1 - 0.12f * Down), 4, 0, 0.7f * (1 - 0.4f * Down), 24);
  const Sdf well = [c](P q) { return Box(q, c, {14.5f, 14.5f}, 4.5f); };
  C floor = Mix(Hex(0x0c1410), Hex(0x123a22), 0.5f * Light);
  floor = Bevel(well, p, floor, 3, 0, 0.2f, 10, -1);
  // The check mark as two strokes drawn in order.
  const P a{15.5f, 25.5f}, b{22, 32}, e{35, 17.5f};
  const float l1 = Length(b - a), l2 = Length(e - b), total = (l1 + l2) * Stroke;
  float mark = 1e9f, ghost = Union(Capsule(p, a, b, 2.6f), Capsule(p, b, e, 2.6f));
  if (total > 0) mark = Capsule(p, a, a + (b - a) * std::min(1.0f, total / l1), 2.6f);
  if (total > l1) mark = Union(mark, Capsule(p, b, b + (e - b) * std::min(1.0f, (total - l1) / l2), 2.6f));
  floor = Over(Hex(0x5d7a66, 0.18f * Cover(ghost)), floor);
  floor = Over(Glow(kGreen, std::max(0.0f, mark), 6, 0.7f * Light) * Cover(well(p)), floor);
  floor = Over(Mix(Hex(0x2c8a45), Mix(kGreen, Hex(0xeaffee), 0.35f), Light) * Cover(mark), floor);
  floor = Over(Hex(0xffffff, 0.08f * Cover(Box(p, c + P{0, -8}, {12, 5}, 4))), floor);
  metal = Mix(metal, floor, Cover(well(p)));
  return Over(metal * Cover(key(p)), out);
}

// --- the window's shape ----------------------------------------------------------------------

C WindowShape(P p) {
  // A rounded body with a cut upper right corner and a notch in the middle of the bottom edge.
  float d = Box(p, {304, 243}, {304, 243}, 16);
  d = Intersect(d, (p.x - 608 + 56 + p.y * -1) * 0.7071f - 0);  // the cut corner: x - y <= 552
  d = Subtract(d, Circle(p, {300, 516}, 44));
  return Hex(0xffffff) * Cover(d);
}

}  // namespace

const std::vector<TArtImage>& MainImages() {
  static const std::vector<TArtImage> images = {
      {"Background", 150, 150, false, Background},
      {"HSliderEnd1", 52, 31, true, SliderEnd1},
      {"HSliderEnd2", 27, 31, true, SliderEnd2},
      {"HSliderMain", 201, 31, true, SliderMain},
      {"HSliderPointer", 15, 31, false, SliderPointer},
      {"Logo", 103, 103, true, Logo},
      {"Knob", 37, 37, true, Knob},
      {"KnobControl", 12, 12, true, KnobControl},
      {"Magnifier", 150, 150, true, Magnifier},
      {"MagnifierMask", 150, 150, false, MagnifierMask},
      {"Red ball", 20, 20, true, RedBall},
      {"Alien thing", 178, 381, true, Alien},
      {"Drag bar", 92, 10, true, DragBar},
      {"Color fade", 201, 25, false, ColorFade},
      {"Progress left", 78, 25, true, ProgressLeft},
      {"Progress middle", 273, 25, true, ProgressMiddle},
      {"Progress right", 27, 25, true, ProgressRight},
  };
  return images;
}

const std::vector<TArtImage>& ButtonImages() {
  auto button = [](float light, float halo, float press) {
    return [=](P p) { return Button(p, light, halo, press); };
  };
  auto check = [](float stroke, float light, float down) {
    return [=](P p) { return CheckBox(p, stroke, light, down); };
  };
  static const std::vector<TArtImage> images = {
      {"Click1", 64, 64, true, button(1, 1, 0.35f)},
      {"Click2", 64, 64, true, button(1, 1, 0.7f)},
      {"Click3", 64, 64, true, button(1, 1, 1)},
      {"Normal", 64, 64, true, button(0.2f, 0, 0)},
      {"Open1", 64, 64, true, button(0.4f, 0.25f, 0)},
      {"Open2", 64, 64, true, button(0.6f, 0.5f, 0)},
      {"Open3", 64, 64, true, button(0.8f, 0.75f, 0)},
      {"Over1", 64, 64, true, button(1, 0.95f, 0)},
      {"Over2", 64, 64, true, button(0.85f, 0.7f, 0)},
      {"Check1", 50, 50, true, check(0, 0, 0)},
      {"Check2", 50, 50, true, check(0.25f, 0.3f, 0.25f)},
      {"Check3", 50, 50, true, check(0.5f, 0.55f, 0.5f)},
      {"Check4", 50, 50, true, check(0.75f, 0.8f, 0.75f)},
      {"Check5", 50, 50, true, check(1, 0.95f, 1)},
      {"Check6", 50, 50, true, check(1, 1, 1)},
  };
  return images;
}

TArtImage ShapeImage() { return {"Shape", 608, 486, true, WindowShape}; }

}  // namespace veneer::art
