// The palette component: its entries and handle, the lookup table, the stored properties and
// the realisation on the owner form's palette messages.

#include "framework/DIBPalette.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/core/Filer.h"
#include "platform/core/Stream.h"
#include "platform/core/TypInfo.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Forms.h"
#include "platform/wm/Messages.h"
#include "platform/wm/WinUser.h"

namespace veneer {

namespace {

/// The owner, checked before any part of the component exists.
TComponent* FormOwner(TComponent* AOwner) {
  if (dynamic_cast<TCustomForm*>(AOwner) == nullptr) throw EDIBPaletteError("Palette owner must be a TCustomForm.");
  return AOwner;
}

/// A zeroed table with the padding the wide lookup kernels read past its last cell.
std::unique_ptr<Byte[]> NewTable() { return std::make_unique<Byte[]>(kPaletteTableSize + kPaletteTablePadding); }

/// The form and its child windows (a container among them) are painted again: the colours
/// their pixels stand for have changed. The form clips its children, so invalidating the form
/// alone would leave them showing other colours.
void InvalidateForm(TCustomForm& Form) {
  if (Form.HandleAllocated()) RedrawWindow(Form.Handle(), nullptr, HRGN{}, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

}  // namespace

TDIBPalette::TDIBPalette(TComponent* AOwner) : TComponent(FormOwner(AOwner)) {
  FLogPalette.reset(new (std::nothrow) Byte[LogPaletteSize]());
  if (!FLogPalette) throw EDIBPaletteError("Could not get enough memory for a palette.");
  FForm = static_cast<TCustomForm*>(AOwner);
  LOGPALETTE* lp = LogPalette();
  lp->palVersion = 0x300;
  lp->palNumEntries = EntryCount;
  for (Integer i = 0; i < EntryCount; ++i) {
    const Byte grey = Byte(255 - i);
    Entries()[i] = {grey, grey, grey, 0};
  }
  CreatePaletteHandle();
  if (!FForm->ComponentState().Contains(csDesigning)) {
    FOldWindowProc = FForm->WindowProc();
    FForm->SetWindowProc([this](TMessage& Message) { PaletteWindowProc(Message); });
    FHooked = true;
  }
  // The owner's tree heard of the insertion before this part existed; now it can recognise
  // the palette by its class.
  Owner()->Notification(this, opInsert);
}

TDIBPalette::~TDIBPalette() {
  if (FHandle) DeleteObject(FHandle);
  FTable.reset();
  // A hook taken at run time is given back even when the form has been put in the design state
  // since: the form would otherwise call into the freed component.
  if (FHooked && !FForm->ComponentState().Contains(csDestroying)) FForm->SetWindowProc(FOldWindowProc);
}

void TDIBPalette::SetUseTable(bool Value) {
  FUseTable = Value;
  if (!Value) FTable.reset();
  if (Value && !FTable) {
    FTable = NewTable();
    FTableSerial = NewPaletteTableSerial();
  }
  if (Value && !ComponentState().Contains(csLoading)) BuildTable();
}

void TDIBPalette::Loaded() {
  inherited::Loaded();
  CreatePaletteHandle();
}

void TDIBPalette::CreatePaletteHandle() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = HPALETTE{};
  // The lookup table and the 8-bit output read b0 as blue and b2 as red; the logical palette
  // does too, so that realising it puts the colours the output draws into the system palette.
  std::array<Byte, sizeof(LOGPALETTE) + (EntryCount - 1) * sizeof(PALETTEENTRY)> block{};
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = EntryCount;
  for (Integer i = 0; i < EntryCount; ++i) {
    const PALETTEENTRY& e = Entries()[i];
    lp->palPalEntry[i] = {e.peBlue, e.peGreen, e.peRed, e.peFlags};
  }
  FHandle = CreatePalette(lp);
}

void TDIBPalette::BuildTable() {
  if (!FTable) return;
  FTableSerial = NewPaletteTableSerial();
  BuildPaletteTable(Entries(), EntryCount, FTable.get());
}

Byte TDIBPalette::NearestEntry(Cardinal Color) const { return NearestPaletteEntry(Entries(), EntryCount, Color); }

void TDIBPalette::PaletteWindowProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_QUERYNEWPALETTE: {
      Message.Result = 0;
      const HWND wnd = FForm->Handle();
      if (const HDC dc = GetDC(wnd)) {
        const HPALETTE old = SelectPalette(dc, FHandle, FALSE);
        const UINT changed = RealizePalette(dc);
        Message.Result = changed == GDI_ERROR ? 0 : LRESULT(changed);
        SelectPalette(dc, old, TRUE);
        RealizePalette(dc);
        ReleaseDC(wnd, dc);
      }
      if (Message.Result > 0) InvalidateForm(*FForm);
      FForm->PaletteChanged(false);
      return;
    }
    case WM_PALETTECHANGED: {
      const HWND wnd = FForm->Handle();
      if (HWND(std::uintptr_t(Message.WParam)) == wnd) return;
      const HDC dc = GetDC(wnd);
      if (!dc) return;
      const HPALETTE old = SelectPalette(dc, FHandle, TRUE);
      const UINT moved = RealizePalette(dc);
      if (moved != 0 && moved != GDI_ERROR) InvalidateForm(*FForm);
      SelectPalette(dc, old, TRUE);
      RealizePalette(dc);
      ReleaseDC(wnd, dc);
      return;
    }
    default:
      if (FOldWindowProc) FOldWindowProc(Message);
      return;
  }
}

void TDIBPalette::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "DIBPaletteColors", [this](TStream& S) { ReadColors(S); }, [this](TStream& S) { WriteColors(S); }, true);
  Filer->DefineBinaryProperty(
      "DIBPaletteTable", [this](TStream& S) { ReadTable(S); }, [this](TStream& S) { WriteTable(S); },
      FUseTable && FTable);
}

void TDIBPalette::ReadColors(TStream& Stream) {
  const Int64 size = Stream.Size();
  if (size == 0) return;
  if (size != ColorsSize) throw EDIBPaletteError("Invalid palette stream.");
  std::array<PALETTEENTRY, EntryCount> entries;
  Stream.ReadBuffer(entries.data(), ColorsSize);
  std::copy(entries.begin(), entries.end(), Entries());
  CreatePaletteHandle();
}

void TDIBPalette::WriteColors(TStream& Stream) { Stream.WriteBuffer(Entries(), ColorsSize); }

void TDIBPalette::ReadTable(TStream& Stream) {
  if (!FTable) FTable = NewTable();
  const Int64 size = std::min<Int64>(Stream.Size() - Stream.Position(), Int64(kPaletteTableSize));
  // A failed read may have changed some cells: the serial is renewed before it.
  FTableSerial = NewPaletteTableSerial();
  if (size > 0) Stream.ReadBuffer(FTable.get(), size);
}

void TDIBPalette::WriteTable(TStream& Stream) {
  if (FTable) Stream.WriteBuffer(FTable.get(), Int64(kPaletteTableSize));
}

// UseTable is always stored: it declares no default.
VENEER_BEGIN_PROPERTIES(TDIBPalette)
  .Property("UseTable", &TDIBPalette::UseTable, &TDIBPalette::SetUseTable)
VENEER_END_PROPERTIES

}  // namespace veneer
