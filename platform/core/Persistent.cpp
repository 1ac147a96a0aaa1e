/*
 * Copies between objects by double dispatch: Assign hands the job to the source's AssignTo, whose
 * base version raises EConvertError, so a copy needs an override on one side.
 */
#include "platform/core/Persistent.h"

namespace veneer {

void TPersistent::Assign(TPersistent* Source) {
  // AssignError always throws, so Source is never null on the next line.
  if (Source == nullptr) AssignError(nullptr);
  Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* Dest) {
  const std::string destName = Dest != nullptr ? Dest->ClassName() : std::string("nil");
  throw EConvertError("Cannot assign a " + ClassName() + " to a " + destName);
}

void TPersistent::AssignError(TPersistent* Source) {
  const std::string sourceName = Source != nullptr ? Source->ClassName() : std::string("nil");
  throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassName());
}

void TPersistent::DefineProperties(TFiler*) {}

TPersistent* TPersistent::GetOwner() { return nullptr; }

std::string TPersistent::GetNamePath() {
  std::string result = ClassName();
  if (TPersistent* owner = GetOwner()) {
    const std::string path = owner->GetNamePath();
    // An owner with an empty path adds no leading dot.
    if (!path.empty()) result = path + "." + result;
  }
  return result;
}

}  // namespace veneer
