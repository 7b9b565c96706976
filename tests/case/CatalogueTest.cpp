/*
 * Tests of TDataClass's catalogue functions over a data directory. They cover listing case files
 * with and without a filter, the highest case number, and cases leaving a new layout. They also
 * cover marking list items, file states, gender renames, deletion, anonymised and rewritten
 * copies, the options file, and listing comparison files by caption. Cases are written with
 * SaveCase or by hand with Header, which builds the first line from Section-separated fields. Read
 * problems go to an error list if one is passed, or else to the recorded messages checked after
 * the call.
 */
#include "case/CaseTestSupport.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Separator of the fields in the first line of case and comparison files.
const QByteArray Section = "\xf5";

// Five fields are each enclosed by Section: a leading "1", the source file name, the name, and two
// dates. A CRLF ends the line.
QByteArray Header(const char* source, const char* name, const char* born, const char* interviewed)
{
    return Section + "1" + Section + source + Section + name + Section + born + Section + interviewed + Section
           + "\r\n";
}

QStringList Captions(const TCaseListItems& items)
{
    QStringList captions;
    for (const TCaseListItem& item : items)
        captions.append(item.Caption);
    return captions;
}

}  // namespace

class CatalogueTest : public CaseTest {
protected:
    CatalogueTest()
    {
        // AnonymDir and RewriteDir lie below Dir but are not created here. The copy tests check
        // when they come into being.
        Dir.Register();
        Options.AnonymDir = Dir.Path() + QStringLiteral("anonym") + QDir::separator();
        Options.RewriteDir = Dir.Path() + QStringLiteral("rewrite") + QDir::separator();
    }

    // A case with criterion 1 and every answer 1 except the unanswered ones.
    void SaveCase(const QString& name, bool complete)
    {
        TDataClass data(Options);
        data.ClearCase();
        data.PersData.FileName = name;
        data.PersData.LastName = QStringLiteral("Name ") + name.left(3);
        data.PersData.FirstName = QStringLiteral("Eva");
        data.PersData.DoB = Days(1990, 2, 1);
        data.PersData.DoI = Days(2004, 3, 1);
        for (int s = 1; s <= 2; ++s)
            for (int d = 1; d <= 3; ++d)
                for (int i = 1; i <= 4; ++i)
                    data.Answers[s][d][i] = 1;
        // An incomplete case leaves exactly one answer unanswered, which the answer check finds.
        if (!complete)
            data.Answers[1][2][3] = NotAnswered;
        SetCriterion(data, 1, "1");
        data.SaveCase();
    }

    static QByteArray FixtureBytes(const QString& relative)
    {
        QFile file(FixturePath(QStringLiteral("catalogue/") + relative));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
        return file.readAll();
    }

    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QString ComparisonDir()
    {
        return QDir::toNativeSeparators(FixturePath(QStringLiteral("catalogue/comparison")));
    }
};

// --- listing ------------------------------------------------------------------------

TEST_F(CatalogueTest, UnfilteredListingShowsEveryCaseFileWithItsHeader)
{
    SaveCase(QStringLiteral("102wpost.itm"), false);
    SaveCase(QStringLiteral("007mpre.itm"), true);
    Dir.Write(QStringLiteral("050mx.ITM"), Header("050mx.itm", "Schmidt", "kaputt", "01.03.2004"));
    Dir.Write(QStringLiteral("051mx.itm"), Section + "1" + Section + "x" + Section + "Kurz" + Section + "\r\n");
    Dir.Write(QStringLiteral("007PERS.DAT"), Header("007pre.itm", "Meier", "01.02.1990", "01.03.2004"));
    Dir.Write(QStringLiteral("optio.dll"), "Wartezeit=500\r\n");

    TDataClass data(Options);
    data.Filter->CheckAnswers = true;  // a check without Active changes nothing
    TCaseListItems items;
    // This stale item shows that ListCases replaces the list's contents instead of appending to
    // them.
    items.append({QStringLiteral("alt"), {}, 1});
    data.ListCases(items);

    // Results come back sorted by name, with the extension's letter case kept. Only .itm names in
    // any case are listed; PERS.DAT and optio.dll are not.
    ASSERT_EQ(Captions(items), (QStringList{"007mpre.itm", "050mx.ITM", "051mx.itm", "102wpost.itm"}));
    EXPECT_EQ(items[0].SubItems, (QStringList{"Name 007", "Eva", "01.02.1990", "01.03.2004"}));
    // The name field holds no comma, so the first name is empty. "kaputt" is no date and shows as
    // 30.12.1899, the zero date.
    EXPECT_EQ(items[1].SubItems, (QStringList{"Schmidt", "", "30.12.1899", "01.03.2004"}));
    // A header with the wrong number of parts shows as unknown, with the zero date.
    EXPECT_EQ(items[2].SubItems, (QStringList{"???", "???", "30.12.1899", "30.12.1899"}));
    EXPECT_EQ(items[0].Indent, 0);
    EXPECT_TRUE(RecordedMessages().isEmpty()) << RecordedMessages().join('\n').toStdString();
}

