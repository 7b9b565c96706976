#pragma once

// The commands of the main window's short selection and which of them show
// for a case state: without a case only creating, opening and ending; with a
// case the case commands; the free criteria only when free slots are on;
// the questionnaire on a second device only while items are unanswered.

#include <QList>
#include <QString>

// The commands in the numbering of the short selection.
enum class TShortCommand {
    NewCase = 0,
    OpenCase = 1,
    BiographicalData = 2,
    Evaluation = 3,
    FreeCriteria = 4,
    Anonymise = 5,
    AnswersToReport = 6,
    Quit = 7,
    SecondDevice = 8,
};

struct TShortSelectionEntry {
    QString Caption;
    int Icon;
    TShortCommand Command;
};

// The entries for caseState 0 (no case) or 1 (a case is open), in table order.
QList<TShortSelectionEntry> ShortSelectionEntries(int caseState, bool freeSlotsEnabled, bool unansweredItems);
