#include "case/CaseCatalogue.h"
#include "case/CaseTestSupport.h"
#include "support/FailingWrites.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <functional>

namespace {

const QString CatalogueName = QStringLiteral(".merla-katalog");

struct TListing {
    QString Rows;
    QString Errors;
};

TListing List(TDataClass& data)
{
    TCaseListItems items;
    TErrorListClass errors;
    data.ListCases(items, errors);
    TListing listing;
    for (const TCaseListItem& item : items)
        listing.Rows += item.Caption + QLatin1Char('|') + item.SubItems.join(QLatin1Char('|')) + QLatin1Char('\n');
    listing.Errors = errors.join(QLatin1Char('\n'));
    return listing;
}

struct TFilterChoice {
    const char* Name;
    bool Active;
    const char* Pattern;
    bool Answers;
    bool Criteria;
    bool Questionnaires;
};

const TFilterChoice FilterChoices[] = {
    {"off", false, "", false, false, false},
    {"pattern", true, "00?*", false, false, false},
    {"answers", true, "", true, false, false},
    {"criteria", true, "", false, true, false},
    {"questionnaires", true, "", false, false, true},
    {"all checks", true, "", true, true, true},
    {"pattern and all checks", true, "0?1*", true, true, true},
};

void Choose(TFilterClass& filter, const TFilterChoice& choice)
{
    filter.Active = choice.Active;
    filter.Pattern = QString::fromLatin1(choice.Pattern);
    filter.CheckAnswers = choice.Answers;
    filter.CheckCriteria = choice.Criteria;
    filter.CheckQuestionnaires = choice.Questionnaires;
    filter.CriteriaSelection[1] = filter.CriteriaSelection[7] = true;
    std::fill(filter.QuestionnaireSelection.begin() + 1, filter.QuestionnaireSelection.end(), true);
}

// As a copy that keeps times, or the program of another examiner, would
// leave the file.
void SetTime(const QString& path, const QDateTime& time)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime)) << path.toStdString();
}

QDateTime TimeOf(const QString& path)
{
    QFile file(path);
    return file.fileTime(QFileDevice::FileModificationTime);
}

// The bytes with the checksum at their end made to fit again, as a program
// of another version would write them.
QByteArray WithChecksum(const QByteArray& bytes)
{
    const QByteArray body = bytes.chopped(20);
    return body + QCryptographicHash::hash(body, QCryptographicHash::Sha1);
}

}  // namespace

class CaseCatalogueTest : public CaseTest {
protected:
    QDateTime Past = QDateTime::currentDateTimeUtc().addSecs(-3600);

    CaseCatalogueTest() { Dir.Register(); }

    // Every file of the directory an hour old, each at its own second, as
    // the cases of a directory in use are.
    void Settle(const TTempDataDir& dir)
    {
        const QStringList names = QDir(dir.Path()).entryList(QDir::Files);
        for (int n = 0; n < names.size(); ++n)
            SetTime(dir.File(names[n]), Past.addSecs(-n));
    }

    // A case with a name of its own, every answer given and criterion 1.
    void SaveCase(const QString& name, const QString& lastName = QString())
    {
        TDataClass data(Options);
        data.ClearCase();
        data.PersData.FileName = name;
        data.PersData.LastName = lastName.isEmpty() ? QStringLiteral("Name ") + name.left(3) : lastName;
        data.PersData.DoB = Days(1990, 2, 1);
        data.PersData.DoI = Days(2004, 3, 1);
        for (int s = 1; s <= 2; ++s)
            for (int d = 1; d <= 3; ++d)
                for (int i = 1; i <= 4; ++i)
                    data.Answers[s][d][i] = 1;
        SetCriterion(data, 1, "1");
        data.SaveCase();
    }

    TListing FreshListing(const TFilterChoice& choice)
    {
        TDataClass data(Options);
        data.UseCatalogue = false;
        Choose(*data.Filter, choice);
        return List(data);
    }

