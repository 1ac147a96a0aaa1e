#pragma once
// Scope guards: state put back when a scope ends, by an exception or an early return as much as
// at its end, so that no hand-written catch block has to restore it.

#include <utility>

namespace veneer {

/// Keeps a variable's value and gives it back at the end of the scope; the two-argument form
/// sets a new value for the scope's duration (a re-entry flag, the object being worked on).
template <class T>
class TRestore {
public:
  /// Keeps Ref's value.
  explicit TRestore(T& Ref) : FRef(Ref), FSaved(Ref) {}
  /// Keeps Ref's value and sets Value for the scope.
  TRestore(T& Ref, T Value) : FRef(Ref), FSaved(Ref) { FRef = std::move(Value); }
  ~TRestore() { FRef = std::move(FSaved); }
  TRestore(const TRestore&) = delete;
  TRestore& operator=(const TRestore&) = delete;

private:
  T& FRef;
  T FSaved;
};

/// Runs an action when the scope ends (EndUpdate after BeginUpdate, a state flag cleared). The
/// action must not throw.
template <class F>
class TScopeExit {
public:
  /// Action runs when the object goes.
  explicit TScopeExit(F Action) : FAction(std::move(Action)) {}
  ~TScopeExit() { FAction(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

private:
  F FAction;
};

}  // namespace veneer
