#pragma once
// The setter recipes of the image controls for what only the drawing depends on: store the
// value and repaint, always or only on a change (as each control's stored behaviour has it).

#include "platform/ui/Controls.h"

namespace veneer {

/// Field := Value, then Control repaints.
template <class V>
void StoreAndInvalidate(TControl& Control, V& Field, V Value) {
  Field = Value;
  Control.Invalidate();
}

/// Field := Value and Control repaints, when Value differs from Field.
template <class V>
void StoreAndInvalidateOnChange(TControl& Control, V& Field, V Value) {
  if (Field == Value) return;
  StoreAndInvalidate(Control, Field, Value);
}

}  // namespace veneer
