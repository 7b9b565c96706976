#pragma once

#include "group/NormBuilder.h"
#include "session/Session.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TGroupSelectionBox;

// "Normtabellen erstellen" and "Mittelwerte, Normen": norm tables from the
// cases of the data directory. The preview shows the sample and the files
// before anything is written; writing asks before it replaces a file.
class TdlgNormTables : public QDialog {
    Q_OBJECT
public:
    explicit TdlgNormTables(TSession& session, QWidget* parent = nullptr);

    // The files of the last write; empty before one.
    const QStringList& WrittenFiles() const { return Written; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TSession& Session;
    std::optional<TNormPlan> Plan;
    QStringList Written;

    TGroupSelectionBox* gbCases;
    QLineEdit* edName;
    QLineEdit* edDescription;
    QCheckBox* cbPrePost;
    QLineEdit* edPre;
    QLineEdit* edPost;
    QCheckBox* cbIncludeIncomplete;
    QPlainTextEdit* memPreview;
    QPushButton* btPreview;
    QPushButton* btOk;
    QPushButton* btCancel;

    void FormShow();
    void btPreviewClick();
    void btOkClick();
    // Any change of the choices makes the preview stale.
    void InputChanged();
    TNormRequest Request() const;
    QString PreviewText(const TNormPlan& plan, const TNormRequest& request) const;
};
