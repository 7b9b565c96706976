/*
 * Builds the pre/post effect-size analysis and its table. AnalyseEffectSizes collects paired
 * values per cell variable and describes both measurements. It then computes paired effect sizes
 * and, when a reliability file is given, reliable change from each variable's reliability. Table
 * turns each row into 17 text cells with notes. The reliability matrix starts filled with the
 * missing mark, so any cell the file does not set reads as missing.
 */
#include "group/EffectSizeAnalysis.h"

#include "group/GroupComparison.h"

#include <QFileInfo>

#include <cmath>

namespace {

const QString NoReliabilityFile = QStringLiteral("keine Reliabilitätsdatei gewählt");

// Always three cells, for the last three columns of Table. An invalid change puts its reason in
// the first cell and leaves the other two empty. A share of 0.25 shows as 25 with one decimal and
// " %".
QList<TAnalysisCell> ChangeCells(const TReliableChange& change)
{
    if (!change.Valid())
        return {{QString(), 0, change.Missing}, {}, {}};
    return {TextCell(DecimalText(change.Bound, 2)),
            TextCell(QStringLiteral("%1 / %2").arg(change.Increased).arg(change.Decreased)),
            TextCell(DecimalText(100 * change.Share, 1) + QStringLiteral(" %"))};
}

}  // namespace

TEffectSizeAnalysis AnalyseEffectSizes(TOptionsClass& options, TGroupRun run, const QString& pre, const QString& post,
                                       bool includeIncomplete, const QString& reliabilityPath)
{
    const TVariableSet cells = TVariableSet::Cells(options);
    TEffectSizeAnalysis analysis;
    analysis.Pre = pre;
    analysis.Post = post;
    tpResultMatrix reliabilities;
    // Every cell starts as the missing mark; the check below relies on that to tell cells the file
    // leaves out.
    FillMatrix(reliabilities, options.MissingMark);
    if (!reliabilityPath.isEmpty()) {
        TDataClass reader(options);
        reader.ReadResultFile(reliabilityPath, reliabilities);
        analysis.ReliabilityFile = QFileInfo(reliabilityPath).fileName();
    }
    // Sample.Variables follows the order of cells, so index v below means the same variable in
    // both.
    analysis.Sample = CollectPairs(options, std::move(run), cells, pre, post, includeIncomplete);
    std::vector<double> before, after;
    for (int v = 0; v < cells.Size(); ++v) {
        TEffectRow row;
        row.Variable = analysis.Sample.Variables[std::size_t(v)];
        // before and after are reused for every variable; Values refills them.
        analysis.Sample.Values(v, before, after);
        row.Pre = Describe(before);
        row.Post = Describe(after);
        row.Effects = PairedEffectSizes(before, after);
        // Without a file, Reliability stays NotComputed and only the reason is set, so Table shows
        // the note in the change cells.
        if (reliabilityPath.isEmpty()) {
            row.Change.Missing = NoReliabilityFile;
        } else {
            // Looks up the reliability at the variable's own row and column of the result matrix.
            const float reliability = reliabilities[std::size_t(row.Variable.Row)][std::size_t(row.Variable.Column)];
            // A missing cell leaves Reliability at NotComputed, and ReliableChange is still called
            // with that value.
            if (reliability != options.MissingMark)
                row.Reliability = reliability;
            row.Change = ReliableChange(before, after, row.Reliability);
        }
        analysis.Rows.push_back(std::move(row));
    }
    return analysis;
}

// Each row adds up to the 17 columns: 4 plain cells, 2 for the mean change, 1 for the SD of
// changes, 2 each for d_z, d_av and g, 1 for the reliability, and 3 change cells.
TAnalysisTable TEffectSizeAnalysis::Table() const
{
    TAnalysisTable table;
    table.Title = QStringLiteral("Effektstärken der Veränderung von %1 zu %2").arg(Pre, Post);
    table.Columns = {QStringLiteral("Skala"),
                     QStringLiteral("n"),
                     QStringLiteral("M prä"),
                     QStringLiteral("M post"),
                     QStringLiteral("Veränderung"),
                     QStringLiteral("95 %-KI"),
                     QStringLiteral("SD Veränderung"),
                     QStringLiteral("d_z"),
                     QStringLiteral("95 %-KI von d_z"),
                     QStringLiteral("d_av"),
                     QStringLiteral("95 %-KI von d_av"),
                     QStringLiteral("g (Hedges)"),
                     QStringLiteral("95 %-KI von g"),
                     QStringLiteral("Reliabilität"),
                     QStringLiteral("RCI-Grenze"),
                     QStringLiteral("reliabel + / -"),
                     QStringLiteral("Anteil reliabel")};
    for (const TEffectRow& row : Rows) {
        table.Rows << (QList<TAnalysisCell>{TextCell(row.Variable.Label), TextCell(CountText(row.Effects.N)),
                                            TextCell(DecimalText(row.Pre.Mean, 2)),
                                            TextCell(DecimalText(row.Post.Mean, 2))}
                       + EstimateCells(row.Effects.MeanChange, 2)
                       + QList<TAnalysisCell>{TextCell(DecimalText(row.Effects.SdChange, 2))}
                       + EstimateCells(row.Effects.Dz, 2) + EstimateCells(row.Effects.Dav, 2)
                       + EstimateCells(row.Effects.Gav, 2)
                       + QList<TAnalysisCell>{TextCell(DecimalText(row.Reliability, 2))} + ChangeCells(row.Change));
    }
    table.Notes = SampleNotes(Sample);
    table.Notes << QStringLiteral("Veränderung: post - prä");
    table.Notes << (ReliabilityFile.isEmpty() ? QStringLiteral("Reliable Veränderung: keine Reliabilitätsdatei gewählt")
                                              : QStringLiteral("Reliable Veränderung (Jacobson & Truax) mit den "
                                                               "Reliabilitäten aus ")
                                                    + ReliabilityFile);
    return table;
}
