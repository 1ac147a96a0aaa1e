#pragma once
// Events: method pointers that remember which published method they were bound to, so that the
// form writer can store the method's name and the reader can bind it again.

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace veneer {

class TObject;

template <class Sig>
struct TMethodEvent;

/// An event: a callable plus, when it was bound to a published method of a form, that method's
/// name and the object it was bound to. Fired only when assigned:
///   if (FOnChange) FOnChange(this);
template <class R, class... Args>
struct TMethodEvent<R(Args...)> {
  /// The handler's function type.
  using Signature = R(Args...);
  /// The callable's type.
  using Function = std::function<R(Args...)>;

  /// The callable; empty when the event is not assigned.
  Function Code;
  /// The published method's name; empty when the event was bound in code.
  std::string MethodName;
  /// The object whose published method is bound (the root form); null when bound in code.
  TObject* Data = nullptr;

  /// An unassigned event.
  ///@{
  TMethodEvent() = default;
  TMethodEvent(std::nullptr_t) {}
  ///@}
  /// Binds any callable in code (no method name).
  template <class F>
    requires(std::is_constructible_v<Function, F> &&
             !std::is_same_v<std::remove_cvref_t<F>, TMethodEvent> &&
             !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t>)
  TMethodEvent(F&& f) : Code(std::forward<F>(f)) {}
  /// Binds a callable under the name of a published method of Instance.
  TMethodEvent(Function f, std::string name, TObject* instance)
      : Code(std::move(f)), MethodName(std::move(name)), Data(instance) {}

  /// Binds Method of Instance in code: TNotifyEvent::Bind(this, &TForm1::Button1Click).
  template <class C, class M>
  static TMethodEvent Bind(C* Instance, M Method) {
    return TMethodEvent([Instance, Method](Args... a) -> R {
      return std::invoke(Method, Instance, std::forward<Args>(a)...);
    });
  }

  /// Whether a callable is bound.
  ///@{
  [[nodiscard]] bool Assigned() const { return static_cast<bool>(Code); }
  explicit operator bool() const { return Assigned(); }
  ///@}
  /// Calls the handler; the event must be assigned.
  R operator()(Args... a) const { return Code(std::forward<Args>(a)...); }
  /// Unbinds the callable, the method name and the instance.
  void Clear() {
    Code = nullptr;
    MethodName.clear();
    Data = nullptr;
  }
};

/// The plain event: only the object that fires it.
using TNotifyEvent = TMethodEvent<void(TObject* Sender)>;

template <class T>
struct IsMethodEvent : std::false_type {};
template <class Sig>
struct IsMethodEvent<TMethodEvent<Sig>> : std::true_type {};

}  // namespace veneer
