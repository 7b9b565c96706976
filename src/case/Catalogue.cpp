// The data directory as the case database: listing and filtering the case
// files, the next free case number, upgrading old file names, deleting,
// anonymising and rewriting cases, and finding comparison files.

#include "case/CaseCatalogue.h"
#include "case/DataClass.h"
#include "case/PersDatIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <optional>

namespace {

const QChar FieldSeparator(0x00A7);  // "§"
const QString CaseFilePattern = QStringLiteral("*.itm");
const QString PersDatSuffix = QStringLiteral("PERS.DAT");
const QString OptionsFile = QStringLiteral("optio.dll");
const QString UnknownCaption = QStringLiteral("???");
const QString InvalidHeader = QStringLiteral("Dateikopf hat ungültiges Format");
constexpr int HeaderParts = 7;
constexpr int CaptionLength = 255;

QByteArray ReadWholeFile(const QString& path)
{
    QFile file(path);
    OpenForReading(file);
    return file.readAll();
}

// The next line of the file, decoded, without its line end: the listings
// need no more than the first few lines of a file.
QString ReadDecodedLine(QFile& file)
{
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return OemToAnsi(line);
}

// The header with name, first name and day of birth removed; record number,
// source file, month and year of birth and interview date stay.
QString AnonymisedHeader(const QString& line)
{
    const QStringList parts = line.split(FieldSeparator);
    if (parts.size() != HeaderParts)
        throw EMerlaError(InvalidHeader);
    const QString separator(FieldSeparator);
    return separator + parts[1] + separator + parts[2] + separator + QStringLiteral("XXX") + separator
           + QStringLiteral("00.") + parts[4].mid(3, 7) + separator + parts[5] + separator;
}

// Only the first line is replaced; every other byte of the file stays as it
// was, line ends included.
QByteArray AnonymisedFile(const QByteArray& bytes)
{
    qsizetype headerEnd = bytes.indexOf('\n');
    if (headerEnd < 0)
        headerEnd = bytes.size();
    if (headerEnd > 0 && bytes.at(headerEnd - 1) == '\r')
        --headerEnd;
    return AnsiToOem(AnonymisedHeader(OemToAnsi(bytes.left(headerEnd)))) + bytes.mid(headerEnd);
}

void AnonymiseFile(const QString& source, const QString& target)
{
    SaveFileAtomically(target, AnonymisedFile(ReadWholeFile(source)));
}

// A three-digit case number, or -1 for a name that does not start with one.
int CaseNumberValue(const QString& fileName)
{
    const QString digits = fileName.left(3);
    if (digits.size() != 3 || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); }))
        return -1;
    return digits.toInt();
}

QString CatalogueFilePattern(const TFilterClass& filter)
{
    if (!filter.Active || filter.Pattern.trimmed().isEmpty())
        return CaseFilePattern;
    return filter.Pattern + QStringLiteral(".itm");
}

// The counts a case file's answer lines hold. A file whose lines differ in
// their counts holds no layout at all and never matches one.
struct TAnswerLayout {
    int Situations = 0;
    int Dimensions = 0;
    int Items = 0;
    bool operator==(const TAnswerLayout&) const = default;
};

constexpr int LinesBeforeAnswers = 2;   // header and age line
constexpr qsizetype LongestMarker = 5;  // a longer first part is the older layout

bool IsAnswerLine(const QString& line) { return line.size() > 1 && line[0] == QLatin1Char('$') && line[1].isDigit(); }

// One answer line as a layout of one situation, split as the reading of a
// case splits it; nullopt when its dimensions differ in their number of items.
std::optional<TAnswerLayout> AnswerLineLayout(const QString& line)
{
    QStringList parts = line.split(FieldSeparator);
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    if (parts[0].size() > LongestMarker)
        parts[0] = parts[0].mid(parts[0].indexOf(QLatin1Char(' ')) + 1);  // the older layout's first dimension
    else
        parts.removeFirst();
    if (parts.isEmpty())
        return std::nullopt;
    const qsizetype blanks = parts[0].count(QLatin1Char(' '));
    for (const QString& part : parts)
        if (part.count(QLatin1Char(' ')) != blanks)
            return std::nullopt;
    return TAnswerLayout{1, int(parts.size()), int(blanks) + 1};
}

