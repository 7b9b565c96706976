/*
 * Computes Cronbach's alpha for every situation-by-dimension cell and for every dimension over all
 * its situations, in one pass over the cases. AnalyseItems feeds one TScaleAccumulator per scale
 * with each case's answers, then turns the accumulators into TScaleResult entries in the same
 * order. Table, ItemTable and ReliabilityFile read only those results. The layout is fixed per
 * dimension: its situation cells first, then the whole dimension, so index (d - 1) * (situations +
 * 1) + s - 1 finds any scale, with s = situations + 1 for the whole dimension.
 */
#include "group/ItemAnalysis.h"

#include "group/ExportTable.h"

namespace {

// Falls back to "D" plus the number when the dimension has no short name, e.g. D3.
QString DimensionLabel(const TOptionsClass& options, int d)
{
    const QString label = options.DimensionShorts[d].trimmed();
    return label.isEmpty() ? QStringLiteral("D%1").arg(d) : label;
}

TAnalysisCell MissingCell(const QString& reason) { return {QString(), 0, reason}; }

// An empty reason shows the value with the given decimals; otherwise the cell stays empty and
// carries the reason.
TAnalysisCell ValueCell(double value, const QString& missing, int decimals)
{
    return missing.isEmpty() ? TAnalysisCell{DecimalText(value, decimals), 0, QString()} : MissingCell(missing);
}

}  // namespace

TItemAnalysis AnalyseItems(TOptionsClass& options, TGroupRun run, bool includeIncomplete)
{
    TItemAnalysis analysis;
    analysis.Run = std::move(run);
    const int situations = options.SituationCount, dimensions = options.DimensionCount, items = options.ItemCount;
    const QStringList letters = TExportTable::SituationCodes(options);
    // Per dimension its cells, then the dimension: the order of the results.
    std::vector<TScaleAccumulator> scales;
    // Example: 2 dimensions, 3 situations and 4 items give 8 accumulators; each dimension has
    // three accumulators of 4 items and one of 12.
    for (int d = 1; d <= dimensions; ++d) {
        for (int s = 1; s <= situations; ++s)
            scales.emplace_back(items);
        scales.emplace_back(situations * items);
    }
    // Holds one case's answers for one dimension, situation after situation and item within
    // situation. The whole-dimension accumulator reads it as one block of situations * items
    // values.
    std::vector<int> answers(std::size_t(situations * items));
    VisitCases(options, analysis.Run, [&](TDataClass& data) {
        if (!includeIncomplete && !data.AnswersComplete()) {
            ++analysis.IncompleteLeftOut;
            return;
        }
        ++analysis.Cases;
        for (int d = 1; d <= dimensions; ++d) {
            // This points at the dimension's first cell accumulator. Stepping it once per
            // situation leaves it on the dimension's whole-scale accumulator after the loop, which
            // the Add after the loop relies on.
            TScaleAccumulator* scale = &scales[std::size_t((d - 1) * (situations + 1))];
            bool dimensionComplete = true;
            for (int s = 1; s <= situations; ++s, ++scale) {
                // Each situation writes its own slice, so after the loop the buffer holds the
                // dimension's answers in situation order.
                int* cell = &answers[std::size_t((s - 1) * items)];
                bool cellComplete = true;
                for (int i = 1; i <= items; ++i) {
                    // The answers as scoring counted them (deficit items
                    // negative with Bipolar).
                    cell[i - 1] = data.Answers[s][d][i];
                    cellComplete = cellComplete && cell[i - 1] != NotAnswered;
                }
                // A cell takes the case only when all its items are answered. One missing answer
                // drops the case from this cell and from the whole dimension, but not from the
                // dimension's other cells.
                if (cellComplete)
                    scale->Add(cell);
                dimensionComplete = dimensionComplete && cellComplete;
            }
            if (dimensionComplete)
                scale->Add(answers.data());
        }
    });

    for (int d = 1; d <= dimensions; ++d) {
        const QString dimension = DimensionLabel(options, d);
        // s runs one past the situations; that last pass is the dimension over all situations,
        // matching the accumulator order.
        for (int s = 1; s <= situations + 1; ++s) {
            TScaleResult result;
            const bool whole = s > situations;
            result.Situation = whole ? 0 : s;
            result.Dimension = d;
            result.Label =
                whole ? dimension + QStringLiteral(" gesamt") : letters[s - 1] + QLatin1Char(' ') + dimension;
            // A cell lists its items as "Item 1" to "Item n". The whole dimension prefixes each
            // item with its situation code: with codes X and Y and 2 items, X Item 1, X Item 2, Y
            // Item 1, Y Item 2.
            for (int t = whole ? 1 : s; t <= (whole ? situations : s); ++t)
                for (int i = 1; i <= items; ++i)
                    result.ItemLabels << (whole ? QStringLiteral("%1 Item %2").arg(letters[t - 1]).arg(i)
                                                : QStringLiteral("Item %1").arg(i));
            result.Reliability = scales[std::size_t((d - 1) * (situations + 1) + s - 1)].Result();
            analysis.Scales.push_back(std::move(result));
        }
    }
    return analysis;
}