TEST_F(CatalogueTest, FilteredListingTakesPatternAndContentCheck)
{
    SaveCase(QStringLiteral("001mpre.itm"), true);
    SaveCase(QStringLiteral("002mpre.itm"), false);
    SaveCase(QStringLiteral("045wpost.itm"), false);
    SaveCase(QStringLiteral("102mpre.itm"), false);
    TDataClass data(Options);
    TCaseListItems items;

    data.Filter->Active = true;
    // "?" stands for one character and "*" for any run, so 102mpre.itm is left out.
    data.Filter->Pattern = QStringLiteral("0??*");
    data.ListCases(items);
    EXPECT_EQ(Captions(items), (QStringList{"001mpre.itm", "002mpre.itm", "045wpost.itm"}));

    // With the answer check on, the complete case 001 drops out and only cases with unanswered
    // items remain.
    data.Filter->CheckAnswers = true;
    data.ListCases(items);
    EXPECT_EQ(Captions(items), (QStringList{"002mpre.itm", "045wpost.itm"}));
    EXPECT_EQ(items[0].SubItems, (QStringList{"Name 002", "Eva", "01.02.1990", "01.03.2004"}));

    data.Filter->Pattern = QStringLiteral("???w*");
    data.ListCases(items);
    EXPECT_EQ(Captions(items), QStringList{"045wpost.itm"});

    // An empty pattern lists every name; the filter's checks still apply.
    data.Filter->Pattern = QStringLiteral("   ");
    // A pattern of spaces only counts as empty.
    data.ListCases(items);
    EXPECT_EQ(Captions(items), (QStringList{"002mpre.itm", "045wpost.itm", "102mpre.itm"}));

    // A pattern is a name filter only: it cannot reach another directory.
    data.Filter->Pattern = QStringLiteral("../*");
    // Only names inside the data directory are matched, so a pattern with a parent reference finds
    // nothing.
    data.ListCases(items);
    EXPECT_TRUE(items.isEmpty());
}

TEST_F(CatalogueTest, ReadProblemsOfTheFilterAreReportedOnceAfterTheListing)
{
    SaveCase(QStringLiteral("001mpre.itm"), false);
    Dir.Write(QStringLiteral("002mpre.itm"), Header("002mpre.itm", "Ohne", "01.02.1990", "01.03.2004"));
    Dir.Write(QStringLiteral("003mpre.itm"), Header("003mpre.itm", "Ohne", "01.02.1990", "01.03.2004"));
    TDataClass data(Options);
    data.Filter->Active = true;
    data.Filter->CheckAnswers = true;
    TCaseListItems items;
    // Both header-only files are listed despite their read problems; only the complete case would
    // have been dropped.
    data.ListCases(items);

    EXPECT_EQ(items.size(), 3);
    ASSERT_EQ(RecordedMessages().size(), 1);
    // Both problems arrive in a single message, one per file and each prefixed by its file name
    // and an arrow.
    EXPECT_TRUE(RecordedMessages()[0].contains(QStringLiteral("002mpre.itm -> Es fehlen die biografischen Angaben!")));
    EXPECT_TRUE(RecordedMessages()[0].contains(QStringLiteral("003mpre.itm -> Funktion LoadFile: ")));
    ClearMessages();
}

