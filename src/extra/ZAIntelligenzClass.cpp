/*
 * Sets up the intelligence-test table: two scales, nonverbal and verbal, each with a raw value and
 * IQ points.
 */
#include "extra/ZAIntelligenzClass.h"

TZAIntelligenzClass::TZAIntelligenzClass(const TOptionsClass& options) : TZAClass(options)
{
    Describe(4, QStringLiteral("Intelligenz-Test-Ergebnisse: "), QStringLiteral("Intelligenz"), QStringLiteral("IQ"),
             {QStringLiteral("nonverbale Intelligenz"), QStringLiteral("verbale Intelligenz")},
             {QStringLiteral("Skale"), QStringLiteral("Rohwert"), QStringLiteral("IQ-Punkte")});
}
