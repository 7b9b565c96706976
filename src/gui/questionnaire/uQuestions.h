#pragma once

#include "case/CaseLock.h"
#include "questionnaire/Fragebogen.h"

#include <QDialog>

#include <array>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TSession;

// "Fragebogen beantworten": the test person answers the open items of the
// open case one at a time. The dialog fills the screen and is left only
// through "Abbrechen" (or by finishing); the case file is written after every
// answer, so nothing given is ever lost, and the case stays locked against
// other programs in the data directory while the run lasts.
// Result: Accepted when the questionnaire was completed, Rejected otherwise.
class TdlgQuestions : public QDialog {
    Q_OBJECT
public:
    explicit TdlgQuestions(TSession& session, QWidget* parent = nullptr);
    ~TdlgQuestions() override;

    // The run while the dialog is shown, null otherwise.
    const TFragebogen* Run() const { return Fragebogen.get(); }

    // Closing the window (title bar, Alt+F4) ends the run like "Abbrechen":
    // the answers are saved first.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // The digits 1 to 4 answer and Z steps back without Alt, as a test person
    // presses them; Escape is swallowed so a stray key never ends the run.
    void keyPressEvent(QKeyEvent* event) override;

private:
    TSession& Session;
    std::unique_ptr<TFragebogen> Fragebogen;
    TCaseLock Lock;
    // Set when the case is locked by another program: the dialog closes as
    // soon as it is up, without writing anything.
    bool ClosePending = false;

    QPlainTextEdit* memPersData = nullptr;
    QLabel* lblSituation = nullptr;
    QLabel* lblItem = nullptr;
    std::array<QLabel*, 4> lblMark{};
    std::array<QPushButton*, 4> btIdx{};
    QPushButton* btBack = nullptr;
    QPushButton* btCancel = nullptr;

    void btIdxClick(int code);
    void btBackClick();
    void btCancelClick();

    void StartRun();
    void ShowQuestion(const tpQuestion& question);
    void SetAnswerButtonsEnabled(bool enabled);
};
