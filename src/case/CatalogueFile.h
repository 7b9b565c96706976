#pragma once

// The catalogue file of a data directory: what the case listing keeps of each
// case file, so that listing again opens only the files that changed. The
// reader trusts nothing: a file that is cut, damaged, of another format or
// written by another version of the program reads as no catalogue at all.

#include "case/CaseContent.h"
#include "settings/tools.h"

#include <QByteArray>
#include <QHash>

#include <memory>
#include <optional>

// What the content checks of a listing found in one case file.
struct TCatalogueChecks {
    // Their inputs; the header is not kept, Row stands for it.
    TCaseContent Content;
    // The row of a listing with content checks where reading the whole case
    // gave another header than the first line did.
    std::optional<TCaseListItem> Row;
};

// What the catalogue knows of one case file, valid while the file keeps its
// stamp.
struct TCatalogueEntry {
    TFileStamp Stamp;
    // The row of the plain listing, from the first line of the file.
    TCaseListItem Row;
    // Once a listing with content checks needed them; shared, as entries are
    // copied between the catalogue and its file.
    std::shared_ptr<const TCatalogueChecks> Checks;
    // The listing that last asked for the file (kept in memory only).
    quint32 Seen = 0;
};

// The entries by file name.
using TCatalogueEntries = QHash<QString, TCatalogueEntry>;

struct TCatalogueData {
    // The options that shape the reading of a case, as ReadingFingerprint
    // gives them; entries read under other options are of no use.
    QByteArray Fingerprint;
    TCatalogueEntries Entries;
};

QByteArray EncodeCatalogue(const TCatalogueData& catalogue);
// Nothing for anything but an undamaged file of this format and program
// version.
std::optional<TCatalogueData> DecodeCatalogue(const QByteArray& bytes);

// The row of a case in the case list: file name, names, dates.
TCaseListItem ListingRow(const tpPersData& header);
