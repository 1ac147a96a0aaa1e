// The paint cycle: update regions, visible regions, window DCs on the top-level framebuffers,
// BeginPaint/EndPaint and presentation of what was drawn.
//
// Every window is clipped by its visible children and by the siblings in front of it (as if
// WS_CLIPCHILDREN and WS_CLIPSIBLINGS were always set): a window only ever draws the pixels
// the user sees of it, so the order in which windows paint does not matter.

#include <algorithm>
#include <new>

#include "platform/gdi/Gdi.h"
#include "platform/wm/WmState.h"

namespace veneer {

namespace wm {
namespace {

// Keeps, for each window, a region of client pixels that need redrawing, and hands out DCs that
// draw straight into the framebuffer of the window's top-level ancestor. Invalidation adds to a
// window's Update region and flags; BeginPaint takes them, clears them and returns a DC clipped to
// what they held; EndPaint or a DC release then passes the bounds of the visible part to the
// present hook and the display. Live DCs are recorded in S().WindowDCs and hold a computed clip
// and a raw pixel pointer, so both stay as they were until RefreshDCs computes them again.
Cardinal gSerial = 0;
TPresentHook gPresentHook;

void Touch() { ++gSerial; }

// Moves the client rectangle to origin zero: a client area at {4, 24, 204, 124} in the window
// gives {0, 0, 200, 100}.
RECT ClientRectOf(const TWindow* w) {
  RECT c = ClientInWindow(w);
  return {0, 0, c.Right - c.Left, c.Bottom - c.Top};
}

/// The area a window covers in its parent's client coordinates: its rectangle, shaped.
gdi::TRegion AreaInParent(const TWindow* w) {
  gdi::TRegion r(w->Rect);
  if (w->Shape) {
    gdi::TRegion s = *w->Shape;
    s.Offset(w->Rect.Left, w->Rect.Top);
    r = gdi::TRegion::Combine(r, s, RGN_AND);
  }
  return r;
}

gdi::TRegion Offset(gdi::TRegion r, Integer dx, Integer dy) {
  r.Offset(dx, dy);
  return r;
}

TWindow* RootOf(const TWindow* w) { return Root(const_cast<TWindow*>(w)); }

// The description points into the framebuffer without owning it, so it goes stale once Frame is
// reallocated. A window with no framebuffer yet gets a shared one-pixel dummy, so that a DC can
// still be made for it.
gdi::TSurfaceDesc SurfaceOf(TWindow* top) {
  gdi::TSurfaceDesc d;
  if (top->Frame.empty()) {
    static Byte dummy[4];
    d.Bits = dummy;
    d.Width = d.Height = 1;
    d.Stride = 4;
    return d;
  }
  d.Bits = top->FramePixels();
  d.Width = top->FrameWidth;
  d.Height = top->FrameHeight;
  d.Stride = top->FrameStride;
  d.BitsPerPixel = top->FrameBits;
  d.TopDown = true;
  if (top->FrameBits == 8) {
    d.SystemPalette = true;
    d.Colors = gdi::SystemPaletteColors();
    d.ColorCount = 256;
  }
  return d;
}

/// Sets a DC's surface, origin and visible region from its window's present state.
void ConfigureDC(HDC dc, const TState::TWindowDC& rec) {
  TWindow* w = Find(rec.Window);
  static const gdi::TRegion kNothing;
  // The program may still hold this DC after its window is gone. The handle stays usable, but the
  // empty visible region makes drawing through it have no effect.
  if (!w || w->MessageOnly || w->Destroying) {
    static Byte dummy[4];
    gdi::TSurfaceDesc d;
    d.Bits = dummy;
    d.Width = d.Height = 1;
    d.Stride = 4;
    gdi::SetDCSurface(dc, d);
    gdi::SetDCVisibleRegion(dc, &kNothing);
    return;
  }
  TWindow* top = Root(w);
  gdi::SetDCSurface(dc, SurfaceOf(top));
  POINT o = OriginInTopLevel(w);
  if (rec.Client) {
    RECT c = ClientInWindow(w);
    o.X += c.Left;
    o.Y += c.Top;
  }
  gdi::SetDCDeviceOrigin(dc, o);
  gdi::TRegion vis = VisibleRegion(w, rec.Client);
  // PaintClip is stored in client coordinates, so it follows the window when the window moves;
  // here it is shifted to framebuffer coordinates to match vis.
  if (rec.HasPaintClip) vis = gdi::TRegion::Combine(vis, Offset(rec.PaintClip, o.X, o.Y), RGN_AND);
  // The DC takes its region relative to its own origin. With the origin at (30, 50), a visible
  // part {30, 50, 130, 90} is handed over as {0, 0, 100, 40}.
  vis.Offset(-o.X, -o.Y);
  gdi::SetDCVisibleRegion(dc, &vis);
}

HDC MakeWindowDC(TWindow* w, bool client, const gdi::TRegion* paintClip) {
  TState::TWindowDC rec;
  rec.Window = w->Handle;
  rec.Client = client;
  if (paintClip) {
    rec.HasPaintClip = true;
    rec.PaintClip = *paintClip;
  }
  HDC dc = gdi::CreateSurfaceDC(SurfaceOf(Root(w)), w->Handle);
  if (!dc) return dc;
  ConfigureDC(dc, rec);
  S().WindowDCs[dc.Value] = std::move(rec);
  return dc;
}

/// Presents what a window DC may have drawn and deletes it.
int FinishWindowDC(HDC dc) {
  auto it = S().WindowDCs.find(dc.Value);
  if (it == S().WindowDCs.end()) return 0;
  TState::TWindowDC rec = std::move(it->second);
  // The record leaves the map before anything is presented, so a present hook that releases the
  // same DC again finds nothing and gets 0.
  S().WindowDCs.erase(it);
  if (TWindow* w = Find(rec.Window); w && !w->MessageOnly && IsVisibleChain(w)) {
    // Visibility is computed afresh, since windows may have moved while the DC was out. What is
    // presented is the bounding rectangle, so two small areas in opposite corners present
    // everything between them as well.
    gdi::TRegion vis = VisibleRegion(w, rec.Client);
    if (rec.HasPaintClip) {
      POINT o = OriginInTopLevel(w);
      RECT c = ClientInWindow(w);
      vis = gdi::TRegion::Combine(vis, Offset(rec.PaintClip, o.X + c.Left, o.Y + c.Top), RGN_AND);
    }
    if (!vis.IsEmpty()) PresentWindowArea(Root(w), vis.Bounds());
  }
  DeleteDC(dc);
  return 1;
}

void PaletteChanged(HWND owner) {
  // Handles are collected first and looked up one by one, because a handler may destroy windows
  // further down the list.
  std::vector<HWND> tops = AllTopLevelWindows();
  for (HWND h : tops)
    if (TWindow* w = Find(h)) Send(w, WM_PALETTECHANGED, WPARAM(Value(owner)), 0);
  if (S().Display) S().Display->PaletteChanged();
}

void InvalidateClient(TWindow* w, const gdi::TRegion& clientArea, bool erase) {
  // A hidden window gathers no update region, so whoever shows it has to invalidate it then.
  if (!IsVisibleChain(w)) return;
  gdi::TRegion r = clientArea.Intersect(ClientRectOf(w));
  if (r.IsEmpty()) return;
  w->Update = gdi::TRegion::Combine(w->Update, r, RGN_OR);
  if (erase) w->ErasePending = true;
  Touch();
}

// A null area validates the whole client area. A partial validation keeps the pending erase and
// internal paint until nothing is left to update; a pending frame paint is not touched here.
void ValidateClient(TWindow* w, const gdi::TRegion* area) {
  if (area) w->Update = gdi::TRegion::Combine(w->Update, *area, RGN_DIFF);
  else w->Update = gdi::TRegion();
  if (w->Update.IsEmpty()) {
    w->ErasePending = false;
    w->InternalPaint = false;
  }
  Touch();
}

// The DC's record copies the area, so the handler may change the window's Update region while it
// erases. Callers clear ErasePending first, which keeps a nested call from erasing again.
LRESULT SendErase(TWindow* w, const gdi::TRegion& area) {
  HDC dc = MakeWindowDC(w, true, &area);
  LRESULT r = Send(w, WM_ERASEBKGND, WPARAM(dc.Value), 0);
  FinishWindowDC(dc);
  return r;
}

}  // namespace

Cardinal UpdateSerial() { return gSerial; }

void EnsureGdiHooks() {
  static bool done = false;
  if (done) return;
  done = true;
  gdi::TWindowDCHooks hooks;
  hooks.GetDC = [](HWND hwnd) -> HDC {
    TWindow* w = Check(hwnd);
    if (!w) return HDC{};
    return MakeWindowDC(w, true, nullptr);
  };
  hooks.ReleaseDC = [](HWND, HDC dc) -> int { return FinishWindowDC(dc); };
  gdi::SetWindowDCHooks(std::move(hooks));
  gdi::SetPaletteChangedHook([](HWND owner) { PaletteChanged(owner); });
}

const gdi::TRegion* ShapeOf(const TWindow* w) { return w->Shape ? &*w->Shape : nullptr; }

// The result is in framebuffer coordinates. It starts as the full window or client rectangle and
// is only ever cut down: by shape, children, ancestors and the siblings in front. A 100 by 100
// window at (0, 0) whose right half lies under a front sibling yields {0, 0, 50, 100}.
gdi::TRegion VisibleRegion(const TWindow* w, bool clientOnly) {
  if (!w || !IsVisibleChain(w)) return {};
  POINT o = OriginInTopLevel(w);
  RECT area = clientOnly ? ClientInWindow(w) : RECT{0, 0, w->Width(), w->Height()};
  gdi::TRegion vis(Bounds(o.X + area.Left, o.Y + area.Top, area.Width(), area.Height()));
  if (w->Shape) vis = gdi::TRegion::Combine(vis, Offset(*w->Shape, o.X, o.Y), RGN_AND);
  // Visible children cover their part of the window.
  RECT c = ClientInWindow(w);
  for (const TWindow* ch : w->Children) {
    if (!(ch->Style & WS_VISIBLE)) continue;
    vis = gdi::TRegion::Combine(vis, Offset(AreaInParent(ch), o.X + c.Left, o.Y + c.Top), RGN_DIFF);
  }
  // Every ancestor clips to its client area and shape; siblings in front cover.
  for (const TWindow* x = w; x->Parent; x = x->Parent) {
    const TWindow* p = x->Parent;
    POINT po = OriginInTopLevel(p);
    RECT pc = ClientInWindow(p);
    vis = vis.Intersect(Bounds(po.X + pc.Left, po.Y + pc.Top, pc.Width(), pc.Height()));
    if (p->Shape) vis = gdi::TRegion::Combine(vis, Offset(*p->Shape, po.X, po.Y), RGN_AND);
    for (const TWindow* sib : p->Children) {
      // Children runs from front to back, so the siblings before x cover it and those after it do
      // not. As x climbs, windows in front of each ancestor are subtracted too.
      if (sib == x) break;
      if (!(sib->Style & WS_VISIBLE)) continue;
      vis = gdi::TRegion::Combine(vis, Offset(AreaInParent(sib), po.X + pc.Left, po.Y + pc.Top),
                                  RGN_DIFF);
    }
  }
  TWindow* top = RootOf(w);
  // The framebuffer can be smaller than the window, because its size is capped or its allocation
  // failed. This last cut keeps drawing inside the buffer.
  return vis.Intersect({0, 0, top->FrameWidth, top->FrameHeight});
}

void FreePaintState(TWindow* w) {
  w->Shape.reset();
  w->Update = gdi::TRegion();
  // The DCs are detached from the pixels, but their records stay in the map, so a later release
  // still finds and deletes them.
  for (auto& [dc, rec] : S().WindowDCs)
    if (Value(rec.Window) == Value(w->Handle)) ConfigureDC(HDC(dc), TState::TWindowDC{});
}

void RefreshDCs() {
  for (auto& [dc, rec] : S().WindowDCs) ConfigureDC(HDC(dc), rec);
}

void ResizeFrameBuffer(TWindow* w) {
  if (w->Parent || w->MessageOnly) return;
  Integer bits = Display().BitsPerPixel() == 8 ? 8 : 32;
  // A window may be larger than anything it can show; its framebuffer stops at a size that
  // still fits in memory, and drawing beyond it is clipped away.
  constexpr Integer kMaxFrame = 4096;
  // The lower bound of 1 gives even a window of zero width or height a real buffer.
  Integer width = std::clamp(w->Width(), 1, kMaxFrame), height = std::clamp(w->Height(), 1, kMaxFrame);
  // With size and depth unchanged the drawn contents are kept, and the pixel pointers in live DCs
  // stay good.
  if (!w->Frame.empty() && width == w->FrameWidth && height == w->FrameHeight && bits == w->FrameBits)
    return;
  // 8-bit rows are rounded up to a multiple of 4 bytes: a width of 5 gives a stride of 8. 32-bit
  // rows are multiples of 4 already.
  Integer stride = bits == 8 ? (width + 3) & ~3 : width * 4;
  // Large blocks come page-aligned, so the framebuffer and the screen surface would lie a
  // multiple of 4 KiB apart and every row copy between them would stall on 4K aliasing; the
  // pixels start a little way into the block instead.
  constexpr Integer kOffset = 1088;
  try {
    // The old picture is not carried over: the new buffer starts as zeros, and the window has to
    // be painted again.
    w->Frame.assign(size_t(stride) * size_t(height) + kOffset, Byte(0));
  } catch (const std::bad_alloc&) {
    width = height = 1;
    stride = 4;
    w->Frame.assign(4 + kOffset, Byte(0));
  }
  w->FrameOffset = kOffset;
  w->FrameWidth = width;
  w->FrameHeight = height;
  w->FrameStride = stride;
  w->FrameBits = bits;
  // Live DCs still point into the old block, so they must be aimed at the new one before anyone
  // draws.
  RefreshDCs();
}

void PresentWindowArea(TWindow* top, const RECT& windowRect) {
  if (!top || top->Parent || top->MessageOnly || !(top->Style & WS_VISIBLE)) return;
  if (gPresentHook) {
    // A copy: the hook may replace itself.
    const TPresentHook hook = gPresentHook;
    hook(top->Handle, windowRect);
  }
  if (S().Display) S().Display->Present(top->Handle, windowRect);
}

// A pending erase alone is not a reason to paint; it is acted on only along with one of these
// three.
bool NeedsPaint(const TWindow* w) { return !w->Update.IsEmpty() || w->NcPaintPending || w->InternalPaint; }

// Takes window coordinates and walks down the tree, translating the rectangle for each child it
// meets. It leaves live DCs as they are, so callers that changed the layout also call RefreshDCs.
void InvalidateWindowArea(TWindow* w, const RECT& windowRect, bool erase, bool frame) {
  if (!IsVisibleChain(w)) return;
  RECT c = ClientInWindow(w);
  RECT clientPart = {windowRect.Left - c.Left, windowRect.Top - c.Top, windowRect.Right - c.Left,
                     windowRect.Bottom - c.Top};
  InvalidateClient(w, gdi::TRegion(clientPart), erase);
  if (frame) {
    RECT in = NonClientInsets(w->Style, w->ExStyle);
    bool hasFrame = in.Left || in.Top || in.Right || in.Bottom;
    bool touchesFrame = windowRect.Left < c.Left || windowRect.Top < c.Top ||
                        windowRect.Right > c.Right || windowRect.Bottom > c.Bottom;
    // The frame is repainted only if the area reaches outside the client rectangle; damage wholly
    // inside it leaves the frame intact.
    if (hasFrame && touchesFrame) {
      w->NcPaintPending = true;
      Touch();
    }
  }
  for (TWindow* ch : w->Children) {
    RECT r{clientPart.Left - ch->Rect.Left, clientPart.Top - ch->Rect.Top,
           clientPart.Right - ch->Rect.Left, clientPart.Bottom - ch->Rect.Top};
    // Right and bottom edges are exclusive, so a child that merely touches the area is skipped.
    if (r.Right <= 0 || r.Bottom <= 0 || r.Left >= ch->Width() || r.Top >= ch->Height()) continue;
    // Children always get their frames considered, even when frame is false, since that choice
    // concerns only the window the caller named.
    InvalidateWindowArea(ch, r, erase, true);
  }
}

void InvalidateWhole(TWindow* w) {
  InvalidateWindowArea(w, {0, 0, w->Width(), w->Height()}, true, true);
  RefreshDCs();
}

// Used with client coordinates, for example the place a child has left. With the client area at
// (4, 24), {0, 0, 10, 10} becomes {4, 24, 14, 34} in the window; the parent's own frame is left
// alone.
void InvalidateParentArea(TWindow* parent, const RECT& clientRect) {
  RECT c = ClientInWindow(parent);
  InvalidateWindowArea(parent, {clientRect.Left + c.Left, clientRect.Top + c.Top,
                                clientRect.Right + c.Left, clientRect.Bottom + c.Top},
                       true, false);
  RefreshDCs();
}

void ValidateAll(TWindow* w) { ValidateClient(w, nullptr); }

}  // namespace wm

using namespace wm;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!hwnd) {
    // A null window means every top-level window, each with its frame and its children.
    for (TWindow* t : S().TopLevels) InvalidateWindowArea(t, {0, 0, t->Width(), t->Height()}, erase, true);
    return TRUE;
  }
  TWindow* w = Check(hwnd);
  if (!w) return FALSE;
  InvalidateClient(w, gdi::TRegion(rect ? *rect : ClientRectOf(w)), erase);
  return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  TWindow* w = Check(hwnd);
  if (!w) return FALSE;
  if (!region) return InvalidateRect(hwnd, nullptr, erase);
  auto* r = gdi::RegionOfHandle(region);
  if (!r) return FALSE;
  InvalidateClient(w, *r, erase);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  TWindow* w = Check(hwnd);
  if (!w) return FALSE;
  if (rect) {
    gdi::TRegion r(*rect);
    ValidateClient(w, &r);
  } else {
    ValidateClient(w, nullptr);
  }
  return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
  TWindow* w = Check(hwnd);
  if (!w) return FALSE;
  if (!region) return ValidateRect(hwnd, nullptr);
  auto* r = gdi::RegionOfHandle(region);
  if (!r) return FALSE;
  ValidateClient(w, r);
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  TWindow* w = Check(hwnd);
  if (!w) return FALSE;
  if (IsVisibleChain(w) && NeedsPaint(w)) {
    // Cleared before sending, so a handler that never calls BeginPaint does not leave the internal
    // request standing. The Update region remains until it is validated or BeginPaint takes it.
    w->InternalPaint = false;
    Send(w, WM_PAINT, 0, 0);
  }
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  TWindow* w = Check(hwnd);
  if (!w) return FALSE;
  gdi::TRegion area(rect ? *rect : ClientRectOf(w));
  if (region) {
    auto* r = gdi::RegionOfHandle(region);
    if (!r) return FALSE;
    area = *r;
  }
  std::vector<TWindow*> targets{w};
  if (flags & RDW_ALLCHILDREN) {
    // The list grows while it is walked, so an index is used; in the end it holds all descendants,
    // parents before their children.
    for (size_t i = 0; i < targets.size(); ++i)
      for (TWindow* c : targets[i]->Children) targets.push_back(c);
  }
  for (size_t i = 0; i < targets.size(); ++i) {
    TWindow* t = targets[i];
    // The caller's area applies to the named window only; descendants are handled over their whole
    // client area.
    gdi::TRegion a = i == 0 ? area : gdi::TRegion(ClientRectOf(t));
    if (flags & RDW_INVALIDATE) InvalidateClient(t, a, (flags & RDW_ERASE) != 0);
    if ((flags & RDW_FRAME) && (flags & RDW_INVALIDATE) && IsVisibleChain(t)) t->NcPaintPending = true;
    if (flags & RDW_INTERNALPAINT) t->InternalPaint = true;
    // Runs after invalidation, so when both flags are given, validation wins.
    if (flags & RDW_VALIDATE) ValidateClient(t, i == 0 ? &a : nullptr);
    if (flags & RDW_NOERASE) t->ErasePending = false;
  }
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
    // Painting runs program code that may destroy windows, so the pointers in targets cannot be
    // relied on past this point; UpdateWindow checks each handle again.
    std::vector<HWND> handles;
    for (TWindow* t : targets) handles.push_back(t->Handle);
    for (HWND h : handles) UpdateWindow(h);
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  TWindow* w = Check(hwnd);
  if (!w) return FALSE;
  bool any = !w->Update.IsEmpty();
  if (rect) *rect = any ? w->Update.Bounds() : RECT{};
  // The rectangle was stored before the erase, and Update is not emptied: asking for it does not
  // validate it, so WM_PAINT still follows.
  if (erase && any && w->ErasePending) {
    w->ErasePending = false;
    SendErase(w, w->Update);
  }
  return any ? TRUE : FALSE;
}

