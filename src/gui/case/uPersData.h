#pragma once

#include "case/CaseNaming.h"
#include "session/Session.h"

#include <QDate>
#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TFileselection;

// "Persönliche Angaben": the person's header data of a case, from which the
// case file name is composed. Mode 0 prepares a new case, mode 1 edits the
// open case, mode 2 renames a case file for the case selection window. The
// dialog writes no file: its callers save.
class TdlgPersData : public QDialog {
    Q_OBJECT
public:
    explicit TdlgPersData(TSession& session, QWidget* parent = nullptr);

    int Mode = 0;
    QString OpenCaseFileName;

    // Shows the dialog modally on the case and returns its result.
    int Execute(TDataClass& target);
    // Fills every field from the header of a case file of the data directory.
    void FillFromFile(const QString& fileName);
    void FillPersonFields(const tpPersData& header);
    // The case selection window behind "Aus Liste".
    void SetFileSelection(TFileselection* selection) { FileSelection = selection; }

    // Whether the new case's questionnaire is answered on a second device
    // rather than here (only asked when a case is created).
    bool OnSecondDevice() const;

    // The dates of the last confirmation.
    QDate BirthDate;
    QDate InterviewDate;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TSession& Session;
    TDataClass* TargetCase = nullptr;
    TFileselection* FileSelection = nullptr;
    TBioRecord BioData;

    QLineEdit* edName;
    QLineEdit* edSurname;
    QLineEdit* edDoB;
    QLineEdit* edDoI;
    QLineEdit* edCaseNb;
    QButtonGroup* rgGender;
    QRadioButton* rbMale;
    QRadioButton* rbFemale;
    QLineEdit* edCaseAttrib;
    QLineEdit* edFileNameEntry;
    QPushButton* btFromList;
    QPushButton* btFromCase;
    QGroupBox* gbAnsweredWhere;
    QRadioButton* rbHere;
    QRadioButton* rbSecondDevice;
    QPushButton* btOk;
    QPushButton* btCancel;

    void FormShow();
    void btOkClick();
    void btFromListClick();
    void btFromCaseClick();
    int SelectedGender() const;
    void SetGender(int gender);
    // In the new-case mode the read-only source field shows the name the new
    // case will get.
    void UpdateSourcePreview();
    QGroupBox* BuildAnsweredWhere();
};
