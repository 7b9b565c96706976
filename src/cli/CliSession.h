#pragma once

#include "session/Session.h"

// The settings and the case object of one call, built exactly as at program
// start, in the data directory given by --data-dir (or the registered one).
// The override is a base that comes first, so it is in place before the
// settings derive their directories from it.
struct TDirectoryOverride {
    explicit TDirectoryOverride(const QString& dataDir);
    ~TDirectoryOverride();
    TDirectoryOverride(const TDirectoryOverride&) = delete;
    TDirectoryOverride& operator=(const TDirectoryOverride&) = delete;
};

class TCliSession : private TDirectoryOverride, public TSession {
public:
    explicit TCliSession(const QString& dataDir, bool readOptions = true);

    void LoadCase(const QString& fileName, TErrorListClass& errors);
    // Writes the error file as the desktop program does; the list itself is
    // part of the printed document, so no message is shown unless the file
    // could not be written.
    void Report(const TErrorListClass& errors);
    // A case file is named relative to the data directory; a name that
    // would reach outside it is refused.
    static QString CheckedFileName(const QString& fileName);
};
