/*
 * Gathers the numbers for group statistics: a TVariableSet lists variables together with where
 * each value comes from (score cell, outside criterion, age or questionnaire cell), and Extract
 * appends one value per variable to a case in that same order. CollectSample visits the cases of a
 * run, leaves out incomplete or ungrouped ones and renumbers groups once all cases are seen;
 * CollectPairs reads pre and post measurements side by side. Missing values are stored as
 * NotComputed, and Values drops non-finite entries when a column is taken out. SampleNotes turns
 * the counts of left-out cases into lines of text.
 */
#include "group/AnalysisSample.h"

#include "case/PersDatIndex.h"
#include "extra/ZAClass.h"
#include "group/ExportTable.h"
#include "group/Statistics.h"

#include <algorithm>
#include <cmath>

namespace {

// A blank short name in the settings falls back to the dimension code.
QString DimensionLabel(const TOptionsClass& options, int d, const QString& code)
{
    const QString shortLabel = options.DimensionShorts[d].trimmed();
    return shortLabel.isEmpty() ? code : shortLabel;
}

// Example: the title "Ergebnisse des FKK eingeben:" becomes "Ergebnisse des FKK eingeben"; a blank
// title falls back to the kind code.
QString KindTitle(const TZAClass& table)
{
    QString title = table.Title.trimmed();
    if (title.endsWith(QLatin1Char(':')))
        title.chop(1);
    return title.trimmed().isEmpty() ? TExportTable::KindCode(table.Kind) : title.trimmed();
}

double Number(float value, float missingMark)
{
    // The missing mark and non-finite values both become NotComputed.
    return value == missingMark || !std::isfinite(value) ? NotComputed : double(value);
}

}  // namespace

void TVariableSet::Add(const QString& code, const QString& label, TSource source)
{
    // List and Sources grow together, so index i in one matches index i in the other; only score
    // variables carry their matrix row and column, the rest get -1.
    const bool score = source.Kind == TSourceKind::Score;
    List.push_back({code, label, score ? source.A : -1, score ? source.B : -1});
    Sources.push_back(source);
}

void TVariableSet::Append(const TVariableSet& other)
{
    List.insert(List.end(), other.List.begin(), other.List.end());
    Sources.insert(Sources.end(), other.Sources.begin(), other.Sources.end());
}

TVariableSet TVariableSet::DimensionSums(const TOptionsClass& options)
{
    TVariableSet set;
    const QStringList dimensions = TExportTable::DimensionCodes(options);
    // Dimension numbers are 1-based and name the column of score row 0: a third dimension X
    // becomes Sum_X read from cell (0, 3).
    for (int d = 1; d <= dimensions.size(); ++d)
        set.Add(QStringLiteral("Sum_") + dimensions[d - 1], DimensionLabel(options, d, dimensions[d - 1]),
                {TSourceKind::Score, 0, d});
    return set;
}

TVariableSet TVariableSet::Scales(const TOptionsClass& options)
{
    TVariableSet set;
    // Cell (0, 0) holds the RDQ; it is followed by the dimension sums and two single score rows
    // read at column 0.
    set.Add(QStringLiteral("RDQ"), QStringLiteral("RDQ"), {TSourceKind::Score, 0, 0});
    set.Append(DimensionSums(options));
    set.Add(QStringLiteral("Antwortniveau"), QStringLiteral("Antwortniveau"),
            {TSourceKind::Score, AnswerLevelScoreRow, 0});
    set.Add(QStringLiteral("Differenziertheit"), QStringLiteral("Differenziertheit"),
            {TSourceKind::Score, DifferentiationScoreRow, 0});
    return set;
}

TVariableSet TVariableSet::Cells(const TOptionsClass& options)
{
    TVariableSet set;
    const QStringList dimensions = TExportTable::DimensionCodes(options);
    const QStringList situations = TExportTable::SituationCodes(options);
    for (int d = 1; d <= dimensions.size(); ++d)
        set.Add(QStringLiteral("Sum_") + dimensions[d - 1],
                DimensionLabel(options, d, dimensions[d - 1]) + QStringLiteral(" gesamt"), {TSourceKind::Score, 0, d});
    // After the totals come all situation-dimension cells; with 2 situations and 3 dimensions that
    // is 3 + 6 = 9 variables.
    for (int s = 1; s <= situations.size(); ++s)
        for (int d = 1; d <= dimensions.size(); ++d)
            set.Add(situations[s - 1] + QLatin1Char('_') + dimensions[d - 1],
                    situations[s - 1] + QLatin1Char(' ') + DimensionLabel(options, d, dimensions[d - 1]),
                    {TSourceKind::Score, s, d});
    return set;
}

