#pragma once
// Loading a stored form at run time with one call: a file or a stream, in any of its shapes
// (text, bare or resource-wrapped binary), read into a new form owned by the application, with
// every library's classes registered first.

#include <string>

#include "platform/core/Object.h"
#include "platform/ui/Forms.h"

namespace veneer {

class TStream;

/// How LoadForm makes the new form.
struct TLoadFormOptions {
  /// The class of the new form. Null: the stored root's class when it is a registered form
  /// class, else TForm.
  TClass FormClass = nullptr;
  /// The form and everything read into it are in the design state (csDesigning) from before
  /// the first property is read, so the design-time paths run as in a designer.
  bool Designing = false;
};

/// Reads the stored form in the file FileName into a new form owned by Application (the first
/// form becomes the main form). Events that name a method the form's class does not publish are
/// left unbound when the form is a plain TForm or TCustomForm and are errors otherwise.
///
/// Errors raise the library's exceptions (EFOpenError, EParserError, EReadError,
/// EClassNotFound, EPropertyError, ...) with a message that starts with the file name and the
/// line of a text form ("skin.txt:12: ...") or the offset of a binary one ("skin.dfm: offset
/// 734: ..."); nothing is left behind.
TCustomForm* LoadForm(const std::string& FileName, const TLoadFormOptions& Options = {});
/// As above from the stream's position to its end; SourceName stands for the file in errors.
TCustomForm* LoadForm(TStream& Stream, const std::string& SourceName, const TLoadFormOptions& Options = {});

/// LoadForm into a new T (a registered form class), raising as LoadForm does.
template <class T>
T* LoadForm(const std::string& FileName) {
  TLoadFormOptions options;
  options.FormClass = T::StaticClass();
  return As<T>(LoadForm(FileName, options));
}

}  // namespace veneer