// Only the answer lines are read; the rest of the file does not tell its layout.
std::optional<TAnswerLayout> CaseFileLayout(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    TAnswerLayout layout;
    for (int n = 0; n < LinesBeforeAnswers + MaxSituations + 1 && !file.atEnd(); ++n) {
        const QString line = ReadDecodedLine(file);
        if (n < LinesBeforeAnswers)
            continue;
        if (!IsAnswerLine(line))
            break;
        const std::optional<TAnswerLayout> situation = AnswerLineLayout(line);
        if (!situation
            || (layout.Situations > 0
                && (situation->Dimensions != layout.Dimensions || situation->Items != layout.Items)))
            return std::nullopt;
        layout = {layout.Situations + 1, situation->Dimensions, situation->Items};
    }
    return layout;
}

void RenameInDirectory(const QString& directory, const QString& oldName, const QString& newName)
{
    // The new name comes from a dialog; a name with a directory part would
    // move the file out of the data directory.
    if (newName.isEmpty() || newName.contains(QLatin1Char('/')) || newName.contains(QLatin1Char('\\'))
        || newName == QLatin1String("..") || newName == QLatin1String("."))
        throw EMerlaError(QStringLiteral("Ungültiger Dateiname: %1").arg(newName));
    QFile file(directory + oldName);
    if (!file.rename(directory + newName))
        throw EMerlaError(QStringLiteral("Die Datei %1 kann nicht in %2 umbenannt werden (%3).")
                              .arg(oldName, newName, file.errorString()));
}

}  // namespace

// --- case catalogue ---------------------------------------------------------------

void TDataClass::ListCases(TCaseListItems& items)
{
    TErrorListClass errors;
    ListCases(items, errors);
    ReportErrors(errors);
}

void TDataClass::ListCases(TCaseListItems& items, TErrorListClass& errors)
{
    items.clear();
    // Only the content checks load cases and look for personal-data files.
    const bool contentChecks = Filter->HasContentChecks();
    std::optional<TPersDatIndexScope> persDatIndex;
    std::shared_ptr<const TFilterScan> scan;
    if (contentChecks) {
        persDatIndex.emplace(DataDirectory);
        scan = Filter->PrepareScan(DataDirectory);
    }
    // The pattern is a name filter of the directory listing, never part of a
    // path, so whatever the user typed cannot reach outside the directory.
    const QString pattern = CatalogueFilePattern(*Filter);
    const QList<TFileStamp> files = ListFileStamps(DataDirectory, {pattern});
    TCaseCatalogue* catalogue = CatalogueForListing();
    if (!catalogue) {
        for (const TFileStamp& file : files)
            ListCaseFile(items, errors, file.Name, scan.get());
        return;
    }

    const TCaseCatalogue::TContentReader readContent = [&](const QString& path, const QByteArray& bytes) {
        return Filter->ReadContent(path, bytes, scan.get());
    };
    catalogue->BeginListing();
    for (const TFileStamp& file : files) {
        const TCatalogueEntry* entry = catalogue->Entry(file, contentChecks ? &readContent : nullptr);
        if (!entry) {
            ListCaseFile(items, errors, file.Name, scan.get());
            continue;
        }
        if (contentChecks) {
            const TCatalogueChecks& checks = *entry->Checks;
            errors.append(checks.Content.Errors);
            if (!Filter->Selects(checks.Content))
                continue;
            if (checks.Row) {
                items.append(*checks.Row);
                continue;
            }
        }
        items.append(entry->Row);
    }
    catalogue->EndListing(pattern == CaseFilePattern);
}

