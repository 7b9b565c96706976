#pragma once

// The catalogue of a data directory's case files. A listing asks it for each
// case file it lists; the catalogue answers from what it read before while
// the file keeps its name, size and modification time, and reads the file
// only when it is new or changed. It lives in memory for as long as its
// owner and in the file ".merla-katalog" of the data directory, so that every
// program listing the same directory profits from the others' reading.

#include "case/CatalogueFile.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

class TOptionsClass;

// What of the settings shapes the reading of a case: the layout of the
// answers, the free slots and the missing mark.
QByteArray ReadingFingerprint(const TOptionsClass& options);

class TCaseCatalogue {
public:
    static const QString FileName;
    // The inputs of the content checks of the case file at path, read from
    // its bytes.
    using TContentReader = std::function<TCaseContent(const QString& path, const QByteArray& bytes)>;

    // directory ends with a separator.
    TCaseCatalogue(const QString& directory, const QByteArray& fingerprint);

    bool Serves(const QString& directory, const QByteArray& fingerprint) const
    {
        return directory == Directory && fingerprint == Fingerprint;
    }

    // Starts a listing; takes the catalogue file when it changed since this
    // catalogue last read or wrote it (another program listed meanwhile).
    void BeginListing();
    // The entry of a listed file as it is now, with its content when
    // readContent is given: kept from before while the stamp still fits,
    // read from the file otherwise. nullptr when the file cannot be read: the
    // listing then reads it its own way, which reports why. Valid until the
    // next call.
    const TCatalogueEntry* Entry(const TFileStamp& file, const TContentReader* readContent);
    // Ends a listing; after one of every case file (complete) the entries of
    // files no longer there are dropped. Writes the catalogue file when
    // anything changed; where it cannot be written the catalogue stays in
    // memory.
    void EndListing(bool complete);

    // Case files opened since the listing began: every file a listing opens
    // is opened here first.
    int FilesRead() const { return Reads; }

    // Removes the catalogue file of directory; false when there was none.
    static bool Remove(const QString& directory);

private:
    QString Directory;
    QByteArray Fingerprint;
    TCatalogueEntries Entries;
    // The catalogue file as this catalogue last read or wrote it.
    std::optional<TFileStamp> KnownFile;
    bool Changed = false;
    // Counts the listings; an entry holds the number of the last that saw it.
    quint32 Listing = 0;
    // Files changed since then may change again within their time stamp's
    // granularity without a new stamp; they are read but not kept.
    qint64 SettledBeforeNs = 0;
    int Reads = 0;
    // An entry handed out but not kept.
    TCatalogueEntry Unkept;

    QString FilePath() const { return Directory + FileName; }
    void Load(const TFileStamp& stamp);
    void Save();
    const TCatalogueEntry* Keep(TCatalogueEntry entry, bool keepContent);
    TCatalogueEntry ReadEntry(const TFileStamp& file, const QByteArray& bytes, const TContentReader* readContent) const;
};
