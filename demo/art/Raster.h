#pragma once
// The drawing kit of the demo's artwork: premultiplied colours, signed distance shapes, a
// bevelled-surface shader lit from the top left, and a supersampled renderer into a memory
// surface. Every image is a function from a point to a colour, sampled several times per pixel.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "dib/MemoryDIB.h"

namespace veneer::art {

constexpr float kPi = 3.14159265358979f;

struct P {
  float x = 0, y = 0;
};
inline P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
inline P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
inline P operator*(P a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
inline float Length(P a) { return std::sqrt(Dot(a, a)); }
/// a turned by deg degrees clockwise on screen.
inline P Rotate(P a, float deg) {
  const float r = deg * kPi / 180, c = std::cos(r), s = std::sin(r);
  return {a.x * c - a.y * s, a.x * s + a.y * c};
}

/// A premultiplied colour, components 0..1.
struct C {
  float r = 0, g = 0, b = 0, a = 0;
};
inline C operator*(C c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
inline C operator+(C a, C b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
/// An opaque colour from 0xRRGGBB, times alpha.
inline C Hex(std::uint32_t rgb, float alpha = 1) {
  return C{float((rgb >> 16) & 255) / 255, float((rgb >> 8) & 255) / 255, float(rgb & 255) / 255, 1} * alpha;
}
/// Top over Bottom.
inline C Over(C top, C bottom) { return top + bottom * (1 - top.a); }
inline C Mix(C a, C b, float t) { return a * (1 - t) + b * t; }
/// The colour's light scaled (alpha kept).
inline C Lit(C c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
/// Adds light (white, premultiplied by the colour's alpha).
inline C AddLight(C c, float k) {
  return {std::min(c.a, c.r + k * c.a), std::min(c.a, c.g + k * c.a), std::min(c.a, c.b + k * c.a), c.a};
}

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Smooth(float e0, float e1, float x) {
  const float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// --- signed distances (negative inside, in pixels) ---------------------------------------------

inline float Circle(P p, P c, float r) { return Length(p - c) - r; }
inline float Ellipse(P p, P c, float rx, float ry) {
  // Scaled circle: close to the true distance for moderate eccentricity.
  const P q{(p.x - c.x) / rx, (p.y - c.y) / ry};
  const float k = Length(q);
  return (k - 1) * std::min(rx, ry);
}
inline float Box(P p, P c, P half, float radius) {
  const P q{std::abs(p.x - c.x) - half.x + radius, std::abs(p.y - c.y) - half.y + radius};
  const P m{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return Length(m) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
inline float Capsule(P p, P a, P b, float r) {
  const P pa = p - a, ba = b - a;
  const float h = Clamp01(Dot(pa, ba) / Dot(ba, ba));
  return Length(pa - ba * h) - r;
}
/// A capsule whose radius runs from ra at a to rb at b.
inline float Taper(P p, P a, P b, float ra, float rb) {
  const P pa = p - a, ba = b - a;
  const float h = Clamp01(Dot(pa, ba) / Dot(ba, ba));
  return Length(pa - ba * h) - (ra + (rb - ra) * h);
}
inline float Union(float a, float b) { return std::min(a, b); }
inline float Subtract(float a, float b) { return std::max(a, -b); }
inline float Intersect(float a, float b) { return std::max(a, b); }
inline float SmoothUnion(float a, float b, float k) {
  const float h = Clamp01(0.5f + 0.5f * (b - a) / k);
  return b * (1 - h) + a * h - k * h * (1 - h);
}

using Sdf = std::function<float(P)>;

/// The size of one sample in pixels while rendering on this thread (edges are one sample soft).
inline float& SampleSize() {
  thread_local float size = 0.25f;
  return size;
}
/// Coverage of a shape at a sample.
inline float Cover(float d) { return Clamp01(0.5f - d / SampleSize()); }
/// Coverage with a soft edge of Width pixels (glows, shadows).
inline float Soft(float d, float width) { return 1 - Smooth(-width * 0.5f, width * 0.5f, d); }

/// The light: from the top left, somewhat in front.
struct TLight {
  float x = -0.55f, y = -0.65f, z = 0.52f;
};

/// Shades a raised surface: its height rises from 0 at the shape's edge to 1 at Bevel pixels
/// inside (Dome makes the inside keep rising like a cushion), lit by TLight with a Blinn
/// highlight. Returns Base shaded, not yet cut to the shape.
C Bevel(const Sdf& Shape, P p, C Base, float Bevel, float Dome = 0, float Shine = 0.6f, float Gloss = 24,
        float Depth = 1);

/// Renders Shader into a Width x Height surface with Samples x Samples samples per pixel; the
/// surface gets straight (not premultiplied) alpha, as the images are stored.
void Render(TMemoryDIB& Out, int Width, int Height, const std::function<C(P)>& Shader, int Samples = 4);

/// A periodic value noise in 0..1 with period Period (in lattice cells of Cell pixels), so a
/// texture made of it tiles.
float TileNoise(P p, float Cell, int Period, std::uint32_t Seed);

}  // namespace veneer::art
