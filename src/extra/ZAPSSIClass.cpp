/*
 * Sets up the PSSI table with 14 scales, each with a raw value and a T-value, and nothing computed
 * from them.
 */
#include "extra/ZAPSSIClass.h"

TZAPSSIClass::TZAPSSIClass(const TOptionsClass& options) : TZAClass(options)
{
    // The first column name heads the scale names; the other two name the two value columns.
    Describe(1, QStringLiteral("Ergebnisse des PSSI:"), QStringLiteral("PSSI"), QStringLiteral("$$$"),
             {QStringLiteral("selbstbestimmt / antisozial"), QStringLiteral("eigenwillig / paranoid"),
              QStringLiteral("zurückhaltend / schizoid"), QStringLiteral("selbstkritisch / unsicher"),
              QStringLiteral("sorgfältig / zwanghaft"), QStringLiteral("ahnungsvoll / schizotypisch"),
              QStringLiteral("optimistisch / rhapsodisch"), QStringLiteral("ehrgeizig / narzistisch "),
              QStringLiteral("kritisch / negativistisch"), QStringLiteral("loyal / abhängig"),
              QStringLiteral("spontan / borderline"), QStringLiteral("liebenswürdig / histrionisch"),
              QStringLiteral("still / depressiv"), QStringLiteral("hilfsbereit / selbstlos")},
             {QStringLiteral("Skale"), QStringLiteral("Rohwert"), QStringLiteral("T-Wert")});
}
