/*
 * Builds norm files from a group of cases and writes them. PlanNorms checks the name, then fills a
 * TNormPlan in one of two ways. From all cases it makes a mean file and a deviation file per
 * method with a norm prefix. From pre/post pairs it makes pre means, post means, differences and
 * retest correlations per comparable method. TMatrixStatistics and TMatrixCorrelation accumulate
 * per cell with Welford-style updates, FillCellResults decides which cells get a value, and
 * ResultFileBytes gives every file the same text layout. WriteNormFiles then writes the planned
 * files, refusing all of them when any already exists unless replacing.
 */
#include "group/NormBuilder.h"

#include "evaluation/ComparableMethods.h"
#include "evaluation/EvaluationTable.h"
#include "case/PersDatIndex.h"
#include "evaluation/FloatGuard.h"
#include "group/MeasurementPairs.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// This is the field separator of the file text. OneLine replaces it in labels and descriptions, so
// no text can add fields to a line.
const QString Separator = QStringLiteral("§");

// The file texts use plain decimal notation: the RDQ of line 3 is read with
// a pattern that knows no exponent.
QString FixedNumber(float value)
{
    // Non-finite values are written as 0.
    if (!std::isfinite(value))
        return QStringLiteral("0");
    char buffer[128];
    // The shortest fixed form: 0.5f becomes 0.5 and 1e-7f becomes 0.0000001, never with an
    // exponent.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

QString OneLine(QString text)
{
    text.replace(Separator, QStringLiteral("-"));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.trimmed();
}

enum class TLayout { Scores, Square };

// Gives one label per result row, 0 to LastResultRow. Square layouts name rows 1 to DimensionCount
// after the dimensions. Score layouts call row 0 Gesamt, name the rows up to MaxSituations by
// letter from A, give rows 7 and 8 their criteria labels and call the rest Zusatz.
QStringList RowLabels(const TOptionsClass& options, TLayout layout)
{
    QStringList labels;
    for (int r = 0; r <= options.LastResultRow; ++r) {
        if (layout == TLayout::Square)
            labels << (r >= 1 && r <= options.DimensionCount
                           ? QStringLiteral("Dim %1 %2").arg(r).arg(options.DimensionShorts[r])
                           : QStringLiteral("Zeile %1").arg(r));
        else if (r == 0)
            labels << QStringLiteral("Gesamt");
        else if (r <= MaxSituations)
            labels << QStringLiteral("Sit %1").arg(QChar(u'A' + r - 1));
        else if (r == 7)
            labels << QStringLiteral("AN/Kriterien");
        else if (r == 8)
            labels << QStringLiteral("DI/Kriterien");
        else
            labels << QStringLiteral("Zusatz %1").arg(r);
    }
    return labels;
}

// The rows of a method's norm files are dimensions where its matrix is square.
TLayout LayoutOf(const TComparableMethod& method)
{
    return IsSquareFormat(MethodOf(method.Method).Format) ? TLayout::Square : TLayout::Scores;
}

QString CaptionOf(const TComparableMethod& method) { return MethodOf(method.Method).Caption; }

tpResultMatrix Transform(const TDataClass& data, const TComparableMethod& method)
{
    return RunGuarded([&] { return method.Compute(data); });
}

// Computes into statistics; a case whose method fails (a layout without
// enough situations, for one) is named in the errors and left out there.
void AddTransform(TMatrixStatistics& statistics, const TDataClass& data, const TComparableMethod& method,
                  TErrorListClass& errors)
{
    try {
        statistics.Add(Transform(data, method));
    } catch (const EMerlaError& failure) {
        AddError(errors, data.PersData.FileName, failure.Message());
    }
}

QString Description(const TNormRequest& request, int n, bool pairs)
{
    // An empty description falls back to the norm name; for pairs the count is given as Paare.
    const QString sample = OneLine(request.Description.isEmpty() ? request.Name : request.Description);
    return pairs ? QStringLiteral("%1 (n = %2 Paare)").arg(sample).arg(n)
                 : QStringLiteral("%1 (n = %2)").arg(sample).arg(n);
}

struct TFileSpec {
    QString Prefix;    // "tw_", "tr_", ...
    QString Contents;  // line 2
    TLayout Layout;
};

// Plans two files per spec, prefix + name + .mea and prefix + name + .dev, from one Result call.
// Both carry the same n and the same counts of empty cells, which is why EmptyCells counts only
// one of them.
void AddMeanFiles(TNormPlan& plan, const TOptionsClass& options, const TNormRequest& request, const TFileSpec& spec,
                  const TMatrixStatistics& statistics, bool pairs)
{
    tpResultMatrix means, deviations;
    int fewValues = 0, noSpread = 0;
    statistics.Result(means, deviations, fewValues, noSpread);
    const QString description = Description(request, statistics.Count(), pairs);
    const QStringList labels = RowLabels(options, spec.Layout);
    const QString date = FormatDate(QDate::currentDate());
    for (const bool deviation : {false, true}) {
        TNormFile file;
        file.FileName = spec.Prefix + request.Name + (deviation ? QStringLiteral(".dev") : QStringLiteral(".mea"));
        file.Content =
            ResultFileBytes(description,
                            (deviation ? QStringLiteral("Standardabweichungen ") : QStringLiteral("Mittelwerte "))
                                + spec.Contents + QStringLiteral(", erstellt am ") + date,
                            deviation ? deviations : means, labels, options.LastResultRow, options.LastResultColumn);
        file.N = statistics.Count();
        file.FewValues = fewValues;
        file.NoSpread = noSpread;
        plan.Files.push_back(std::move(file));
    }
}

void PlanPrePostNorms(TOptionsClass& options, TNormPlan& plan, const TNormRequest& request)
{
    // Checked before any case is read.
    if (request.Pre.trimmed().isEmpty() || request.Post.trimmed().isEmpty())
        throw EMerlaError(QStringLiteral("Für Prä-Post-Normen werden beide Messungen gebraucht (Prä und Post)."));
    TGroupRun& run = plan.Run;
    // Files that fit both choices or lack a partner land in plan.Unpaired, not in the errors.
    const std::vector<TMeasurementPair> pairs =
        FindMeasurementPairs(run.Selected, request.Pre, request.Post, plan.Unpaired);
    struct TLetterStatistics {
        TMatrixStatistics Pre, Post, Difference;
        TMatrixCorrelation Retest;
    };
    const std::vector<TComparableMethod>& methods = ComparableMethods();
    // Holds one set of accumulators per comparable method, in ComparableMethods order, so index n
    // matches each method with its statistics in both loops.
    std::vector<TLetterStatistics> statistics;
    const int lastRow = options.LastResultRow, lastColumn = options.LastResultColumn;
    for (std::size_t n = 0; n < methods.size(); ++n)
        statistics.push_back({TMatrixStatistics(options.MissingMark, lastRow, lastColumn),
                              TMatrixStatistics(options.MissingMark, lastRow, lastColumn),
                              TMatrixStatistics(options.MissingMark, lastRow, lastColumn),
                              TMatrixCorrelation(options.MissingMark, lastRow, lastColumn)});

    // The two case objects are reloaded for every pair.
    TDataClass preCase(options), postCase(options);
    TPersDatIndexScope persDatIndex(preCase.DataDirectory);
    for (const TMeasurementPair& pair : pairs) {
        const bool preRead = LoadGroupCase(preCase, pair.Pre, run.Errors);
        const bool postRead = LoadGroupCase(postCase, pair.Post, run.Errors);
        // Both files are tried even when one fails, so every unreadable file is listed.
        if (!preRead)
            run.Unreadable << pair.Pre;
        if (!postRead)
            run.Unreadable << pair.Post;
        if (!preRead || !postRead)
            continue;
        // Incomplete answers in either measurement drop the whole pair.
        if (!request.IncludeIncomplete && (!preCase.AnswersComplete() || !postCase.AnswersComplete())) {
            ++plan.IncompleteLeftOut;
            continue;
        }
        ++plan.Cases;
        // Only the pre measurement describes the sample.
        plan.Sample->Add(preCase);
        for (std::size_t n = 0; n < methods.size(); ++n) {
            const TComparableMethod& method = methods[n];
            // All three matrices are computed before any Add. A method that throws for this pair
            // therefore skips all four of its accumulators, so pre, post, difference and retest
            // keep the same pairs, while the other methods still count the pair.
            try {
                const tpResultMatrix before = Transform(preCase, method);
                const tpResultMatrix after = Transform(postCase, method);
                // The differences exactly as the comparison of the results
                // window forms them (correlations on Fisher's z scale).
                tpResultMatrix difference;
                preCase.ComputePrePostDifference(difference, preCase.DataDirectory + pair.Post, true, method.Method);
                statistics[n].Pre.Add(before);
                statistics[n].Post.Add(after);
                statistics[n].Difference.Add(difference);
                statistics[n].Retest.Add(before, after);
            } catch (const EMerlaError& failure) {
                AddError(run.Errors, pair.Pre, CaptionOf(method) + QStringLiteral(": ") + failure.Message());
            }
        }
    }
    // Throws after reading, so a plan with fewer than two counted pairs is never returned. A pair
    // counts here even if every method failed on it.
    if (plan.Cases < 2)
        throw EMerlaError(QStringLiteral("Für Prä-Post-Normen werden mindestens zwei vollständige Messpaare gebraucht "
                                         "(gefunden: %1). Es wurde nichts geschrieben.")
                              .arg(plan.Cases));

    for (std::size_t n = 0; n < methods.size(); ++n) {
        const TComparableMethod& method = methods[n];
        const QString caption = CaptionOf(method);
        const TLayout layout = LayoutOf(method);
        AddMeanFiles(
            plan, options, request,
            {PrePostNormPrefix(method.Letter, TPrePostNorm::PreMeans), caption + QStringLiteral(" prä"), layout},
            statistics[n].Pre, true);
        AddMeanFiles(
            plan, options, request,
            {PrePostNormPrefix(method.Letter, TPrePostNorm::PostMeans), caption + QStringLiteral(" post"), layout},
            statistics[n].Post, true);
        AddMeanFiles(plan, options, request,
                     {PrePostNormPrefix(method.Letter, TPrePostNorm::Differences),
                      caption + QStringLiteral(" Differenzen post - prä"), layout},
                     statistics[n].Difference, true);
        tpResultMatrix correlations;
        TNormFile file;
        statistics[n].Retest.Result(correlations, file.FewValues, file.NoSpread);
        // The retest file's n is the method's pre count, which holds only the pairs whose method
        // succeeded.
        file.N = statistics[n].Pre.Count();
        file.FileName = PrePostNormPrefix(method.Letter, TPrePostNorm::Retest) + request.Name + QStringLiteral(".cor");
        file.Content =
            ResultFileBytes(Description(request, file.N, true),
                            QStringLiteral("Retest-Korrelationen ") + caption + QStringLiteral(", erstellt am ")
                                + FormatDate(QDate::currentDate()),
                            correlations, RowLabels(options, layout), options.LastResultRow, options.LastResultColumn);
        plan.Files.push_back(std::move(file));
    }
}

void PlanPlainNorms(TOptionsClass& options, TNormPlan& plan, const TNormRequest& request)
{
    // Only methods with a norm prefix get plain norms; normed[n] goes with statistics[n].
    std::vector<const TComparableMethod*> normed;
    std::vector<TMatrixStatistics> statistics;
    for (const TComparableMethod& method : ComparableMethods()) {
        if (method.NormPrefix.isEmpty())
            continue;
        normed.push_back(&method);
        statistics.emplace_back(options.MissingMark, options.LastResultRow, options.LastResultColumn);
    }
    TGroupRun& run = plan.Run;
    VisitCases(options, run, [&](TDataClass& data) {
        if (!request.IncludeIncomplete && !data.AnswersComplete()) {
            ++plan.IncompleteLeftOut;
            return;
        }
        // A case counts even if every method then fails on it; the failures go to run.Errors.
        ++plan.Cases;
        plan.Sample->Add(data);
        for (std::size_t n = 0; n < normed.size(); ++n)
            AddTransform(statistics[n], data, *normed[n], run.Errors);
    });
    // The threshold is on the cases read, not on the values per cell. Cells with fewer values show
    // up in each file's FewValues and NoSpread counts.
    if (plan.Cases < 2)
        throw EMerlaError(QStringLiteral("Für Normtabellen werden mindestens zwei vollständige Fälle gebraucht "
                                         "(gefunden: %1). Es wurde nichts geschrieben.")
                              .arg(plan.Cases));
    for (std::size_t n = 0; n < normed.size(); ++n)
        AddMeanFiles(plan, options, request, {normed[n]->NormPrefix, CaptionOf(*normed[n]), LayoutOf(*normed[n])},
                     statistics[n], false);
}

// The rule both kinds of cell statistics share: a cell without values stays
// empty, one with a single value counts as too few, one without spread as
// flat (unless all its values were zero); the others get their value.
template <typename TCells, typename THasSpread, typename TStore>
void FillCellResults(const TCells& cells, int lastRow, int lastColumn, int& fewValues, int& noSpread,
                     THasSpread hasSpread, TStore store)
{
    // The counters are reset here. Cells that get no value keep whatever the caller filled in.
    // Example: a cell with values 3, 3, 3 counts in noSpread, while 0, 0, 0 has no spread either
    // but counts nowhere, since it never held a non-zero value.
    fewValues = noSpread = 0;
    for (int r = 0; r <= lastRow; ++r)
        for (int c = 0; c <= lastColumn; ++c) {
            const auto& cell = cells[r][c];
            if (cell.N == 0)
                continue;
            if (cell.N < 2) {
                ++fewValues;
                continue;
            }
            if (!hasSpread(cell)) {
                if (cell.NonZero)
                    ++noSpread;
                continue;
            }
            store(r, c, cell);
        }
}

}  // namespace

