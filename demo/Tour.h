#pragma once
// The demo's scripted tour on the headless display: hover, click, drag, Tab and the window
// shape, with a picture after each step and a contact sheet of them all.

#include <string>

namespace veneer::demo {

/// Plays the tour into DIR (created if needed): one PNG per step and contact-sheet.png. Prints
/// the files written; returns the exit code.
int RunTour(const std::string& Dir);

}  // namespace veneer::demo
