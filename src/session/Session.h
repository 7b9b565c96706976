#pragma once

// The three long-lived objects of a run (settings, the open case and the
// report writer), built exactly as at program start, and the operations on
// them that the desktop program and the command-line tool share.

#include "case/DataClass.h"
#include "reports/ReportClass.h"
#include "settings/OptionsClass.h"
#include "settings/tools.h"

#include <QList>
#include <QString>

#include <memory>

// What a user chooses for the catalogue filter, before it is checked.
struct TFilterChoices {
    bool Active = false;
    QString Pattern;  // empty: every case file
    bool CheckAnswers = false;
    bool CheckCriteria = false;
    QList<int> Criteria;  // 0 ("Alle") .. 30
    bool CheckQuestionnaires = false;
    QList<int> Questionnaires;  // 0 ("Alle") .. kinds or free slots
};

class TSession {
public:
    // Reads the registered data directory (creating the per-user default when
    // none is registered) and, with readOptions, its options file.
    explicit TSession(bool readOptions = true);
    virtual ~TSession();
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    TOptionsClass Options;
    std::unique_ptr<TDataClass> Data;
    std::unique_ptr<TReportClass> Report;

    // Loads the case file of the data directory as the open case; without an
    // error list its read problems are reported at the end.
    void OpenCase(const QString& fileName, TErrorListClass* errors = nullptr);
    // Loads the case and scores it, ready for every evaluation.
    void OpenAndScoreCase(const QString& fileName, TErrorListClass* errors = nullptr);
    // The case number a new case is offered: one above the highest of the
    // data directory, three digits, or "---" when the numbers are used up.
    QString ProposeCaseNumber() const;
    // Sets the catalogue filter from the choices; a criterion or
    // questionnaire number the settings do not know raises EMerlaError.
    void ApplyFilterChoices(const TFilterChoices& choices);
    // The settings and the case follow a changed data directory: registered,
    // directories derived again and taken over by the case, which is cleared.
    // Returns false when directory is the current one (nothing changes).
    bool ChangeDataDirectory(const QString& directory);
    // Defaults, then the options file of the data directory, taken over by
    // the case.
    void ReloadOptions();
};