    // The listing of the long-lived case object (the desktop program's),
    // that of a new one taking the catalogue file (another program's) and a
    // listing without catalogue, row for row and problem for problem.
    void ExpectListingsAsFresh(TDataClass& desktop, const char* step)
    {
        SCOPED_TRACE(step);
        for (const TFilterChoice& choice : FilterChoices) {
            SCOPED_TRACE(choice.Name);
            const TListing fresh = FreshListing(choice);
            Choose(*desktop.Filter, choice);
            const TListing kept = List(desktop);
            TDataClass other(Options);
            Choose(*other.Filter, choice);
            const TListing taken = List(other);
            EXPECT_EQ(kept.Rows.toStdString(), fresh.Rows.toStdString());
            EXPECT_EQ(kept.Errors.toStdString(), fresh.Errors.toStdString());
            EXPECT_EQ(taken.Rows.toStdString(), fresh.Rows.toStdString());
            EXPECT_EQ(taken.Errors.toStdString(), fresh.Errors.toStdString());
        }
    }

    // Changes the bytes of a case file and gives it the time it had, so only
    // its size can tell.
    void ReplaceKeepingTime(const TTempDataDir& dir, const QString& name, const QByteArray& from, const QByteArray& to)
    {
        const QDateTime time = TimeOf(dir.File(name));
        QByteArray bytes = dir.Read(name);
        ASSERT_TRUE(bytes.contains(from)) << name.toStdString() << ": " << from.toStdString();
        dir.Write(name, bytes.replace(from, to));
        SetTime(dir.File(name), time);
    }
};