TEST_F(CatalogueTest, HighestCaseNumberIgnoresNamesWithoutANumber)
{
    TDataClass data(Options);
    EXPECT_EQ(data.HighestCaseNumber(), 0);
    // Names without three leading digits, or not ending in .itm, do not count, so 017 is the
    // highest.
    for (const char* name : {"003mpre.itm", "017wpost.itm", "abcmx.itm", "1x5mpre.itm", "999.dat", "42.itm"})
        Dir.Write(QString::fromLatin1(name), "");
    EXPECT_EQ(data.HighestCaseNumber(), 17);
    // An upper-case extension counts too.
    Dir.Write(QStringLiteral("120MPRE.ITM"), "");
    EXPECT_EQ(data.HighestCaseNumber(), 120);
}

TEST_F(CatalogueTest, CasesLeavingTheLayoutAreThoseThatFitNowAndNotAfterwards)
{
    // Two situations, three dimensions of four items are in force.
    SaveCase(QStringLiteral("001mpre.itm"), true);
    SaveCase(QStringLiteral("002mpre.itm"), false);
    const auto write = [&](const char* name, const QStringList& answerLines) {
        Dir.Write(QString::fromLatin1(name),
                  Header("x.itm", "Alt", "01.02.1990", "01.03.2004")
                      + JoinOemLines(QStringList{QStringLiteral("Alter:  14; 1")} + answerLines));
    };
    // The older layout without a separator after the situation marker.
    write("003mpre.itm",
          {QStringLiteral("$1 1 1 1 1§1 1 1 1§1 1 1 1§"), QStringLiteral("$2 1 1 1 1§1 1 1 1§1 1 1 1§")});
    // Five items: does not fit the counts in force.
    write("004mpre.itm",
          {QStringLiteral("$1 §1 1 1 1 1§1 1 1 1 1§1 1 1 1 1§"), QStringLiteral("$2 §1 1 1 1 1§1 1 1 1 1§1 1 1 1 1§")});
    // Dimensions of different lengths, and a file without answers: no layout.
    write("005mpre.itm", {QStringLiteral("$1 §1 1 1 1§1 1 1§1 1 1 1§"), QStringLiteral("$2 §1 1 1 1§1 1 1§1 1 1 1§")});
    // This file has a header and an age line but no answer lines.
    write("006mpre.itm", {});
    TDataClass data(Options);

    struct TCase {
        int Situations, Dimensions, Items;
        int Leaving;
    };
    // Each row gives the new situation, dimension and item counts and the number of cases that fit
    // now but not afterwards. Every change yields 3, so 001, 002 and the older layout 003 fit now.
    // 004 is not counted even for 2x3x5, because it does not fit the layout in force.
    const TCase cases[] = {
        {2, 3, 4, 0},  // nothing changes
        {2, 3, 5, 3},  // 004 fits afterwards, but it does not fit now
        {2, 3, 3, 3}, {1, 3, 4, 3}, {6, 3, 4, 3}, {2, 2, 4, 3}, {2, 17, 4, 3},
    };
    // Each row starts from a fresh TOptionsClass, and only the three counts are set.
    for (const TCase& c : cases) {
        TOptionsClass next;
        next.SituationCount = std::int8_t(c.Situations);
        next.DimensionCount = c.Dimensions;
        next.ItemCount = c.Items;
        EXPECT_EQ(c.Leaving, data.CountCasesLeavingLayout(next))
            << c.Situations << "x" << c.Dimensions << "x" << c.Items;
    }
}

TEST_F(CatalogueTest, MarkCaseItemsIndentsTheOtherCases)
{
    // Items whose captions start with the case number get indent 0 and all others 1. The returned
    // count is 3, with item 1 indented, so "0071 Sonder" counts as a match: only the prefix is
    // compared.
    TCaseListItems items = {{"007 - Meier am 01.01.2004", {}, 1},
                            {"Jugendliche 14-17", {}, 0},
                            {"007 - Meier am 01.06.2004", {}, 0},
                            {"0071 Sonder", {}, 0}};
    EXPECT_EQ(TDataClass::MarkCaseItems(items, QStringLiteral("007")), 3);
    EXPECT_EQ(items[0].Indent, 0);
    EXPECT_EQ(items[1].Indent, 1);
    EXPECT_EQ(items[2].Indent, 0);
    EXPECT_EQ(TDataClass::MarkCaseItems(items, QStringLiteral("008")), 0);
    EXPECT_EQ(items[0].Indent, 1);
}

