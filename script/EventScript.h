#pragma once
// Event scripts: a session of input written as text, one event per line (see the README), and
// the player that plays it on the headless display into a shown form. The `veneer render`
// command, the demo program and the tests play them.

#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Types.h"
#include "platform/wm/WinUser.h"

namespace veneer {

class THeadlessDisplay;
class TCustomForm;

/// A bad line of a script, or a script file that cannot be read; the message names the file
/// and, for a line, its number.
VENEER_EXCEPTION(EScriptError, Exception);

/// One line of an event script: pointer events in client coordinates of the form, keys,
/// characters and waits on the virtual clock.
struct TScriptEvent {
  enum TKind { kMove, kDown, kUp, kClick, kDoubleClick, kDrag, kWheel, kKey, kHold, kChar, kWait } Kind;
  std::vector<Integer> Numbers;
  std::vector<Word> Modifiers;
  Word Key = 0;
  /// The toolkit's character (code page 1252) that a char line types.
  char Char = 0;
  TMouseButton Button = TMouseButton::mbLeft;
};

/// A held key repeats as a keyboard does: first after this delay, then at this interval.
inline constexpr Integer kKeyRepeatDelayMs = 500;
inline constexpr Integer kKeyRepeatIntervalMs = 33;

/// Parses an event script; a bad line raises EScriptError naming Path and the line.
std::vector<TScriptEvent> ParseEventScript(const std::string& Path, const std::string& Text);
/// Reads and parses the event script in the file Path; a file that cannot be read raises
/// EScriptError as a bad line does.
std::vector<TScriptEvent> LoadEventScript(const std::string& Path);

/// Plays script events on the headless display into a shown form, letting the application
/// handle each one (and its idle-time mouse tracking) before the next.
class TScriptPlayer {
public:
  TScriptPlayer(THeadlessDisplay& Display, TCustomForm& Form);
  void Settle();
  void MoveTo(Integer X, Integer Y);
  /// Holds Key (after Modifiers) for Ms milliseconds of the virtual clock while it repeats.
  void HoldKey(const std::vector<Word>& Modifiers, Word Key, Integer Ms);
  void Play(const TScriptEvent& Event);
  /// Settles, plays Events in order and settles again.
  void PlayAll(const std::vector<TScriptEvent>& Events);

private:
  THeadlessDisplay& FDisplay;
  TCustomForm& FForm;
};

}  // namespace veneer
