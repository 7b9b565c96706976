/*
 * Enters the four primary FKK scales and fills the raw values of the three derived scales from
 * them: SK+I, P+C and their difference.
 */
#include "extra/ZAFKKClass.h"

#include "settings/tools.h"

namespace {

// Rows of the table: the four primary scales, then the derived ones.
enum FKKRow { SK, I, P, C, SKplusI, PplusC, Balance };
constexpr int RawColumn = 0;

}  // namespace

TZAFKKClass::TZAFKKClass(const TOptionsClass& options) : TZAClass(options)
{
    Describe(3, QStringLiteral("Ergebnisse des FKK eingeben:"), QStringLiteral("FKK"), QStringLiteral("FKK"),
             {QStringLiteral("Selbstkonzept Kompetenz (SK)"), QStringLiteral("Selbstkontrolle (I)"),
              QStringLiteral("Kontrolle durch andere (P)"), QStringLiteral("Kontrolle durch Schicksal (C)"),
              QStringLiteral("sekundär: internal (SK+I)"), QStringLiteral("sekundär: external (P+C)"),
              QStringLiteral("tertiär: Balance (SKI-PC)")},
             {QStringLiteral("Skale"), QStringLiteral("Rohwert"), QStringLiteral("T-Wert")});
}

// Only the raw values of the derived rows are computed; their T-values stay editable.
bool TZAFKKClass::IsEditable(int row, int col) const { return !(col == RawColumn && row >= SKplusI && row <= Balance); }

bool TZAFKKClass::ComputeDependent(int row, int col, tpComputedItems& items, const QString&)
{
    // Only a raw value of a primary scale starts a computation; any other cell returns false.
    if (col != RawColumn || row < SK || row > C)
        return false;

    // Writes first (+|-) second into target when both raw values are numbers.
    const auto combine = [&](int first, int second, int target, bool subtract) {
        long double a = 0;
        long double b = 0;
        if (!ParseDecimal(GetText(first, RawColumn), a) || !ParseDecimal(GetText(second, RawColumn), b))
            return false;
        const QString text = FloatToStrGeneral(subtract ? a - b : a + b);
        SetText(target, RawColumn, text);
        items.append({target, RawColumn, text});
        return true;
    };

    // Example: SK 40 and I 35 give SK+I 75; with P+C at 60 the balance becomes 15. If either input
    // is not a number, the target keeps its old text.
    const bool computed = row <= I ? combine(SK, I, SKplusI, false) : combine(P, C, PplusC, false);
    combine(SKplusI, PplusC, Balance, true);
    // The result reflects the secondary scale only; the balance is tried after every such edit.
    return computed;
}
