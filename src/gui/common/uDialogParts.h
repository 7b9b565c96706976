#pragma once

#include <QString>

class QBoxLayout;
class QButtonGroup;
class QDialog;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QRadioButton;

// The closing buttons of a dialog, right-aligned in a row of their own below
// its content: btOk, the default button, and btCancel, which closes the dialog
// with Rejected. The row is handed back for controls that stand left of them.
struct TClosingButtons {
    QPushButton* btOk;
    QPushButton* btCancel;
    QHBoxLayout* Row;
};
TClosingButtons AddClosingButtons(QDialog* dialog, QBoxLayout* layout, const QString& okCaption,
                                  const QString& cancelCaption);

// The choice of gender, "männlich" and "weiblich" side by side in the group
// rgGender; the button ids are the gender codes of a case header (1 and 2).
struct TGenderChoice {
    QGroupBox* Box;
    QRadioButton* rbMale;
    QRadioButton* rbFemale;
    QButtonGroup* rgGender;
};
TGenderChoice MakeGenderChoice(QDialog* dialog);