// --- statistics --------------------------------------------------------------------

TMatrixStatistics::TMatrixStatistics(float missingMark, int lastRow, int lastColumn)
    : MissingMark(missingMark), LastRow(std::clamp(lastRow, 0, ResultRows - 1)),
      LastColumn(std::clamp(lastColumn, 0, ResultColumns - 1))
{
}

// Values equal to the missing mark or not finite are skipped per cell, so cells can end with
// different n while Matrices counts every matrix added.
void TMatrixStatistics::Add(const tpResultMatrix& m)
{
    ++Matrices;
    for (int r = 0; r <= LastRow; ++r)
        for (int c = 0; c <= LastColumn; ++c) {
            const float value = m[r][c];
            if (value == MissingMark || !std::isfinite(value))
                continue;
            // Welford's update: no loss of precision for large sums.
            TCell& cell = Cells[r][c];
            ++cell.N;
            cell.NonZero = cell.NonZero || value != 0;
            // Example: values 2 then 4. After 2, the mean is 2 and M2 is 0. Then delta is 2, the
            // mean becomes 3 and M2 grows by 2 * 1 to 2, so the SD is sqrt(2 / 1), about 1.41.
            const long double delta = value - cell.Mean;
            cell.Mean += delta / cell.N;
            cell.M2 += delta * (value - cell.Mean);
        }
}

