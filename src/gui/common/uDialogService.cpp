#include "gui/common/uDialogService.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include <exception>

namespace {

std::unique_ptr<TDialogService>& InstalledService()
{
    static std::unique_ptr<TDialogService> service = std::make_unique<TWindowDialogService>();
    return service;
}

QWidget* ActiveParent() { return QApplication::activeWindow(); }

}  // namespace

TDialogService& Dialogs() { return *InstalledService(); }

std::unique_ptr<TDialogService> SetDialogService(std::unique_ptr<TDialogService> service)
{
    std::unique_ptr<TDialogService> previous = std::move(InstalledService());
    InstalledService() = std::move(service);
    return previous;
}

void TWindowDialogService::Inform(const QString& text, const QString& caption)
{
    QMessageBox::information(ActiveParent(), caption, text, QMessageBox::Ok);
}

void TWindowDialogService::ShowError(const QString& text, const QString& caption)
{
    QMessageBox::critical(ActiveParent(), caption, text, QMessageBox::Ok);
}

bool TWindowDialogService::AskYesNo(const QString& text, const QString& caption)
{
    return QMessageBox::question(ActiveParent(), caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
           == QMessageBox::Yes;
}

bool TWindowDialogService::AskYesNoDefaultNo(const QString& text, const QString& caption)
{
    return QMessageBox::question(ActiveParent(), caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

bool TWindowDialogService::AskOkCancel(const QString& text, const QString& caption)
{
    return QMessageBox::warning(ActiveParent(), caption, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
           == QMessageBox::Ok;
}

QString TWindowDialogService::ChooseDirectory(const QString& caption, const QString& start)
{
    return QFileDialog::getExistingDirectory(ActiveParent(), caption, start);
}

QString TWindowDialogService::ChooseSaveFile(const QString& caption, const QString& start, const QString& filter)
{
    return QFileDialog::getSaveFileName(ActiveParent(), caption, start, filter);
}

int TWindowDialogService::RunModal(QDialog& dialog) { return dialog.exec(); }

void RunHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const EMerlaError& error) {
        Dialogs().ShowError(error.Message());
    } catch (const std::exception& error) {
        Dialogs().ShowError(QString::fromUtf8(error.what()));
    }
}

void RouteCoreMessagesToDialogs()
{
    SetMessageHandler([](const QString& text) { Dialogs().Inform(text); });
}
