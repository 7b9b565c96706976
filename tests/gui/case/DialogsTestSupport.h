/*
 * Writes case files for the case-dialog tests through a fresh TDataClass on the session's options,
 * so their bytes are those the program saves, and checks whether a file is in the session's case
 * directory.
 */
#pragma once

// Case files for the tests of the case dialogs, written through the case
// object as the program writes them.

#include "case/DataClass.h"
#include "session/Session.h"

#include <QDate>
#include <QFileInfo>
#include <QString>

// Gender is taken from the file name and one answer is set; a null criterion1 leaves criterion 1
// absent.
inline void WriteCase(TSession& session, const QString& name, const QString& lastName, const QString& firstName,
                      const QDate& born, const QDate& interviewed, const char* criterion1 = "1")
{
    TDataClass data(session.Options);
    data.ClearCase();
    data.PersData.FileName = name;
    data.PersData.SourceFileName = name;
    data.PersData.LastName = lastName;
    data.PersData.FirstName = firstName;
    data.PersData.Gender = TDataClass::GenderOf(name);
    data.PersData.DoB = DateToDays(born);
    data.PersData.DoI = DateToDays(interviewed);
    data.Answers[1][1][1] = 2;
    if (criterion1) {
        data.CriterionTexts[1] = QString::fromUtf8(criterion1);
        data.CriterionPresent[1] = true;
    }
    data.SaveCase();
}

inline bool FileThere(TSession& session, const QString& name)
{
    return QFileInfo::exists(session.Data->GetCaseDirectory() + name);
}
