/*
 * Compares two independent groups or two measurements of the same persons, scale by scale.
 * CompareGroups describes both groups and runs Welch's t test, Cohen's d and the Mann-Whitney U
 * test. ComparePairs describes both measurements and adds the mean change, paired t test, d_z and
 * Wilcoxon signed-rank test. Each Table turns the rows into text cells through the cell helpers.
 * Those helpers return a fixed number of cells even for results that could not be computed, so
 * every row keeps the column count.
 */
#include "group/GroupComparison.h"

#include <cmath>

// Two cells, or three with df. An invalid test puts its reason in the first cell and leaves the
// rest empty. The significance level is multiplied by direction, so a negative mean difference
// gives a negative level on the statistic and p cells.
QList<TAnalysisCell> TestCells(const TTestResult& test, int direction, bool withDf)
{
    if (!test.Valid()) {
        QList<TAnalysisCell> cells{{QString(), 0, test.Missing}, {}};
        if (withDf)
            cells << TAnalysisCell{};
        return cells;
    }
    const int level = SignificanceLevel(test.P) * direction;
    QList<TAnalysisCell> cells{{DecimalText(test.Statistic, 2), level, QString()}};
    if (withDf)
        cells << TextCell(DecimalText(test.Df, std::floor(test.Df) == test.Df ? 0 : 1));
    cells << TAnalysisCell{PText(test.P), level, QString()};
    return cells;
}

QList<TAnalysisCell> EstimateCells(const TEstimate& estimate, int decimals)
{
    // Always two cells, value and interval. An invalid estimate puts its reason in the first cell.
    if (!estimate.Valid())
        return {{QString(), 0, estimate.Missing}, {}};
    // An estimate without a finite lower bound leaves the interval cell empty.
    const QString interval = std::isfinite(estimate.Lower) ? QStringLiteral("[%1; %2]")
                                                                 .arg(DecimalText(estimate.Lower, decimals),
                                                                      DecimalText(estimate.Upper, decimals))
                                                           : QString();
    return {TextCell(DecimalText(estimate.Value, decimals)), TextCell(interval)};
}

// Three cells: n, mean and SD, each with two decimals except the count.
QList<TAnalysisCell> DescriptiveCells(const TDescriptives& descriptives)
{
    return {TextCell(CountText(descriptives.N)), TextCell(DecimalText(descriptives.Mean, 2)),
            TextCell(DecimalText(descriptives.Sd, 2))};
}

TGroupComparison CompareGroups(TOptionsClass& options, TGroupRun run, const TGroupingChoice& grouping,
                               bool includeIncomplete)
{
    // 0 or 2 defined groups pass this check; the check after collecting tests the groups actually
    // in the sample.
    const int defined = grouping.DefinedGroups();
    if (defined != 0 && defined != 2)
        throw EMerlaError(QStringLiteral("Für Paarvergleiche werden genau zwei Gruppen gebraucht; die gewählte "
                                         "Gruppierung hat %1.")
                              .arg(defined));
    const TVariableSet scales = TVariableSet::Scales(options);
    TGroupComparison comparison;
    comparison.Sample = CollectSample(options, std::move(run), {scales}, includeIncomplete, &grouping);
    const TAnalysisSample& sample = comparison.Sample;
    // The sample must hold exactly two groups whatever the grouping defines, since the tests below
    // use groups 0 and 1.
    if (sample.Groups.size() != 2)
        throw EMerlaError(QStringLiteral("Für Paarvergleiche werden genau zwei Gruppen gebraucht; in den Fällen "
                                         "kommen %1 vor (%2).")
                              .arg(sample.Groups.size())
                              .arg(sample.Groups.join(QStringLiteral(", "))));
    for (int v = 0; v < scales.Size(); ++v) {
        // Group 0 is column group 1 of the table, group 1 column group 2.
        const std::vector<double> first = sample.Values(v, 0), second = sample.Values(v, 1);
        comparison.Rows.push_back({sample.Variables[std::size_t(v)], Describe(first), Describe(second),
                                   WelchTTest(first, second), CohenD(first, second), MannWhitneyU(first, second)});
    }
    return comparison;
}

