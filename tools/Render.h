#pragma once
// Rendering a stored form to a picture: the engine of `veneer render`, also used by tests
// that compare what a scripted session shows.

#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/display/Screenshot.h"
#include "platform/core/Types.h"

namespace veneer {
class THeadlessDisplay;
class TCustomForm;
}  // namespace veneer

namespace veneer::tools {

/// A problem in the form or the script; the message names the file and, where there is one,
/// the line.
VENEER_EXCEPTION(ERenderError, Exception);

struct TRenderOptions {
  std::string FormPath;
  /// Empty: no events.
  std::string ScriptPath;
  /// 32, or 8 for a palette screen.
  Integer BitsPerPixel = 32;
  /// Only the client area instead of the whole window.
  bool ClientOnly = false;
  /// The window's zoom in quarters (platform/wm/Zoom.h); 0 leaves it to VENEER_SCALE, else 1.
  Integer Zoom = 0;
};

/// One line of an event script (see the README): pointer events in client coordinates of the
/// form, keys, characters and waits on the virtual clock.
struct TScriptEvent {
  enum TKind { kMove, kDown, kUp, kClick, kDrag, kKey, kChar, kWait } Kind;
  std::vector<Integer> Numbers;
  std::vector<Word> Modifiers;
  Word Key = 0;
  char Char = 0;
};

/// Parses an event script; a bad line raises ERenderError naming Path and the line.
std::vector<TScriptEvent> ParseEventScript(const std::string& Path, const std::string& Text);
/// Reads and parses the event script in the file Path; a file that cannot be read raises
/// ERenderError as a bad line does.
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

/// Loads the form on a fresh headless display, shows it, plays the script and returns the
/// window's pixels. Raises ERenderError (or the toolkit's errors) on bad input; the display
/// and application are shut down in every case.
TImage RenderForm(const TRenderOptions& Options);

/// Registers every streamable class of the library for stored forms.
void RegisterLibraryClasses();

}  // namespace veneer::tools
