#pragma once

// The steps of a pre/post comparison in the results window: which files are
// asked for in which order (masks and list titles), the preconditions of the
// follow-up functions with their messages, the bookkeeping of the chosen
// files and the description of what is shown. The window carries out the
// actions this class returns; the computations are the dispatcher's.

#include "case/FilterClass.h"
#include "evaluation/ComparableMethods.h"

#include <QChar>
#include <QString>
#include <QStringList>

// A listing of comparison files for the window to show.
struct TComparisonListRequest {
    QString Mask;
    QString Prefix;        // names sorted first; empty for none
    bool PrePost = false;  // the open case's file is left out
    QString Title;         // "Vergleichsdateien: " + Title
};

struct TPrePostAction {
    enum class TKind {
        None,
        ShowList,  // show the list of List; advance to NextStep once it holds files
        Run,       // run Evaluation with File
        Message,   // show Message; nothing else changes
    };
    TKind Kind = TKind::None;
    TComparisonListRequest List;
    int NextStep = -1;
    int Evaluation = 0;
    QString File;
    QString Message;
};

class TPrePostSteps {
public:
    // The eight follow-up functions in the order of their list.
    static const QStringList& FunctionCaptions();
    static constexpr int FunctionCount = 8;

    bool PrePostMode = false;
    QChar PrePostKind;
    int Method = 0;  // the compared method (0, 2, 3, 9, 13)
    int PrePostStep = 0;
    int PrePostFunction = 0;
    QStringList CompareFiles;
    QStringList CompareCaptions;
    QString SteyerPreCaption;
    QString SteyerRelCaption;

    // The panel is switched on again: the next pick is the other measurement.
    void Reset();
    // "Datenvergleich" for a method: pre/post mode with its letter; the
    // listing of the case files, those of the case number first. A method
    // that cannot be compared raises EMerlaError.
    TComparisonListRequest Start(int method, const QString& caseNumber);
    // A follow-up function is chosen. The ready flags tell whether a residual
    // correction or an effect size belongs to the current comparison.
    TPrePostAction ChooseFunction(int function, bool correctionReady, bool effectSizesReady);
    // A comparison file is picked in pre/post mode: exactly one step.
    TPrePostAction PickFile(const QString& file, const QString& caption, bool correctionReady, bool effectSizesReady);
    // A list of a step holds files: the step it asked for is now current.
    void AdvanceTo(int step);
    // Replaces entry k of the captions and drops those after it, or appends.
    void RecordCaption(int k, const QString& caption);

    // The description of the shown result in pre/post mode. selectedFile is
    // the caption of the selected comparison file (empty when none).
    QString Describe(const QString& selectedFile, bool otherIsPost) const;

private:
    void InsertFile(int position, const QString& file);
    TComparisonListRequest List(TPrePostNorm norm, const QString& title) const;
};

// Sorts a comparison listing by caption with the locale's comparison; with a
// prefix, case files whose names begin with it come first.
void SortComparisonItems(TCaseListItems& items, const QString& preferPrefix);

class TDataClass;

// What the comparison-file list shows for a request: its title, the files
// of the data directory in the order listed (with a prefix, the other files
// indented), and the message that an empty list is told with.
struct TComparisonListing {
    QString Title;
    TCaseListItems Items;
    QString EmptyMessage;
};
TComparisonListing ListComparisonFiles(TDataClass& data, const TComparisonListRequest& request);