TVariableSet TVariableSet::Externals(TOptionsClass& options)
{
    TVariableSet set;
    const TDataClass names(options);
    // Criteria 1..StoredCriteria are offered only if in use; a blank name falls back to the
    // criterion code.
    for (int n = 1; n <= StoredCriteria; ++n)
        if (names.CriterionInUse[n])
            set.Add(TExportTable::CriterionCode(n),
                    names.CriterionNames[n].isEmpty() ? TExportTable::CriterionCode(n) : names.CriterionNames[n],
                    {TSourceKind::Criterion, n});
    set.Add(QStringLiteral("age"), QStringLiteral("Alter bei der Testung"), {TSourceKind::Age});
    for (const int kind : KindsInUse(options)) {
        // A table of the kind is built only to read its rows, row names and column names.
        const std::unique_ptr<TZAClass> table = CreateZA(kind, options);
        const QString title = KindTitle(*table);
        for (int row = 0; row < int(table->Texts.size()); ++row) {
            const QString rowName = table->RowNames.value(row, QStringLiteral("Zeile %1").arg(row + 1)).trimmed();
            if (kind == 0) {  // free criteria: one value each
                // Codes take three digits, so row 7 gives Z007; the value always comes from column
                // 0.
                set.Add(QStringLiteral("Z%1").arg(row + 1, 3, 10, QLatin1Char('0')), rowName,
                        {TSourceKind::Questionnaire, kind, row, 0});
                continue;
            }
            const int columns = int(table->Texts[std::size_t(row)].size());
            for (int col = 0; col < columns; ++col) {
                QString label = title + QLatin1Char(' ') + rowName;
                // Column names are read one place ahead, so data column 0 takes the second name;
                // the first heads the row names. Row 3, column 2 is coded <kind>_03_2.
                if (columns > 1)
                    label += QLatin1Char(' ') + table->ColumnNames.value(col + 1).trimmed();
                set.Add(QStringLiteral("%1_%2_%3")
                            .arg(TExportTable::KindCode(kind))
                            .arg(row + 1, 2, 10, QLatin1Char('0'))
                            .arg(col + 1),
                        label.trimmed(), {TSourceKind::Questionnaire, kind, row, col});
            }
        }
    }
    return set;
}

void TVariableSet::Extract(const TDataClass& data, const TSpoiledCells& spoiled, std::vector<double>& values) const
{
    const tpResultMatrix& scores = data.RawScores();
    // Values are appended, not replaced, so several sets can fill one vector in turn; each source
    // adds exactly one value, keeping positions in line with the variables.
    for (const TSource& source : Sources) {
        switch (source.Kind) {
        case TSourceKind::Score:
            // A spoiled score cell counts as missing even when a number is stored.
            values.push_back(spoiled.Cell[source.A][source.B] ? NotComputed
                                                              : Number(scores[source.A][source.B], data.MissingMark));
            break;
        case TSourceKind::Criterion: {
            float value = 0;
            values.push_back(CriterionNumber(data, source.A, value) ? double(value) : NotComputed);
            break;
        }
        case TSourceKind::Age: {
            float age = 0;
            values.push_back(CaseAge(data.PersData, age) ? double(age) : NotComputed);
            break;
        }
        case TSourceKind::Questionnaire: {
            const tpIResults& table = data.Questionnaire(source.A).Values;
            // A cell outside the stored table is treated as missing rather than as an error.
            const bool present =
                std::size_t(source.B) < table.size() && std::size_t(source.C) < table[std::size_t(source.B)].size();
            values.push_back(present ? Number(table[std::size_t(source.B)][std::size_t(source.C)], data.MissingMark)
                                     : NotComputed);
            break;
        }
        }
    }
}

std::vector<double> TAnalysisSample::Values(int v, int g) const
{
    std::vector<double> values;
    values.reserve(Cases.size());
    // A negative g takes every case; non-finite values are skipped, so two variables of one group
    // may give vectors of different length.
    for (const TAnalysisCase& c : Cases)
        if ((g < 0 || c.Group == g) && std::isfinite(c.Values[std::size_t(v)]))
            values.push_back(c.Values[std::size_t(v)]);
    return values;
}

int TAnalysisSample::GroupSize(int g) const
{
    // Counts every case of the group, also those whose values are missing.
    return int(std::count_if(Cases.begin(), Cases.end(), [g](const TAnalysisCase& c) { return c.Group == g; }));
}

TAnalysisSample CollectSample(TOptionsClass& options, TGroupRun run, const std::vector<TVariableSet>& sets,
                              bool includeIncomplete, const TGroupingChoice* grouping)
{
    TAnalysisSample sample;
    sample.Run = std::move(run);
    // Variables are joined in the order of sets, the same order Extract fills each case in.
    for (const TVariableSet& set : sets)
        sample.Variables.insert(sample.Variables.end(), set.Variables().begin(), set.Variables().end());
    std::unique_ptr<TCaseGrouping> groups;
    if (grouping)
        groups = std::make_unique<TCaseGrouping>(options, *grouping);
    VisitCases(options, sample.Run, [&](TDataClass& data) {
        // Incomplete cases are counted and skipped before any grouping is tried.
        if (!includeIncomplete && !data.AnswersComplete()) {
            ++sample.IncompleteLeftOut;
            return;
        }
        TAnalysisCase c;
        c.FileName = data.PersData.FileName;
        if (groups) {
            c.Group = groups->GroupOf(data);
            // A negative group means no group was found; the case is counted as ungrouped and left
            // out.
            if (c.Group < 0) {
                ++sample.Ungrouped;
                return;
            }
        }
        const TSpoiledCells spoiled(data, options);
        c.Values.reserve(sample.Variables.size());
        for (const TVariableSet& set : sets)
            set.Extract(data, spoiled, c.Values);
        sample.Cases.push_back(std::move(c));
    });
    if (groups) {
        // Groups get their final numbers only once all cases are known: Finish maps each
        // provisional index to its place, so places[2] = 0 moves group 2 to the front.
        const std::vector<int> places = groups->Finish();
        for (TAnalysisCase& c : sample.Cases)
            c.Group = places[std::size_t(c.Group)];
        sample.Groups = groups->Labels();
        sample.GroupingText = groups->Description();
    }
    return sample;
}

