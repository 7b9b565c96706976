#pragma once

#include "case/DataClass.h"
#include "settings/OptionsClass.h"
#include "settings/tools.h"

#include <memory>

// The settings and the case object of one call, built exactly as at program
// start, in the data directory given by --data-dir (or the registered one).
class TCliSession {
public:
    explicit TCliSession(const QString& dataDir, bool readOptions = true);
    ~TCliSession();
    TCliSession(const TCliSession&) = delete;
    TCliSession& operator=(const TCliSession&) = delete;

private:
    // Set before the settings are built, so they derive their directories from it.
    struct TDirectoryOverride {
        explicit TDirectoryOverride(const QString& dataDir);
    } Override;

public:
    TOptionsClass Options;
    std::unique_ptr<TDataClass> Data;

    void LoadCase(const QString& fileName, TErrorListClass& errors);
    // Writes the error file as the desktop program does; the list itself is
    // part of the printed document, so no message is shown.
    void Report(const TErrorListClass& errors);
    // A case file is named relative to the data directory; a name that
    // would reach outside it is refused.
    static QString CheckedFileName(const QString& fileName);
};
