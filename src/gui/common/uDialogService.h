#pragma once

// Every message box, question, directory picker and nested modal dialog of
// the windows goes through one service. The program installs the one that
// opens real windows; tests install a scripted one that answers in order and
// fails on anything unexpected, so no test ever waits on a window.

#include "settings/tools.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QWidget;

class TDialogService {
public:
    virtual ~TDialogService() = default;

    // An information box with an OK button.
    virtual void Inform(const QString& text, const QString& caption = MessageCaption) = 0;
    // An error box with an OK button: what a failed action reports.
    virtual void ShowError(const QString& text, const QString& caption = MessageCaption) = 0;
    // Yes/No; true for Yes.
    virtual bool AskYesNo(const QString& text, const QString& caption = MessageCaption) = 0;
    // Yes/No with No preset, for a question where a hasty Enter must not
    // lose data; true for Yes. Services without a window answer it as any
    // other yes/no question.
    virtual bool AskYesNoDefaultNo(const QString& text, const QString& caption = MessageCaption)
    {
        return AskYesNo(text, caption);
    }
    // OK/Cancel; true for OK.
    virtual bool AskOkCancel(const QString& text, const QString& caption = MessageCaption) = 0;
    // An existing directory, or empty when the user cancelled.
    virtual QString ChooseDirectory(const QString& caption, const QString& start) = 0;
    // A file to write, or empty when the user cancelled. Services without a
    // window cancel.
    virtual QString ChooseSaveFile(const QString& caption, const QString& start, const QString& filter)
    {
        Q_UNUSED(caption);
        Q_UNUSED(start);
        Q_UNUSED(filter);
        return {};
    }
    // Shows the dialog modally and returns its result (QDialog::Accepted or
    // QDialog::Rejected).
    virtual int RunModal(QDialog& dialog) = 0;
};

// The installed service.
TDialogService& Dialogs();
// Installs a service and returns the previous one.
std::unique_ptr<TDialogService> SetDialogService(std::unique_ptr<TDialogService> service);

// The service of the desktop program: QMessageBox, QFileDialog, QDialog::exec.
class TWindowDialogService : public TDialogService {
public:
    void Inform(const QString& text, const QString& caption = MessageCaption) override;
    void ShowError(const QString& text, const QString& caption = MessageCaption) override;
    bool AskYesNo(const QString& text, const QString& caption = MessageCaption) override;
    bool AskYesNoDefaultNo(const QString& text, const QString& caption = MessageCaption) override;
    bool AskOkCancel(const QString& text, const QString& caption = MessageCaption) override;
    QString ChooseDirectory(const QString& caption, const QString& start) override;
    QString ChooseSaveFile(const QString& caption, const QString& start, const QString& filter) override;
    int RunModal(QDialog& dialog) override;
};

// Runs a handler of a window. A failure that reaches it is shown to the user
// as one error box, the same way for every window, and the window carries on.
void RunHandler(const std::function<void()>& handler);

// Connects a signal to a window's handler through RunHandler. The handler
// takes no arguments; a handler that needs the signal's arguments connects
// a lambda that calls RunHandler itself.
template <typename Sender, typename Signal, typename Receiver>
void ConnectHandler(Sender* sender, Signal signal, Receiver* receiver, void (Receiver::*handler)())
{
    QObject::connect(sender, signal, receiver, [receiver, handler] { RunHandler([&] { (receiver->*handler)(); }); });
}

// Routes the core's message service to the dialog service's information box.
void RouteCoreMessagesToDialogs();
