#pragma once
// Event scripts: a session of input written as text, one event per line (see the README), and
// the player that plays it on the headless display into a shown form. The `veneer render`
// command, the demo program and the tests play them.

#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Types.h"

namespace veneer {

class THeadlessDisplay;
class TCustomForm;

/// A bad line of a script, or a script file that cannot be read; the message names the file
/// and, for a line, its number.
VENEER_EXCEPTION(EScriptError, Exception);

/// One line of an event script: pointer events in client coordinates of the form, keys,
/// characters and waits on the virtual clock.
struct TScriptEvent {
  enum TKind { kMove, kDown, kUp, kClick, kDrag, kKey, kChar, kWait } Kind;
  std::vector<Integer> Numbers;
  std::vector<Word> Modifiers;
  Word Key = 0;
  char Char = 0;
};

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
  void Play(const TScriptEvent& Event);
  /// Settles, plays Events in order and settles again.
  void PlayAll(const std::vector<TScriptEvent>& Events);

private:
  THeadlessDisplay& FDisplay;
  TCustomForm& FForm;
};

}  // namespace veneer