// Cases are changed, added, removed and renamed behind the catalogue's back,
// and so is the legacy personal-data file one case takes its criteria from;
// after each step every kind of listing shows what a listing without the
// catalogue shows, read problems included. Then the options change.
TEST_F(CaseCatalogueTest, ListsAsWithoutItAfterEveryChangeBehindItsBack)
{
    for (const bool freeSlots : {false, true}) {
        SCOPED_TRACE(freeSlots ? "free slots" : "questionnaires");
        TTempDataDir dir;
        dir.Register();
        Options.LoadDefaults();
        Options.DataDir = dir.Path();
        Options.SituationCount = 2;
        Options.DimensionCount = 3;
        Options.ItemCount = 4;
        Options.FreeSlotCount = 2;
        Options.FreeSlotsEnabled = freeSlots;
        WriteCaseVariety(dir);
        Settle(dir);

        TDataClass desktop(Options);
        ExpectListingsAsFresh(desktop, "first listing");
        Choose(*desktop.Filter, FilterChoices[0]);
        List(desktop);
        EXPECT_EQ(desktop.Catalogue()->FilesRead(), 0) << "an unchanged directory is read again";
        ExpectListingsAsFresh(desktop, "nothing changed");

        struct TChange {
            const char* Name;
            std::function<void()> Apply;
        };
        const TChange changes[] = {
            {"an answer taken away: same size, new time",
             [&] {
                 QByteArray bytes = dir.Read(QStringLiteral("001mpre.itm"));
                 ASSERT_TRUE(bytes.contains("\xF5" "0 1 2 3\xF5"));
                 dir.Write(QStringLiteral("001mpre.itm"), bytes.replace("\xF5" "0 1 2 3\xF5", "\xF5" "0 9 2 3\xF5"));
                 SetTime(dir.File(QStringLiteral("001mpre.itm")), Past.addSecs(60));
             }},
            {"a criterion added: other size, same time",
             [&] { ReplaceKeepingTime(dir, QStringLiteral("003mpre.itm"), "$$1 1\r\n", "$$1 1\r\n$$7 3\r\n"); }},
            {"a name changed in the header: other size, same time",
             [&] { ReplaceKeepingTime(dir, QStringLiteral("002mpre.itm"), AnsiToOem(QStringLiteral("Ölmann")),
                                    AnsiToOem(QStringLiteral("Ölmannsberger"))); }},
            {"a case added",
             [&] {
                 dir.Write(QStringLiteral("040mpre.itm"), dir.Read(QStringLiteral("005mpre.itm")));
                 SetTime(dir.File(QStringLiteral("040mpre.itm")), Past.addSecs(-500));
             }},
            {"a case removed", [&] { ASSERT_TRUE(QFile::remove(dir.File(QStringLiteral("004mpre.itm")))); }},
            {"a case renamed, its time kept",
             [&] { ASSERT_TRUE(QFile::rename(dir.File(QStringLiteral("005mpre.itm")), dir.File(QStringLiteral("045mpre.itm")))); }},
            {"two cases swapping their names",
             [&] {
                 const QString a = dir.File(QStringLiteral("006mpre.itm")), b = dir.File(QStringLiteral("007mpre.itm"));
                 ASSERT_TRUE(QFile::rename(a, a + QStringLiteral(".tmp")));
                 ASSERT_TRUE(QFile::rename(b, a));
                 ASSERT_TRUE(QFile::rename(a + QStringLiteral(".tmp"), b));
             }},
            {"a case spoilt",
             [&] {
                 dir.Write(QStringLiteral("011mpre.itm"), "kein Kopf\r\n");
                 SetTime(dir.File(QStringLiteral("011mpre.itm")), Past.addSecs(120));
             }},
            {"a faulty case repaired",
             [&] {
                 dir.Write(QStringLiteral("031mpre.itm"), dir.Read(QStringLiteral("001mpre.itm")));
                 SetTime(dir.File(QStringLiteral("031mpre.itm")), Past.addSecs(180));
             }},
            {"the legacy personal-data file of a case changed",
             [&] {
                 dir.Write(QStringLiteral("010mPERS.DAT"), "010\r\nPers\r\n\r\n$$1 5\r\n");
                 SetTime(dir.File(QStringLiteral("010mPERS.DAT")), Past);
             }},
            {"a legacy personal-data file added",
             [&] {
                 dir.Write(QStringLiteral("003PERS.DAT"), "003\r\nPers\r\n\r\n$$7 1\r\n$$1 2\r\n");
                 SetTime(dir.File(QStringLiteral("003PERS.DAT")), Past);
             }},
        };
        for (const TChange& change : changes) {
            change.Apply();
            ExpectListingsAsFresh(desktop, change.Name);
        }

        // The options file changes: the layout of the answers, the missing
        // mark (a free slot holding 5 then lacks its value), the free slots.
        const std::function<void(TOptionsClass&)> optionChanges[] = {
            [](TOptionsClass& options) { options.ItemCount = 3; },
            [](TOptionsClass& options) { options.MissingMark = 5; },
            [](TOptionsClass& options) { options.FreeSlotCount = 1; },
        };
        for (const auto& change : optionChanges) {
            change(Options);
            Options.WriteOptions();
            Options.ReadOptions();
            desktop.ApplyOptions();
            ExpectListingsAsFresh(desktop, "options changed");
        }
    }
}

// The seam: how many case files a listing opens. Of 10,000 unchanged cases a
// second listing may open at most 1 %, whether it keeps the catalogue in
// memory or takes it from the file; a change reads exactly the changed files.
TEST_F(CaseCatalogueTest, SecondListingOfTenThousandUnchangedCasesOpensAtMostOnePercent)
{
    constexpr int CaseCount = 10000;
    constexpr int AtMost = CaseCount / 100;
    SaveCase(QStringLiteral("000mvor.itm"));
    const QByteArray bytes = Dir.Read(QStringLiteral("000mvor.itm"));
    QStringList names;
    for (int n = 0; n < CaseCount; ++n) {
        const QString name = QStringLiteral("%1m%2.itm").arg(n % 1000, 3, 10, QLatin1Char('0')).arg(n / 1000);
        Dir.Write(name, bytes);
        SetTime(Dir.File(name), Past.addSecs(-n));
        names.append(name);
    }
    ASSERT_TRUE(QFile::remove(Dir.File(QStringLiteral("000mvor.itm"))));

    TDataClass desktop(Options);
    const TListing first = List(desktop);
    EXPECT_EQ(desktop.Catalogue()->FilesRead(), CaseCount);
    EXPECT_EQ(List(desktop).Rows, first.Rows);
    EXPECT_LE(desktop.Catalogue()->FilesRead(), AtMost);

    TDataClass other(Options);
    EXPECT_EQ(List(other).Rows, first.Rows);
    EXPECT_LE(other.Catalogue()->FilesRead(), AtMost);

    // The content checks need more than the first line, once.
    Choose(*desktop.Filter, FilterChoices[5]);
    const TListing checked = List(desktop);
    EXPECT_EQ(desktop.Catalogue()->FilesRead(), CaseCount);
    EXPECT_EQ(List(desktop).Rows, checked.Rows);
    EXPECT_LE(desktop.Catalogue()->FilesRead(), AtMost);

    for (int n = 0; n < 25; ++n)
        SetTime(Dir.File(names[n * 397]), Past.addSecs(n + 1));
    Choose(*other.Filter, FilterChoices[0]);
    EXPECT_EQ(List(other).Rows, first.Rows);
    EXPECT_EQ(other.Catalogue()->FilesRead(), 25);
}

