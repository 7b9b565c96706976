#include "case/CaseCatalogue.h"

#include "case/PersDatIndex.h"
#include "settings/OptionsClass.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// A file whose time stamp is younger than this, when it is read, may still
// change within the granularity of its stamp (two seconds on FAT, a second
// on some network drives) without getting a new one.
constexpr qint64 SettleTimeNs = 2'000'000'000;

// Whether loading the case may read a legacy personal-data file, which can
// change the case's criteria without the case file changing.
bool ReadsPersonalDataFile(const QString& directory, const QString& caseFileName)
{
    const TPersDatIndexScope* index = TPersDatIndexScope::Active(directory);
    return !index || index->ConcernsCase(caseFileName);
}

}  // namespace

const QString TCaseCatalogue::FileName = QStringLiteral(".merla-katalog");

QByteArray ReadingFingerprint(const TOptionsClass& options)
{
    // The counts as a case object holds them, and the float the missing mark
    // is compared as.
    return QStringLiteral("S%1 D%2 I%3 M%4 F%5/%6")
        .arg(std::clamp<int>(options.SituationCount, 0, MaxSituations))
        .arg(std::clamp(options.DimensionCount, 0, MaxDimensions))
        .arg(std::clamp(options.ItemCount, 0, MaxItems))
        .arg(double(options.MissingMark), 0, 'g', 9)
        .arg(int(options.FreeSlotsEnabled))
        .arg(std::clamp(options.FreeSlotCount, 0, MaxFreeSlots))
        .toLatin1();
}

TCaseCatalogue::TCaseCatalogue(const QString& directory, const QByteArray& fingerprint)
    : Directory(directory), Fingerprint(fingerprint)
{
}

void TCaseCatalogue::BeginListing()
{
    Reads = 0;
    ++Listing;
    SettledBeforeNs = QDateTime::currentMSecsSinceEpoch() * 1'000'000 - SettleTimeNs;
    const TFileStamp stamp = FileStampOf(FilePath());
    if (!KnownFile || stamp != *KnownFile)
        Load(stamp);
}

void TCaseCatalogue::Load(const TFileStamp& stamp)
{
    KnownFile = stamp;
    std::optional<TCatalogueData> data;
    QFile file(FilePath());
    if (stamp.Size >= 0 && file.open(QIODevice::ReadOnly))
        data = DecodeCatalogue(file.readAll());
    if (!data || data->Fingerprint != Fingerprint) {
        // What this catalogue knows replaces a missing, damaged or foreign file.
        Changed = Changed || !Entries.isEmpty() || stamp.Size >= 0;
        return;
    }
    // Another program's reading is as good as ours: every entry is checked
    // against its file anyway.
    Entries = std::move(data->Entries);
    Changed = false;
}

const TCatalogueEntry* TCaseCatalogue::Entry(const TFileStamp& file, const TContentReader* readContent)
{
    const bool keepContent = readContent && !ReadsPersonalDataFile(Directory, file.Name);
    const auto known = Entries.find(file.Name);
    if (known != Entries.end()) {
        known->Seen = Listing;
        if (known->Stamp == file && (!readContent || (keepContent && known->Checks)))
            return &*known;
    }

    ++Reads;
    QFile caseFile(Directory + file.Name);
    if (!caseFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return nullptr;
    const QByteArray bytes = caseFile.readAll();
    if (caseFile.error() != QFileDevice::NoError)
        return nullptr;
    TCatalogueEntry entry = ReadEntry(file, bytes, readContent);
    // Only bytes that are still those of the stamp are kept.
    if (file.Size != bytes.size() || file.ModifiedNs >= SettledBeforeNs) {
        Unkept = std::move(entry);
        return &Unkept;
    }
    return Keep(std::move(entry), keepContent);
}

TCatalogueEntry TCaseCatalogue::ReadEntry(const TFileStamp& file, const QByteArray& bytes,
                                          const TContentReader* readContent) const
{
    TCatalogueEntry entry;
    entry.Stamp = file;
    entry.Seen = Listing;
    TErrorListClass ignored;
    entry.Row = ListingRow(TDataClass::ReadCaseHeaderFromBytes(file.Name, bytes, ignored));
    if (!readContent)
        return entry;
    auto checks = std::make_shared<TCatalogueChecks>();
    checks->Content = (*readContent)(Directory + file.Name, bytes);
    // Without a header of its own the listing shows the first line's.
    if (!checks->Content.Header.FileName.isEmpty()) {
        TCaseListItem row = ListingRow(checks->Content.Header);
        if (row.Caption != entry.Row.Caption || row.SubItems != entry.Row.SubItems)
            checks->Row = std::move(row);
    }
    checks->Content.Header = tpPersData();
    entry.Checks = std::move(checks);
    return entry;
}

const TCatalogueEntry* TCaseCatalogue::Keep(TCatalogueEntry entry, bool keepContent)
{
    const QString name = entry.Stamp.Name;
    if (!entry.Checks || keepContent) {
        Changed = true;
        return &*Entries.insert(name, std::move(entry));
    }
    // The row is kept, the content is read again at every listing.
    const auto known = Entries.constFind(name);
    if (known == Entries.cend() || known->Stamp != entry.Stamp) {
        TCatalogueEntry row = entry;
        row.Checks.reset();
        Entries.insert(name, std::move(row));
        Changed = true;
    }
    Unkept = std::move(entry);
    return &Unkept;
}

void TCaseCatalogue::EndListing(bool complete)
{
    if (complete) {
        for (auto entry = Entries.begin(); entry != Entries.end();) {
            if (entry->Seen == Listing) {
                ++entry;
            } else {
                entry = Entries.erase(entry);
                Changed = true;
            }
        }
    }
    if (Changed)
        Save();
}

void TCaseCatalogue::Save()
{
    // A data directory that went away is not made again for its catalogue.
    if (!QFileInfo(Directory).isDir())
        return;
    TCatalogueData data;
    data.Fingerprint = Fingerprint;
    data.Entries = Entries;
    try {
        SaveFileAtomically(FilePath(), EncodeCatalogue(data));
    } catch (const EMerlaError&) {
        // A directory the user may only read still lists; the catalogue then
        // lives in memory, and the next listing tries again.
        return;
    }
    Changed = false;
    KnownFile = FileStampOf(FilePath());
}

bool TCaseCatalogue::Remove(const QString& directory)
{
    QFile file(WithSeparator(directory) + FileName);
    if (!file.exists())
        return false;
    if (!file.remove())
        throw EMerlaError(QStringLiteral("Der Katalog %1 kann nicht gelöscht werden (%2).")
                              .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
    return true;
}
