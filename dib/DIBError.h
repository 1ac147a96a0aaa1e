#pragma once
// The surface unit's exception class.

#include "platform/core/Exceptions.h"

namespace veneer {

/// Raised by surfaces for requests they refuse, with a fixed English message.
VENEER_EXCEPTION(EDIBError, Exception);

}  // namespace veneer