// The catalogue file is written when a listing changed something, and not
// again by a listing that found everything as it was.
TEST_F(CaseCatalogueTest, FileIsWrittenOnlyWhenSomethingChanged)
{
    for (const char* name : {"001mpre.itm", "002mpre.itm", "003mpre.itm"})
        SaveCase(QString::fromLatin1(name));
    Settle(Dir);
    const QString catalogue = Dir.File(CatalogueName);
    TDataClass desktop(Options);
    List(desktop);
    ASSERT_TRUE(QFile::exists(catalogue));
    // An old time shows whether the file is written again.
    SetTime(catalogue, Past);
    TDataClass other(Options);
    List(other);
    List(desktop);
    EXPECT_EQ(TimeOf(catalogue), Past);

    SaveCase(QStringLiteral("002mpre.itm"), QStringLiteral("Neu"));
    SetTime(Dir.File(QStringLiteral("002mpre.itm")), Past.addSecs(30));
    List(desktop);
    EXPECT_NE(TimeOf(catalogue), Past);
}

// A catalogue file that is damaged, of another format or program version or
// made under other options is not trusted: a case changed behind its back
// without a new size or time (which an intact catalogue cannot see) shows as
// it is, and the file is written anew.
TEST_F(CaseCatalogueTest, DamagedOrForeignFileIsIgnoredAndRebuilt)
{
    struct TDamage {
        const char* Name;
        std::function<QByteArray(const QByteArray&)> Apply;
    };
    const TDamage damages[] = {
        {"intact", nullptr},
        {"empty", [](const QByteArray&) { return QByteArray(); }},
        {"cut", [](const QByteArray& bytes) { return bytes.left(bytes.size() / 2); }},
        {"checksum cut off", [](const QByteArray& bytes) { return bytes.chopped(20); }},
        {"flipped byte",
         [](const QByteArray& bytes) {
             QByteArray flipped = bytes;
             flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x10);
             return flipped;
         }},
        {"other format version",
         [](const QByteArray& bytes) {
             QByteArray other = bytes;
             other[18] = char(other[18] + 1);  // after "MERLA-KATALOG\r\n", big-endian
             return WithChecksum(other);
         }},
        {"other program version",
         [](const QByteArray& bytes) {
             QByteArray other = bytes;
             const int length = int(other[22]);  // the version text follows the format version
             other[22 + length] = char(other[22 + length] + 1);
             return WithChecksum(other);
         }},
        {"other options", nullptr},
    };
    for (const TDamage& damage : damages) {
        SCOPED_TRACE(damage.Name);
        TTempDataDir dir;
        dir.Register();
        Options.DataDir = dir.Path();
        for (const char* name : {"001mpre.itm", "002mpre.itm"})
            SaveCase(QString::fromLatin1(name));
        Settle(dir);
        const bool otherOptions = QByteArray(damage.Name) == "other options";
        TOptionsClass other;
        other.CopyEverything(Options);
        other.ItemCount = 3;
        {
            TDataClass first(otherOptions ? other : Options);
            List(first);
        }
        ReplaceKeepingTime(dir, QStringLiteral("001mpre.itm"), "Name 001", "Name 00X");
        if (damage.Apply)
            dir.Write(CatalogueName, damage.Apply(dir.Read(CatalogueName)));

        TDataClass data(Options);
        const TListing listing = List(data);
        if (QByteArray(damage.Name) == "intact") {
            // The limit of the platform, which the damaged files are measured by.
            EXPECT_TRUE(listing.Rows.contains(QStringLiteral("Name 001"))) << listing.Rows.toStdString();
            continue;
        }
        EXPECT_EQ(listing.Rows.toStdString(), FreshListing(FilterChoices[0]).Rows.toStdString());
        EXPECT_TRUE(listing.Rows.contains(QStringLiteral("Name 00X")));
        EXPECT_EQ(data.Catalogue()->FilesRead(), 2);
        const std::optional<TCatalogueData> rebuilt = DecodeCatalogue(dir.Read(CatalogueName));
        ASSERT_TRUE(rebuilt.has_value());
        EXPECT_EQ(rebuilt->Entries.size(), 2);
    }
}

