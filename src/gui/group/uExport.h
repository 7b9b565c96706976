#pragma once

#include "group/ExportTable.h"
#include "session/Session.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TGroupSelectionBox;

// "Exportieren": the cases of the data directory as a CSV table for
// statistics programs, written atomically into the chosen file.
class TdlgExport : public QDialog {
    Q_OBJECT
public:
    explicit TdlgExport(TSession& session, QWidget* parent = nullptr);

    // The file of the last export; empty before one.
    const QString& WrittenFile() const { return Written; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TSession& Session;
    QString Written;

    TGroupSelectionBox* gbCases;
    QRadioButton* rbWide;
    QRadioButton* rbLong;
    QCheckBox* cbExcel;
    QCheckBox* cbWithNames;
    QLineEdit* edFile;
    QPushButton* btDirectory;
    QPushButton* btOk;
    QPushButton* btCancel;

    void FormShow();
    void btDirectoryClick();
    void btOkClick();
};
