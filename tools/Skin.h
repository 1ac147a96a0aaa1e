#pragma once
// A skin description (TOML; tools/AssembleCommand.cpp shows its keys) and the stored form it
// assembles into.

#include <string>
#include <vector>

#include "controls/LoadForm.h"
#include "tools/Commands.h"

namespace veneer::tools {

struct TSkinImageList {
  std::string Name;
  std::vector<TImageFile> Images;  // in list order
  std::vector<int> Lines;          // the skin's line naming each image
};

struct TSkin {
  std::string Path, Dir;  // the description and its folder, which its file names are relative to
  std::string Form;       // the text form
  std::vector<TSkinImageList> Lists;
  std::string Shaper, Mask;
  int MaskLine = 0;
  std::string Palette, PaletteColors;
};

/// Reads a skin description; errors (EInvalidArgument) name the file and line.
TSkin ReadSkin(const std::string& Path);
/// Every file the skin names, the description first.
std::vector<std::string> SkinFiles(const TSkin& Skin);

struct TAssembled {
  std::vector<Byte> Binary;  // a bare component stream
  Integer Width = 0, Height = 0, ClientWidth = 0, ClientHeight = 0;  // the window, frame included
};

struct TAssemblyCache;

/// Assembles the skin's stored form, measuring the window on the display that is installed (the
/// form read for it is freed again). Missing or broken pieces raise errors naming their file.
/// With a Cache kept from earlier assemblies, only pieces whose files or settings changed are
/// made again; the bytes are those of an assembly without it.
TAssembled AssembleSkin(const TSkin& Skin, TAssemblyCache* Cache = nullptr);
/// AssembleSkin, then the form read into a new form as LoadForm reads it (Options), its window
/// measured on that form: the skin as a preview shows it. Assembled, when given, receives what
/// AssembleSkin returns. A mask of the wrong size raises AssembleSkin's error, the form freed.
TCustomForm* LoadSkin(const TSkin& Skin, TAssemblyCache* Cache, const TLoadFormOptions& Options,
                      TAssembled* Assembled = nullptr);

}  // namespace veneer::tools
