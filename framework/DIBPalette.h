#pragma once
// TDIBPalette: a form's logical palette of 235 colours for 8-bit displays, realised when the
// form's window takes or shares the system palette, with an optional 64 x 64 x 64 lookup table
// that maps any 32-bit colour to its nearest entry (see PaletteTable.h).

#include <memory>

#include "dib/PaletteTable.h"
#include "platform/core/Component.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Controls.h"

namespace veneer {

class TCustomForm;
class TStream;

/// Raised by the palette component, with a fixed English message.
VENEER_EXCEPTION(EDIBPaletteError, Exception);

/// The palette component. Its entries are four bytes b0, b1, b2, flags, stored as
/// "DIBPaletteColors" (940 bytes, always written); the lookup table, built when UseTable is
/// switched on outside loading, is stored as "DIBPaletteTable" (262,144 bytes, written while
/// UseTable is True). The lookup table compares a pixel's blue, green and red with b0, b1 and
/// b2, and the 8-bit output hands the entries to the device with those meanings, so the logical
/// palette (Handle) is made with the same meanings: blue b0, green b1, red b2.
///
/// Only a form can own one (EDIBPaletteError "Palette owner must be a TCustomForm." otherwise).
/// Outside design time it hooks the form's window procedure for as long as it exists and
/// realises itself on WM_QUERYNEWPALETTE and WM_PALETTECHANGED.
class TDIBPalette : public TComponent {
  VENEER_CLASS(TDIBPalette, TComponent)

public:
  /// The number of entries of the palette.
  static constexpr Integer EntryCount = 235;
  /// Size of the LOGPALETTE block: the header and room for 254 entries.
  static constexpr std::size_t LogPaletteSize = 1020;
  /// Size of the stored "DIBPaletteColors".
  static constexpr Int64 ColorsSize = EntryCount * 4;

  /// A grey ramp (255 down to 21) and its handle; the owner must be a form.
  explicit TDIBPalette(TComponent* AOwner);
  /// Deletes the palette handle and, unless the form is being destroyed or designed, gives the
  /// form its window procedure back.
  ~TDIBPalette() override;

  ///@{
  [[nodiscard]] bool UseTable() const { return FUseTable; }
  /// Stores Value without comparing: False frees the table; True allocates it and, unless the
  /// component is being loaded, builds it (again, also when it was already on).
  void SetUseTable(bool Value);
  ///@}

  /// The lookup table (kPaletteTableSize bytes) while UseTable is True, else nullptr.
  [[nodiscard]] const Byte* Table() const { return FTable.get(); }
  /// The logical palette's handle (CreatePaletteHandle renews it).
  [[nodiscard]] HPALETTE Handle() const { return FHandle; }
  /// The logical palette: version 0x300, 235 entries of the stored bytes b0, b1, b2, flags (in
  /// the fields peRed, peGreen, peBlue, peFlags). Changing them takes effect with
  /// CreatePaletteHandle; the table follows only when it is built again.
  [[nodiscard]] LOGPALETTE* LogPalette() const { return reinterpret_cast<LOGPALETTE*>(FLogPalette.get()); }
  /// The 235 entries of LogPalette.
  [[nodiscard]] PALETTEENTRY* Entries() const { return LogPalette()->palPalEntry; }
  /// The handle and the table (null while UseTable is False), as the 8-bit output takes them.
  operator TPaletteLookup() const { return {FHandle, FTable.get(), FTableSerial}; }
  /// The owner form, recorded at construction.
  [[nodiscard]] TCustomForm* Form() const { return FForm; }

  /// Makes the handle from the loaded entries.
  void Loaded() override;
  /// Deletes the old handle and makes a new one from the entries.
  void CreatePaletteHandle();
  /// Fills every cell of the table with the nearest entry; the table must exist.
  void BuildTable();
  /// The entry nearest to Color, whose bytes c0, c1, c2 meet b0, b1, b2 (PaletteTable.h).
  [[nodiscard]] Byte NearestEntry(Cardinal Color) const;
  /// The distance between two colours that BuildTable and NearestEntry minimise (PaletteTable.h).
  [[nodiscard]] static Integer ColorDistance(Cardinal A, Cardinal B) { return PaletteColorDistance(A, B); }

  /// The form's window procedure while the component exists.
  void PaletteWindowProc(TMessage& Message);

protected:
  /// Defines "DIBPaletteColors" (always written) and "DIBPaletteTable" (written while UseTable is
  /// on).
  void DefineProperties(TFiler* Filer) override;
  /// Empty: keeps the entries. 940 bytes: the new entries and handle (the table stays as it
  /// is). Any other size: EDIBPaletteError "Invalid palette stream.", entries unchanged.
  void ReadColors(TStream& Stream);
  /// Writes the 940 bytes of the entries.
  void WriteColors(TStream& Stream);
  /// Reads up to kPaletteTableSize bytes into the table (allocated, zeroed, when missing); a
  /// shorter stream leaves the rest as it was, the bytes of a longer one past the table are
  /// not read.
  void ReadTable(TStream& Stream);
  /// Writes the whole table.
  void WriteTable(TStream& Stream);

private:
  bool FUseTable = false;
  std::unique_ptr<Byte[]> FTable;
  Cardinal FTableSerial = 0;  // renewed whenever the table's cells change
  std::unique_ptr<Byte[]> FLogPalette;
  HPALETTE FHandle{};
  TWndMethod FOldWindowProc;
  TCustomForm* FForm = nullptr;
  bool FHooked = false;
};

}  // namespace veneer