TAnalysisTable TGroupComparison::Table() const
{
    TAnalysisTable table;
    table.Title = QStringLiteral("Paarvergleich %1: %2 gegen %3")
                      .arg(Sample.GroupingText, Sample.Groups.value(0), Sample.Groups.value(1));
    // 14 columns: label, 3 per group, 3 for Welch with df, 2 for d and 2 for U.
    table.Columns = {QStringLiteral("Skala"),  QStringLiteral("n (1)"),     QStringLiteral("M (1)"),
                     QStringLiteral("SD (1)"), QStringLiteral("n (2)"),     QStringLiteral("M (2)"),
                     QStringLiteral("SD (2)"), QStringLiteral("t (Welch)"), QStringLiteral("df"),
                     QStringLiteral("p"),      QStringLiteral("d"),         QStringLiteral("95 %-KI von d"),
                     QStringLiteral("U"),      QStringLiteral("p (U)")};
    for (const TComparisonRow& row : Rows) {
        // Positive when group 1 has the higher mean.
        const int direction = Direction(row.First.Mean - row.Second.Mean);
        table.Rows << (QList<TAnalysisCell>{TextCell(row.Variable.Label)} + DescriptiveCells(row.First)
                       + DescriptiveCells(row.Second) + TestCells(row.Welch, direction, true) + EstimateCells(row.D, 2)
                       + TestCells(row.U, direction, false));
    }
    table.Notes = SampleNotes(Sample);
    // Lists both group names with their sizes below the table.
    table.Notes << QStringLiteral("Gruppe 1: %1 (n = %2), Gruppe 2: %3 (n = %4)")
                       .arg(Sample.Groups.value(0))
                       .arg(Sample.GroupSize(0))
                       .arg(Sample.Groups.value(1))
                       .arg(Sample.GroupSize(1));
    return table;
}

TPairedComparison ComparePairs(TOptionsClass& options, TGroupRun run, const QString& pre, const QString& post,
                               bool includeIncomplete)
{
    const TVariableSet scales = TVariableSet::Scales(options);
    TPairedComparison comparison;
    comparison.Pre = pre;
    comparison.Post = post;
    comparison.Sample = CollectPairs(options, std::move(run), scales, pre, post, includeIncomplete);
    std::vector<double> before, after;
    for (int v = 0; v < scales.Size(); ++v) {
        comparison.Sample.Values(v, before, after);
        const TPairedEffects effects = PairedEffectSizes(before, after);
        comparison.Rows.push_back({comparison.Sample.Variables[std::size_t(v)], Describe(before), Describe(after),
                                   effects.MeanChange, PairedTTest(before, after), effects.Dz,
                                   WilcoxonSignedRank(before, after)});
    }
    return comparison;
}

TAnalysisTable TPairedComparison::Table() const
{
    TAnalysisTable table;
    table.Title = QStringLiteral("Paarvergleich der Messungen %1 und %2").arg(Pre, Post);
    // 15 columns; the pairs share one n, so the post descriptives drop their count below.
    table.Columns = {QStringLiteral("Skala"),
                     QStringLiteral("n"),
                     QStringLiteral("M prä"),
                     QStringLiteral("SD prä"),
                     QStringLiteral("M post"),
                     QStringLiteral("SD post"),
                     QStringLiteral("Differenz"),
                     QStringLiteral("95 %-KI"),
                     QStringLiteral("t"),
                     QStringLiteral("df"),
                     QStringLiteral("p"),
                     QStringLiteral("d_z"),
                     QStringLiteral("95 %-KI von d_z"),
                     QStringLiteral("V (Wilcoxon)"),
                     QStringLiteral("p (V)")};
    for (const TPairedComparisonRow& row : Rows) {
        // Positive when the mean rose from pre to post.
        const int direction = Direction(row.MeanChange.Value);
        const QList<TAnalysisCell> pre = DescriptiveCells(row.Pre), post = DescriptiveCells(row.Post);
        // post.mid(1) drops the post n: 1 + 3 + 2 + 2 + 3 + 2 + 2 cells give the 15 columns.
        table.Rows << (QList<TAnalysisCell>{TextCell(row.Variable.Label)} + pre + post.mid(1)
                       + EstimateCells(row.MeanChange, 2) + TestCells(row.T, direction, true) + EstimateCells(row.Dz, 2)
                       + TestCells(row.Wilcoxon, direction, false));
    }
    table.Notes = SampleNotes(Sample);
    table.Notes << QStringLiteral("Differenz: post - prä");
    return table;
}
