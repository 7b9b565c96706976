#pragma once

#include "case/DataClass.h"

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class TSession;
class TTabletServer;

// "Fragebogen am Zweitgerät": the examiner's side of a questionnaire that
// the test person answers in a browser on the practice's network. The
// window shows the QR code of the pairing address, the state and the
// progress, and pauses, continues or ends the session. It stays open beside
// the main window. The session answers its own copy of the case, so the
// main window may open other cases meanwhile; the copy's answers are saved
// one by one and handed to the main window as they come. Closing the window
// ends the session; nothing answered is lost.
class TdlgTablet : public QDialog {
    Q_OBJECT
public:
    explicit TdlgTablet(TSession& session, QWidget* parent = nullptr);
    ~TdlgTablet() override;

    // Offers the questionnaire of the main window's open case, with the
    // user's settings of the second device, and shows the window.
    // EMerlaError when another program holds the case or the address
    // cannot be served.
    void Start();
    // A session is open and not over.
    bool IsRunning() const;
    // The case file of the last session; empty before the first.
    QString CasePath() const { return SessionCase; }
    // The answers of the last session's case, signed as saved.
    tpAnswers Answers() const { return Case->AnswersAsStored(); }

    // Closing ends the session, as "Beenden" does.
    void reject() override;

Q_SIGNALS:
    // An answer was saved, or the session ended.
    void AnswersChanged();
    // The session was ended so that the questionnaire goes on in the dialog.
    void ContinueOnScreen();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TSession& Session;
    std::unique_ptr<TDataClass> Case;
    std::unique_ptr<TTabletServer> Server;
    QString SessionCase;

    QLabel* lblHint = nullptr;
    QLabel* imgQrCode = nullptr;
    QLabel* lblAddress = nullptr;
    QLabel* lblWarning = nullptr;
    QLabel* lblState = nullptr;
    QLabel* lblProgress = nullptr;
    QProgressBar* pbProgress = nullptr;
    QLabel* lblMessage = nullptr;
    QPushButton* btPause = nullptr;
    QPushButton* btNewCode = nullptr;
    QPushButton* btOnScreen = nullptr;
    QPushButton* btEnd = nullptr;

    void CopyOpenCase();
    void ConnectServer();
    void ShowState();
    void ShowCode();
    void Tell(const QString& text);
    // Ends a session still open (saving what was answered) and gives the
    // case free.
    void EndSession();

    void btPauseClick();
    void btNewCodeClick();
    void btOnScreenClick();
    void btEndClick();
};
