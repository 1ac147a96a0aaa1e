#pragma once
// The toolkit's exception classes. Every exception carries a fixed English message and the
// name of its class, which the application shows when it reports an unhandled exception.

#include <exception>
#include <string>

namespace veneer {

/// The toolkit's general exception class; every other exception derives from it.
class Exception : public std::exception {
public:
  /// An exception with the given message.
  explicit Exception(std::string message) : FMessage(std::move(message)) {}
  /// The message.
  const std::string& Message() const noexcept { return FMessage; }
  /// Replaces the message (a handler may add context before it raises again).
  void SetMessage(std::string message) { FMessage = std::move(message); }
  /// The message.
  const char* what() const noexcept override { return FMessage.c_str(); }
  /// The exception's class name, "Exception" here and each class's own name below.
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

/// Raised with messages such as "Cannot assign a TFoo to a TBar".
VENEER_EXCEPTION(EConvertError, Exception);
/// Raised with messages such as "List index out of bounds (5)".
VENEER_EXCEPTION(EListError, Exception);
/// Raised with messages such as "Out of memory".
VENEER_EXCEPTION(EOutOfMemory, Exception);
/// Raised with messages such as "Abstract Error".
VENEER_EXCEPTION(EAbstractError, Exception);
/// The base of the floating-point errors.
VENEER_EXCEPTION(EMathError, Exception);
/// Raised with messages such as "Floating point division by zero".
VENEER_EXCEPTION(EZeroDivide, EMathError);
/// The base of the integer arithmetic errors.
VENEER_EXCEPTION(EIntError, Exception);
/// Raised with messages such as "Division by zero".
VENEER_EXCEPTION(EDivByZero, EIntError);
/// Raised with messages such as "Invalid class typecast".
VENEER_EXCEPTION(EInvalidCast, Exception);
/// Raised for an operation the object cannot do now, e.g. "Control '%s' has no parent window".
VENEER_EXCEPTION(EInvalidOperation, Exception);
/// Raised for invalid or duplicate component names.
VENEER_EXCEPTION(EComponentError, Exception);
/// The base of the stream errors.
VENEER_EXCEPTION(EStreamError, Exception);
/// Raised when a file cannot be created: "Cannot create file \"%s\". %s".
VENEER_EXCEPTION(EFCreateError, EStreamError);
/// Raised when a file cannot be opened: "Cannot open file \"%s\". %s".
VENEER_EXCEPTION(EFOpenError, EStreamError);
/// The base of the errors of reading and writing components.
VENEER_EXCEPTION(EFilerError, EStreamError);
/// Raised with messages such as "Stream read error", "Invalid stream format".
VENEER_EXCEPTION(EReadError, EFilerError);
/// Raised with messages such as "Stream write error".
VENEER_EXCEPTION(EWriteError, EFilerError);
/// Raised with messages such as "Class TFoo not found".
VENEER_EXCEPTION(EClassNotFound, EFilerError);
/// Raised for bad arguments from outside callers (CLI).
VENEER_EXCEPTION(EInvalidArgument, Exception);
/// Raised with messages such as "Property X does not exist".
VENEER_EXCEPTION(EPropertyError, Exception);
/// Raised with messages such as "Invalid property value".
VENEER_EXCEPTION(EPropertyConvertError, Exception);

}  // namespace veneer
