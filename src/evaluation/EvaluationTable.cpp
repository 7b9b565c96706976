/*
 * Builds the table of every evaluation once, on first use, from the fifteen methods, one
 * difference entry per comparable method and the follow-up steps. The lookups search this static
 * table, so the references and pointers they return stay valid for the program's lifetime.
 * EvaluationFormat chooses between an entry's ordinary and intercorrelation formats by the
 * comparison letter, and the pre/post helpers read the letters that BuildTable wrote onto the
 * method entries.
 */
#include "evaluation/EvaluationTable.h"

#include "evaluation/ComparableMethods.h"
#include "settings/tools.h"

#include <algorithm>

namespace {

using Kind = TResultFormatKind;

// The ordinary and intercorrelation formats start out equal. An empty mask means the entry needs
// no comparison file.
TEvaluationEntry Entry(int number, const QString& caption, Kind format, int decimals, const QString& mask = QString(),
                       const QString& title = QString())
{
    TEvaluationEntry entry;
    entry.Number = number;
    entry.Caption = caption;
    entry.Format = entry.IcrFormat = format;
    entry.Decimals = entry.IcrDecimals = decimals;
    entry.Mask = mask;
    entry.ListTitle = title;
    return entry;
}

// Only the follow-up steps give intercorrelation comparisons a format and decimals of their own.
TEvaluationEntry FollowUp(int number, const QString& caption, Kind format, int decimals, Kind icrFormat,
                          int icrDecimals)
{
    TEvaluationEntry entry = Entry(number, caption, format, decimals);
    entry.IcrFormat = icrFormat;
    entry.IcrDecimals = icrDecimals;
    return entry;
}

std::vector<TEvaluationEntry> BuildTable()
{
    // The same 't' mask serves method 1's norms and method 8's samples.
    const QString normFiles = NormMask(QLatin1Char('t'));
    // The methods come first and in number order, so table[m] is method m. MethodOf,
    // PrePostLetterOf and the loop below index by that.
    std::vector<TEvaluationEntry> table{
        Entry(0, QStringLiteral("Testergebnisse"), Kind::Standard, 0),
        Entry(1, QStringLiteral("T-Werte"), Kind::TWert, 0, normFiles, QStringLiteral("Normen")),
        Entry(2, QStringLiteral("KLA-Personenparameter"), Kind::Signifikanzen, 2),
        Entry(3, QStringLiteral("Schwächen & Stärken"), Kind::SswB, 2),
        Entry(4, QStringLiteral("T-Werte der Schwächen & Stärken"), Kind::TWert, 0, NormMask(QLatin1Char('s')),
              QStringLiteral("Normen (SSW)")),
        Entry(5, QStringLiteral("Schwächen - Stärken - Verteilung"), Kind::Ssw, 0),
        Entry(6, QStringLiteral("Unterschiede zur Einser-Matrix"), Kind::Ssw, 0),
        Entry(7, QStringLiteral("Boden-und Deckeneffekte"), Kind::Ssw, 0),
        Entry(8, QStringLiteral("Profilvergleiche"), Kind::Profil, 2, normFiles, QStringLiteral("Stichproben")),
        Entry(9, QStringLiteral("Interkorrelationen (Komorbidität)"), Kind::Icr, 2),
        Entry(10, QStringLiteral("Interkorrelationen (Komorbidität) gegen Null testen"), Kind::IcrSig, 0),
        Entry(11, QStringLiteral("T-Werte der Interkorrelationen (Komorbidität)"), Kind::IcrTWert, 0,
              NormMask(QLatin1Char('i')), QStringLiteral("Normen (ICR)")),
        Entry(12, QStringLiteral("KLA-Personen-Trennschärfe"), Kind::Korrelationen, 2, QStringLiteral("*.kla"),
              QStringLiteral("KLA-Schwierigkeitsparameter")),
        Entry(13, QStringLiteral("Situationengebundenheit"), Kind::Sit, 2),
        Entry(14, QStringLiteral("Situationengebundenheit auf Signifikanz testen"), Kind::Ssw, 0),
    };
    // The differences of the comparable methods carry the method's caption and
    // format; those of the strengths and weaknesses show with their own.
    for (const TComparableMethod& method : ComparableMethods()) {
        // The letter is written before the copy, so the difference's base method counts as
        // comparable.
        table[method.Method].PrePostLetter = method.Letter;
        // A copy rather than a reference, because push_back below may reallocate the vector and
        // leave a reference dangling.
        const TEvaluationEntry compared = table[method.Method];
        // Strengths and weaknesses (SswB) show their differences as SswPrePost, with that format's
        // standard decimals. Other differences keep the method's own format.
        const Kind format = compared.Format == Kind::SswB ? Kind::SswPrePost : compared.Format;
        table.push_back(
            Entry(PrePostDifferenceBase + method.Method, compared.Caption, format, StandardDecimals(format)));
    }
    table.push_back(
        FollowUp(150, QStringLiteral("Residualkorrektur nach Cronbach & Furby"), Kind::Standard, 0, Kind::Icr, 2));
    table.push_back(FollowUp(151, QStringLiteral("T-Werte"), Kind::TWert, 0, Kind::IcrTWert, 0));
    table.push_back(
        FollowUp(152, QStringLiteral("T-Werte (nach Residualkorrektur)"), Kind::TWert, 0, Kind::IcrTWert, 0));
    table.push_back(Entry(153, QStringLiteral("Pseudo-t-Signifikanz der Unterschiede"), Kind::Ssw, 0));
    table.push_back(
        FollowUp(155, QStringLiteral("Individuelle Effektstärke nach Steyer"), Kind::Effekt, 2, Kind::Icr, 2));
    table.push_back(FollowUp(156, QStringLiteral("Individuelle Effektstärke auf Signifikanz testen"), Kind::Ssw, 0,
                             Kind::IcrSig, 0));
    table.push_back(Entry(157, QStringLiteral("Profilvergleiche"), Kind::Profil, 2));
    return table;
}

}  // namespace

