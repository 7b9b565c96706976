#pragma once

// The catalogue file of a data directory: what the case listing keeps of each
// case file, so that listing again opens only the files that changed. The
// reader trusts nothing: a file that is cut, damaged, of another format or
// written by another version of the program reads as no catalogue at all.

#include "case/CaseContent.h"
#include "settings/tools.h"

#include <QByteArray>
#include <QList>

#include <optional>

// What the catalogue knows of one case file, valid while the file keeps its
// stamp.
struct TCatalogueEntry {
    TFileStamp Stamp;
    // The header as the plain listing reads it from the first line; only the
    // fields of a listing row are kept (file name, names, dates).
    tpPersData Header;
    // The inputs of the filter's content checks, once a listing needed them;
    // their header, too, holds only the fields of a row.
    std::optional<TCaseContent> Content;
};

struct TCatalogueData {
    // The options that shape the reading of a case, as ReadingFingerprint
    // gives them; entries read under other options are of no use.
    QByteArray Fingerprint;
    QList<TCatalogueEntry> Entries;
};

QByteArray EncodeCatalogue(const TCatalogueData& catalogue);
// Nothing for anything but an undamaged file of this format and program
// version.
std::optional<TCatalogueData> DecodeCatalogue(const QByteArray& bytes);

// The fields of a header that a listing row shows, the others left empty.
tpPersData RowFields(const tpPersData& header);
