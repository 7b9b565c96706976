/*
 * Sets up the STAXI table: four anger scales, each with a raw value and a stanine, with no
 * computed values.
 */
#include "extra/ZASTAXIClass.h"

TZASTAXIClass::TZASTAXIClass(const TOptionsClass& options) : TZAClass(options)
{
    Describe(2, QStringLiteral("Ergebnisse des STAXI:"), QStringLiteral("STAXI"), QStringLiteral("$$$$"),
             {QStringLiteral("trait anger"), QStringLiteral("anger in"), QStringLiteral("anger out"),
              QStringLiteral("anger control")},
             {QStringLiteral("Skale"), QStringLiteral("Rohwert"), QStringLiteral("Stanine")});
}
