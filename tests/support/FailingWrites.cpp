#include "support/FailingWrites.h"
#include "support/TestSupport.h"

#include "settings/tools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

TDirSnapshot SnapshotDir(const QString& directory)
{
    TDirSnapshot snapshot;
    const QDir root(directory);
    QDirIterator it(directory, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            snapshot.insert(relative + QLatin1Char('/'), QByteArray());
            continue;
        }
        QFile file(path);
        snapshot.insert(relative, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return snapshot;
}

void WithFileSizeLimit(long long bytes, const std::function<void()>& action)
{
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    limited.rlim_cur = rlim_t(bytes);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const auto restore = qScopeGuard([&] {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    });
    action();
}

namespace {

bool CanCreateFileIn(const QString& directory)
{
    QFile probe(directory + QStringLiteral("/.probe"));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.remove();
    return true;
}

// The immutable attribute of a directory: no entry can be made, renamed or
// removed in it, whoever asks. Root may set it where permission bits do not
// bind root; false where the file system or the capabilities do not allow it.
bool SetImmutable(const QString& directory, bool on)
{
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

}  // namespace

TReadOnlyDir::TReadOnlyDir(const QString& directory) : Directory(WithoutSeparator(directory))
{
    QFile::setPermissions(Directory, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                         | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // Permission bits bind only where the kernel checks them; a probe tells.
    Blocks = !CanCreateFileIn(Directory);
    if (!Blocks && SetImmutable(Directory, true)) {
        Immutable = true;
        Blocks = !CanCreateFileIn(Directory);
    }
}

TReadOnlyDir::~TReadOnlyDir()
{
    if (Immutable)
        SetImmutable(Directory, false);
    QFile::setPermissions(Directory, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                         | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                         | QFileDevice::ExeOther);
}

std::string WriteFailureName(TWriteFailure failure)
{
    switch (failure) {
    case TWriteFailure::TargetIsDirectory: return "TargetIsDirectory";
    case TWriteFailure::ParentIsFile: return "ParentIsFile";
    case TWriteFailure::FileSizeLimit: return "FileSizeLimit";
    case TWriteFailure::ReadOnlyDirectory: return "ReadOnlyDirectory";
    }
    return "?";
}

TFailingWrite::TFailingWrite(TWriteFailure failure, const QString& directory, const QString& fileName,
                             long long sizeLimit)
    : Failure(failure), Directory(WithSeparator(directory)), FileName(fileName), SizeLimit(sizeLimit)
{
    switch (Failure) {
    case TWriteFailure::TargetIsDirectory: {
        const QString target = Directory + FileName;
        QFile::remove(target);
        EXPECT_TRUE(QDir().mkpath(target)) << target.toStdString();
        QFile inside(target + QStringLiteral("/drin.txt"));
        EXPECT_TRUE(inside.open(QIODevice::WriteOnly) && inside.write("bleibt") == 6);
        break;
    }
    case TWriteFailure::ReadOnlyDirectory: ReadOnly = std::make_unique<TReadOnlyDir>(Directory); break;
    case TWriteFailure::ParentIsFile:
    case TWriteFailure::FileSizeLimit: break;
    }
}

TFailingWrite::~TFailingWrite() = default;

bool TFailingWrite::Effective() const { return !ReadOnly || ReadOnly->Effective(); }

QString TFailingWrite::BlockedDirectory(const QString& parent)
{
    const QString blocker = WithSeparator(parent) + QStringLiteral("blocker");
    QFile file(blocker);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write("x") == 1);
    return blocker + QDir::separator() + QStringLiteral("sub") + QDir::separator();
}

QString TFailingWrite::FailingName() const
{
    return Failure == TWriteFailure::ParentIsFile ? QStringLiteral("blocker") : FileName;
}

QString TFailingWrite::Run(const std::function<void()>& write)
{
    QString message;
    if (Failure == TWriteFailure::FileSizeLimit)
        message = MerlaErrorOf([&] { WithFileSizeLimit(SizeLimit, write); });
    else
        message = MerlaErrorOf(write);
    ReadOnly.reset();
    return message;
}