QStringList TItemAnalysis::Notes() const
{
    QStringList notes;
    notes << QStringLiteral("n = %1 Fälle (je Skala die Fälle, die alle ihre Items beantwortet haben)").arg(Cases);
    if (IncompleteLeftOut > 0)
        notes << QStringLiteral("Wegen fehlender Antworten ausgelassen: %1 Fälle").arg(IncompleteLeftOut);
    if (!Run.Unreadable.isEmpty())
        notes << QStringLiteral("Nicht lesbar, ausgelassen: ") + Run.Unreadable.join(QStringLiteral(", "));
    return notes;
}

TAnalysisTable TItemAnalysis::Table() const
{
    TAnalysisTable table;
    table.Title = QStringLiteral("Testanalyse: Reliabilität (Cronbachs Alpha)");
    table.Columns = {QStringLiteral("Skala"),         QStringLiteral("n"),
                     QStringLiteral("Items"),         QStringLiteral("Alpha"),
                     QStringLiteral("95 %-KI unten"), QStringLiteral("95 %-KI oben")};
    for (const TScaleResult& scale : Scales) {
        const TEstimate& alpha = scale.Reliability.Alpha;
        table.Rows << QList<TAnalysisCell>{{scale.Label, 0, QString()},
                                           {CountText(scale.Reliability.N), 0, QString()},
                                           {CountText(scale.Reliability.K), 0, QString()},
                                           ValueCell(alpha.Value, alpha.Missing, 3),
                                           ValueCell(alpha.Lower, alpha.Missing, 3),
                                           ValueCell(alpha.Upper, alpha.Missing, 3)};
    }
    table.Notes = Notes();
    return table;
}

TAnalysisTable TItemAnalysis::ItemTable(int scale) const
{
    const TScaleResult& result = Scales.at(std::size_t(scale));
    TAnalysisTable table;
    table.Title = QStringLiteral("Itemkennwerte %1").arg(result.Label);
    table.Columns = {QStringLiteral("Item"),
                     QStringLiteral("Mittelwert"),
                     QStringLiteral("Schwierigkeit"),
                     QStringLiteral("SD"),
                     QStringLiteral("Trennschärfe (korrigiert)"),
                     QStringLiteral("Alpha ohne Item")};
    const TScaleReliability& reliability = result.Reliability;
    // The mean and difficulty need one case and the SD two. With N = 1 the mean shows, but the SD
    // cell carries TooFewValues.
    const QString noCases = reliability.N == 0 ? MissingReason::TooFewValues : QString();
    const QString oneCase = reliability.N < 2 ? MissingReason::TooFewValues : QString();
    for (std::size_t i = 0; i < reliability.Items.size(); ++i) {
        const TItemStatistics& item = reliability.Items[i];
        table.Rows << QList<TAnalysisCell>{{result.ItemLabels.value(qsizetype(i)), 0, QString()},
                                           ValueCell(item.Mean, noCases, 2),
                                           ValueCell(item.Difficulty, noCases, 2),
                                           ValueCell(item.Sd, oneCase, 2),
                                           ValueCell(item.ItemTotal, item.ItemTotalMissing, 3),
                                           ValueCell(item.AlphaIfDeleted, item.AlphaIfDeletedMissing, 3)};
    }
    table.Notes << QStringLiteral("n = %1 Fälle").arg(reliability.N);
    return table;
}

TNormFile ReliabilityFile(const TOptionsClass& options, const TItemAnalysis& analysis, const QString& name)
{
    // The name is checked before anything is built, so an invalid name throws before a file
    // exists.
    CheckNormName(name);
    tpResultMatrix alphas;
    // Every cell starts as the missing mark. Only scales with a valid alpha overwrite their cell,
    // at row Situation (0 for a whole dimension) and column Dimension.
    FillMatrix(alphas, options.MissingMark);
    for (const TScaleResult& scale : analysis.Scales) {
        const TEstimate& alpha = scale.Reliability.Alpha;
        if (alpha.Valid())
            alphas[scale.Situation][scale.Dimension] = float(alpha.Value);
    }
    TNormFile file;
    file.FileName = QStringLiteral("ta_") + name + QStringLiteral(".cor");
    file.N = analysis.Cases;
    file.Content = ResultFileBytes(QStringLiteral("%1 (n = %2)").arg(name).arg(analysis.Cases),
                                   QStringLiteral("Reliabilitäten (Cronbachs Alpha) Testergebnisse, erstellt am ")
                                       + FormatDate(QDate::currentDate()),
                                   alphas, ScoreRowLabels(options), options.LastResultRow, options.LastResultColumn);
    return file;
}
