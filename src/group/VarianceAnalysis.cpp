/*
 * Builds the comparison of k groups on every scale and turns it into one table. AnalyseVariance
 * collects the sample, keeps only the groups that have cases and lists the empty ones by name. For
 * each scale it then gathers every kept group's values, their descriptives and three tests on the
 * same data: the one-way analysis of variance, Welch's F and Kruskal-Wallis. Table lays out one
 * row per scale: the group columns follow Groups, and FCells formats both F tests alike.
 */
#include "group/VarianceAnalysis.h"

#include "group/GroupComparison.h"

#include <cmath>

namespace {

// The cells of an F test: F, both df, p.
QList<TAnalysisCell> FCells(const TTestResult& test)
{
    // An invalid test shows its reason in the first cell and leaves three empty cells, so every
    // row keeps four cells per F test and stays aligned with the header.
    if (!test.Valid())
        return {{QString(), 0, test.Missing}, {}, {}, {}};
    const int level = SignificanceLevel(test.P);
    // The classical df2 is whole, while Welch's df2 usually is not: a whole value such as 27 is
    // shown without decimals, and a value such as 14.37 is shown with one.
    return {{DecimalText(test.Statistic, 2), level, QString()},
            TextCell(DecimalText(test.Df, 0)),
            TextCell(DecimalText(test.Df2, std::floor(test.Df2) == test.Df2 ? 0 : 1)),
            {PText(test.P), level, QString()}};
}

}  // namespace

TVarianceAnalysis AnalyseVariance(TOptionsClass& options, TGroupRun run, const TGroupingChoice& grouping,
                                  bool includeIncomplete)
{
    const TVariableSet scales = TVariableSet::Scales(options);
    TVarianceAnalysis analysis;
    analysis.Sample = CollectSample(options, std::move(run), {scales}, includeIncomplete, &grouping);
    const TAnalysisSample& sample = analysis.Sample;
    // Groups holds indices into Sample.Groups, so a skipped empty group leaves a gap in the
    // numbering instead of shifting the numbers of the groups after it.
    for (int g = 0; g < sample.Groups.size(); ++g) {
        if (sample.GroupSize(g) > 0)
            analysis.Groups.push_back(g);
        else
            analysis.EmptyGroups << sample.Groups[g];
    }
    for (int v = 0; v < scales.Size(); ++v) {
        TAnovaRow row;
        row.Variable = sample.Variables[std::size_t(v)];
        std::vector<std::vector<double>> groups;
        // groups and row.Groups are filled in the order of analysis.Groups, which Table relies on
        // when it writes the n, M and SD columns.
        for (const int g : analysis.Groups) {
            groups.push_back(sample.Values(v, g));
            row.Groups.push_back(Describe(groups.back()));
        }
        row.Anova = OneWayAnova(groups);
        row.Welch = WelchAnova(groups);
        row.Kruskal = KruskalWallis(groups);
        analysis.Rows.push_back(std::move(row));
    }
    return analysis;
}

TAnalysisTable TVarianceAnalysis::Table() const
{
    TAnalysisTable table;
    table.Title = QStringLiteral("Varianzanalyse %1").arg(Sample.GroupingText);
    table.Columns << QStringLiteral("Skala");
    // g + 1 is the group's number within the grouping, the same number the notes below give with
    // its name.
    for (const int g : Groups)
        table.Columns << QStringLiteral("n (%1)").arg(g + 1) << QStringLiteral("M (%1)").arg(g + 1)
                      << QStringLiteral("SD (%1)").arg(g + 1);
    table.Columns << QStringLiteral("F") << QStringLiteral("df1") << QStringLiteral("df2") << QStringLiteral("p")
                  << QStringLiteral("Eta²") << QStringLiteral("F (Welch)") << QStringLiteral("df1 (Welch)")
                  << QStringLiteral("df2 (Welch)") << QStringLiteral("p (Welch)") << QStringLiteral("H")
                  << QStringLiteral("df (H)") << QStringLiteral("p (H)");
    for (const TAnovaRow& row : Rows) {
        QList<TAnalysisCell> cells{TextCell(row.Variable.Label)};
        for (const TDescriptives& group : row.Groups)
            cells << DescriptiveCells(group);
        cells << FCells(row.Anova.F);
        cells << TextCell(DecimalText(row.Anova.EtaSquared, 3));
        cells << FCells(row.Welch);
        // H has a single df from chi-squared, so it takes the generic test cells rather than the
        // four F cells.
        cells << TestCells(row.Kruskal, 1, true);
        table.Rows << cells;
    }
    table.Notes = SampleNotes(Sample);
    for (const int g : Groups)
        table.Notes
            << QStringLiteral("Gruppe %1: %2 (n = %3)").arg(g + 1).arg(Sample.Groups[g]).arg(Sample.GroupSize(g));
    if (!EmptyGroups.isEmpty())
        table.Notes << QStringLiteral("Gruppen ohne Fälle: ") + EmptyGroups.join(QStringLiteral(", "));
    return table;
}