// A file changed within two seconds of a listing may change again without a
// new time stamp: it is read, but not kept.
TEST_F(CaseCatalogueTest, RecentlyChangedFileIsReadAgainAtTheNextListing)
{
    SaveCase(QStringLiteral("001mpre.itm"));
    const QDateTime recent = QDateTime::currentDateTimeUtc().addMSecs(-500);
    SetTime(Dir.File(QStringLiteral("001mpre.itm")), recent);
    TDataClass desktop(Options);
    List(desktop);
    ReplaceKeepingTime(Dir, QStringLiteral("001mpre.itm"), "Name 001", "Name 00X");
    SetTime(Dir.File(QStringLiteral("001mpre.itm")), recent);
    EXPECT_TRUE(List(desktop).Rows.contains(QStringLiteral("Name 00X")));
    EXPECT_EQ(desktop.Catalogue()->FilesRead(), 1);
}

// Where the catalogue cannot be written the directory still lists, and the
// catalogue lives on in memory.
TEST_F(CaseCatalogueTest, DirectoryThatCannotBeWrittenListsFromMemory)
{
    for (const TWriteFailure failure : {TWriteFailure::TargetIsDirectory, TWriteFailure::ReadOnlyDirectory}) {
        SCOPED_TRACE(WriteFailureName(failure));
        TTempDataDir dir;
        dir.Register();
        Options.DataDir = dir.Path();
        for (const char* name : {"001mpre.itm", "002mpre.itm", "003mpre.itm"})
            SaveCase(QString::fromLatin1(name));
        Settle(dir);
        const TListing fresh = FreshListing(FilterChoices[0]);
        TFailingWrite blocked(failure, dir.Path(), CatalogueName);
        if (!blocked.Effective())
            continue;
        const TDirSnapshot before = SnapshotDir(dir.Path());
        TDataClass desktop(Options);
        blocked.Run([&] {
            EXPECT_EQ(List(desktop).Rows, fresh.Rows);
            EXPECT_EQ(desktop.Catalogue()->FilesRead(), 3);
            EXPECT_EQ(List(desktop).Rows, fresh.Rows);
            EXPECT_EQ(desktop.Catalogue()->FilesRead(), 0);
            EXPECT_EQ(SnapshotDir(dir.Path()), before);
        });
    }
}

// Two programs listing one directory: each takes over what the other wrote,
// so the second reads only what changed since, and the last writer's file
// holds every case.
TEST_F(CaseCatalogueTest, TwoProgramsShareTheFile)
{
    for (const char* name : {"001mpre.itm", "002mpre.itm", "003mpre.itm", "004mpre.itm"})
        SaveCase(QString::fromLatin1(name));
    Settle(Dir);
    TDataClass first(Options), second(Options);
    List(first);
    SaveCase(QStringLiteral("001mpre.itm"), QStringLiteral("Erster"));
    SetTime(Dir.File(QStringLiteral("001mpre.itm")), Past.addSecs(10));
    EXPECT_EQ(List(second).Rows, FreshListing(FilterChoices[0]).Rows);
    EXPECT_EQ(second.Catalogue()->FilesRead(), 1);
    SaveCase(QStringLiteral("002mpre.itm"), QStringLiteral("Zweiter"));
    SetTime(Dir.File(QStringLiteral("002mpre.itm")), Past.addSecs(20));
    EXPECT_EQ(List(first).Rows, FreshListing(FilterChoices[0]).Rows);
    EXPECT_EQ(first.Catalogue()->FilesRead(), 1);
    const std::optional<TCatalogueData> file = DecodeCatalogue(Dir.Read(CatalogueName));
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->Entries.size(), 4);
}

