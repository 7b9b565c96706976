/*
 * Drives a pre/post comparison as a small state machine: Start enters pre/post mode at step 0, and
 * PickFile at step 0 records the other measurement and runs the difference evaluation.
 * ChooseFunction then sets step 1 and returns the first file list of a follow-up function. The
 * window calls AdvanceTo with the list's NextStep once the list holds files, and each later
 * PickFile either asks for the next list or runs the function's evaluation. CompareFiles and
 * CompareCaptions keep the picks by step index, and Describe reads those captions back.
 */
#include "results/PrePostSteps.h"

#include "case/DataClass.h"
#include "case/FilterClass.h"
#include "evaluation/ComparableMethods.h"
#include "evaluation/EvaluationTable.h"
#include "settings/tools.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// These texts are returned in Message actions, except NotAvailableMessage, which Start also
// throws.
const QString NotAvailableMessage =
    QStringLiteral("Diese Berechnung steht in der gewählten Auswertungsmethode nicht zur Verfügung.");
const QString CorrectionFirstMessage = QStringLiteral("Bitte führen Sie zuerst die Residualkorrektur durch!");
const QString EffectSizeFirstMessage = QStringLiteral("Bitte berechnen Sie zuerst die Effektstärke nach Steyer!");
const QString NoHelpFilesMessage = QStringLiteral("Es sind keine Hilfsdateien für diese Funktion vorhanden");
const QString NoPrePostFileMessage =
    QStringLiteral("Keine Prä-Post-Datei vorhanden. Bitte führen Sie eine Wiederholungsmessung durch!");

// List titles; ListComparisonFiles puts "Vergleichsdateien: " in front of them.
const QString PreMeans = QStringLiteral("Mittelwerte prä");
const QString PostMeans = QStringLiteral("Mittelwerte post");
const QString Reliabilities = QStringLiteral("Reliabilitäten");
const QString Norms = QStringLiteral("Normen");
const QString Samples = QStringLiteral("Stichproben");

// The values are the indexes into FunctionCaptions, and ChooseFunction checks them against
// FunctionCount.
enum TFunction {
    ResidualCorrection = 0,
    TValues = 1,
    CorrectedTValues = 2,
    PseudoT = 3,
    FloorCeiling = 4,
    SteyerEffect = 5,
    SteyerTest = 6,
    Profiles = 7,
};

// The file stays empty for the evaluations that are run without a picked file (153, 7 and 156).
TPrePostAction RunAction(int evaluation, const QString& file = QString())
{
    TPrePostAction action;
    action.Kind = TPrePostAction::TKind::Run;
    action.Evaluation = evaluation;
    action.File = file;
    return action;
}

TPrePostAction MessageAction(const QString& message)
{
    TPrePostAction action;
    action.Kind = TPrePostAction::TKind::Message;
    action.Message = message;
    return action;
}

// nextStep is the step the window passes to AdvanceTo once the shown list holds files.
TPrePostAction ListAction(const TComparisonListRequest& list, int nextStep)
{
    TPrePostAction action;
    action.Kind = TPrePostAction::TKind::ShowList;
    action.List = list;
    action.NextStep = nextStep;
    return action;
}

}  // namespace

const QStringList& TPrePostSteps::FunctionCaptions()
{
    // Built once on first use; the order must match TFunction, because Describe looks captions up
    // by PrePostFunction.
    static const QStringList captions{
        QStringLiteral("Residualkorrektur nach Cronbach & Furby"),
        QStringLiteral("T-Werte"),
        QStringLiteral("T-Werte (nach Residualkorrektur)"),
        QStringLiteral("Pseudo-t-Signifikanz der Unterschiede"),
        QStringLiteral("Boden- und Deckeneffekte"),
        QStringLiteral("Individuelle Effektstärke nach Steyer"),
        QStringLiteral("Individuelle Effektstärke auf Signifikanz testen"),
        QStringLiteral("Profilvergleiche"),
    };
    return captions;
}

void TPrePostSteps::Reset()
{
    // Step 0 makes the next PickFile the other measurement; the recorded files and captions are
    // cleared only by that pick.
    PrePostStep = 0;
    PrePostFunction = 0;
}