// --- file states and renaming --------------------------------------------------------

TEST_F(CatalogueTest, FileStateFollowsGenderLetterAndPersonalDataFiles)
{
    // From the table: 0 means no gender letter, and 1 means no letter but a PERS.DAT in either
    // case. 2 means a gender letter. 3 means a letter with only the plain PERS.DAT. 4 means a
    // letter with the matching lettered PERS.DAT, even beside a plain one. A PERS.DAT with the
    // other gender letter is ignored.
    struct Case {
        const char* CaseFile;
        QStringList PersDat;
        int State;
    };
    const Case cases[] = {
        {"005pre.itm", {}, 0},
        {"005pre.itm", {"005PERS.DAT"}, 1},
        {"005pre.itm", {"005pers.dat"}, 1},
        {"005mpre.itm", {}, 2},
        {"005Wpre.itm", {}, 2},
        {"005mpre.itm", {"005PERS.DAT"}, 3},
        {"005mpre.itm", {"005mPERS.DAT"}, 4},
        {"005mpre.itm", {"005PERS.DAT", "005mPERS.DAT"}, 4},
        {"005mpre.itm", {"005wPERS.DAT"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.CaseFile) + " " + c.PersDat.join(' ').toStdString());
        TTempDataDir dir;
        // Options are changed before each TDataClass is built, so every row sees only its own
        // directory.
        Options.DataDir = dir.Path();
        dir.Write(QString::fromLatin1(c.CaseFile), Header(c.CaseFile, "Meier, Hans", "01.02.1990", "03.02.2004"));
        for (const QString& name : c.PersDat)
            dir.Write(name, "");
        TDataClass data(Options);
        tpPersData header;
        QString directory;
        EXPECT_EQ(data.GetFileState(QString::fromLatin1(c.CaseFile), header, directory), c.State);
        // The header's name field is split at its comma, and FirstName takes the part after it.
        EXPECT_EQ(header.FirstName, QStringLiteral("Hans"));
        EXPECT_EQ(directory, dir.Path());
    }
}

TEST_F(CatalogueTest, GenderRenameMovesCaseAndPersonalDataFile)
{
    Dir.Write(QStringLiteral("005pre.itm"), Header("005pre.itm", "Meier", "01.02.1990", "03.02.2004"));
    Dir.Write(QStringLiteral("005PERS.DAT"), "daten");
    TDataClass data(Options);
    tpPersData header;
    QString directory;
    ASSERT_EQ(data.GetFileState(QStringLiteral("005pre.itm"), header, directory), 1);

    // With state 1 the rename moves 005PERS.DAT to 005mPERS.DAT along with the case, so the pair
    // then reads as state 4.
    data.genderFileRename(QStringLiteral("005pre.itm"), QStringLiteral("005mpre.itm"), 1);
    EXPECT_EQ(QDir(Dir.Path()).entryList(QDir::Files), (QStringList{"005mPERS.DAT", "005mpre.itm"}));
    EXPECT_EQ(Dir.Read(QStringLiteral("005mPERS.DAT")), QByteArray("daten"));
    EXPECT_EQ(data.GetFileState(QStringLiteral("005mpre.itm"), header, directory), 4);
}

TEST_F(CatalogueTest, GenderRenameKeepsTheNameWhenOnlyThePersonalDataFileMoves)
{
    Dir.Write(QStringLiteral("005wpre.itm"), "fall");
    Dir.Write(QStringLiteral("005PERS.DAT"), "daten");
    TDataClass data(Options);
    // With state 3 and an unchanged name, only the personal-data file gains the gender letter.
    data.genderFileRename(QStringLiteral("005wpre.itm"), QStringLiteral("005wpre.itm"), 3);
    EXPECT_EQ(QDir(Dir.Path()).entryList(QDir::Files), (QStringList{"005wPERS.DAT", "005wpre.itm"}));

    // States 0 and 2 leave personal-data files alone.
    Dir.Write(QStringLiteral("006PERS.DAT"), "daten");
    Dir.Write(QStringLiteral("006pre.itm"), "fall");
    data.genderFileRename(QStringLiteral("006pre.itm"), QStringLiteral("006mpre.itm"), 0);
    EXPECT_TRUE(QFileInfo::exists(Dir.File(QStringLiteral("006PERS.DAT"))));
    EXPECT_TRUE(QFileInfo::exists(Dir.File(QStringLiteral("006mpre.itm"))));
}

