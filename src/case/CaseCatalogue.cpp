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
    Seen.clear();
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
    Entries.clear();
    Entries.reserve(data->Entries.size());
    for (TCatalogueEntry& entry : data->Entries)
        Entries.insert(entry.Stamp.Name, std::move(entry));
    Changed = false;
}

const TCatalogueEntry* TCaseCatalogue::Entry(const TFileStamp& file, const TContentReader* readContent)
{
    Seen.insert(file.Name);
    const bool keepContent = readContent && !ReadsPersonalDataFile(Directory, file.Name);
    const auto known = Entries.constFind(file.Name);
    if (known != Entries.cend() && known->Stamp == file && (!readContent || (keepContent && known->Content)))
        return &*known;

    ++Reads;
    const QString path = Directory + file.Name;
    QFile caseFile(path);
    if (!caseFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return nullptr;
    const QByteArray bytes = caseFile.readAll();
    if (caseFile.error() != QFileDevice::NoError)
        return nullptr;

    TCatalogueEntry entry;
    entry.Stamp = file;
    TErrorListClass ignored;
    entry.Header = RowFields(TDataClass::ReadCaseHeaderFromBytes(file.Name, bytes, ignored));
    if (readContent) {
        entry.Content = (*readContent)(path, bytes);
        entry.Content->Header = RowFields(entry.Content->Header);
    }
    // Only bytes that are still those of the stamp are kept.
    const bool settled = file.Size == bytes.size() && file.ModifiedNs < SettledBeforeNs;
    if (!settled) {
        Unkept = std::move(entry);
        return &Unkept;
    }
    return Keep(std::move(entry), keepContent);
}

const TCatalogueEntry* TCaseCatalogue::Keep(TCatalogueEntry entry, bool keepContent)
{
    const QString name = entry.Stamp.Name;
    const bool ownName = !entry.Content || entry.Content->Header.FileName.isEmpty()
                         || entry.Content->Header.FileName == name;
    if (!entry.Content || (keepContent && ownName)) {
        Changed = true;
        return &*Entries.insert(name, std::move(entry));
    }
    // The row is kept, the content is read again at every listing.
    const auto known = Entries.constFind(name);
    if (known == Entries.cend() || known->Stamp != entry.Stamp) {
        TCatalogueEntry row = entry;
        row.Content.reset();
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
            if (Seen.contains(entry.key())) {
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
    data.Entries = Entries.values();
    std::sort(data.Entries.begin(), data.Entries.end(),
              [](const TCatalogueEntry& a, const TCatalogueEntry& b) { return a.Stamp.Name < b.Stamp.Name; });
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