void TMatrixStatistics::Result(tpResultMatrix& means, tpResultMatrix& deviations, int& fewValues, int& noSpread) const
{
    FillMatrix(means, MissingMark);
    FillMatrix(deviations, MissingMark);
    // This is the sample SD with n - 1. FillCellResults calls it only for cells with at least two
    // values.
    const auto deviation = [](const TCell& cell) { return float(std::sqrt(cell.M2 / (cell.N - 1))); };
    FillCellResults(
        Cells, LastRow, LastColumn, fewValues, noSpread, [&](const TCell& cell) { return deviation(cell) > 0; },
        [&](int r, int c, const TCell& cell) {
            means[r][c] = float(cell.Mean);
            deviations[r][c] = deviation(cell);
        });
}

TMatrixCorrelation::TMatrixCorrelation(float missingMark, int lastRow, int lastColumn)
    : MissingMark(missingMark), LastRow(std::clamp(lastRow, 0, ResultRows - 1)),
      LastColumn(std::clamp(lastColumn, 0, ResultColumns - 1))
{
}

void TMatrixCorrelation::Add(const tpResultMatrix& pre, const tpResultMatrix& post)
{
    // A cell counts a pair only when both values are present, so x and y always share the same n.
    for (int r = 0; r <= LastRow; ++r)
        for (int c = 0; c <= LastColumn; ++c) {
            const float x = pre[r][c], y = post[r][c];
            if (x == MissingMark || y == MissingMark || !std::isfinite(x) || !std::isfinite(y))
                continue;
            TCell& cell = Cells[r][c];
            ++cell.N;
            cell.NonZero = cell.NonZero || x != 0 || y != 0;
            const long double dx = x - cell.MeanX;
            cell.MeanX += dx / cell.N;
            const long double dy = y - cell.MeanY;
            cell.MeanY += dy / cell.N;
            cell.Sxx += dx * (x - cell.MeanX);
            cell.Syy += dy * (y - cell.MeanY);
            // Sxy takes the old x deviation times the new y deviation, the co-moment form of
            // Welford's update.
            cell.Sxy += dx * (y - cell.MeanY);
        }
}

