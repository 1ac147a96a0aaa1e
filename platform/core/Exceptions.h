#pragma once
// The toolkit's exception classes. Every exception carries a fixed English message and the
// name of its class, which the application shows when it reports an unhandled exception.

#include <exception>
#include <string>

namespace veneer {

/// The toolkit's general exception class; every other exception derives from it.
class Exception : public std::exception {
public:
  explicit Exception(std::string message) : FMessage(std::move(message)) {}
  const std::string& Message() const noexcept { return FMessage; }
  void SetMessage(std::string message) { FMessage = std::move(message); }
  const char* what() const noexcept override { return FMessage.c_str(); }
  virtual const char* ClassName() const noexcept { return "Exception"; }

private:
  std::string FMessage;
};

#define VENEER_EXCEPTION(Name, Base)                                         \
  class Name : public Base {                                                 \
  public:                                                                    \
    using Base::Base;                                                        \
    const char* ClassName() const noexcept override { return #Name; }        \
  }

VENEER_EXCEPTION(EConvertError, Exception);      // "Cannot assign a TFoo to a TBar"
VENEER_EXCEPTION(EListError, Exception);         // "List index out of bounds (5)"
VENEER_EXCEPTION(EOutOfMemory, Exception);       // "Out of memory"
VENEER_EXCEPTION(EAbstractError, Exception);     // "Abstract Error"
VENEER_EXCEPTION(EMathError, Exception);
VENEER_EXCEPTION(EZeroDivide, EMathError);       // "Floating point division by zero"
VENEER_EXCEPTION(EIntError, Exception);
VENEER_EXCEPTION(EDivByZero, EIntError);         // "Division by zero"
VENEER_EXCEPTION(EInvalidCast, Exception);       // "Invalid class typecast"
VENEER_EXCEPTION(EInvalidOperation, Exception);  // controls: "Control '%s' has no parent window"
VENEER_EXCEPTION(EComponentError, Exception);    // component names
VENEER_EXCEPTION(EStreamError, Exception);
VENEER_EXCEPTION(EFCreateError, EStreamError);   // "Cannot create file \"%s\". %s"
VENEER_EXCEPTION(EFOpenError, EStreamError);     // "Cannot open file \"%s\". %s"
VENEER_EXCEPTION(EFilerError, EStreamError);
VENEER_EXCEPTION(EReadError, EFilerError);       // "Stream read error", "Invalid stream format"
VENEER_EXCEPTION(EWriteError, EFilerError);      // "Stream write error"
VENEER_EXCEPTION(EClassNotFound, EFilerError);   // "Class TFoo not found"
VENEER_EXCEPTION(EInvalidArgument, Exception);   // bad arguments from outside callers (CLI)
VENEER_EXCEPTION(EPropertyError, Exception);     // "Property X does not exist"
VENEER_EXCEPTION(EPropertyConvertError, Exception);  // "Invalid property value"

}  // namespace veneer
