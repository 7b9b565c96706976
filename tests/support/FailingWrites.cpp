#include "support/FailingWrites.h"

#include "settings/tools.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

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

QString ExpectMerlaError(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EMerlaError& error) {
        return error.Message();
    }
    ADD_FAILURE() << "the write did not fail";
    return QString();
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

TReadOnlyDir::TReadOnlyDir(const QString& directory)
    : Directory(WithoutSeparator(directory))
{
    QFile::setPermissions(Directory, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                         | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // Permission bits bind only where the kernel checks them; a probe tells.
    QFile probe(Directory + QStringLiteral("/.probe"));
    Blocks = !probe.open(QIODevice::WriteOnly);
    if (!Blocks)
        probe.remove();
}

TReadOnlyDir::~TReadOnlyDir()
{
    QFile::setPermissions(Directory, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                         | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                         | QFileDevice::ExeOther);
}

std::string WriteFailureName(TWriteFailure failure)
{
    switch (failure) {
    case TWriteFailure::TargetIsDirectory:
        return "TargetIsDirectory";
    case TWriteFailure::ParentIsFile:
        return "ParentIsFile";
    case TWriteFailure::FileSizeLimit:
        return "FileSizeLimit";
    case TWriteFailure::ReadOnlyDirectory:
        return "ReadOnlyDirectory";
    }
    return "?";
}
