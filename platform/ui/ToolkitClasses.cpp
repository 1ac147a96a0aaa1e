/*
 * Registers the names that reading a form needs from this library, cursor identifiers and
 * component classes, inside one guarded initialiser.
 */
#include "platform/ui/ToolkitClasses.h"

#include "platform/core/TypInfo.h"
#include "platform/graphics/GraphicsClasses.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

namespace veneer {

namespace {

const TIdentMapEntry kCursors[] = {
    {crDefault, "crDefault"},   {crArrow, "crArrow"},       {crCross, "crCross"},
    {crIBeam, "crIBeam"},       {crSizeNESW, "crSizeNESW"}, {crSizeNS, "crSizeNS"},
    {crSizeNWSE, "crSizeNWSE"}, {crSizeWE, "crSizeWE"},     {crUpArrow, "crUpArrow"},
    {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},       {crNoDrop, "crNoDrop"},
    {crHSplit, "crHSplit"},     {crVSplit, "crVSplit"},     {crMultiDrag, "crMultiDrag"},
    {crSQLWait, "crSQLWait"},   {crNo, "crNo"},             {crAppStart, "crAppStart"},
    {crHelp, "crHelp"},         {crHandPoint, "crHandPoint"}, {crSizeAll, "crSizeAll"},
    {crNone, "crNone"},
};

}  // namespace

void RegisterToolkitClasses() {
  // A function-local static is initialised on the first call, and concurrent callers wait for it;
  // if a registration throws, it stays unset and the next call starts over.
  static const bool registered = [] {
    RegisterIntegerConsts("TCursor", kCursors);
    RegisterGraphicsClasses();
    // TMainMenu and TPopupMenu both derive from TMenu, so neither brings the other in as an
    // ancestor and each is listed.
    RegisterClasses({TPanel::StaticClass(), TForm::StaticClass(), TMenuItem::StaticClass(),
                     TMainMenu::StaticClass(), TPopupMenu::StaticClass(),
                     TBasicAction::StaticClass()});
    return true;
  }();
  (void)registered;
}

}  // namespace veneer
