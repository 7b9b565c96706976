#include "case/CaseLock.h"

#include "settings/tools.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace {

// A lock is held as long as its program runs. Qt would count a lock as
// stale after 30 seconds, far less than a questionnaire run takes; a lock of
// a program that ended on the same computer is recognised by its process.
// A lock left behind on another computer (which Qt cannot look into) is
// given up after a day, longer than any run.
constexpr int StaleAfterMilliseconds = 24 * 60 * 60 * 1000;

}  // namespace

TCaseLock::TCaseLock() = default;

TCaseLock::~TCaseLock() { Release(); }

QString TCaseLock::LockPathOf(const QString& casePath) { return casePath + QStringLiteral(".lock"); }

QString TCaseLock::HeldByMessage(const QString& casePath, const QString& user, const QString& host)
{
    const QString who = user.isEmpty() ? QStringLiteral("einem anderen Benutzer") : user;
    const QString where = host.isEmpty() ? QStringLiteral("einem anderen Rechner") : host;
    return QStringLiteral("Der Fall %1 wird gerade von %2 auf %3 bearbeitet. "
                          "Bitte versuchen Sie es später noch einmal.")
        .arg(QFileInfo(casePath).fileName(), who, where);
}

void TCaseLock::Acquire(const QString& casePath)
{
    if (IsHeld() && HeldCase == casePath)
        return;
    Release();

    const QString lockPath = LockPathOf(casePath);
    auto lock = std::make_unique<QLockFile>(lockPath);
    lock->setStaleLockTime(StaleAfterMilliseconds);
    if (lock->tryLock(0)) {
        Lock = std::move(lock);
        HeldCase = casePath;
        return;
    }
    if (lock->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString application;
        lock->getLockInfo(&pid, &host, &application);
        // The lock file belongs to the account that made it; that is the user
        // to ask, also across the network.
        throw EMerlaError(HeldByMessage(casePath, QFileInfo(lockPath).owner(), host));
    }
    throw EMerlaError(QStringLiteral("Der Fall %1 kann nicht gesperrt werden: die Sperrdatei %2 lässt sich nicht "
                                     "anlegen.")
                          .arg(QFileInfo(casePath).fileName(), QDir::toNativeSeparators(lockPath)));
}

void TCaseLock::Release()
{
    if (Lock)
        Lock->unlock();
    Lock.reset();
    HeldCase.clear();
}

bool TCaseLock::IsHeld() const { return Lock && Lock->isLocked(); }