TEST_F(CatalogueTest, GenderRenameRefusesWhatItCannotDoWholly)
{
    Dir.Write(QStringLiteral("005pre.itm"), "fall");
    Dir.Write(QStringLiteral("005mpre.itm"), "anderer fall");
    Dir.Write(QStringLiteral("006pre.itm"), "fall");
    Dir.Write(QStringLiteral("006PERS.DAT"), "alt");
    Dir.Write(QStringLiteral("006mPERS.DAT"), "neu");
    TDataClass data(Options);
    const QStringList before = QDir(Dir.Path()).entryList(QDir::Files);

    // Runs one rename and returns its error text, or an empty string when it succeeds.
    auto message = [&](const char* oldName, const char* newName, int state) {
        return MerlaErrorOf(
            [&] { data.genderFileRename(QString::fromLatin1(oldName), QString::fromLatin1(newName), state); });
    };
    // States 4 and 5 are refused before any file is touched.
    EXPECT_EQ(message("006pre.itm", "006mpre.itm", 4),
              QStringLiteral("TDataClass.genderFileRename: illegal FileState!"));
    EXPECT_EQ(message("006pre.itm", "006mpre.itm", 5),
              QStringLiteral("TDataClass.genderFileRename: illegal FileState!"));
    // The new name is taken: nothing is overwritten.
    EXPECT_TRUE(message("005pre.itm", "005mpre.itm", 0)
                    .startsWith(QStringLiteral("Die Datei 005pre.itm kann nicht in 005mpre.itm umbenannt werden")));
    // The personal-data file's new name is taken: the case keeps its old name too.
    EXPECT_FALSE(message("006pre.itm", "006mpre.itm", 1).isEmpty());
    // A name with a directory part would leave the data directory.
    EXPECT_EQ(message("006pre.itm", "../006mpre.itm", 0), QStringLiteral("Ungültiger Dateiname: ../006mpre.itm"));

    // After all the refusals the directory holds the same files, so no rename was left half done.
    EXPECT_EQ(QDir(Dir.Path()).entryList(QDir::Files), before);
    EXPECT_EQ(Dir.Read(QStringLiteral("005mpre.itm")), QByteArray("anderer fall"));
}

TEST_F(CatalogueTest, DeletingAMissingCaseFileFails)
{
    TDataClass data(Options);
    // A missing file makes DeleteCaseFile return false rather than throw.
    EXPECT_FALSE(data.DeleteCaseFile(QStringLiteral("404mpre.itm")));
}

// --- anonymised and rewritten copies ---------------------------------------------------

TEST_F(CatalogueTest, AnonymisingChangesOnlyTheFirstLineOfCaseAndPersonalDataFiles)
{
    const QStringList names = {"007mpre.itm", "007PERS.DAT", "007mPERS.DAT"};
    for (const QString& name : names)
        Dir.Write(name, FixtureBytes(QStringLiteral("anonym/") + name));
    // Each copy's first line must be exactly this. The expected header has no line end because the
    // rest of the file is compared from its first CR on.
    const QByteArray expectedHeaders[] = {
        Section + "1" + Section + "007mpre.itm" + Section + "XXX" + Section + "00.09.1985" + Section + "03.02.2004"
            + Section,
        Section + "1" + Section + "007pre.itm" + Section + "XXX" + Section + "00.09.1985" + Section + "01.01.2001"
            + Section,
        Section + "1" + Section + "007mpre.itm" + Section + "XXX" + Section + "00.09.1985" + Section + "03.02.2004"
            + Section,
    };

    TDataClass data(Options);
    data.PersData.FileName = QStringLiteral("007mpre.itm");
    TErrorListClass errors;
    data.AnonymiseCase(&errors);

    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    for (int n = 0; n < names.size(); ++n) {
        SCOPED_TRACE(names[n].toStdString());
        const QByteArray original = Dir.Read(names[n]);
        const QByteArray rest = original.mid(original.indexOf('\r'));
        EXPECT_EQ(ReadFile(Options.AnonymDir + names[n]), expectedHeaders[n] + rest);
        // The originals in the data directory stay byte for byte as written.
        EXPECT_EQ(original, FixtureBytes(QStringLiteral("anonym/") + names[n]));  // the data stay as they were
    }
}

