// The thread's last error and the system's texts for the codes the layer sets.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/gdi/Gdi.h"

namespace veneer {

namespace {

// Keeps one error code per thread and turns codes into text. A failing call stores its code
// through SetLastError, and the code stays until the next store, since success resets nothing
// here. FormatMessageA looks the code up in a fixed table and copies the text either into the
// caller's buffer or into a block from LocalAlloc, which the caller then owns and gives back
// through LocalFree.
thread_local DWORD LastError = ERROR_SUCCESS;

struct TMessageText {
  DWORD Code;
  std::string_view Text;
};

// The system's wording, trailing line break included, as callers append it to their messages.
constexpr TMessageText MessageTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully.\r\n"},
    {ERROR_INVALID_FUNCTION, "Incorrect function.\r\n"},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
    {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
    {ERROR_INVALID_HANDLE, "The handle is invalid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command.\r\n"},
    {ERROR_INVALID_DATA, "The data is invalid.\r\n"},
    {ERROR_OUTOFMEMORY, "Not enough memory resources are available to complete this operation.\r\n"},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect.\r\n"},
    {ERROR_CALL_NOT_IMPLEMENTED, "This function is not supported on this system.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small.\r\n"},
    {ERROR_INVALID_FLAGS, "Invalid flags.\r\n"},
    {ERROR_NOT_FOUND, "Element not found.\r\n"},
    {ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle.\r\n"},
    {ERROR_INVALID_MENU_HANDLE, "Invalid menu handle.\r\n"},
    {ERROR_INVALID_CURSOR_HANDLE, "Invalid cursor handle.\r\n"},
    {ERROR_CANNOT_FIND_WND_CLASS, "Cannot find window class.\r\n"},
    {ERROR_CLASS_ALREADY_EXISTS, "Class already exists.\r\n"},
    {ERROR_CLASS_DOES_NOT_EXIST, "Class does not exist.\r\n"},
    {ERROR_CLASS_HAS_WINDOWS, "Class still has open windows.\r\n"},
    {ERROR_INVALID_INDEX, "Invalid index.\r\n"},
    {ERROR_NOT_CHILD_WINDOW, "The window is not a child window.\r\n"},
    {ERROR_NO_SYSTEM_RESOURCES, "Insufficient system resources exist to complete the requested service.\r\n"},
};

// A linear search, so the order of the table doesn't matter. The pointer leads into the constant
// table and stays valid for the whole run; null means the code has no text.
const std::string_view* FindText(DWORD code) {
  for (const TMessageText& m : MessageTexts)
    if (m.Code == code) return &m.Text;
  return nullptr;
}

}  // namespace

DWORD GetLastError() { return LastError; }
void SetLastError(DWORD code) { LastError = code; }

HLOCAL LocalAlloc(UINT flags, std::size_t bytes) {
  // Blocks this large are no message or record the layer hands out.
  if (bytes > (std::size_t(1) << 30)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // A request for 0 bytes is raised to 1, because malloc and calloc may answer null for 0 and that
  // would look like a failure. Only LMEM_ZEROINIT is looked at among the flags.
  void* p = (flags & LMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
  if (!p) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return p;
}

HLOCAL LocalFree(HLOCAL memory) {
  // Pairs with the malloc and calloc of LocalAlloc; free ignores null, so a null block also counts
  // as success.
  std::free(memory);
  return nullptr;
}

DWORD FormatMessageA(DWORD flags, LPCVOID /*source*/, DWORD messageId, DWORD /*languageId*/,
                     LPSTR buffer, DWORD size, void* /*arguments*/) {
  // The system table is the one source of texts, so a request that also names a string or a module
  // is refused rather than partly honoured.
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || (flags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string_view* text = FindText(messageId);
  if (!text) {
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  const DWORD length = DWORD(text->size());
  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    // Size is the smallest allocation the caller asks for; like the platform's output buffer it
    // is at most 64 KB.
    const std::size_t bytes = std::max<std::size_t>(length + 1, std::min<DWORD>(size, 0x10000));
    char* block = static_cast<char*>(LocalAlloc(LPTR, bytes));
    if (!block) return 0;
    // Copies the characters without a terminator: the zeroed block from LPTR supplies it, so the
    // allocation must stay zeroed. For the 19 characters of the ERROR_ACCESS_DENIED text, a Size
    // of 0 gives a block of 20 bytes and a Size of 100 one of 100.
    std::memcpy(block, text->data(), length);
    *reinterpret_cast<char**>(buffer) = block;
    return length;
  }
  // The terminator needs room too: a 19-character text fails with Size 19 and fits with 20,
  // returning 19. Nothing is written on failure.
  if (size < length + 1) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, text->data(), length);
  buffer[length] = '\0';
  return length;
}

}  // namespace veneer
