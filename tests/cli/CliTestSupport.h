#pragma once

// Runs the real merla-cli on a copy of the fixture data directory. The child
// gets a HOME and configuration folder of its own, so its registration of a
// data directory never reaches the real user's (nor this test program's).

#include "settings/tools.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

struct TCliRun {
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;

    QJsonObject Json() const
    {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(Out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n"
                                                         << Out.toStdString();
        return document.object();
    }
    // Standard error as text, without the closing line break.
    QString Message() const { return QString::fromUtf8(Err).chopped(Err.endsWith('\n') ? 1 : 0); }
};

inline std::ostream& operator<<(std::ostream& out, const TCliRun& run)
{
    return out << "exit " << run.ExitCode << "\nstdout: " << run.Out.toStdString()
               << "\nstderr: " << run.Err.toStdString();
}

class CliTest : public ::testing::Test {
protected:
    // The parent holds the child's HOME and the data directory, so the
    // "_anonym" sibling of the data directory disappears with it too.
    QTemporaryDir Parent;

    // The data directory starts as a copy of the files of a fixture folder.
    explicit CliTest(const QString& fixture = QStringLiteral("cli"))
    {
        QDir(Parent.path()).mkpath(QStringLiteral("home"));
        QDir(Parent.path()).mkpath(QStringLiteral("config"));
        QDir(Parent.path()).mkpath(QStringLiteral("daten"));
        const QDir fixtures(FixturePath(fixture));
        for (const QString& name : fixtures.entryList(QDir::Files))
            EXPECT_TRUE(QFile::copy(fixtures.filePath(name), DataFile(name))) << name.toStdString();
    }

    // The data directory as --data-dir takes it: with a closing separator.
    QString DataDir() const { return QDir::toNativeSeparators(Parent.path() + QStringLiteral("/daten/")); }
    QString DataFile(const QString& name) const { return DataDir() + name; }
    QString AnonymDir() const { return QDir::toNativeSeparators(Parent.path() + QStringLiteral("/daten_anonym/")); }

    QByteArray ReadData(const QString& name) const
    {
        QFile file(DataFile(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void WriteData(const QString& name, const QByteArray& bytes) const
    {
        QFile file(DataFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    TCliRun RunRaw(const QStringList& arguments) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), Parent.path() + QStringLiteral("/home"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Parent.path() + QStringLiteral("/config"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(Parent.path());
        process.start(QStringLiteral(MERLA_CLI_PATH), arguments);
        TCliRun run;
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << "merla-cli did not finish: " << arguments.join(' ').toStdString();
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.ExitCode = process.exitCode();
        run.Out = process.readAllStandardOutput();
        run.Err = process.readAllStandardError();
        return run;
    }

    // A command in the fixture data directory.
    TCliRun Run(QStringList arguments) const
    {
        arguments << QStringLiteral("--data-dir") << DataDir();
        return RunRaw(arguments);
    }

    static QByteArray Golden(const QString& name)
    {
        QFile file(FixturePath(QStringLiteral("cli/golden/") + name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }
};

// A successful call: exit 0, one JSON document, nothing on standard error.
#define EXPECT_CLI_OK(run)                                                                                             \
    do {                                                                                                               \
        EXPECT_EQ((run).ExitCode, 0) << (run);                                                                         \
        EXPECT_TRUE((run).Err.isEmpty()) << (run);                                                                     \
        EXPECT_TRUE((run).Out.endsWith("}\n")) << (run);                                                               \
    } while (false)

// A failed call: the exit status, the message alone on standard error and
// nothing on standard output.
#define EXPECT_CLI_FAILS(run, message)                                                                                 \
    do {                                                                                                               \
        EXPECT_EQ((run).ExitCode, 1) << (run);                                                                         \
        EXPECT_TRUE((run).Out.isEmpty()) << (run);                                                                     \
        EXPECT_EQ((run).Message(), (message)) << (run);                                                                \
    } while (false)