TEST_F(CatalogueTest, AnonymisingAnInvalidHeaderRecordsTheFailure)
{
    Dir.Write(QStringLiteral("008mpre.itm"), Section + "1" + Section + "Kurz" + Section + "\r\nAlter:  1; 1\r\n");
    Dir.Write(QStringLiteral("008PERS.DAT"), Header("008pre.itm", "Meier", "01.02.1990", "03.02.2004"));
    TDataClass data(Options);
    TErrorListClass errors;
    // 009mpre.itm does not exist; its failure is also collected in the list and does not stop the
    // caller.
    data.AnonymiseCase(&errors, QStringLiteral("008mpre.itm"));
    data.AnonymiseCase(&errors, QStringLiteral("009mpre.itm"));

    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0], QStringLiteral("008mpre.itm -> Fehler beim Anonymisieren: Dateikopf hat ungültiges Format"));
    EXPECT_TRUE(errors[1].startsWith(QStringLiteral("009mpre.itm -> Fehler beim Anonymisieren: Die Datei ")));
    // Neither failure leaves a copy behind.
    EXPECT_EQ(QDir(Options.AnonymDir).entryList(QDir::Files), QStringList());

    // Without a list the problem is reported at once.
    data.AnonymiseCase(nullptr, QStringLiteral("008mpre.itm"));
    ASSERT_EQ(RecordedMessages().size(), 1);
    EXPECT_TRUE(RecordedMessages()[0].contains(QStringLiteral("Dateikopf hat ungültiges Format")));
    ClearMessages();
}

TEST_F(CatalogueTest, OptionsFileFollowsTheCopies)
{
    TDataClass data(Options);
    // Argument 1 stands for the anonymous directory and 2 for the rewrite directory, as the reads
    // below show; 3 is refused with EMerlaError.
    data.CopyOptionsFile(1);  // no options file: nothing to copy
    EXPECT_FALSE(QFileInfo::exists(Options.AnonymDir));

    Dir.Write(QStringLiteral("optio.dll"), "Wartezeit=500\r\n");
    data.CopyOptionsFile(1);
    data.CopyOptionsFile(2);
    EXPECT_EQ(ReadFile(Options.AnonymDir + QStringLiteral("optio.dll")), QByteArray("Wartezeit=500\r\n"));
    EXPECT_EQ(ReadFile(Options.RewriteDir + QStringLiteral("optio.dll")), QByteArray("Wartezeit=500\r\n"));
    EXPECT_THROW(data.CopyOptionsFile(3), EMerlaError);
}

TEST_F(CatalogueTest, RewriteSavesIntoTheRewriteDirectoryAndRestoresTheDataDirectory)
{
    TDataClass data(Options);
    FillGoldenCase(data);
    // DataDirectory is switched only for the save, so it is back afterwards, and nothing lands in
    // the data directory.
    data.SaveCaseToRewriteDir();
    EXPECT_EQ(data.DataDirectory, Dir.Path());
    EXPECT_EQ(ReadFile(Options.RewriteDir + QStringLiteral("007mpre.itm")), data.CaseFileBytes());
    EXPECT_FALSE(QFileInfo::exists(Dir.File(QStringLiteral("007mpre.itm"))));

    // A rewrite directory that cannot be made: the failure reaches the caller,
    // the data directory is back.
    Dir.Write(QStringLiteral("datei"), "");
    // A rewrite directory below a regular file cannot be created.
    Options.RewriteDir =
        Dir.File(QStringLiteral("datei")) + QDir::separator() + QStringLiteral("sub") + QDir::separator();
    EXPECT_THROW(data.SaveCaseToRewriteDir(), EMerlaError);
    EXPECT_EQ(data.DataDirectory, Dir.Path());
}

