#pragma once
// The surface unit's exception class and the Windows error message of failed device calls.

#include <string>

#include "platform/core/Exceptions.h"
#include "platform/gdi/WinTypes.h"

namespace veneer {

/// Raised by surfaces for requests they refuse, with a fixed English message.
VENEER_EXCEPTION(EDIBError, Exception);

/// "Windows error (" + decimal Code + ") " + the system's text for Code, as FormatMessage gives
/// it (trailing line break included).
[[nodiscard]] std::string WindowsErrorMessage(DWORD Code);

}  // namespace veneer
