#pragma once
// The logical font objects that CreateFontIndirectA registers, and the realised font a DC draws
// with.

#include <memory>

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/GdiInternal.h"

namespace veneer::gdi {

/// The request a logical font makes of the font engine. An empty face name picks the family by
/// lfPitchAndFamily (fixed pitch or FF_MODERN: a monospaced face, FF_ROMAN: a serif face, else
/// the default sans face); lfQuality ANTIALIASED_QUALITY or CLEARTYPE_QUALITY asks for grey-level
/// glyphs, every other quality for bilevel ones.
[[nodiscard]] TFontRequest FontRequestOf(const LOGFONTA& font);

/// A font created by CreateFontIndirectA; it keeps its realisation once made.
class TTextFontObject : public TFontObject {
public:
  using TFontObject::TFontObject;
  std::shared_ptr<TFontInstance> Instance;
};

/// The realised font of a logical font (stock fonts included); null when no face loads.
[[nodiscard]] std::shared_ptr<TFontInstance> RealiseFontObject(TFontObject& font);

}  // namespace veneer::gdi
