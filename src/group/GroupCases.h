#pragma once

// The cases a group evaluation works on: the case files of the data
// directory that the catalogue filter selects, each loaded and scored in a
// private case object. Files that cannot be read are left out and named.

#include "case/DataClass.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

struct TGroupRun {
    QStringList Selected;    // the files the selection named, in listing order
    QStringList Unreadable;  // left out: header or answers could not be read
    TErrorListClass Errors;  // every read problem, as the filtered listing reports them
    int Used() const { return int(Selected.size() - Unreadable.size()); }
};

// The case files that the filter of data selects, by name and sorted as the
// catalogue lists them. Only a filter with content checks loads cases.
QStringList SelectCaseFiles(TDataClass& data, TErrorListClass& errors);

// The cases of the data directory: all of them, or those the filter selects
// when one is given (it is switched on for the selection).
TGroupRun SelectGroupRun(TOptionsClass& options, const TFilterClass* filter);
// The read problems of the files that were left out, for the error report.
TErrorListClass UnreadableErrors(const TGroupRun& run);

// Loads every file of run.Selected into a private case object, scores it and
// hands it to visit. A file whose header or answers cannot be read is listed
// in run.Unreadable and not visited.
void VisitCases(TOptionsClass& options, TGroupRun& run, const std::function<void(TDataClass&)>& visit);

// Loads and scores one case of the data directory into data; false (and the
// reason in errors) when it cannot be read.
bool LoadGroupCase(TDataClass& data, const QString& fileName, TErrorListClass& errors);

// Age at the date of testing in decimal years, as scoring computes it; false
// when a date is unknown.
bool CaseAge(const tpPersData& header, float& age);
// The date of testing; invalid when unknown.
QDate TestDate(const tpPersData& header);
// "m", "w" or "" from the header's gender.
QString GenderCode(const tpPersData& header);
// The kinds of additional questionnaire in use: 0 with free slots, else 1..7.
QList<int> KindsInUse(const TOptionsClass& options);
// Whether the case holds any entry of the questionnaire of this kind.
bool HoldsQuestionnaire(const TDataClass& data, int kind);
// Whether the case holds any biographical criterion.
bool HoldsBiographicalData(const TDataClass& data);