void TMatrixCorrelation::Result(tpResultMatrix& correlations, int& fewValues, int& noSpread) const
{
    FillMatrix(correlations, MissingMark);
    FillCellResults(
        Cells, LastRow, LastColumn, fewValues, noSpread, [](const TCell& cell) { return cell.Sxx > 0 && cell.Syy > 0; },
        [&](int r, int c, const TCell& cell) {
            // Pearson's r = Sxy / sqrt(Sxx * Syy); reached only when both sums of squares are
            // positive.
            correlations[r][c] = float(cell.Sxy / std::sqrt(cell.Sxx * cell.Syy));
        });
}

// --- files ----------------------------------------------------------------------------

QByteArray ResultFileBytes(const QString& description, const QString& contents, const tpResultMatrix& m,
                           const QStringList& rowLabels, int lastRow, int lastColumn)
{
    QStringList lines;
    lines << Separator + QStringLiteral("2") + Separator + QStringLiteral("MERLA-Normen") + Separator
                 + OneLine(description) + Separator;
    lines << OneLine(contents);
    lines << QStringLiteral("$RDQ ") + FixedNumber(m[0][0]);
    for (int r = 0; r <= lastRow; ++r) {
        // A missing label falls back to Zeile plus the row number.
        QString line = OneLine(rowLabels.value(r, QStringLiteral("Zeile %1").arg(r)));
        for (int c = 0; c <= lastColumn; ++c)
            line += Separator + FixedNumber(m[r][c]);
        lines << line;
    }
    return JoinOemLines(lines);
}

