/*
 * Makes the toolkit's classes and the names of its cursor and charset values known to the code
 * that reads stored forms. The two tables pair a number with its identifier, and
 * RegisterToolkitClasses hands them over together with the class list.
 */
#include "platform/ui/ToolkitClasses.h"

#include "platform/core/TypInfo.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

namespace veneer {

namespace {

// The strings are matched against text in stored forms, so a changed spelling would leave existing
// forms unreadable at that property.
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

const TIdentMapEntry kCharsets[] = {
    {0, "ANSI_CHARSET"},       {1, "DEFAULT_CHARSET"},   {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},       {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},    {134, "GB2312_CHARSET"},  {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},    {162, "TURKISH_CHARSET"}, {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},   {178, "ARABIC_CHARSET"},  {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"},  {222, "THAI_CHARSET"},    {238, "EASTEUROPE_CHARSET"},
    {255, "OEM_CHARSET"},
};

}  // namespace

void RegisterToolkitClasses() {
  // A local static is initialised once, even when several threads arrive together, so later calls
  // do nothing. If a registration throws, the static stays uninitialised and the next call runs
  // the whole block again.
  static const bool registered = [] {
    RegisterIntegerConsts("TCursor", kCursors);
    RegisterIntegerConsts("TFontCharset", kCharsets);
    // A new class that stored forms may name has to be added here.
    RegisterClasses({TPanel::StaticClass(), TForm::StaticClass(), TMenuItem::StaticClass(),
                     TMainMenu::StaticClass(), TPopupMenu::StaticClass(),
                     TBasicAction::StaticClass()});
    return true;
  }();
  (void)registered;
}

}  // namespace veneer
