/*
 * Turns each case's dimension sums into ipsative values. AnalyseIpsative collects the sample of
 * dimension sums, runs IpsativeValues on every case and keeps one TIpsativeCase per case, even
 * when that case failed, so Table lists every case. Each row shows the case, its own mean and its
 * own SD, then one column per dimension.
 */
#include "group/IpsativeScores.h"

#include "group/Statistics.h"

#include <cmath>

bool IpsativeValues(const std::vector<double>& sums, bool standardise, TIpsativeCase& out)
{
    // The output is reset before any check, so an early return leaves every value NotComputed and
    // only the reason set.
    out.Values.assign(sums.size(), NotComputed);
    out.Mean = out.Sd = NotComputed;
    out.Missing.clear();
    for (const double sum : sums)
        if (!std::isfinite(sum)) {
            out.Missing = QStringLiteral("Summe fehlt");
            return false;
        }
    const TDescriptives own = Describe(sums);
    out.Mean = own.Mean;
    out.Sd = own.Sd;
    // Only standardising needs spread. Sums 4, 4, 4 have mean 4 and SD 0: standardised, the case
    // fails with NoSpread; unstandardised, it gives 0, 0, 0. With fewer than two sums the reason
    // is TooFewValues instead.
    if (standardise && !(own.Sd > 0)) {
        out.Missing = sums.size() < 2 ? MissingReason::TooFewValues : MissingReason::NoSpread;
        return false;
    }
    // Example: sums 10, 20, 30 have mean 20 and SD 10 (n - 1), giving -10, 0, 10 or, standardised,
    // -1, 0, 1.
    for (std::size_t d = 0; d < sums.size(); ++d)
        out.Values[d] = standardise ? (sums[d] - own.Mean) / own.Sd : sums[d] - own.Mean;
    return true;
}

TIpsativeScores AnalyseIpsative(TOptionsClass& options, TGroupRun run, bool includeIncomplete, bool standardise)
{
    TIpsativeScores scores;
    scores.Standardised = standardise;
    scores.Sample = CollectSample(options, std::move(run), {TVariableSet::DimensionSums(options)}, includeIncomplete);
    for (const TAnalysisCase& c : scores.Sample.Cases) {
        TIpsativeCase ipsative;
        ipsative.FileName = c.FileName;
        // The return value is ignored on purpose: a failed case still gets its row, with the
        // reason in Missing.
        IpsativeValues(c.Values, standardise, ipsative);
        scores.Cases.push_back(std::move(ipsative));
    }
    return scores;
}

TAnalysisTable TIpsativeScores::Table() const
{
    TAnalysisTable table;
    table.Title = Standardised ? QStringLiteral("Ipsative Messwerte (standardisiert)")
                               : QStringLiteral("Ipsative Messwerte (Abweichungen vom eigenen Mittelwert)");
    table.Columns << QStringLiteral("Fall") << QStringLiteral("eigener Mittelwert") << QStringLiteral("eigene SD");
    for (const TVariable& dimension : Sample.Variables)
        table.Columns << dimension.Label;
    for (const TIpsativeCase& c : Cases) {
        // Own mean and SD come first; they are filled even when a missing spread makes the values
        // fail.
        QList<TAnalysisCell> cells{
            {c.FileName, 0, QString()}, {DecimalText(c.Mean, 2), 0, QString()}, {DecimalText(c.Sd, 2), 0, QString()}};
        for (const double value : c.Values)
            // The reason once per case.
            cells << TAnalysisCell{DecimalText(value, 2), 0, cells.size() == 3 ? c.Missing : QString()};
        table.Rows << cells;
    }
    table.Notes = SampleNotes(Sample);
    return table;
}