// --- comparison files ----------------------------------------------------------------

TEST_F(CatalogueTest, FileCaptionIsTheDescriptionOrTheCaseSummary)
{
    TDataClass data(Options);
    TErrorListClass errors;
    const QString dir = ComparisonDir() + QDir::separator();
    // For a .mea file the caption is the name field of its header. For a case file it is a summary
    // built from number, name and date, as the next check shows.
    EXPECT_EQ(data.ReadFileCaption(dir + QStringLiteral("tw_jugend.mea"), errors), QStringLiteral("Jugendliche 14-17"));
    EXPECT_EQ(data.ReadFileCaption(dir + QStringLiteral("normen/tw_erwachsene.mea"), errors),
              QStringLiteral("Erwachsene Männer"));
    EXPECT_EQ(data.ReadFileCaption(dir + QStringLiteral("proben/007mpost.ITM"), errors),
              QStringLiteral("007 - Meier, Hans am 03.08.2004"));
    EXPECT_TRUE(errors.isEmpty());

    EXPECT_EQ(data.ReadFileCaption(dir + QStringLiteral("TW_Kurz.mea"), errors), QStringLiteral("???"));
    EXPECT_EQ(errors, QStringList{"TW_Kurz.mea -> Dateikopf lesen: Dateikopf hat ungültiges Format"});
    EXPECT_THROW(data.ReadFileCaption(dir + QStringLiteral("fehlt.mea"), errors), EMerlaError);

    Dir.Write(QStringLiteral("lang.mea"),
              Section + "2" + Section + "x" + Section + QByteArray(300, 'a') + Section + "\r\n");
    // The caption is cut to 255 characters.
    EXPECT_EQ(data.ReadFileCaption(Dir.File(QStringLiteral("lang.mea")), errors), QString(255, QLatin1Char('a')));
}

TEST_F(CatalogueTest, ComparisonFilesListEachCaptionOnceNearestFirst)
{
    TDataClass data(Options);
    TCaseListItems items{{"alt", {}, 0}};
    TErrorListClass errors;
    const QString root = ComparisonDir() + QDir::separator();
    // Files in the given directory come before those in its subdirectories. Each caption is listed
    // once, so a deeper file whose caption is already listed is skipped. With clear set, the old
    // item is dropped, and the count of added items is returned.
    const int count =
        data.ListComparisonFiles(items, QStringLiteral("tw_*.mea"), nullptr, ComparisonDir(), true, QString(), &errors);

    EXPECT_EQ(count, 4);
    EXPECT_EQ(Captions(items), (QStringList{"Jugendliche 14-17", "???", "Erwachsene Männer", "Alte Normen"}));
    EXPECT_EQ(items[0].SubItems, QStringList{root + QStringLiteral("tw_jugend.mea")});
    EXPECT_EQ(items[2].SubItems,
              QStringList{root + QStringLiteral("normen") + QDir::separator() + QStringLiteral("tw_erwachsene.mea")});
    EXPECT_EQ(errors.size(), 1);

    // Excluding the first file lets its namesake further down take its place;
    // without clear the new items follow the old ones.
    TSeenCaptions seen{QStringLiteral("alte normen")};
    const int more = data.ListComparisonFiles(items, QStringLiteral("tw_*.mea"), &seen, ComparisonDir(), false,
                                              QStringLiteral("tw_jugend.mea"), &errors);
    EXPECT_EQ(more, 3);
    // mid(4) skips the first call's four items, which stay because clear is false.
    EXPECT_EQ(Captions(items).mid(4), (QStringList{"???", "Erwachsene Männer", "JUGENDLICHE 14-17"}));
}

