// Logical fonts: creation and realisation.

#include <algorithm>
#include <cstring>

#include "platform/gdi/FontObject.h"
#include "platform/gdi/Gdi.h"

namespace veneer {

namespace gdi {

// A blank face name is replaced here only for fixed-pitch, modern and roman fonts. Otherwise it
// stays empty, and the font engine later turns it into its default sans family.
TFontRequest FontRequestOf(const LOGFONTA& font) {
  TFontRequest request;
  const char* face = font.lfFaceName;
  // The length is bounded by the array, so a name that fills all LF_FACESIZE bytes without a
  // terminator is still read correctly.
  request.FaceName.assign(face, strnlen(face, LF_FACESIZE));
  if (request.FaceName.empty()) {
    const BYTE family = font.lfPitchAndFamily & 0xF0;
    if ((font.lfPitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN)
      request.FaceName = "Courier New";
    else if (family == FF_ROMAN)
      request.FaceName = "Times New Roman";
  }
  request.Height = font.lfHeight;
  request.Weight = font.lfWeight;
  request.Italic = font.lfItalic != 0;
  request.CharSet = font.lfCharSet;
  // Other quality values, the default one included, give bilevel glyphs.
  request.Antialiased = font.lfQuality == ANTIALIASED_QUALITY || font.lfQuality == CLEARTYPE_QUALITY;
  return request;
}

std::shared_ptr<TFontInstance> RealiseFontObject(TFontObject& font) {
  // A text font object keeps its realised font. A null result is not remembered, so a failed
  // realisation is tried again on the next call. Other font objects depend on the engine's shared
  // cache.
  if (auto* own = dynamic_cast<TTextFontObject*>(&font)) {
    if (!own->Instance) own->Instance = RealiseFont(FontRequestOf(own->LogFont));
    return own->Instance;
  }
  return RealiseFont(FontRequestOf(font.LogFont));
}

}  // namespace gdi

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HFONT();
  }
  // The object holds its own copy of the structure, so the caller's may go away afterwards.
  auto object = std::make_shared<gdi::TTextFontObject>(*font);
  object->LogFont.lfFaceName[LF_FACESIZE - 1] = '\0';
  return HFONT(gdi::RegisterObject(std::move(object)));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                  DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                  LPCSTR faceName) {
  // Zeroing first leaves the name empty for a null faceName and terminates a name cut to
  // LF_FACESIZE - 1 bytes.
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = BYTE(italic);
  lf.lfUnderline = BYTE(underline);
  lf.lfStrikeOut = BYTE(strikeOut);
  lf.lfCharSet = BYTE(charSet);
  lf.lfOutPrecision = BYTE(outPrecision);
  lf.lfClipPrecision = BYTE(clipPrecision);
  lf.lfQuality = BYTE(quality);
  lf.lfPitchAndFamily = BYTE(pitchAndFamily);
  if (faceName) std::memcpy(lf.lfFaceName, faceName, std::min<std::size_t>(strnlen(faceName, LF_FACESIZE - 1), LF_FACESIZE - 1));
  return CreateFontIndirectA(&lf);
}

}  // namespace veneer