Integer GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
  TWindow* w = Check(hwnd);
  if (!w) return ERROR;
  auto* r = gdi::RegionOfHandle(region);
  if (!r) return ERROR;
  *r = w->Update;
  if (erase && !w->Update.IsEmpty() && w->ErasePending) {
    w->ErasePending = false;
    SendErase(w, w->Update);
  }
  return r->Complexity();
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  TWindow* w = Check(hwnd);
  if (!w || !ps) {
    if (w) SetError(ERROR_INVALID_PARAMETER);
    return HDC{};
  }
  if (w->NcPaintPending) {
    w->NcPaintPending = false;
    Send(w, WM_NCPAINT, 1, 0);
    // The frame handler may have destroyed the window, so the pointer is looked up again before
    // use.
    if (!(w = Find(hwnd))) return HDC{};
  }
  // Read after the frame handler, so whatever that handler invalidated is included. The client
  // area may have shrunk since the invalidation, hence the second clipping.
  gdi::TRegion area = w->Update.Intersect(ClientRectOf(w));
  bool erase = w->ErasePending;
  // Emptied before the erase and the program's drawing, so anything invalidated during the paint
  // is kept for the next WM_PAINT.
  w->Update = gdi::TRegion();
  w->ErasePending = false;
  w->InternalPaint = false;
  Touch();
  *ps = PAINTSTRUCT{};
  ps->rcPaint = area.Bounds();
  // The clip is passed even when area is empty; such a DC draws nothing, as after a purely
  // internal paint request.
  HDC dc = MakeWindowDC(w, true, &area);
  ps->hdc = dc;
  if (erase) {
    LRESULT erased = Send(w, WM_ERASEBKGND, WPARAM(dc.Value), 0);
    // A zero result means the handler did not erase, and fErase tells the program to do it itself.
    ps->fErase = erased ? FALSE : TRUE;
  }
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  FinishWindowDC(ps->hdc);
  return TRUE;
}

HDC GetWindowDC(HWND hwnd) {
  // The hooks must be in place by the time this DC is released, because ReleaseDC reaches
  // FinishWindowDC through them.
  EnsureGdiHooks();
  TWindow* w = Check(hwnd);
  if (!w) return HDC{};
  return MakeWindowDC(w, false, nullptr);
}

HWND WindowFromDC(HDC dc) {
  auto it = S().WindowDCs.find(dc.Value);
  // A DC can outlive its window; the lookup makes it answer null then rather than a dead handle.
  if (it == S().WindowDCs.end() || !Find(it->second.Window)) return HWND{};
  return it->second.Window;
}

void SetPresentHook(TPresentHook hook) { wm::gPresentHook = std::move(hook); }

}  // namespace veneer
