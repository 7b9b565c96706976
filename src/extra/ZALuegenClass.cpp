/*
 * Sets up the lie-scale table: openness and denial of illness, each with a raw value and a stanine
 * or T-value.
 */
#include "extra/ZALuegenClass.h"

TZALuegenClass::TZALuegenClass(const TOptionsClass& options) : TZAClass(options)
{
    Describe(5, QStringLiteral("Lügen-Skalen: "), QStringLiteral("Lügen"), QStringLiteral("L"),
             {QStringLiteral("Offenheit"), QStringLiteral("Krankheitsverleugnung")},
             {QStringLiteral("Skale"), QStringLiteral("Rohwert"), QStringLiteral("Stanine / T-Wert")});
}
