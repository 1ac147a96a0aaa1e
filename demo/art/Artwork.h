#pragma once
// The demo's images: name (the image list's display name), size, whether the controls draw it
// by its alpha, and the shader that draws it.

#include <functional>
#include <string>
#include <vector>

#include "demo/art/Raster.h"

namespace veneer::art {

struct TArtImage {
  std::string Name;
  int Width = 0;
  int Height = 0;
  bool Masked = false;
  std::function<C(P)> Shader;
};

/// The 17 images of the main image list, in list order.
const std::vector<TArtImage>& MainImages();
/// The 15 frames of the buttons' and check boxes' image list, in list order.
const std::vector<TArtImage>& ButtonImages();
/// The window's silhouette, in client coordinates of the 608 x 486 form.
TArtImage ShapeImage();

}  // namespace veneer::art
