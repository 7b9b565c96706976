#pragma once

// Support for the window tests: a scripted dialog service that answers the
// expected message boxes and nested dialogs in order, a fixture with a fresh
// data directory and session per test, and lookup of widgets by objectName.

#include "gui/common/uDialogService.h"
#include "session/Session.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>

// The dialog service of the window tests. Each call of the windows must have
// been announced with an Expect... call, in order; an unexpected call fails
// the test and returns the cancelling answer, so nothing ever blocks.
class TScriptedDialogs : public TDialogService {
public:
    enum class TKind { Inform, Error, YesNo, YesNoDefaultNo, OkCancel, Directory, SaveFile, Modal };

    // Message texts are compared exactly; captions only when given.
    void ExpectInform(const QString& text, const QString& caption = QString());
    void ExpectError(const QString& text, const QString& caption = QString());
    void ExpectYesNo(const QString& text, bool yes, const QString& caption = QString());
    // A yes/no question with No preset; a question with Yes preset does not meet it.
    void ExpectYesNoDefaultNo(const QString& text, bool yes, const QString& caption = QString());
    void ExpectOkCancel(const QString& text, bool ok, const QString& caption = QString());
    void ExpectDirectory(const QString& chosen);
    // A file chooser for writing whose caption is text; chosen is its answer.
    void ExpectSaveFile(const QString& caption, const QString& chosen);
    // The dialog with this objectName is shown (showEvent runs), then drive
    // works it like a user (clicks, keys). If it is still open afterwards it
    // is closed with Rejected. RunModal returns the dialog's result.
    void ExpectModal(const QString& objectName, std::function<void(QDialog&)> drive);

    // Fails the test for every expectation that was not met, then forgets them.
    void VerifyAllMet();
    // The texts of every box shown, expected or not, in order.
    const QStringList& Shown() const { return ShownTexts; }

    void Inform(const QString& text, const QString& caption = MessageCaption) override;
    void ShowError(const QString& text, const QString& caption = MessageCaption) override;
    bool AskYesNo(const QString& text, const QString& caption = MessageCaption) override;
    bool AskYesNoDefaultNo(const QString& text, const QString& caption = MessageCaption) override;
    bool AskOkCancel(const QString& text, const QString& caption = MessageCaption) override;
    QString ChooseDirectory(const QString& caption, const QString& start) override;
    QString ChooseSaveFile(const QString& caption, const QString& start, const QString& filter) override;
    int RunModal(QDialog& dialog) override;

private:
    struct TExpectation {
        TKind Kind;
        QString Text;  // message text, or objectName of a modal dialog
        QString Caption;
        bool Answer = false;
        QString Chosen;  // the directory or file a picker returns
        std::function<void(QDialog&)> Drive;
    };
    std::deque<TExpectation> Expected;
    QStringList ShownTexts;

    // The next expectation if it is of this kind and text; otherwise a test
    // failure and nothing.
    bool Take(TKind kind, const QString& text, const QString& caption, TExpectation& taken);
};

// The scripted service installed for every window test.
TScriptedDialogs& ScriptedDialogs();

// A window test: a fresh data directory registered as the user's, and the
// three long-lived objects built on it as at program start.
class TWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the session now (after the test has put files into the
    // directory); called by the first use of Session() otherwise.
    TSession& Session();
    // Builds the session afresh, as a restart of the program would.
    void RestartSession();

    TTempDataDir DataDir;

private:
    std::unique_ptr<TSession> SessionObject;
};

// A widget below root with the objectName; throws (and so fails the test
// with the name) when there is none of that type.
template <typename T>
T* Find(QObject* root, const QString& name)
{
    T* found = root->findChild<T*>(name);
    if (!found)
        throw std::runtime_error("no widget named " + name.toStdString() + " of the expected type");
    return found;
}

// Clicks the button with the objectName below root.
void Click(QObject* root, const QString& name);