TComparisonListRequest TPrePostSteps::Start(int method, const QString& caseNumber)
{
    // The letter is checked before any member changes, so a refused method leaves the previous
    // comparison intact.
    const QChar kind = PrePostLetterOf(method);
    if (kind.isNull())
        throw EMerlaError(NotAvailableMessage);
    PrePostMode = true;
    PrePostKind = kind;
    Method = method;
    Reset();
    // The case number is the prefix, so that case's raw-value files are sorted first, and the open
    // case's own file is left out.
    return {QStringLiteral("*.itm"), caseNumber, true, QStringLiteral("Rohwerte")};
}

TComparisonListRequest TPrePostSteps::List(TPrePostNorm norm, const QString& title) const
{
    // No prefix and no pre/post flag: the open case's own file stays in the list, and an empty
    // list reports missing help files.
    return {PrePostNormMask(PrePostKind, norm), QString(), false, title};
}

TPrePostAction TPrePostSteps::ChooseFunction(int function, bool correctionReady, bool effectSizesReady)
{
    if (function < 0 || function >= FunctionCount)
        throw EMerlaError(QStringLiteral("TDataClass.PrePostAusw: illegal functionIdx!"));
    // The step is set even when a message or a run is returned, so a later pick starts from step
    // 1.
    PrePostStep = 1;
    PrePostFunction = function;
    const bool testResults = PrePostKind == QLatin1Char('t');
    switch (function) {
    case ResidualCorrection:
    case SteyerEffect: return ListAction(List(TPrePostNorm::PreMeans, PreMeans), 1);
    case TValues: return ListAction(List(TPrePostNorm::Differences, Norms), 1);
    case CorrectedTValues:
        return correctionReady ? ListAction(List(TPrePostNorm::Differences, Norms), 1)
                               : MessageAction(CorrectionFirstMessage);
    case PseudoT: return testResults ? RunAction(153) : MessageAction(NotAvailableMessage);
    case FloorCeiling: return testResults ? RunAction(7) : MessageAction(NotAvailableMessage);
    case SteyerTest: return effectSizesReady ? RunAction(156) : MessageAction(EffectSizeFirstMessage);
    // Only Profiles reaches here, because the range check above has excluded every value outside
    // TFunction.
    default:  // Profiles
        return PrePostKind != QLatin1Char('i') ? ListAction(List(TPrePostNorm::Differences, Samples), 1)
                                               : MessageAction(NotAvailableMessage);
    }
}

TPrePostAction TPrePostSteps::PickFile(const QString& file, const QString& caption, bool correctionReady,
                                       bool effectSizesReady)
{
    // The first pick replaces all earlier bookkeeping: index 0 of the files and captions is always
    // the other measurement.
    if (PrePostStep == 0) {
        CompareFiles.clear();
        CompareCaptions.clear();
        CompareFiles << file;
        RecordCaption(0, caption);
        // The evaluation number is the base offset by the compared method.
        return RunAction(PrePostDifferenceBase + Method, file);
    }
    const int function = PrePostFunction;
    const int step = PrePostStep;
    // Each multi-step function stores the file at its step's index, so the lists line up as other
    // measurement, pre means, post means, reliabilities for residual correction.
    if (function == ResidualCorrection && step == 3) {
        InsertFile(3, file);
        RecordCaption(3, caption);
        return RunAction(150, file);
    }
    if (function == ResidualCorrection && step == 2) {
        InsertFile(2, file);
        RecordCaption(2, caption);
        return ListAction(List(TPrePostNorm::Retest, Reliabilities), 3);
    }
    if (function == ResidualCorrection && step == 1) {
        InsertFile(1, file);
        RecordCaption(1, caption);
        return ListAction(List(TPrePostNorm::PostMeans, PostMeans), 2);
    }
    // The single-list functions run on the picked file at any step and record nothing.
    if (function == TValues)
        return RunAction(151, file);
    if (function == CorrectedTValues)
        return RunAction(152, file);
    if (function == SteyerEffect && step == 2) {
        InsertFile(2, file);
        RecordCaption(2, caption);
        // Kept apart from the caption list, because Describe needs both captions for SteyerTest,
        // which picks no files of its own.
        SteyerRelCaption = caption;
        return RunAction(155, file);
    }
    if (function == SteyerEffect && step == 1) {
        InsertFile(1, file);
        RecordCaption(1, caption);
        SteyerPreCaption = caption;
        return ListAction(List(TPrePostNorm::Retest, Reliabilities), 2);
    }
    if (function == Profiles)
        return RunAction(157, file);
    // Any other combination of function and step restarts the function's first request, as if it
    // had just been chosen again.
    return ChooseFunction(function, correctionReady, effectSizesReady);
}

