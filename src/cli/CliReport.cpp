/*
 * Replays, without the results window, the choices that put evaluations into a report.
 * ReportCommand checks and resolves the requests, loads and scores the case, and starts the
 * report. It then drives one TReportRun: Open, and for each request PrepareRun, a method,
 * comparison or follow-up step with its file picks, and WriteResult. TReportRun holds the window's
 * state: selected method, listed files, pre/post steps, chart mode and criteria groups. Any
 * exception removes the report directory before it propagates. On success the document lists the
 * directory, its index page, the pictures in numeric order and the report log, oldest entry first.
 */
#include "cli/CliReport.h"

#include "cli/CliCommands.h"
#include "evaluation/Dispatcher.h"
#include "evaluation/EvaluationTable.h"
#include "results/CriteriaList.h"
#include "results/PrePostSteps.h"
#include "results/ReportPictures.h"
#include "results/ResultView.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <utility>

namespace {

QString ResolvePath(const QString& path, const QString& dataDir)
{
    if (path.isEmpty() || QFileInfo(path).isAbsolute())
        return path;
    return QDir::toNativeSeparators(dataDir + path);
}

QString SamePathKey(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The steps a user clicks through in the results window to put results into
// the report, taken without the window: the method list, the comparison
// files, the pre/post panel, the chart and the report buttons, each with the
// window's rules (the core's), so that a report of the tool is the report
// the window writes for the same clicks. What the window would tell in a
// message box ends the call instead: there is nobody to answer it, and a
// report without the step asked for is no report.
class TReportRun {
public:
    // Data and Options are declared before Dispatcher, so they are initialised before the
    // dispatcher is built from them. DimensionTexts is filled for 1..MaxDimensions; index 0 stays
    // empty.
    TReportRun(TSession& session, const TReportChartChoice& chart)
        : Data(*session.Data), Options(session.Options), Report(*session.Report), Dispatcher(Data, Options),
          Chart(chart)
    {
        for (int d = 1; d <= MaxDimensions; ++d)
            DimensionTexts[d] = Data.DimensionText(d);
    }

    // The window opens on the raw scores shown as a chart.
    void Open()
    {
        // EnablePrePost resets the pre/post state before the first run. RunSelected then runs the
        // current method with no file selected.
        EnablePrePost(true);
        RunSelected();
        SetChartMode(true);
    }

    // With method 0 already selected, this calls SelectMethod(2) and then SelectMethod(0). For any
    // other selected method it goes through 0.
    void ChooseMethod(int method)
    {
        // Clicking the method on screen again would not run it anew: the
        // user clicks another one first, and so do we.
        if (MethodIndex == method)
            SelectMethod(method == 0 ? 2 : 0);
        SelectMethod(method);
    }

    // EnablePrePost(true) sets OtherIsPost back to true, so the caller's choice is assigned only
    // after it, just before the file pick that runs the evaluation.
    void StartComparison(int method, bool otherIsPost, const QString& otherCase)
    {
        ChooseMethod(method);
        if (!MethodOf(MethodIndex).Comparable())
            throw EMerlaError(
                QStringLiteral("Die Auswertung %1 lässt keinen Datenvergleich zu.").arg(MethodOf(method).Caption));
        ListShown = true;
        FillComparisonList(PrePost.Start(MethodIndex, Data.CaseNumberOf()));
        EnablePrePost(true);
        OtherIsPost = otherIsPost;
        PickFile(otherCase);
    }

    // FunctionsEnabled is set only after a pre/post difference has run and is cleared by every
    // EnablePrePost. A follow-up step therefore needs a comparison earlier in the same run.
    void ChooseFunction(int function)
    {
        if (!FunctionsEnabled)
            throw EMerlaError(QStringLiteral("Bitte führen Sie zuerst einen Datenvergleich durch!"));
        ListShown = false;
        CarryOut(PrePost.ChooseFunction(function, Dispatcher.CorrectionReady, Dispatcher.EffectSizesReady));
    }

    // Items are matched on canonical paths, so two spellings of one file find the same entry, and
    // the first match wins. Selected points into Listed.Items and is only valid until the listing
    // is replaced.
    void PickFile(const QString& path)
    {
        if (path.isEmpty())
            throw EMerlaError(QStringLiteral("Für diesen Schritt fehlt die Vergleichsdatei."));
        if (!ListShown || Listed.Items.isEmpty())
            throw EMerlaError(QStringLiteral("Für diesen Schritt wird keine Vergleichsdatei gewählt: %1").arg(path));
        const QString wanted = SamePathKey(path);
        for (const TCaseListItem& item : std::as_const(Listed.Items)) {
            if (SamePathKey(item.SubItems.value(0)) != wanted)
                continue;
            Selected = &item;
            RunSelected();
            return;
        }
        throw EMerlaError(QStringLiteral("Die Datei %1 steht nicht in der Liste \"%2\".").arg(path, Listed.Title));
    }

    // Before a run: without pictures the results are shown as tables, so
    // no chart waits for the report. (Profile comparisons still open as a
    // chart, as in the window; their picture is the result.)
    void PrepareRun()
    {
        // Only switches the chart off; WriteResult switches it on when pictures are wanted.
        if (!Chart.Draw && ChartChecked)
            SetChartMode(false);
    }

    int LastEvaluation() const { return Last; }

    // Table, chart picture and every criteria group of the result shown,
    // as the window's report buttons write them.
    void WriteResult()
    {
        // The chart parameters are set before SetChartMode, so ReportState registers the drawn
        // chart before the entries are taken.
        if (Chart.Draw && ChartAllowed) {
            ChartParams.ShowSituations = Chart.Situations;
            ChartParams.Relative = Chart.Relative;
            SetChartMode(true);
        }
        // Table, chart and each criteria kind are written only when ReportState yields them for
        // the current result.
        if (ReportState.TakeTable())
            Report.AddResultEntry(DescribeFunction(), *Current.Format);
        if (ReportState.TakeChart())
            Report.AddChartEntry(ChartPicture(), MethodOf(MethodIndex).Caption, ChartCaption());
        // Criteria are left out when ShowsCriteria refuses the evaluation, or for a t-value
        // evaluation on a case without additional data.
        if (!ShowsCriteria(Last) || !CriteriaEnabled)
            return;
        // A list position maps to its criteria kind through CriteriaList, and the group text at
        // the same position goes with it.
        for (int position = 0; position < CriteriaGroups.size(); ++position) {
            const int kind = CriteriaList.KindOfListIndex(position);
            if (ReportState.TakeCriteria(kind))
                Report.AddCriteriaEntry(CriteriaTitle(), CriteriaGroups[position], *Current.Format, kind);
        }
    }

private:
    TDataClass& Data;
    const TOptionsClass& Options;
    TReportClass& Report;
    TEvaluationDispatcher Dispatcher;
    TReportChartChoice Chart;

    // Starts at 0, the method the window opens on.
    int MethodIndex = 0;
    TComparisonListing Listed;
    bool ListShown = false;
    // Null when nothing is picked. FillComparisonList resets it because the items it points into
    // are replaced.
    const TCaseListItem* Selected = nullptr;
    TPrePostSteps PrePost;
    bool OtherIsPost = true;
    bool FunctionsEnabled = false;

    TEvaluationResult Current;
    // -1 until the first result. ReportCommand compares it with the requested number to detect a
    // step that ran nothing.
    int Last = -1;
    TResultReportState ReportState;
    TGraphParamClass ChartParams;
    // ChartAllowed depends on the shown result; ChartChecked is the toggle as last set, even when
    // no chart is allowed.
    bool ChartAllowed = false;
    bool ChartChecked = false;
    TCriteriaList CriteriaList;
    QStringList CriteriaGroups;
    bool CriteriaEnabled = false;
    std::array<QString, MaxDimensions + 1> DimensionTexts;

    // Only a change of method leaves pre/post mode. It then either lists comparison files, so the
    // run waits for PickFile, or runs at once. The pre/post panel is refreshed either way.
    void SelectMethod(int method)
    {
        if (method != MethodIndex) {
            PrePost.PrePostMode = false;
            MethodIndex = method;
            const TEvaluationEntry& entry = MethodOf(method);
            ListShown = entry.NeedsComparisonFile();
            if (ListShown)
                FillComparisonList({entry.Mask, QString(), false, entry.ListTitle});
            else
                RunSelected();
        }
        EnablePrePost(MethodOf(method).Comparable());
    }

    // An empty listing ends the call with the listing's own message, instead of leaving nothing to
    // pick.
    void FillComparisonList(const TComparisonListRequest& request)
    {
        Listed = ListComparisonFiles(Data, request);
        Selected = nullptr;
        if (Listed.Items.isEmpty())
            throw EMerlaError(Listed.EmptyMessage);
    }

    // The pre/post panel switched on: the other measurement is asked for
    // anew, as the later of the two.
    void EnablePrePost(bool on)
    {
        // Cleared even when the panel is switched off, so follow-up steps need a new comparison.
        FunctionsEnabled = false;
        if (!on)
            return;
        OtherIsPost = true;
        PrePost.Reset();
        Dispatcher.CorrectionReady = false;
        Dispatcher.EffectSizesReady = false;
    }

    // The file is the first sub-item of the selection, or empty. In pre/post mode PrePost decides
    // whether the pick runs something, lists more files or refuses.
    void RunSelected()
    {
        const QString file = Selected ? Selected->SubItems.value(0) : QString();
        if (!PrePost.PrePostMode) {
            RunEvaluation(MethodIndex, file);
            return;
        }
        CarryOut(PrePost.PickFile(file, Selected ? Selected->Caption : QString(), Dispatcher.CorrectionReady,
                                  Dispatcher.EffectSizesReady));
    }

    // ShowList fills the new listing first and then advances the steps; Message becomes an
    // EMerlaError; None leaves the state as it is.
    void CarryOut(const TPrePostAction& action)
    {
        switch (action.Kind) {
        case TPrePostAction::TKind::Run: RunEvaluation(action.Evaluation, action.File); break;
        case TPrePostAction::TKind::ShowList:
            ListShown = true;
            FillComparisonList(action.List);
            PrePost.AdvanceTo(action.NextStep);
            break;
        case TPrePostAction::TKind::Message: throw EMerlaError(action.Message);
        case TPrePostAction::TKind::None: break;
        }
    }

    // The comparison files here come from the pre/post steps, not from --compare-files. Both
    // dispatcher fields are copied before every run.
    void RunEvaluation(int n, const QString& path)
    {
        Dispatcher.OtherIsPost = OtherIsPost;
        Dispatcher.CompareFiles = PrePost.CompareFiles;
        TEvaluationResult result = Dispatcher.RunEvaluation(n, path);
        if (IsPrePostDifference(n))
            FunctionsEnabled = true;
        ShowResult(std::move(result));
    }

    // The criteria groups are rebuilt from the new matrix. NewResult comes before SetChartMode, so
    // a chart shown right away counts for this result.
    void ShowResult(TEvaluationResult result)
    {
        Last = result.Evaluation;
        Current = std::move(result);
        CriteriaGroups.clear();
        CriteriaList.FillCriteriaSelection(CriteriaGroups, *Current.Matrix, Options.FreeSlotsEnabled,
                                           Data.MissingMark);
        CriteriaEnabled = !(IsTValueEvaluation(Last) && !Data.HasAdditionalData());
        ReportState.NewResult();
        // Square tables have no chart; profile comparisons are always one.
        ChartAllowed = !Current.Square;
        if (Current.Square)
            SetChartMode(false);
        else
            SetChartMode(ChartChecked || IsProfileEvaluation(Last));
    }

    // ChartDrawn is reported only when the current result allows a chart.
    void SetChartMode(bool chart)
    {
        ChartChecked = chart;
        if (chart && ChartAllowed)
            ReportState.ChartDrawn();
    }

    // The input holds pointers to members and case data, so it must not outlive this run or
    // Current.
    TChartInput ChartInput() const
    {
        TChartInput input;
        input.Format = Current.Format.get();
        input.Params = &ChartParams;
        input.Evaluation = Last;
        input.SituationCount = Data.GetSituationCount();
        input.DimensionCount = Data.GetDimensionCount();
        input.SituationShorts = &Data.SituationShorts;
        input.DimensionTexts = &DimensionTexts;
        return input;
    }

    QImage ChartPicture() const { return DrawChartPicture(ChartInput(), BatchGridLook()); }

    QString ChartCaption() const
    {
        return ChartCaptionText(ChartTitle(ChartParams, Data.SituationShorts, DimensionTexts),
                                ChartMaximum(*Current.Format, ChartParams));
    }

    QString SelectedCaption() const { return Selected ? Selected->Caption : QString(); }

    // In pre/post mode the steps describe themselves; otherwise the method caption is used, with
    // the picked file when a list is shown.
    QString DescribeFunction() const
    {
        if (PrePost.PrePostMode)
            return PrePost.Describe(SelectedCaption(), OtherIsPost);
        return DescribeMethod(MethodOf(MethodIndex).Caption, ListShown, SelectedCaption());
    }

    QString CriteriaTitle() const
    {
        const QString method = MethodOf(MethodIndex).Caption;
        return ListShown ? method + QStringLiteral(" bzgl. ") + SelectedCaption() : method;
    }
};

// The three ranges of evaluation numbers ReportCommand accepts. The follow-up range runs from 150
// to 157 without 154.
bool IsMainMethod(int n) { return n >= 0 && n < MethodCount; }
bool IsComparison(int n) { return n >= 100 && n < 100 + MethodCount; }
bool IsFollowUp(int n) { return n >= 150 && n <= 157 && n != 154; }

}  // namespace

// "situationen,relativ" sets Situations and Relative, and "dimensionen" alone keeps the defaults.
// "keine" is accepted only alone: "keine,relativ" falls through to the view check and is refused.
TReportChartChoice ParseChartChoice(const QString& value)
{
    TReportChartChoice choice;
    const QStringList parts = value.split(QLatin1Char(','));
    const QString view = parts.value(0);
    if (view == QLatin1String("keine") && parts.size() == 1) {
        choice.Draw = false;
        return choice;
    }
    if (view == QLatin1String("situationen"))
        choice.Situations = true;
    else if (view != QLatin1String("dimensionen"))
        throw EUsageError(
            QStringLiteral("--chart erwartet dimensionen, situationen (je mit \",relativ\") oder keine, nicht \"%1\".")
                .arg(value));
    if (parts.size() == 2 && parts[1] == QLatin1String("relativ"))
        choice.Relative = true;
    else if (parts.size() != 1)
        throw EUsageError(QStringLiteral("--chart erwartet dimensionen, situationen (je mit \",relativ\") oder "
                                         "keine, nicht \"%1\".")
                              .arg(value));
    return choice;
}

TJson ReportCommand(TCliSession& session, const QString& caseFile, bool otherIsPost, const QStringList& compareFiles,
                    const QStringList& runs, const TReportChartChoice& chart)
{
    const QString dataDir = session.Options.DataDir;
    QList<QPair<int, QString>> requests;
    for (const QString& run : runs) {
        const qsizetype colon = run.indexOf(QLatin1Char(':'));
        // Only the part before the first colon is the number. Numbers outside the accepted ranges
        // are refused before the case is loaded.
        const int n = run.left(colon < 0 ? run.size() : colon).toInt();
        if (!IsMainMethod(n) && !IsComparison(n) && !IsFollowUp(n))
            throw EMerlaError(QStringLiteral("Die gewählte Methode Nr. %1 ist nicht implementiert!").arg(n));
        // Without a colon the path stays empty, and steps that need a file later refuse it.
        requests.append({n, colon < 0 ? QString() : ResolvePath(run.mid(colon + 1), dataDir)});
    }
    QStringList files;
    for (const QString& file : compareFiles)
        files.append(ResolvePath(file.trimmed(), dataDir));

    TErrorListClass errors;
    session.LoadCase(caseFile, errors);
    session.Report(errors);
    session.Data->ScoreCase();
    // TCliSession declares a Report method that hides TSession's member of that name, so the
    // member is named through TSession.
    TReportClass& report = *session.TSession::Report;
    report.StartReport(*session.Data);

    try {
        TReportRun run(session, chart);
        run.Open();
        for (const auto& [n, path] : requests) {
            // Runs before each request, so a chart left on by the previous request is switched off
            // when no pictures are wanted.
            run.PrepareRun();
            if (IsMainMethod(n)) {
                run.ChooseMethod(n);
                if (MethodOf(n).NeedsComparisonFile())
                    run.PickFile(path);
            } else if (IsComparison(n)) {
                run.StartComparison(n - PrePostDifferenceBase, otherIsPost, path);
            } else {
                run.ChooseFunction(n - PrePostStepBase);
                if (n == 150 || n == 155) {
                    // The files of the steps in turn, as --compare-files names
                    // them after the other case.
                    const int steps = n == 150 ? 3 : 2;
                    // Steps 1 to 3 or 1 to 2 use the comparison files from index 1 on. A missing
                    // index gives an empty name, which PickFile refuses.
                    for (int step = 1; step <= steps; ++step)
                        run.PickFile(files.value(step));
                } else if (n == 151 || n == 152 || n == 157) {
                    run.PickFile(path);
                }
            }
            // A step that only listed files or did nothing leaves Last at an older value, so the
            // request counts as not carried out.
            if (run.LastEvaluation() != n)
                throw EMerlaError(QStringLiteral("Die Auswertung %1 wurde nicht ausgeführt.").arg(n));
            run.WriteResult();
        }
    } catch (...) {
        // A failed call leaves no half report behind.
        if (!report.GetCurrentReportDir().isEmpty() && QFileInfo(report.GetCurrentReportDir()).isDir())
            QDir(report.GetCurrentReportDir()).removeRecursively();
        throw;
    }

    const QString directory = report.GetCurrentReportDir();
    TJson pictures = TJson::EmptyArray();
    const QStringList names = QDir(directory).entryList({QStringLiteral("grf_*.bmp")}, QDir::Files, QDir::Name);
    QStringList sorted = names;
    // Sorts by the number after "grf_": "grf_2.bmp" comes before "grf_10.bmp", which the by-name
    // order from entryList would put first.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.mid(4).section(QLatin1Char('.'), 0, 0).toInt() < b.mid(4).section(QLatin1Char('.'), 0, 0).toInt();
    });
    for (const QString& name : sorted)
        pictures.Append(name);
    TJson log = TJson::EmptyArray();
    // The writer keeps its log newest first; the document lists it in order.
    const QStringList entries = report.GetReportLog();
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry)
        log.Append(*entry);
    TJson document;
    document.Set("report", directory);
    // Built by concatenation, so the page path relies on the report directory ending in a
    // separator.
    document.Set("page", directory + QStringLiteral("index.html"));
    document.Set("pictures", std::move(pictures));
    document.Set("contents", std::move(log));
    document.Set("errors", JsonTextArray(errors));
    return document;
}
