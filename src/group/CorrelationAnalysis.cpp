/*
 * Builds the correlation matrix of a group analysis. It collects one sample with the scale
 * variables first and the external variables after them. Every scale serves as a column and as a
 * row. An external variable is added as a row only when some case has a value for it; the others
 * are only counted. Each cell uses the cases that hold both values, with a shortcut for variables
 * that have a value in every case. Table lays each matrix row out as three table rows: the
 * coefficient with its marks, then p, then n.
 */
#include "group/CorrelationAnalysis.h"

#include <algorithm>
#include <cmath>

namespace {

// The pairs of cases in which both variables have a value.
void CompletePairs(const TAnalysisSample& sample, int a, int b, std::vector<double>& x, std::vector<double>& y)
{
    // The vectors are cleared first, so callers can reuse them for every cell.
    x.clear();
    y.clear();
    for (const TAnalysisCase& c : sample.Cases) {
        const double u = c.Values[std::size_t(a)], v = c.Values[std::size_t(b)];
        if (std::isfinite(u) && std::isfinite(v)) {
            x.push_back(u);
            y.push_back(v);
        }
    }
}

bool HasValues(const TAnalysisSample& sample, int v)
{
    for (const TAnalysisCase& c : sample.Cases)
        if (std::isfinite(c.Values[std::size_t(v)]))
            return true;
    return false;
}

// A variable that has a value in every case is centred (its ranks, for
// rank correlations) once, so that each of its pairs is a single pass over
// the cases: gathering and centring the values per pair cost more than
// reading the cases.
class TCompleteVariables {
public:
    // One entry per sample variable, each filled the first time that variable is asked for.
    TCompleteVariables(const TAnalysisSample& sample, bool ranks)
        : Sample(sample), Ranks(ranks), Entries(sample.Variables.size())
    {
    }

    // nullptr when some case lacks the value.
    const TCentredValues* Of(int v)
    {
        TEntry& entry = Entries[std::size_t(v)];
        if (!entry.Done) {
            std::vector<double> values;
            values.reserve(Sample.Cases.size());
            for (const TAnalysisCase& c : Sample.Cases)
                values.push_back(c.Values[std::size_t(v)]);
            // Done is set even when a value is missing, so an incomplete variable is scanned only
            // once.
            entry.Done = true;
            entry.Complete = std::all_of(values.begin(), values.end(), [](double x) { return std::isfinite(x); });
            if (entry.Complete)
                entry.Centred = Centre(Ranks ? MidRanks(values) : values);
        }
        return entry.Complete ? &entry.Centred : nullptr;
    }

private:
    struct TEntry {
        bool Done = false;
        bool Complete = false;
        TCentredValues Centred;
    };
    const TAnalysisSample& Sample;
    bool Ranks;
    std::vector<TEntry> Entries;
};

TCorrelationResult Correlate(const TAnalysisSample& sample, TCompleteVariables& complete, bool spearman, int a, int b)
{
    const TCentredValues* x = complete.Of(a);
    const TCentredValues* y = complete.Of(b);
    // Spearman's rho is Pearson's r computed on ranks. So when both variables are complete,
    // Pearson on the centred (ranked) values serves for either coefficient.
    if (x && y)
        return PearsonCorrelation(*x, *y);
    std::vector<double> u, v;
    // When either variable lacks a value somewhere, the pairs are gathered afresh for this cell
    // and the coefficient matching the choice is used.
    CompletePairs(sample, a, b, u, v);
    return spearman ? SpearmanCorrelation(u, v) : PearsonCorrelation(u, v);
}

}  // namespace

TCorrelationAnalysis AnalyseCorrelations(TOptionsClass& options, TGroupRun run, bool includeIncomplete, bool spearman)
{
    const TVariableSet scales = TVariableSet::Scales(options);
    TCorrelationAnalysis analysis;
    analysis.Spearman = spearman;
    // Because the scales come first, variable indices 0 to scales.Size()-1 are the scales; that is
    // what the two loops below rely on.
    analysis.Sample =
        CollectSample(options, std::move(run), {scales, TVariableSet::Externals(options)}, includeIncomplete);
    const TAnalysisSample& sample = analysis.Sample;
    for (int v = 0; v < scales.Size(); ++v) {
        analysis.Columns.push_back(v);
        analysis.Rows.push_back(v);
    }
    // An external variable with no value in any kept case is left out of the rows and only counted
    // for the notes.
    for (int v = scales.Size(); v < int(sample.Variables.size()); ++v) {
        if (HasValues(sample, v))
            analysis.Rows.push_back(v);
        else
            ++analysis.CriteriaWithoutValues;
    }
    // Ranks are prepared only for Spearman, matching how Correlate uses the cached values.
    TCompleteVariables complete(sample, spearman);
    for (const int row : analysis.Rows) {
        std::vector<TCorrelationResult>& cells = analysis.Cells.emplace_back();
        for (const int column : analysis.Columns)
            cells.push_back(Correlate(sample, complete, spearman, row, column));
    }
    return analysis;
}

TAnalysisTable TCorrelationAnalysis::Table() const
{
    TAnalysisTable table;
    table.Title = Spearman ? QStringLiteral("Korrelationen (Spearman)") : QStringLiteral("Korrelationen (Pearson)");
    table.Columns << QString();
    for (const int column : Columns)
        table.Columns << Sample.Variables[std::size_t(column)].Label;
    const QString coefficient = Spearman ? QStringLiteral("rho") : QStringLiteral("r");
    for (std::size_t r = 0; r < Rows.size(); ++r) {
        QList<TAnalysisCell> values, ps, ns;
        values << TextCell(Sample.Variables[std::size_t(Rows[r])].Label + QStringLiteral(": ") + coefficient);
        ps << TextCell(QStringLiteral("p"));
        ns << TextCell(QStringLiteral("n"));
        for (const TCorrelationResult& cell : Cells[r]) {
            // The level takes its sign from the direction of r. An invalid coefficient leaves its
            // cell empty with cell.Missing as its note, which EmptyCellNotes reports; the p and n
            // cells are filled either way.
            const int level = SignificanceLevel(cell.P) * Direction(cell.R);
            if (cell.Valid())
                values << TAnalysisCell{DecimalText(cell.R, 2) + SignificanceMarks(cell.P), level, QString()};
            else
                values << TAnalysisCell{QString(), 0, cell.Missing};
            ps << TAnalysisCell{PText(cell.P), level, QString()};
            ns << TextCell(CountText(cell.N));
        }
        table.Rows << values << ps << ns;
    }
    table.Notes = SampleNotes(Sample);
    // This note states that each cell's n can differ, since every cell counts only the cases that
    // have both values.
    table.Notes << QStringLiteral("Paarweise: jede Zelle über die Fälle, die beide Werte haben.");
    if (CriteriaWithoutValues > 0)
        table.Notes
            << QStringLiteral("Ohne Werte in diesen Fällen, nicht aufgeführt: %1 Kriterien").arg(CriteriaWithoutValues);
    return table;
}
