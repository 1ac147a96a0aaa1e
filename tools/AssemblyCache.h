#pragma once
// What one assembly of a skin keeps for the next (veneer preview keeps it between reloads): each
// piece made from a file, under a key made of the file's bytes and the settings it was made with,
// never of file times. A piece whose key is unchanged is taken as it was; a changed one is made
// again. Since every piece depends on nothing but its key, a warm assembly writes the same bytes
// as a cold one.

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Types.h"
#include "platform/gdi/WinTypes.h"

namespace veneer::tools {

/// Pieces of one kind by key. Pieces not asked for between Begin and Sweep are dropped, so the
/// cache holds what the last assembly used and no more.
template <class T>
class TPieceCache {
public:
  /// The piece kept under Key, or Make's (kept, unless Make throws).
  const T& Get(const std::string& Key, const std::function<T()>& Make) {
    if (auto it = FPieces.find(Key); it != FPieces.end()) {
      it->second.Used = true;
      ++FReused;
      return it->second.Value;
    }
    T made = Make();
    ++FMade;
    return FPieces.insert_or_assign(Key, TPiece{std::move(made), true}).first->second.Value;
  }
  /// Starts an assembly: nothing used yet, the counts at zero.
  void Begin() {
    for (auto& [key, piece] : FPieces) piece.Used = false;
    FMade = FReused = 0;
  }
  /// Ends an assembly that succeeded: drops the pieces it did not use.
  void Sweep() { std::erase_if(FPieces, [](const auto& p) { return !p.second.Used; }); }
  /// Pieces made and pieces taken from the cache since Begin.
  [[nodiscard]] int Made() const { return FMade; }
  [[nodiscard]] int Reused() const { return FReused; }
  [[nodiscard]] std::size_t Size() const { return FPieces.size(); }

private:
  struct TPiece {
    T Value;
    bool Used = false;
  };
  std::unordered_map<std::string, TPiece> FPieces;
  int FMade = 0, FReused = 0;
};

/// A palette's colours and the lookup table built for them.
struct TPalettePiece {
  std::vector<PALETTEENTRY> Entries;
  std::size_t Distinct = 0;  // colours chosen for the image (0 when the stored ones were kept)
  std::vector<Byte> Table;
};

/// A shape mask: its size, and the "FormShape" value made of it.
struct TShapePiece {
  Integer Width = 0, Height = 0;
  std::vector<Byte> Value;
  std::size_t Rects = 0;
  TRect Bounds{};
};

/// The window a form makes: its size with the frame and its client size.
struct TWindowPiece {
  Integer Width = 0, Height = 0, ClientWidth = 0, ClientHeight = 0;
  bool ClientOnly = false;  // the shaper shapes the client area only
};

struct TAssemblyCache {
  /// An image list entry's stored bytes, by its PNG's bytes, settings and name.
  TPieceCache<std::vector<Byte>> Images;
  /// By the colour source's bytes, or by the stored colours when there is no source.
  TPieceCache<TPalettePiece> Palettes;
  /// By the mask's bytes.
  TPieceCache<TShapePiece> Shapes;
  /// By the form measured.
  TPieceCache<TWindowPiece> Windows;

  void Begin() { Images.Begin(), Palettes.Begin(), Shapes.Begin(), Windows.Begin(); }
  void Sweep() { Images.Sweep(), Palettes.Sweep(), Shapes.Sweep(), Windows.Sweep(); }
};

/// A key's part for Bytes, told apart from the parts after it by its length.
inline void AppendKey(std::string& Key, const void* Bytes, std::size_t Size) {
  Key += std::to_string(Size);
  Key += ':';
  Key.append(static_cast<const char*>(Bytes), Size);
}
inline void AppendKey(std::string& Key, const std::string& Part) { AppendKey(Key, Part.data(), Part.size()); }

}  // namespace veneer::tools
