#pragma once

// Ways to make a file write fail on purpose, so that the error paths of the
// writers are tested instead of assumed. The tests run as root, which ignores
// permission bits, so the ways that work for everyone come first: a target
// that is a directory, a parent that is a regular file and a file-size limit
// (the kernel enforces RLIMIT_FSIZE for root as well). A read-only directory
// is offered too and reports when it has no effect, so a test can skip it.
// Linux only, as the test suite is.

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <string>

// Every file below a directory, by its relative path, with its bytes;
// directories appear as entries ending in "/" with no bytes. Comparing two
// snapshots shows both a changed file and a file left behind.
using TDirSnapshot = QMap<QString, QByteArray>;
TDirSnapshot SnapshotDir(const QString& directory);

// Runs the action with the file-size limit at the given number of bytes and
// SIGXFSZ ignored, so an oversized write fails with EFBIG instead of killing
// the test; limit and signal are restored afterwards, also on an exception.
// Check outside the call (MerlaErrorOf around it): while the limit holds,
// test output into a log file beyond the limit is lost too.
void WithFileSizeLimit(long long bytes, const std::function<void()>& action);

// Makes a directory read-only for its lifetime: permission bits, and for
// root, who passes over those, the immutable attribute where the file system
// and the capabilities allow it. Effective() tells whether a write into it
// really fails; a test skips the way where it does not.
class TReadOnlyDir {
public:
    explicit TReadOnlyDir(const QString& directory);
    ~TReadOnlyDir();
    TReadOnlyDir(const TReadOnlyDir&) = delete;
    TReadOnlyDir& operator=(const TReadOnlyDir&) = delete;
    bool Effective() const { return Blocks; }

private:
    QString Directory;
    bool Blocks = false;
    bool Immutable = false;
};

// The ways a test can make a write fail.
enum class TWriteFailure { TargetIsDirectory, ParentIsFile, FileSizeLimit, ReadOnlyDirectory };
std::string WriteFailureName(TWriteFailure failure);

// The one place that arranges a failing write of the file fileName in
// directory. TargetIsDirectory puts a directory holding a file where the file
// would go; ReadOnlyDirectory makes the directory read-only; FileSizeLimit
// holds while Run runs. ParentIsFile needs the writer to write below
// BlockedDirectory(), which only the test can point it to.
class TFailingWrite {
public:
    TFailingWrite(TWriteFailure failure, const QString& directory, const QString& fileName, long long sizeLimit = 16);
    ~TFailingWrite();
    TFailingWrite(const TFailingWrite&) = delete;
    TFailingWrite& operator=(const TFailingWrite&) = delete;

    // False where the way has no effect (a read-only directory for root
    // without the immutable attribute); the test skips then.
    bool Effective() const;
    // A directory below a plain file "blocker" in parent: it can never be made.
    static QString BlockedDirectory(const QString& parent);
    // The name the failure message must carry.
    QString FailingName() const;
    // Runs the write under the arranged failure and lifts it again; the
    // message of the EMerlaError it raised, empty when it raised none.
    QString Run(const std::function<void()>& write);

private:
    TWriteFailure Failure;
    QString Directory;
    QString FileName;
    long long SizeLimit;
    std::unique_ptr<TReadOnlyDir> ReadOnly;
};
