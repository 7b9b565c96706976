#pragma once

// Shared test support: every test program starts with an isolated settings
// store, a recorder for the message service and helpers for data directories.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// Registered by every test main before the tests run: both settings scopes,
// HOME and the standard locations point at a private folder, the message
// service records, and the process conventions of the program apply.
void AddIsolatedEnvironment();

// Texts the core passed to the message service since the last ClearMessages().
QStringList& RecordedMessages();
void ClearMessages();

// The message of the EMerlaError the action raised; empty when it raised none.
QString MerlaErrorOf(const std::function<void()>& action);

// Absolute path below tests/fixtures.
QString FixturePath(const QString& relative);

// A fresh data directory that disappears with the object.
class TTempDataDir {
public:
    TTempDataDir();
    // The directory with a trailing separator, as DataDir holds it.
    QString Path() const;
    QString File(const QString& name) const;
    void Write(const QString& name, const QByteArray& bytes) const;
    QByteArray Read(const QString& name) const;
    // Registers this directory as the data directory of the test user.
    void Register() const;

private:
    QTemporaryDir Dir;
};
