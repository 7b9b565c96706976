#pragma once

// Several programs may work in one data directory on a network drive. While a
// program writes a case (a questionnaire run, personal or biographical data),
// it holds a lock file beside the case file, so a second program is told who
// is working on the case instead of overwriting it.

#include <QString>

#include <memory>

class QLockFile;

class TCaseLock {
public:
    TCaseLock();
    ~TCaseLock();  // releases a held lock
    TCaseLock(const TCaseLock&) = delete;
    TCaseLock& operator=(const TCaseLock&) = delete;

    // Takes the lock of the case file at casePath (a lock left behind by a
    // program that no longer runs is taken over). A lock held by another
    // program raises EMerlaError naming its user and computer; nothing is
    // written then. Holding the lock of another case releases that first.
    void Acquire(const QString& casePath);
    // Gives the lock up; nothing happens when none is held.
    void Release();
    bool IsHeld() const;
    // The case file whose lock is held, empty when none is.
    QString CasePath() const { return HeldCase; }

    // The lock file beside a case file.
    static QString LockPathOf(const QString& casePath);
    // The message for a case whose lock another program holds.
    static QString HeldByMessage(const QString& casePath, const QString& user, const QString& host);

private:
    std::unique_ptr<QLockFile> Lock;
    QString HeldCase;
};