// Everything an entry holds reads back from the file as it was written; the
// same catalogue always gives the same bytes.
TEST_F(CaseCatalogueTest, FileReadsBackWhatWasWritten)
{
    TCatalogueEntry plain;
    plain.Stamp = {QStringLiteral("003mpre.itm"), 1234, 1'700'000'000'123'456'789};
    plain.Row = {plain.Stamp.Name, {QStringLiteral("Ölmann"), QStringLiteral("Jörg"), QStringLiteral("02.01.1980"),
                                    QStringLiteral("04.03.2005")}, 0};
    TCatalogueEntry checked = plain;
    checked.Stamp.Name = checked.Row.Caption = QStringLiteral("002wpost.itm");
    auto checks = std::make_shared<TCatalogueChecks>();
    TCaseContent& content = checks->Content;
    content.AnswersComplete = true;
    content.CriteriaPresent[1] = content.CriteriaPresent[30] = true;
    content.QuestionnairesValid[3] = content.QuestionnairesValid[7] = true;
    content.FreeSlotsMissing = {true, false, false, true, false, false, false, false, true};
    content.Errors << QStringLiteral("002wpost.itm -> Dateikopf lesen: ungültig") << QStringLiteral("§ äöü");
    checks->Row = TCaseListItem{checked.Stamp.Name, {QStringLiteral("???"), QString(), QStringLiteral("30.12.1899"),
                                                     QStringLiteral("30.12.1899")}, 0};
    checked.Checks = checks;
    TCatalogueEntry sameRow = plain;
    sameRow.Stamp.Name = sameRow.Row.Caption = QStringLiteral("001mpre.itm");
    sameRow.Checks = std::make_shared<TCatalogueChecks>();
    TCatalogueData catalogue;
    catalogue.Fingerprint = ReadingFingerprint(Options);
    for (const TCatalogueEntry& entry : {plain, checked, sameRow})
        catalogue.Entries.insert(entry.Stamp.Name, entry);

    const QByteArray bytes = EncodeCatalogue(catalogue);
    const std::optional<TCatalogueData> read = DecodeCatalogue(bytes);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(EncodeCatalogue(*read), bytes);
    EXPECT_EQ(read->Fingerprint, catalogue.Fingerprint);
    ASSERT_EQ(read->Entries.size(), 3);
    EXPECT_FALSE(read->Entries[QStringLiteral("003mpre.itm")].Checks);
    EXPECT_FALSE(read->Entries[QStringLiteral("001mpre.itm")].Checks->Row.has_value());
    const TCatalogueEntry& back = read->Entries[QStringLiteral("002wpost.itm")];
    EXPECT_EQ(back.Stamp, checked.Stamp);
    EXPECT_EQ(back.Row.SubItems, checked.Row.SubItems);
    ASSERT_TRUE(back.Checks && back.Checks->Row);
    EXPECT_EQ(back.Checks->Row->SubItems, checks->Row->SubItems);
    const TCaseContent& backContent = back.Checks->Content;
    EXPECT_EQ(backContent.FreeSlotsMissing, content.FreeSlotsMissing);
    EXPECT_EQ(backContent.Errors, content.Errors);
    EXPECT_EQ(backContent.CriteriaPresent, content.CriteriaPresent);
    EXPECT_EQ(backContent.QuestionnairesValid, content.QuestionnairesValid);
    EXPECT_TRUE(backContent.AnswersComplete);
}