void TDataClass::ListCaseFile(TCaseListItems& items, TErrorListClass& errors, const QString& name,
                              const TFilterScan* scan) const
{
    const QString path = DataDirectory + name;
    tpPersData header;
    if (!Filter->Matches(path, errors, &header, scan))
        return;
    // Without a content check the filter read nothing; the first line is
    // all the listing needs.
    if (header.FileName.isEmpty()) {
        TErrorListClass ignored;
        header = ReadCaseHeader(path, ignored);
    }
    items.append(ListingRow(header));
}

TCaseCatalogue* TDataClass::CatalogueForListing()
{
    if (!UseCatalogue)
        return nullptr;
    // A catalogue belongs to one directory read under one set of options.
    const QByteArray fingerprint = ReadingFingerprint(Options);
    if (!CaseCatalogue || !CaseCatalogue->Serves(DataDirectory, fingerprint))
        CaseCatalogue = std::make_unique<TCaseCatalogue>(DataDirectory, fingerprint);
    return CaseCatalogue.get();
}

int TDataClass::HighestCaseNumber() const
{
    int highest = 0;
    for (const QString& name : ListFiles(DataDirectory, {CaseFilePattern}))
        highest = std::max(highest, CaseNumberValue(name));
    return highest;
}

int TDataClass::CountCasesLeavingLayout(const TOptionsClass& next) const
{
    const TAnswerLayout now{SituationCount, CurrentDimensionCount, CurrentItemCount};
    const TAnswerLayout after{next.SituationCount, next.DimensionCount, next.ItemCount};
    if (now == after)
        return 0;
    // A case that does not fit the counts in force is no worse off afterwards.
    int count = 0;
    for (const QString& name : ListFiles(DataDirectory, {CaseFilePattern}))
        count += CaseFileLayout(DataDirectory + name) == now ? 1 : 0;
    return count;
}

int TDataClass::MarkCaseItems(TCaseListItems& items, const QString& caseNumber)
{
    int count = 0;
    for (TCaseListItem& item : items) {
        const bool ownCase = item.Caption.left(3) == caseNumber;
        item.Indent = ownCase ? 0 : 1;
        count += ownCase ? 1 : 0;
    }
    return count;
}

// --- file states and renaming -------------------------------------------------------

int TDataClass::GetFileState(const QString& fileName, tpPersData& header, QString& directory) const
{
    TErrorListClass ignored;
    header = ReadCaseHeader(DataDirectory + fileName, ignored);
    directory = DataDirectory;
    const bool caseNumberPersDat = !FindLegacyPersDat(CaseNumberOf(fileName)).isEmpty();
    if (GenderOf(fileName) == 0)
        return caseNumberPersDat ? 1 : 0;
    if (!FindLegacyPersDat(PersonKeyOf(fileName)).isEmpty())
        return 4;
    return caseNumberPersDat ? 3 : 2;
}

void TDataClass::genderFileRename(const QString& oldName, const QString& newName, int state)
{
    if (state < 0 || state > 3)
        throw EMerlaError(QStringLiteral("TDataClass.genderFileRename: illegal FileState!"));
    const bool renameCase = oldName != newName;
    if (renameCase)
        RenameInDirectory(DataDirectory, oldName, newName);
    if (state != 1 && state != 3)
        return;
    QString persDat = FindLegacyPersDat(CaseNumberOf(newName));
    if (persDat.isEmpty())
        persDat = CaseNumberOf(newName) + PersDatSuffix;  // so that the failure names the file
    try {
        RenameInDirectory(DataDirectory, persDat, PersonKeyOf(newName) + PersDatSuffix);
    } catch (const EMerlaError&) {
        // A case file under its new name without its personal data would
        // lose the person's criteria, so the first rename is taken back.
        if (renameCase)
            QFile::rename(DataDirectory + newName, DataDirectory + oldName);
        throw;
    }
}

bool TDataClass::DeleteCaseFile(const QString& fileName) const
{
    const QString path = DataDirectory + fileName;
    return QFileInfo::exists(path) && DeleteToRecycleBin(path);
}

// --- anonymised and rewritten copies ------------------------------------------------

