// The system's error texts through FormatMessageA, and the rectangle helpers' documented results.

#include <string>

#include "tests/platform/gdi/GdiTestSupport.h"

namespace veneer {
namespace {

std::string SystemText(DWORD code) {
  char* text = nullptr;
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, 0,
                                 reinterpret_cast<LPSTR>(&text), 0, nullptr);
  std::string s = text ? std::string(text, n) : std::string("<none>");
  LocalFree(text);
  return s;
}

TEST(FormatMessage, GivesTheSystemTextWithItsLineBreak) {
  const std::pair<DWORD, const char*> cases[] = {
      {ERROR_SUCCESS, "The operation completed successfully.\r\n"},
      {ERROR_INVALID_HANDLE, "The handle is invalid.\r\n"},
      {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command.\r\n"},
      {ERROR_INVALID_PARAMETER, "The parameter is incorrect.\r\n"},
      {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small.\r\n"},
      {ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle.\r\n"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(SystemText(code), text) << code;
}

TEST(FormatMessage, EveryCodeTheLayerSetsHasAText) {
  // Provoke each error and look its text up, as the surfaces' error message does.
  SetLastError(0);
  RECT r;
  GetRgnBox(HRGN{}, &r);
  // The code is read straight after the failing call, because the next failure overwrites it.
  const DWORD invalidHandle = GetLastError();
  // 2^20 x 2^20 pixels of 4 bytes come to 2^42 bytes, so the header is well formed and only the
  // size makes the call fail.
  BITMAPINFO absurd{{40, 1 << 20, 1 << 20, 1, 32, BI_RGB, 0, 0, 0, 0, 0}, {}};
  CreateDIBSection(HDC{}, &absurd, DIB_RGB_COLORS, nullptr, nullptr, 0);
  const DWORD noMemory = GetLastError();
  CreateRectRgnIndirect(nullptr);
  const DWORD badParameter = GetLastError();
  for (DWORD code : {invalidHandle, noMemory, badParameter}) {
    const std::string message = "Windows error (" + std::to_string(code) + ") " + SystemText(code);
    EXPECT_NE(SystemText(code), "<none>") << code;
    EXPECT_EQ(message.substr(message.size() - 2), "\r\n");
  }
  EXPECT_EQ(invalidHandle, ERROR_INVALID_HANDLE);
  EXPECT_EQ(noMemory, ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(badParameter, ERROR_INVALID_PARAMETER);
}

TEST(FormatMessage, CallerBuffersAndUnknownCodes) {
  char buffer[64];
  // The result counts 22 characters plus the line break, 24 in all, without the terminating zero.
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_INVALID_HANDLE,
                           0, buffer, sizeof buffer, nullptr),
            24u);
  EXPECT_STREQ(buffer, "The handle is invalid.\r\n");
  SetLastError(0);
  // Ten bytes cannot hold the 24 characters and the terminator. The call fails with 0 and does not
  // report a shortened text.
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_INVALID_HANDLE, 0, buffer, 10, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // A value that is neither null nor a real address shows whether a failing call writes to the
  // pointer. It must not reach LocalFree.
  char* text = reinterpret_cast<char*>(1);
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 123456, 0,
                           reinterpret_cast<LPSTR>(&text), 0, nullptr),
            0u);
  EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
  EXPECT_EQ(text, reinterpret_cast<char*>(1));  // untouched on failure
  // An absurd minimum size is no reason to fail or to allocate gigabytes.
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_INVALID_PARAMETER,
                           0, reinterpret_cast<LPSTR>(&text), 0xFFFFFFFFu, nullptr),
            29u);
  EXPECT_STREQ(text, "The parameter is incorrect.\r\n");
  // Only the last call stored a real allocation in the pointer, so this is the one place where it
  // is freed.
  LocalFree(text);
  // A request for 2^40 bytes must come back as null, not end in an exception.
  EXPECT_EQ(LocalAlloc(LPTR, std::size_t(1) << 40), nullptr);
}

