/*
 * Turns point-to-colour shaders into pixels and supplies the shading and noise they can draw on.
 * Render calls the shader on a grid inside each pixel, averages the premultiplied results and
 * stores them as bytes. Bevel derives a surface normal from a distance function and lights it;
 * TileNoise blends hashed lattice values. Render and the edge coverage in Raster.h share the
 * thread's SampleSize.
 */
#include "demo/art/Raster.h"

#include <vector>

namespace veneer::art {

C Bevel(const Sdf& Shape, P p, C Base, float BevelWidth, float Dome, float Shine, float Gloss, float Depth) {
  auto height = [&](P q) {
    const float inside = -Shape(q);
    float h = Smooth(0, BevelWidth, inside);
    // Outside the shape inside is negative, so it is clamped before the root. With Dome 1, a point
    // 64 pixels in gains sqrt(64) / 8 = 1.
    if (Dome > 0) h += Dome * std::sqrt(std::max(0.0f, inside)) / 8;
    return h * Depth;
  };
  const float e = 0.5f;
  // Central differences over one pixel give the slope, so Shape is evaluated four times per call.
  const float dx = (height({p.x + e, p.y}) - height({p.x - e, p.y})) / (2 * e);
  const float dy = (height({p.x, p.y + e}) - height({p.x, p.y - e})) / (2 * e);
  // A surface normal of a height field scaled to about BevelWidth pixels of rise.
  const float k = BevelWidth * 0.9f;
  float nx = -dx * k, ny = -dy * k, nz = 1;
  const float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
  nx /= nl, ny /= nl, nz /= nl;
  // The light's direction and the Blinn half vector between it and the viewer (0, 0, 1), the
  // same for every sample.
  static const struct TLightVectors {
    float lx, ly, lz, hx, hy, hz;
  } v = [] {
    const TLight l;
    const float ll = std::sqrt(l.x * l.x + l.y * l.y + l.z * l.z);
    const float lx = l.x / ll, ly = l.y / ll, lz = l.z / ll;
    float hx = lx, hy = ly, hz = lz + 1;
    const float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    hx /= hl, hy /= hl, hz /= hl;
    return TLightVectors{lx, ly, lz, hx, hy, hz};
  }();
  const float diffuse = std::max(0.0f, nx * v.lx + ny * v.ly + nz * v.lz);
  const float spec = std::pow(std::max(0.0f, nx * v.hx + ny * v.hy + nz * v.hz), Gloss) * Shine;
  // Ambient plus diffuse, normalised so a flat face keeps about its base colour.
  const float flat = v.lz;
  // A flat face has diffuse equal to flat, giving 0.35 + 0.65 = 1; a face turned from the light
  // keeps 0.35.
  C c = Lit(Base, 0.35f + 0.65f * diffuse / flat);
  return AddLight(c, spec);
}

void Render(TMemoryDIB& Out, int Width, int Height, const std::function<C(P)>& Shader, int Samples) {
  Out.Resize(Word(Width), Word(Height));
  // Must be set before the first Shader call, since Cover reads it. It is thread-local, so renders
  // on other threads keep their own value.
  SampleSize() = 1.0f / float(Samples);
  const float inv = 1.0f / float(Samples * Samples);
  for (int y = 0; y < Height; ++y) {
    Byte* row = Out.ScanLine(y);
    for (int x = 0; x < Width; ++x) {
      C sum;
      for (int sy = 0; sy < Samples; ++sy)
        for (int sx = 0; sx < Samples; ++sx)
          sum = sum + Shader({x + (sx + 0.5f) / Samples, y + (sy + 0.5f) / Samples});
      sum = sum * inv;
      const float a = Clamp01(sum.a);
      // Undoes the premultiplication: v 0.25 at alpha 0.5 gives 0.5, stored as 128. Zero alpha
      // would divide by zero, so it yields 0.
      auto straight = [&](float v) { return a > 0 ? Byte(std::lround(Clamp01(v / a) * 255)) : Byte(0); };
      row[x * 4 + 0] = straight(sum.b);
      row[x * 4 + 1] = straight(sum.g);
      row[x * 4 + 2] = straight(sum.r);
      row[x * 4 + 3] = Byte(std::lround(a * 255));
    }
  }
}

namespace {

float Hash(int x, int y, std::uint32_t seed) {
  std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

}  // namespace

float TileNoise(P p, float Cell, int Period, std::uint32_t Seed) {
  const float fx = p.x / Cell, fy = p.y / Cell;
  const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  const float tx = fx - float(x0), ty = fy - float(y0);
  // The second % wraps negative cells too: with Period 4, -1 becomes 3 and 4 becomes 0.
  auto at = [&](int x, int y) { return Hash(((x % Period) + Period) % Period, ((y % Period) + Period) % Period, Seed); };
  const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

}  // namespace veneer::art
