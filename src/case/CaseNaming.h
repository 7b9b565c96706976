#pragma once

// How a case file is named from the person's entries, and the small pieces of
// the case dialogs that are plain computation: the record tag of a name, the
// biographical record a new case takes over, dates as the user typed them and
// the order of the catalogue's columns.

#include "case/DataClass.h"
#include "case/FilterClass.h"

#include <QDate>
#include <QString>

// "m" for 1, "w" for 2, empty for an unknown gender.
QString GenderLetter(int gender);
// The record tag as it goes into a file name: trailing blanks removed, every
// other blank replaced by "_", letters in lower case.
QString NormaliseRecordTag(const QString& tag);
// Case number + gender letter + record tag + ".itm", in lower case
// ("007", 2, "t 1" -> "007wt_1.itm").
QString ComposeCaseFileName(const QString& caseNumber, int gender, const QString& recordTag);
// The record tag of a case file name: the characters between the gender
// letter (or, without one, the case number) and the extension.
QString RecordTagOf(const QString& fileName, bool hasGenderLetter = true);
// Exactly three letters or digits.
bool IsValidCaseNumber(const QString& caseNumber);
// Whether the directory holds a file of that name, letter case ignored as on
// the Windows drives data directories come from.
bool CaseFileExists(const QString& directory, const QString& fileName);

// The biographical record a case carries: what a new case takes over from
// another case of the same person.
struct TBioRecord {
    tpCriterionArray<QString> Texts;
    tpCriterionArray<float> Values{};
    tpCriterionArray<bool> Present{};
};
TBioRecord BioRecordOf(const TDataClass& data);
void GiveBioRecord(TDataClass& data, const TBioRecord& record);

// A date typed as dd.mm.yyyy; anything else raises "'text' ist kein gültiges Datum".
QDate ParseEnteredDate(const QString& text);

// Orders the rows of the case catalogue by a column (0 file name, 1 surname,
// 2 first name, 3 birth date, 4 interview date), ascending for direction +1
// and descending for -1. The date columns compare as dates; a text there that
// is not a date raises before anything is reordered.
void SortCaseRows(TCaseListItems& rows, int column, int direction);