QStringList ScoreRowLabels(const TOptionsClass& options) { return RowLabels(options, TLayout::Scores); }

// Counts the cells left empty for too few values or no spread. .dev files are skipped because they
// repeat the counts of their .mea partner; the retest .cor files count.
int TNormPlan::EmptyCells() const
{
    int empty = 0;
    for (const TNormFile& file : Files)
        if (!file.FileName.endsWith(QStringLiteral(".dev")))
            empty += file.FewValues + file.NoSpread;
    return empty;
}

QStringList TNormPlan::FileNames() const
{
    QStringList names;
    for (const TNormFile& file : Files)
        names << file.FileName;
    return names;
}

void CheckNormName(const QString& name)
{
    // Example: "study_1" passes; "_x", names with umlauts or spaces, and names over 60 characters
    // fail.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_-]{0,59}$"));
    if (!allowed.match(name).hasMatch())
        throw EMerlaError(QStringLiteral("Ungültiger Name für Normtabellen: \"%1\". Erlaubt sind Buchstaben ohne "
                                         "Umlaute, Ziffern, \"_\" und \"-\" (höchstens 60 Zeichen).")
                              .arg(name));
}

TNormPlan PlanNorms(TOptionsClass& options, TGroupRun run, const TNormRequest& request)
{
    CheckNormName(request.Name);
    TNormPlan plan;
    plan.Run = std::move(run);
    // The planners add one case or pair to this sample description for each one they count.
    plan.Sample = std::make_shared<TSampleDescription>(options);
    if (request.PrePost())
        PlanPrePostNorms(options, plan, request);
    else
        PlanPlainNorms(options, plan, request);
    return plan;
}

QStringList ExistingNormFiles(const QString& directory, const TNormPlan& plan)
{
    return ExistingNormFiles(directory, plan.Files);
}

QStringList ExistingNormFiles(const QString& directory, const std::vector<TNormFile>& files)
{
    QStringList existing;
    for (const TNormFile& file : files)
        if (QFileInfo::exists(WithSeparator(directory) + file.FileName))
            existing << file.FileName;
    return existing;
}

void WriteNorms(const QString& directory, const TNormPlan& plan, bool replace)
{
    WriteNormFiles(directory, plan.Files, replace);
}

void WriteNormFiles(const QString& directory, const std::vector<TNormFile>& files, bool replace)
{
    // All target names are checked first, so without replace nothing is written when any file
    // already exists.
    const QStringList existing = ExistingNormFiles(directory, files);
    if (!replace && !existing.isEmpty())
        throw EMerlaError(QStringLiteral("Die Normdateien %1 bestehen bereits. Es wurde nichts geschrieben.")
                              .arg(existing.join(QStringLiteral(", "))));
    for (const TNormFile& file : files)
        SaveFileAtomically(WithSeparator(directory) + file.FileName, file.Content);
}