const std::vector<TEvaluationEntry>& EvaluationTable()
{
    // Built once, on the first call, and never changed afterwards.
    static const std::vector<TEvaluationEntry> table = BuildTable();
    return table;
}

const TEvaluationEntry* FindEvaluation(int n)
{
    const auto& table = EvaluationTable();
    // A linear search by Number, since after the methods the positions no longer match the
    // numbers.
    const auto found =
        std::find_if(table.begin(), table.end(), [n](const TEvaluationEntry& entry) { return entry.Number == n; });
    return found == table.end() ? nullptr : &*found;
}

const TEvaluationEntry& EvaluationOf(int n)
{
    if (const TEvaluationEntry* entry = FindEvaluation(n))
        return *entry;
    throw EMerlaError(QStringLiteral("Die gewählte Methode Nr. %1 ist nicht implementiert!").arg(n));
}

const TEvaluationEntry& MethodOf(int index)
{
    // Checked against MethodCount because only the first fifteen positions are methods.
    if (index < 0 || index >= MethodCount)
        throw EMerlaError(QStringLiteral("Die gewählte Methode Nr. %1 ist nicht implementiert!").arg(index));
    return EvaluationTable()[index];
}

TEvaluationFormat EvaluationFormat(int n, QChar prePostLetter)
{
    const TEvaluationEntry& entry = EvaluationOf(n);
    // The intercorrelation format applies only to follow-up steps of an 'i' comparison. For
    // example, 151 with 'i' gives IcrTWert with 0 decimals, square, while with 't' it gives TWert,
    // not square. Differences 100 + m are below 150 and always keep Format.
    const bool intercorrelations = n >= PrePostStepBase && prePostLetter == QLatin1Char('i');
    const Kind kind = intercorrelations ? entry.IcrFormat : entry.Format;
    return {kind, intercorrelations ? entry.IcrDecimals : entry.Decimals, IsSquareFormat(kind)};
}

QChar PrePostLetterOf(int method)
{
    // Out-of-range numbers give a null letter, which IsPrePostDifference treats as not comparable.
    if (method < 0 || method >= MethodCount)
        return QChar();
    return EvaluationTable()[method].PrePostLetter;
}

bool IsPrePostDifference(int n)
{
    // For example, 103 counts only if method 3 received a letter in BuildTable. 115 and above fail
    // the range test.
    return n >= PrePostDifferenceBase && n < PrePostDifferenceBase + MethodCount
           && !PrePostLetterOf(n - PrePostDifferenceBase).isNull();
}

bool IsTValueEvaluation(int n) { return n == 1 || n == 4 || n == 151 || n == 152; }

bool IsProfileEvaluation(int n) { return n == 8 || n == 157; }

// 100 is the difference of method 0.
bool ShowsCriteria(int n) { return n == 0 || n == 1 || n == 100 || n == 150 || n == 151 || n == 152 || n == 155; }

bool IsSquareFormat(TResultFormatKind kind)
{
    return kind == Kind::Icr || kind == Kind::IcrSig || kind == Kind::IcrTWert;
}
