#pragma once

#include <QString>

class QBoxLayout;
class QButtonGroup;
class QDialog;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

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

// A label that shows content (which case is open, a questionnaire text, a
// directory) rather than the caption of a control. Assistive technology reads
// a label's accessible name instead of its text, so such a label keeps none:
// a screen reader reads the text itself, and again after every change. What
// the text is goes into the description. The text is shown as it is, never
// taken for markup.
QLabel* NewContentLabel(const QString& name, const QString& purpose, QWidget* parent);