void TPrePostSteps::AdvanceTo(int step)
{
    // Run and Message actions carry NextStep -1, so passing their NextStep here changes nothing.
    if (step >= 0)
        PrePostStep = step;
}

void TPrePostSteps::InsertFile(int position, const QString& file)
{
    // The position is clamped to the list's end: with one file recorded, inserting at 3 appends at
    // index 1.
    CompareFiles.insert(std::min<qsizetype>(position, CompareFiles.size()), file);
}

void TPrePostSteps::RecordCaption(int k, const QString& caption)
{
    // Captions [a, b, c] with k 1 become [a, new]; with k 3 the new caption is appended as the
    // fourth entry.
    if (k >= CompareCaptions.size()) {
        CompareCaptions << caption;
        return;
    }
    CompareCaptions[k] = caption;
    CompareCaptions.resize(k + 1);
}

QString TPrePostSteps::Describe(const QString& selectedFile, bool otherIsPost) const
{
    const QString prefix = ComparableMethodOf(Method).DifferencePrefix;
    const QString sign = otherIsPost ? QStringLiteral(" (+)") : QStringLiteral(" (-)");
    // At step 0 no function has been chosen, so only the difference itself is described.
    if (PrePostStep == 0)
        return prefix + QStringLiteral("Differenzen zu ") + selectedFile + sign;
    // The first caption is the other measurement; before any pick it is empty.
    const QString other = CompareCaptions.isEmpty() ? QString() : CompareCaptions.first();
    QString text = FunctionCaptions().value(PrePostFunction) + QStringLiteral(" der ") + prefix
                   + QStringLiteral("Differenzen zu ") + other + sign;
    switch (PrePostFunction) {
    case ResidualCorrection:
    case SteyerEffect:
        text += QStringLiteral(" bzgl. ");
        // The last recorded caption is skipped in favour of selectedFile: captions [other, pre,
        // post, rel] add "pre, post, " and then selectedFile.
        for (int k = 1; k <= CompareCaptions.size() - 2; ++k)
            text += CompareCaptions[k] + QStringLiteral(", ");
        text += selectedFile;
        break;
    case TValues:
    case CorrectedTValues:
    case Profiles: text += QStringLiteral(" bzgl. ") + selectedFile; break;
    case SteyerTest:
        text += QStringLiteral(" bzgl. ") + SteyerPreCaption + QStringLiteral(", ") + SteyerRelCaption;
        break;
    // PseudoT and FloorCeiling run without picked files, so nothing follows the other measurement.
    default: break;
    }
    return text;
}

void SortComparisonItems(TCaseListItems& items, const QString& preferPrefix)
{
    // Only items whose first sub-item is a path count; the name must start with the prefix and the
    // path must end in .ITM, both ignoring case.
    const auto preferred = [&preferPrefix](const TCaseListItem& item) {
        if (preferPrefix.isEmpty() || item.SubItems.isEmpty())
            return false;
        const QString& path = item.SubItems.first();
        return QFileInfo(path).fileName().startsWith(preferPrefix, Qt::CaseInsensitive)
               && path.endsWith(QStringLiteral(".ITM"), Qt::CaseInsensitive);
    };
    // The stable sort keeps the listed order of items whose captions compare equal; preferred
    // items come before all others.
    std::stable_sort(items.begin(), items.end(), [&](const TCaseListItem& a, const TCaseListItem& b) {
        const bool pa = preferred(a);
        const bool pb = preferred(b);
        if (pa != pb)
            return pa;
        return QString::localeAwareCompare(a.Caption, b.Caption) < 0;
    });
}

TComparisonListing ListComparisonFiles(TDataClass& data, const TComparisonListRequest& request)
{
    TComparisonListing listing;
    listing.Title = QStringLiteral("Vergleichsdateien: ") + request.Title;
    // A comparison with another measurement leaves out the case's own file.
    data.ListComparisonFiles(listing.Items, request.Mask, nullptr, QString(), true,
                             request.PrePost ? data.PersData.FileName : QString());
    listing.EmptyMessage = request.PrePost ? NoPrePostFileMessage : NoHelpFilesMessage;
    SortComparisonItems(listing.Items, request.Prefix);
    // Marking runs after sorting, on the final order, and only when a prefix was asked for.
    if (!request.Prefix.isEmpty())
        TDataClass::MarkCaseItems(listing.Items, request.Prefix);
    return listing;
}
