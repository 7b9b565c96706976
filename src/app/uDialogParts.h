#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QHBoxLayout;
class QPushButton;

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
