// The Windows error message of failed device calls.

#include "dib/DIBError.h"

#include "platform/gdi/Gdi.h"

namespace veneer {

std::string WindowsErrorMessage(DWORD Code) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr,
                                      Code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                      reinterpret_cast<LPSTR>(&text), 0, nullptr);
  std::string message = "Windows error (" + std::to_string(Code) + ") ";
  if (text) {
    message.append(text, length);  // as the system gives it, trailing line break included
    LocalFree(HLOCAL(text));
  }
  return message;
}

}  // namespace veneer
