#pragma once

#include "session/Session.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TdlgCopyBioData;

// The biographical criteria 1..30 of the open case as answers to a short
// interview on four pages; the third page (offences) only with Criminal.
// Once every page has been seen the lower-right button saves the criteria
// into the case file and offers them to the person's other records.
class TPersDataExt : public QDialog {
    Q_OBJECT
public:
    explicit TPersDataExt(TSession& session, QWidget* parent = nullptr);
    ~TPersDataExt() override;

    // Shows the window modally for the open case and returns its result.
    int Execute();

    int VisitedPages = 0;
    int RequiredPages = 11;

    void ClearControls();
    void ShowCriterion(int number, const QString& text);
    void MarkPageVisited(int bit);
    void btOkClick();

    // The criterion texts the controls hold now, with their presence.
    void BuildCriteria(std::array<QString, StoredCriteria + 1>& texts,
                       std::array<bool, StoredCriteria + 1>& present) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TSession& Session;
    bool Showing = false;
    TdlgCopyBioData* CopyDialog;

    QPlainTextEdit* memPersData;
    QTabWidget* PageControl;
    std::array<QWidget*, 5> Pages{};                      // [1..4] ts1..ts4
    std::array<QWidget*, StoredCriteria + 1> Controls{};  // [1..30] list or edit of each criterion
    QLabel* lblFreundeHinweis;
    QListWidget* lbVerhaltenEltern;
    QListWidget* lbRueckfaelligEnde;
    QListWidget* lbRueckfaellig5Jahre;
    QPushButton* btOk;
    QPushButton* btCancel;

    void FormShow();
    void PageShown(int index);
    void ShowPage(int page);
    void SaveCriteria();
    void OfferCopy();
};
