#include "support/ui/WindowTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSettings>
#include <QTest>

namespace {

const char* KindName(TScriptedDialogs::TKind kind)
{
    switch (kind) {
    case TScriptedDialogs::TKind::Inform: return "information box";
    case TScriptedDialogs::TKind::Error: return "error box";
    case TScriptedDialogs::TKind::YesNo: return "yes/no question";
    case TScriptedDialogs::TKind::YesNoDefaultNo: return "yes/no question with No preset";
    case TScriptedDialogs::TKind::OkCancel: return "ok/cancel question";
    case TScriptedDialogs::TKind::Directory: return "directory picker";
    case TScriptedDialogs::TKind::SaveFile: return "file chooser";
    case TScriptedDialogs::TKind::Modal: return "modal dialog";
    }
    return "?";
}

}  // namespace

void TScriptedDialogs::ExpectInform(const QString& text, const QString& caption)
{
    Expected.push_back({TKind::Inform, text, caption});
}

void TScriptedDialogs::ExpectError(const QString& text, const QString& caption)
{
    Expected.push_back({TKind::Error, text, caption});
}

void TScriptedDialogs::ExpectYesNo(const QString& text, bool yes, const QString& caption)
{
    Expected.push_back({TKind::YesNo, text, caption, yes});
}

void TScriptedDialogs::ExpectYesNoDefaultNo(const QString& text, bool yes, const QString& caption)
{
    Expected.push_back({TKind::YesNoDefaultNo, text, caption, yes});
}

void TScriptedDialogs::ExpectOkCancel(const QString& text, bool ok, const QString& caption)
{
    Expected.push_back({TKind::OkCancel, text, caption, ok});
}

void TScriptedDialogs::ExpectDirectory(const QString& chosen)
{
    TExpectation expectation{TKind::Directory};
    expectation.Chosen = chosen;
    Expected.push_back(expectation);
}

void TScriptedDialogs::ExpectSaveFile(const QString& caption, const QString& chosen)
{
    TExpectation expectation{TKind::SaveFile, caption};
    expectation.Chosen = chosen;
    Expected.push_back(expectation);
}

void TScriptedDialogs::ExpectModal(const QString& objectName, std::function<void(QDialog&)> drive)
{
    TExpectation expectation{TKind::Modal, objectName};
    expectation.Drive = std::move(drive);
    Expected.push_back(expectation);
}

void TScriptedDialogs::VerifyAllMet()
{
    for (const TExpectation& missed : Expected)
        ADD_FAILURE() << "expected " << KindName(missed.Kind) << " was not shown: " << missed.Text.toStdString();
    Expected.clear();
    ShownTexts.clear();
}

bool TScriptedDialogs::Take(TKind kind, const QString& text, const QString& caption, TExpectation& taken)
{
    ShownTexts.append(text);
    if (Expected.empty()) {
        ADD_FAILURE() << "unexpected " << KindName(kind) << ": " << text.toStdString();
        return false;
    }
    TExpectation next = Expected.front();
    if (next.Kind != kind || (kind != TKind::Directory && next.Text != text)) {
        ADD_FAILURE() << "unexpected " << KindName(kind) << ": " << text.toStdString() << "\n  instead of "
                      << KindName(next.Kind) << ": " << next.Text.toStdString();
        return false;
    }
    Expected.pop_front();
    if (!next.Caption.isNull())
        EXPECT_EQ(next.Caption.toStdString(), caption.toStdString()) << "caption of " << text.toStdString();
    taken = std::move(next);
    return true;
}

void TScriptedDialogs::Inform(const QString& text, const QString& caption)
{
    TExpectation taken;
    Take(TKind::Inform, text, caption, taken);
}

void TScriptedDialogs::ShowError(const QString& text, const QString& caption)
{
    TExpectation taken;
    Take(TKind::Error, text, caption, taken);
}

bool TScriptedDialogs::AskYesNo(const QString& text, const QString& caption)
{
    TExpectation taken;
    return Take(TKind::YesNo, text, caption, taken) && taken.Answer;
}

bool TScriptedDialogs::AskYesNoDefaultNo(const QString& text, const QString& caption)
{
    TExpectation taken;
    return Take(TKind::YesNoDefaultNo, text, caption, taken) && taken.Answer;
}

bool TScriptedDialogs::AskOkCancel(const QString& text, const QString& caption)
{
    TExpectation taken;
    return Take(TKind::OkCancel, text, caption, taken) && taken.Answer;
}

QString TScriptedDialogs::ChooseDirectory(const QString& caption, const QString&)
{
    TExpectation taken;
    return Take(TKind::Directory, caption, QString(), taken) ? taken.Chosen : QString();
}

QString TScriptedDialogs::ChooseSaveFile(const QString& caption, const QString&, const QString&)
{
    TExpectation taken;
    return Take(TKind::SaveFile, caption, QString(), taken) ? taken.Chosen : QString();
}

int TScriptedDialogs::RunModal(QDialog& dialog)
{
    TExpectation taken;
    if (!Take(TKind::Modal, dialog.objectName(), QString(), taken))
        return QDialog::Rejected;
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    if (taken.Drive)
        taken.Drive(dialog);
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

TScriptedDialogs& ScriptedDialogs()
{
    static TScriptedDialogs* installed = [] {
        auto service = std::make_unique<TScriptedDialogs>();
        TScriptedDialogs* pointer = service.get();
        SetDialogService(std::move(service));
        return pointer;
    }();
    return *installed;
}

void TWindowTest::SetUp()
{
    ScriptedDialogs().VerifyAllMet();
    DataDir.Register();
    // Every test starts like a first run: no recent files from an earlier test.
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("MERLA"), QStringLiteral("Merla_Data"));
    for (int n = 1; n <= 5; ++n)
        store.remove(QStringLiteral("Recent_%1").arg(n));
}

void TWindowTest::TearDown()
{
    ScriptedDialogs().VerifyAllMet();
    SessionObject.reset();
}

TSession& TWindowTest::Session()
{
    if (!SessionObject)
        SessionObject = std::make_unique<TSession>();
    return *SessionObject;
}

void TWindowTest::RestartSession()
{
    SessionObject.reset();
    SessionObject = std::make_unique<TSession>();
}

void Click(QObject* root, const QString& name)
{
    auto* button = Find<QAbstractButton>(root, name);
    if (!button->isEnabled())
        throw std::runtime_error("button " + name.toStdString() + " is disabled");
    QTest::mouseClick(button, Qt::LeftButton);
}