TEST_F(CatalogueTest, ComparisonFilesOfTheDataDirectoryLeaveTheOwnCaseOut)
{
    // With an empty directory argument the data directory is searched, here a sample directory of
    // case files.
    Options.DataDir = QDir::toNativeSeparators(FixturePath(QStringLiteral("catalogue/comparison/proben/")));
    TDataClass data(Options);
    TCaseListItems items;
    // 007mpre.itm is passed as the own case and left out, leaving one match.
    EXPECT_EQ(data.ListComparisonFiles(items, QStringLiteral("007*.itm"), nullptr, QString(), true,
                                       QStringLiteral("007mpre.itm")),
              1);
    EXPECT_EQ(Captions(items), QStringList{"007 - Meier, Hans am 03.08.2004"});
    EXPECT_TRUE(RecordedMessages().isEmpty());
}

TEST_F(CatalogueTest, ComparisonFilesIgnoreALinkBackUpTheTree)
{
    Dir.Write(QStringLiteral("tw_a.mea"), Section + "2" + Section + "x" + Section + "Norm A" + Section + "\r\n");
    ASSERT_TRUE(QDir(Dir.Path()).mkdir(QStringLiteral("unter")));
    // The link points back to the directory it lies in. The listing still finds tw_a.mea exactly
    // once.
    ASSERT_TRUE(QFile::link(Dir.Path(), Dir.File(QStringLiteral("unter/schleife"))));
    TDataClass data(Options);
    TCaseListItems items;
    TErrorListClass errors;
    EXPECT_EQ(
        data.ListComparisonFiles(items, QStringLiteral("tw_*.mea"), nullptr, Dir.Path(), true, QString(), &errors), 1);
    EXPECT_EQ(Captions(items), QStringList{"Norm A"});
}

// A file that is listed but cannot be opened is one entry of the error list;
// the files around it are listed as before.
TEST_F(CatalogueTest, ComparisonFileThatCannotBeOpenedIsReportedAndTheOthersListed)
{
    Dir.Write(QStringLiteral("tw_a.mea"), Section + "2" + Section + "x" + Section + "Norm A" + Section + "\r\n");
    Dir.Write(QStringLiteral("tw_c.mea"), Section + "2" + Section + "x" + Section + "Norm C" + Section + "\r\n");
    const QString blocked = Dir.File(QStringLiteral("tw_b.mea"));
    Dir.Write(QStringLiteral("tw_b.mea"), Section + "2" + Section + "x" + Section + "Norm B" + Section + "\r\n");
    // Clearing every permission bit makes the file unreadable for an ordinary user.
    QFile::setPermissions(blocked, QFileDevice::Permissions());
    if (QFile(blocked).open(QIODevice::ReadOnly)) {
        // Root reads whatever the permission bits say; a write-only attribute
        // of the kernel refuses reading to root as well.
        QFile::remove(blocked);
        // Looks through /sys/bus for a driver probe file that refuses reading and replaces
        // tw_b.mea with a link to it.
        for (const QString& bus : QDir(QStringLiteral("/sys/bus")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString target = QStringLiteral("/sys/bus/%1/drivers_probe").arg(bus);
            if (QFileInfo(target).isFile() && !QFile(target).open(QIODevice::ReadOnly)) {
                QFile::link(target, blocked);
                break;
            }
        }
    }
    // If neither way yields an unreadable regular file, the test is skipped rather than run
    // without one.
    if (!QFileInfo(blocked).isFile() || QFile(blocked).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no file that cannot be opened can be made here";

    TDataClass data(Options);
    TCaseListItems items;
    TErrorListClass errors;
    EXPECT_EQ(
        data.ListComparisonFiles(items, QStringLiteral("tw_*.mea"), nullptr, Dir.Path(), true, QString(), &errors), 2);
    EXPECT_EQ(Captions(items), (QStringList{"Norm A", "Norm C"}));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("tw_b.mea -> Die Datei "))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("kann nicht gelesen werden (keine Leseberechtigung).")))
        << errors[0].toStdString();

    // Without a list of its own the listing reports the problem at the end.
    ClearMessages();
    // With the defaults there is no error list, so the problem becomes one recorded message, and
    // the two readable files are still counted.
    EXPECT_EQ(data.ListComparisonFiles(items, QStringLiteral("tw_*.mea"), nullptr, Dir.Path()), 2);
    ASSERT_EQ(RecordedMessages().size(), 1);
    EXPECT_TRUE(RecordedMessages().first().contains(QStringLiteral("tw_b.mea -> Die Datei ")))
        << RecordedMessages().first().toStdString();
}
