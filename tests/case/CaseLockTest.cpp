/*
 * Tests for TCaseLock, which guards a case file with a lock file beside it whose path is the case
 * path plus ".lock". Each test gets a fresh temporary directory from the fixture. A lock is taken
 * with Acquire, queried with IsHeld and CasePath, and given up with Release or by destroying its
 * object. The tests cover four things: a second holder is refused with a message naming user and
 * host; a lock left by a process that has ended is taken over; a lock can switch cases and be
 * released twice; and a lock file that cannot be created is reported.
 */
#include "case/CaseLock.h"

#include "settings/tools.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

#include <gtest/gtest.h>

namespace {

class CaseLockTest : public ::testing::Test {
protected:
    TTempDataDir Dir;
    // The case file itself is never created, as the check at the end of the first test shows, so
    // locking works on the path alone.
    const QString CasePath = Dir.File(QStringLiteral("007mpre.itm"));
    const QString LockPath = TCaseLock::LockPathOf(CasePath);
};

TEST_F(CaseLockTest, ASecondWriterIsToldWhoHoldsTheCase)
{
    TCaseLock first;
    first.Acquire(CasePath);
    ASSERT_TRUE(first.IsHeld());
    EXPECT_EQ(LockPath, CasePath + QStringLiteral(".lock"));
    EXPECT_TRUE(QFileInfo::exists(LockPath));
    // The holder's lock file is read now and compared again after the refused attempt, to show the
    // refusal neither rewrote nor removed it.
    const QByteArray lockBytes = Dir.Read(QStringLiteral("007mpre.itm.lock"));

    TCaseLock second;
    const QString expected = QStringLiteral("Der Fall 007mpre.itm wird gerade von %1 auf %2 bearbeitet. "
                                            "Bitte versuchen Sie es später noch einmal.")
                                 .arg(GetWindowsUserName(), QSysInfo::machineHostName());
    // Both lock objects live in this process, yet the second is still refused. The lock is
    // therefore per object and file, not per process, and the message names this process's own
    // user and host.
    EXPECT_EQ(MerlaErrorOf([&] { second.Acquire(CasePath); }).toStdString(), expected.toStdString());
    EXPECT_FALSE(second.IsHeld());
    EXPECT_TRUE(second.CasePath().isEmpty());
    // The refused writer leaves the holder's lock as it was.
    EXPECT_EQ(Dir.Read(QStringLiteral("007mpre.itm.lock")), lockBytes);
    EXPECT_FALSE(QFileInfo::exists(CasePath));

    // Once Release has removed the file, the refused object can take the case on a plain retry.
    first.Release();
    EXPECT_FALSE(QFileInfo::exists(LockPath));
    second.Acquire(CasePath);
    EXPECT_TRUE(second.IsHeld());
    EXPECT_EQ(second.CasePath(), CasePath);
}

TEST_F(CaseLockTest, ALockLeftBehindByAProgramThatEndedIsTakenOver)
{
    // A lock file exactly as a program writes it, but of a process that has
    // ended since: a crashed run on this computer.
    QByteArray written;
    {
        // The lock is taken only to capture the exact bytes Acquire writes. Leaving the scope
        // destroys the object and removes the file, which is why it is written back below.
        TCaseLock crashed;
        crashed.Acquire(CasePath);
        written = Dir.Read(QStringLiteral("007mpre.itm.lock"));
    }
    // A short-lived process is started and awaited so that its process ID belongs to a run that
    // has already ended.
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 deadPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    ASSERT_GT(deadPid, 0);
    ASSERT_FALSE(written.isEmpty());
    // Keeps everything from the first newline on and puts the dead process ID in front of it. The
    // test thus relies on the first line of a lock file being the holder's process ID, which the
    // check after the takeover confirms for this process.
    QByteArray stale = written.mid(written.indexOf('\n'));
    stale.prepend(QByteArray::number(deadPid));
    Dir.Write(QStringLiteral("007mpre.itm.lock"), stale);

    TCaseLock next;
    // An empty message means Acquire reported nothing: the stale lock is taken over instead of
    // refused.
    EXPECT_EQ(MerlaErrorOf([&] { next.Acquire(CasePath); }), QString());
    EXPECT_TRUE(next.IsHeld());
    // The lock file now starts with this process's ID, so it was rewritten and not reused as
    // found.
    EXPECT_TRUE(Dir.Read(QStringLiteral("007mpre.itm.lock"))
                    .startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
}

TEST_F(CaseLockTest, LocksBelongToOneCaseAndEndWithTheirHolder)
{
    const QString otherCase = Dir.File(QStringLiteral("008wpre.itm"));
    TCaseLock other;
    // A lock on an unrelated case is held throughout, to show that acquiring, switching and
    // destroying the other lock leave it alone.
    other.Acquire(otherCase);
    {
        TCaseLock lock;
        lock.Acquire(CasePath);
        // Acquiring the same path again must not count as a competing holder.
        lock.Acquire(CasePath);  // holding it already: nothing changes
        EXPECT_TRUE(lock.IsHeld());
        // Moving on to another case gives the first one free.
        lock.Acquire(Dir.File(QStringLiteral("009mpre.itm")));
        EXPECT_FALSE(QFileInfo::exists(LockPath));
        EXPECT_TRUE(QFileInfo::exists(Dir.File(QStringLiteral("009mpre.itm.lock"))));
    }
    // The inner lock was destroyed at the closing brace, and its lock file went with it.
    EXPECT_FALSE(QFileInfo::exists(Dir.File(QStringLiteral("009mpre.itm.lock"))));
    EXPECT_TRUE(other.IsHeld());
    other.Release();
    other.Release();  // twice is harmless
    EXPECT_FALSE(QFileInfo::exists(TCaseLock::LockPathOf(otherCase)));
}

TEST_F(CaseLockTest, ALockThatCannotBeMadeIsReported)
{
    // The "directory" of the case is a file, so no lock file can be made there.
    Dir.Write(QStringLiteral("blocker"), "not a directory");
    TCaseLock lock;
    // The case path lies below a regular file, so creating the lock file fails in the file system
    // and Acquire must report that.
    const QString message = MerlaErrorOf([&] { lock.Acquire(Dir.File(QStringLiteral("blocker/007mpre.itm"))); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Der Fall 007mpre.itm kann nicht gesperrt werden")))
        << message.toStdString();
    EXPECT_FALSE(lock.IsHeld());
}

}  // namespace