void TPairedSample::Values(int v, std::vector<double>& pre, std::vector<double>& post) const
{
    pre.clear();
    post.clear();
    for (const TPairedCase& pair : Pairs) {
        // A pair is kept only if both values are finite, so pre and post stay aligned by index.
        const double before = pair.PreValues[std::size_t(v)], after = pair.PostValues[std::size_t(v)];
        if (std::isfinite(before) && std::isfinite(after)) {
            pre.push_back(before);
            post.push_back(after);
        }
    }
}

TPairedSample CollectPairs(TOptionsClass& options, TGroupRun run, const TVariableSet& set, const QString& pre,
                           const QString& post, bool includeIncomplete)
{
    // Both measurement labels must be non-blank, or the run stops with an error.
    if (pre.trimmed().isEmpty() || post.trimmed().isEmpty())
        throw EMerlaError(QStringLiteral("Für Messpaare werden beide Messungen gebraucht (Prä und Post)."));
    TPairedSample sample;
    sample.Run = std::move(run);
    sample.Variables = set.Variables();
    TGroupRun& cases = sample.Run;
    // The same two case objects are used for every pair.
    TDataClass preCase(options), postCase(options);
    TPersDatIndexScope persDatIndex(preCase.DataDirectory);
    for (const TMeasurementPair& pair : FindMeasurementPairs(cases.Selected, pre, post, sample.Unpaired)) {
        // Both files are loaded before checking, so each unreadable one is listed even when its
        // partner also fails.
        const bool preRead = LoadGroupCase(preCase, pair.Pre, cases.Errors);
        const bool postRead = LoadGroupCase(postCase, pair.Post, cases.Errors);
        if (!preRead)
            cases.Unreadable << pair.Pre;
        if (!postRead)
            cases.Unreadable << pair.Post;
        if (!preRead || !postRead)
            continue;
        // A pair is left out if either side is incomplete, and counted once.
        if (!includeIncomplete && (!preCase.AnswersComplete() || !postCase.AnswersComplete())) {
            ++sample.IncompleteLeftOut;
            continue;
        }
        TPairedCase paired{pair.Pre, pair.Post, {}, {}};
        // Each side gets its own spoiled-cell set, taken from its own data.
        set.Extract(preCase, TSpoiledCells(preCase, options), paired.PreValues);
        set.Extract(postCase, TSpoiledCells(postCase, options), paired.PostValues);
        sample.Pairs.push_back(std::move(paired));
    }
    return sample;
}

namespace {

QStringList RunNotes(const TGroupRun& run, int incompleteLeftOut, const QString& unit)
{
    QStringList notes;
    // Notes appear only for nonzero counts; unit names what was left out, cases or pairs.
    if (incompleteLeftOut > 0)
        notes << QStringLiteral("Wegen fehlender Antworten ausgelassen: %1 %2").arg(incompleteLeftOut).arg(unit);
    if (!run.Unreadable.isEmpty())
        notes << QStringLiteral("Nicht lesbar, ausgelassen: ") + run.Unreadable.join(QStringLiteral(", "));
    return notes;
}

}  // namespace

QStringList SampleNotes(const TAnalysisSample& sample)
{
    QStringList notes;
    notes << QStringLiteral("n = %1 Fälle").arg(sample.Cases.size());
    if (sample.Ungrouped > 0)
        notes << QStringLiteral("Ohne Gruppe (Angabe fehlt oder mehrdeutig): %1 Fälle").arg(sample.Ungrouped);
    // The run notes follow the count lines.
    return notes + RunNotes(sample.Run, sample.IncompleteLeftOut, QStringLiteral("Fälle"));
}

QStringList SampleNotes(const TPairedSample& sample)
{
    QStringList notes;
    notes << QStringLiteral("n = %1 Messpaare").arg(sample.Pairs.size());
    // Unpaired holds the measurements FindMeasurementPairs could not match.
    if (!sample.Unpaired.isEmpty())
        notes << QStringLiteral("Ohne passende zweite Messung: ") + sample.Unpaired.join(QStringLiteral(", "));
    return notes + RunNotes(sample.Run, sample.IncompleteLeftOut, QStringLiteral("Messpaare"));
}