TEST(Rectangles, IntersectUnionSubtract) {
  // The expected rectangles and flags follow the order intersect, union, subtract, where subtract
  // means A minus B. A FALSE flag goes with an empty result rectangle.
  struct TCase {
    RECT A, B, Intersect, Union, Subtract;
    BOOL IntersectResult, UnionResult, SubtractResult;
  };
  const RECT empty{0, 0, 0, 0};
  const TCase cases[] = {
      // overlapping corners
      {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, {0, 0, 15, 15}, {0, 0, 10, 10}, TRUE, TRUE, TRUE},
      // touching edges do not intersect (right is exclusive)
      {{0, 0, 10, 10}, {10, 0, 20, 10}, empty, {0, 0, 20, 10}, {0, 0, 10, 10}, FALSE, TRUE, TRUE},
      // B cuts the whole top off A
      {{0, 0, 10, 10}, {-5, -5, 15, 4}, {0, 0, 10, 4}, {-5, -5, 15, 10}, {0, 4, 10, 10}, TRUE, TRUE, TRUE},
      // B cuts the right side
      {{0, 0, 10, 10}, {6, -1, 11, 11}, {6, 0, 10, 10}, {0, -1, 11, 11}, {0, 0, 6, 10}, TRUE, TRUE, TRUE},
      // B covers A
      {{2, 2, 4, 4}, {0, 0, 10, 10}, {2, 2, 4, 4}, {0, 0, 10, 10}, empty, TRUE, TRUE, FALSE},
      // left > right: A is empty and ignored by the union
      {{10, 0, 0, 10}, {1, 1, 2, 2}, empty, {1, 1, 2, 2}, empty, FALSE, TRUE, FALSE},
      // both empty
      {{5, 5, 5, 9}, {3, 3, 3, 3}, empty, empty, empty, FALSE, FALSE, FALSE},
      // B inside A: the rest is no rectangle, A stays
      {{0, 0, 10, 10}, {3, 3, 6, 6}, {3, 3, 6, 6}, {0, 0, 10, 10}, {0, 0, 10, 10}, TRUE, TRUE, TRUE},
  };
  for (const TCase& c : cases) {
    // The filler is no expected result, so a helper that returns without writing is caught, even
    // where the answer is the empty rectangle.
    RECT r{99, 99, 99, 99};
    EXPECT_EQ(IntersectRect(&r, &c.A, &c.B), c.IntersectResult);
    EXPECT_EQ(r, c.Intersect);
    r = {99, 99, 99, 99};
    EXPECT_EQ(UnionRect(&r, &c.A, &c.B), c.UnionResult);
    EXPECT_EQ(r, c.Union);
    r = {99, 99, 99, 99};
    // B removes something only if it spans the full width or height of A and reaches an edge.
    // Taking {-5, -5, 15, 4} from {0, 0, 10, 10} leaves {0, 4, 10, 10}, while a B over one corner
    // leaves A whole.
    EXPECT_EQ(SubtractRect(&r, &c.A, &c.B), c.SubtractResult);
    EXPECT_EQ(r, c.Subtract);
  }
}

TEST(Rectangles, PointsEmptinessAndMoves) {
  const RECT r{0, 0, 10, 5};
  // Left and top belong to the rectangle, right and bottom do not: x runs from 0 to 9 and y from 0
  // to 4.
  EXPECT_TRUE(PtInRect(&r, {0, 0}));
  EXPECT_TRUE(PtInRect(&r, {9, 4}));
  EXPECT_FALSE(PtInRect(&r, {10, 4}));
  EXPECT_FALSE(PtInRect(&r, {9, 5}));
  EXPECT_FALSE(PtInRect(&r, {-1, 0}));
  const RECT inverted{10, 0, 0, 5};
  EXPECT_FALSE(PtInRect(&inverted, {5, 2}));
  EXPECT_TRUE(IsRectEmpty(&inverted));
  EXPECT_FALSE(IsRectEmpty(&r));
  EXPECT_TRUE(IsRectEmpty(nullptr));
  RECT m = r;
  EXPECT_TRUE(OffsetRect(&m, 3, -2));
  EXPECT_EQ(m, (RECT{3, -2, 13, 3}));
  // A negative amount shrinks: left 3 becomes 4 and right 13 becomes 12, while top -2 becomes -4
  // and bottom 3 becomes 5.
  EXPECT_TRUE(InflateRect(&m, -1, 2));
  EXPECT_EQ(m, (RECT{4, -4, 12, 5}));
  EXPECT_TRUE(EqualRect(&m, &m));
  const RECT e1{0, 0, 0, 0}, e2{1, 1, 1, 1};
  EXPECT_FALSE(EqualRect(&e1, &e2));  // both empty, still different
  RECT big{0x7FFFFFF0, 0, 0x7FFFFFFF, 1};
  // 0x7FFFFFF0 + 0x20 is 0x80000010, which is negative as a signed 32-bit value; the call still
  // reports success.
  EXPECT_TRUE(OffsetRect(&big, 0x20, 0));  // wraps, as 32-bit arithmetic does
  EXPECT_LT(big.Left, 0);
  RECT s;
  EXPECT_TRUE(SetRect(&s, 1, 2, 3, 4));
  EXPECT_EQ(s, (RECT{1, 2, 3, 4}));
  RECT c;
  EXPECT_TRUE(CopyRect(&c, &s));
  EXPECT_EQ(c, s);
  EXPECT_TRUE(SetRectEmpty(&c));
  EXPECT_EQ(c, e1);
  // A null destination or source gives FALSE.
  EXPECT_FALSE(IntersectRect(nullptr, &r, &r));
  EXPECT_FALSE(UnionRect(&c, nullptr, &r));
}

}  // namespace
}  // namespace veneer