void TDataClass::AnonymiseCase(TErrorListClass* errors, const QString& fileName)
{
    TErrorListClass ownErrors;
    TErrorListClass& list = errors ? *errors : ownErrors;
    const QString name = fileName.isEmpty() ? PersData.FileName : fileName;
    try {
        EnsureDirectory(Options.AnonymDir);
        AnonymiseFile(DataDirectory + name, Options.AnonymDir + name);
        for (const QString& key : {CaseNumberOf(name), PersonKeyOf(name)}) {
            const QString persDat = FindLegacyPersDat(key);
            if (!persDat.isEmpty())
                AnonymiseFile(DataDirectory + persDat, Options.AnonymDir + persDat);
        }
    } catch (const EMerlaError& error) {
        AddError(list, name, QStringLiteral("Fehler beim Anonymisieren: ") + error.Message());
    }
    if (!errors)
        ReportErrors(ownErrors);
}

void TDataClass::CopyOptionsFile(int mode) const
{
    if (mode != 1 && mode != 2)
        throw EMerlaError(QStringLiteral("TDataClass.CopyOptionsFile: illegal mode!"));
    const QString source = DataDirectory + OptionsFile;
    if (!QFileInfo::exists(source))
        return;
    const QString targetDirectory = mode == 1 ? Options.AnonymDir : Options.RewriteDir;
    SaveFileAtomically(targetDirectory + OptionsFile, ReadWholeFile(source));
}

void TDataClass::SaveCaseToRewriteDir()
{
    const QString dataDirectory = DataDirectory;
    const auto restore = qScopeGuard([&] { DataDirectory = dataDirectory; });
    DataDirectory = Options.RewriteDir;
    EnsureDirectory(DataDirectory);
    SaveCase();
}

// --- comparison files -------------------------------------------------------------

QString TDataClass::ReadFileCaption(const QString& path, TErrorListClass& errors) const
{
    QFile file(path);
    OpenForReading(file);
    const QFileInfo info(path);
    const QStringList parts = ReadDecodedLine(file).split(FieldSeparator);
    const bool caseFile = IsCaseFile(path);
    if (parts.size() < (caseFile ? 6 : 4)) {
        AddError(errors, info.fileName(), QStringLiteral("Dateikopf lesen: ") + InvalidHeader);
        return UnknownCaption;
    }
    const QString caption =
        caseFile ? info.fileName().left(3) + QStringLiteral(" - ") + parts[3] + QStringLiteral(" am ") + parts[5]
                 : parts[3];
    return caption.left(CaptionLength);
}

int TDataClass::ListComparisonFiles(TCaseListItems& items, const QString& pattern, TSeenCaptions* seen,
                                    const QString& directory, bool clear, const QString& excluded,
                                    TErrorListClass* errors)
{
    TSeenCaptions ownSeen;
    TErrorListClass ownErrors;
    TSeenCaptions& seenCaptions = seen ? *seen : ownSeen;
    TErrorListClass& list = errors ? *errors : ownErrors;
    const QString folder = WithSeparator(directory.isEmpty() ? DataDirectory : directory);
    if (clear)
        items.clear();

    int count = 0;
    for (const QString& name : ListFiles(folder, {pattern})) {
        if (name == excluded)
            continue;
        const QString path = folder + name;
        QString caption;
        try {
            caption = ReadFileCaption(path, list);
        } catch (const EMerlaError& error) {
            // One file that cannot be opened leaves the others listed.
            AddError(list, name, error.Message());
            continue;
        }
        const QString key = caption.toCaseFolded();
        if (seenCaptions.contains(key))
            continue;
        seenCaptions.insert(key);
        items.append({caption, {path}, 0});
        ++count;
    }
    // Files of a directory come before those of its subdirectories, so the
    // nearer of two files with the same caption wins.
    for (const QString& subdirectory : ListSubdirectories(folder))
        count += ListComparisonFiles(items, pattern, &seenCaptions, folder + subdirectory, false, excluded, &list);

    if (!errors)
        ReportErrors(ownErrors);
    return count;
}
