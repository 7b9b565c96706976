#include "support/TestSupport.h"

#include "settings/tools.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

QStringList& RecordedMessages()
{
    static QStringList messages;
    return messages;
}

void ClearMessages() { RecordedMessages().clear(); }

QString MerlaErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EMerlaError& error) {
        return error.Message();
    }
    return QString();
}

QString FixturePath(const QString& relative) { return QStringLiteral(MERLA_FIXTURE_DIR "/") + relative; }

TTempDataDir::TTempDataDir() { Dir.setAutoRemove(true); }

QString TTempDataDir::Path() const { return WithSeparator(QDir::toNativeSeparators(Dir.path())); }

QString TTempDataDir::File(const QString& name) const { return Path() + name; }

void TTempDataDir::Write(const QString& name, const QByteArray& bytes) const
{
    QFile file(File(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << name.toStdString();
}

QByteArray TTempDataDir::Read(const QString& name) const
{
    QFile file(File(name));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void TTempDataDir::Register() const { SetDataDirectory(WithoutSeparator(Path())); }

namespace {

// Points both settings scopes and the standard locations at a private folder,
// so no test ever reads or writes the real user's registration.
class IsolatedEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The default data directory lives in the documents folder below HOME;
        // a test must never create it in the real user's home.
        qputenv("HOME", QFile::encodeName(Store.path() + "/home"));
        QDir().mkpath(Store.path() + "/home");
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Store.path() + "/user");
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, Store.path() + "/system");
        SetMessageHandler([](const QString& text) { RecordedMessages().append(text); });
        ApplyProcessConventions();
    }

private:
    QTemporaryDir Store;
};

}  // namespace

void AddIsolatedEnvironment() { ::testing::AddGlobalTestEnvironment(new IsolatedEnvironment); }
