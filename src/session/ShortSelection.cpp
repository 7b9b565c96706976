#include "session/ShortSelection.h"

namespace {

struct TRow {
    const char* Caption;
    int Icon;
    TShortCommand Command;
    // 1 without a case, 2 with a case, 4 with a case and free slots, 8 with
    // a case whose questionnaire is not complete
    int Mask;
};

const TRow Rows[] = {
    {"Neuen Datensatz anlegen", 0, TShortCommand::NewCase, 7},
    {"Vorhandenen Datensatz öffnen", 1, TShortCommand::OpenCase, 7},
    {"Fragebogen am Zweitgerät", 9, TShortCommand::SecondDevice, 8},
    {"Biographische Angaben", 2, TShortCommand::BiographicalData, 6},
    {"Zusatzkriterien", 4, TShortCommand::FreeCriteria, 4},
    {"Itemantworten im Report speichern", 5, TShortCommand::AnswersToReport, 6},
    {"Einzelauswertung", 3, TShortCommand::Evaluation, 6},
    {"Anonymisieren", 6, TShortCommand::Anonymise, 6},
    {"Beenden", 8, TShortCommand::Quit, 7},
};

}  // namespace

QList<TShortSelectionEntry> ShortSelectionEntries(int caseState, bool freeSlotsEnabled, bool unansweredItems)
{
    int visible = caseState + 1;
    if ((visible & 2) && freeSlotsEnabled)
        visible += 4;
    if ((visible & 2) && unansweredItems)
        visible += 8;
    QList<TShortSelectionEntry> entries;
    for (const TRow& row : Rows)
        if (row.Mask & visible)
            entries.append({QString::fromUtf8(row.Caption), row.Icon, row.Command});
    return entries;
}
