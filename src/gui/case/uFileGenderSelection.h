#pragma once

#include "case/DataClass.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// "Wahl des Geschlechts": a case file whose name lacks the gender letter, or
// whose legacy personal-data file still has the old name, gets a new name
// before it is opened. The dialog only chooses the name; the caller renames.
class TdlgFileGenderSelection : public QDialog {
    Q_OBJECT
public:
    explicit TdlgFileGenderSelection(QWidget* parent = nullptr);

    // Shows the dialog for the file in the state GetFileState gave (0..3)
    // and returns its result.
    int Open(const QString& fileName, const tpPersData& header, const QString& dataDirectory, int fileState);
    const QString& NewFileName() const { return NewName; }

    // The explanation shown for a file state; raises for a state the dialog
    // does not know.
    static QString WarningText(int fileState);

private:
    QString OldFileName;
    QString DataDirectory;
    QString NewName;

    QPlainTextEdit* memWarning;
    QPlainTextEdit* memPersData;
    QButtonGroup* rgGender;
    QRadioButton* rbMale;
    QRadioButton* rbFemale;
    QLineEdit* edCaseAttrib;
    QLineEdit* edNewFileName;
    QPushButton* btOk;
    QPushButton* btCancel;

    void UpdateNewName();
    void btOkClick();
    void SetGender(int gender);
};
