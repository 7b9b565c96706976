#include "settings/tools.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

QSettings UserStore()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("MERLA"), QStringLiteral("Merla_Data"));
}

QSettings SystemStore()
{
    return QSettings(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("MERLA"),
                     QStringLiteral("Merla_Data"));
}

QString RecentKey(int n) { return QStringLiteral("Recent_%1").arg(n); }

QStringList RecentFiles()
{
    QStringList list;
    ReadRecentFiles(list);
    return list;
}

}  // namespace

// --- data directory -----------------------------------------------------------

class DataDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserStore().remove(QStringLiteral("Dir"));
        SystemStore().remove(QStringLiteral("Dir"));
        ClearMessages();
    }
    void TearDown() override
    {
        SystemStore().remove(QStringLiteral("Dir"));
        OverrideDataDirectory(QString());
    }
};

TEST_F(DataDirectoryTest, RegisteredDirectoryComesBackWithoutSeparator)
{
    TTempDataDir data;
    SetDataDirectory(data.Path());
    EXPECT_EQ(GetDataDirectory(), WithoutSeparator(data.Path()));
    EXPECT_TRUE(RecordedMessages().isEmpty());
}

TEST_F(DataDirectoryTest, MachinePresetIsTakenOverForTheUser)
{
    TTempDataDir data;
    const QString directory = WithoutSeparator(data.Path());
    SystemStore().setValue(QStringLiteral("Dir"), directory);
    EXPECT_EQ(GetDataDirectory(), directory);
    EXPECT_EQ(UserStore().value(QStringLiteral("Dir")).toString(), directory);
}

TEST_F(DataDirectoryTest, UsersOwnDirectoryWinsOverThePreset)
{
    TTempDataDir own, preset;
    own.Register();
    SystemStore().setValue(QStringLiteral("Dir"), WithoutSeparator(preset.Path()));
    EXPECT_EQ(GetDataDirectory(), WithoutSeparator(own.Path()));
}

TEST_F(DataDirectoryTest, DeletedDirectoryGivesAnEmptyRegistration)
{
    {
        TTempDataDir gone;
        gone.Register();
    }
    EXPECT_TRUE(GetDataDirectory().isEmpty());
    QSettings store = UserStore();
    EXPECT_TRUE(store.contains(QStringLiteral("Dir")));
    EXPECT_TRUE(store.value(QStringLiteral("Dir")).toString().isEmpty());
}

TEST_F(DataDirectoryTest, NothingRegisteredGivesEmpty)
{
    EXPECT_TRUE(GetDataDirectory().isEmpty());
    EXPECT_TRUE(UserStore().value(QStringLiteral("Dir")).toString().isEmpty());
}

TEST_F(DataDirectoryTest, OverrideLeavesTheRegistrationAlone)
{
    TTempDataDir registered, other;
    registered.Register();
    OverrideDataDirectory(other.Path());
    EXPECT_EQ(GetDataDirectory(), WithoutSeparator(other.Path()));
    OverrideDataDirectory(QString());
    EXPECT_EQ(GetDataDirectory(), WithoutSeparator(registered.Path()));
}

TEST_F(DataDirectoryTest, DefaultDirectoryIsNamedForTheProgram)
{
    const QString directory = DefaultDataDirectory();
    EXPECT_TRUE(directory.endsWith(QStringLiteral("MERLA-Daten")));
    EXPECT_NE(WithoutSeparator(directory), QDir::rootPath());
}

// --- recent files -----------------------------------------------------------

class RecentFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings store = UserStore();
        for (int n = 1; n <= 6; ++n)
            store.remove(RecentKey(n));
    }
};

TEST_F(RecentFilesTest, EmptyAtFirst) { EXPECT_TRUE(RecentFiles().isEmpty()); }

TEST_F(RecentFilesTest, NewestComesFirstAndKnownPathsMoveUp)
{
    AddRecentFile(QStringLiteral("C"));
    AddRecentFile(QStringLiteral("B"));
    AddRecentFile(QStringLiteral("A"));
    EXPECT_EQ(RecentFiles(), QStringList({"A", "B", "C"}));
    AddRecentFile(QStringLiteral("B"));
    EXPECT_EQ(RecentFiles(), QStringList({"B", "A", "C"}));
    AddRecentFile(QStringLiteral("A"));
    EXPECT_EQ(RecentFiles(), QStringList({"A", "B", "C"}));
    // Letter case is ignored; the entry keeps its spelling.
    AddRecentFile(QStringLiteral("c"));
    EXPECT_EQ(RecentFiles(), QStringList({"C", "A", "B"}));
}

TEST_F(RecentFilesTest, SameFirstEntryInOtherCaseWritesNothing)
{
    AddRecentFile(QStringLiteral("/daten/Fall.itm"));
    UserStore().setValue(RecentKey(2), QStringLiteral("zweiter"));
    AddRecentFile(QStringLiteral("/DATEN/fall.ITM"));
    EXPECT_EQ(RecentFiles(), QStringList({"/daten/Fall.itm", "zweiter"}));
}

TEST_F(RecentFilesTest, SixthEntryIsDropped)
{
    for (const char* path : {"E", "D", "C", "B", "A"})
        AddRecentFile(QString::fromLatin1(path));
    EXPECT_EQ(RecentFiles(), QStringList({"A", "B", "C", "D", "E"}));
    AddRecentFile(QStringLiteral("F"));
    EXPECT_EQ(RecentFiles(), QStringList({"F", "A", "B", "C", "D"}));
    EXPECT_FALSE(UserStore().contains(RecentKey(6)));
}

TEST_F(RecentFilesTest, EmptyOrMissingKeysAreSkipped)
{
    QSettings store = UserStore();
    store.setValue(RecentKey(1), QStringLiteral("eins"));
    store.setValue(RecentKey(2), QString());
    store.setValue(RecentKey(4), QStringLiteral("vier"));
    EXPECT_EQ(RecentFiles(), QStringList({"eins", "vier"}));
}

TEST_F(RecentFilesTest, LongPathsAreCut)
{
    AddRecentFile(QString(300, u'p'));
    EXPECT_EQ(RecentFiles(), QStringList({QString(255, u'p')}));
}

// --- error list ---------------------------------------------------------------

class ErrorReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Data.Register();
        ClearMessages();
    }
    QString ErrorFile() const { return Data.File(QStringLiteral("fehler-%1.txt").arg(GetWindowsUserName())); }
    TTempDataDir Data;
};

TEST_F(ErrorReportTest, EmptyListReportsNothing)
{
    TErrorListClass list;
    EXPECT_EQ(ReportErrors(list), 0);
    EXPECT_TRUE(RecordedMessages().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(ErrorFile()));
}

TEST_F(ErrorReportTest, EntriesGoToTheFileAndTheMessage)
{
    EXPECT_FALSE(GetWindowsUserName().isEmpty());
    TErrorListClass list;
    EXPECT_EQ(AddError(list, QStringLiteral("1m.itm"), QStringLiteral("Datum ungültig")), 0);
    EXPECT_EQ(AddError(list, QStringLiteral("2w.itm"), QStringLiteral("Zeile fehlt")), 1);
    EXPECT_EQ(list.at(0).toStdString(), "1m.itm -> Datum ungültig");

    EXPECT_EQ(ReportErrors(list), 2);
    EXPECT_EQ(ErrorFileName(), ErrorFile());
    EXPECT_EQ(Data.Read(QFileInfo(ErrorFile()).fileName()),
              QByteArray("1m.itm -> Datum ung\xfcltig\r\n2w.itm -> Zeile fehlt\r\n"));
    ASSERT_EQ(RecordedMessages().size(), 1);
    EXPECT_EQ(RecordedMessages().first(),
              QStringLiteral("Folgende Fehler sind beim Einlesen der Falldaten aufgetreten\r\n"
                             "(Die Fehlermeldung wurde in ")
                  + ErrorFile()
                  + QStringLiteral(" gespeichert):\r\n\r\n"
                                   "1m.itm -> Datum ungültig\r\n2w.itm -> Zeile fehlt\r\n"));

    // A later report replaces the entries; logged events stay.
    const QString event = LoggedEventLine(QStringLiteral("Zweitgerät: gekoppelt (192.168.1.20)"));
    Data.Write(QFileInfo(ErrorFile()).fileName(), Data.Read(QFileInfo(ErrorFile()).fileName()) + JoinAnsiLines({event}));
    TErrorListClass second;
    AddError(second, QStringLiteral("3m.itm"), QStringLiteral("leer"));
    EXPECT_EQ(ReportErrors(second), 1);
    EXPECT_EQ(Data.Read(QFileInfo(ErrorFile()).fileName()), JoinAnsiLines({event, QStringLiteral("3m.itm -> leer")}));
}

// --- dates ----------------------------------------------------------------------

struct ParseDateCase {
    const char* Text;
    QDate Expected;
    bool Ok;
};

class ParseDateRepair : public ::testing::TestWithParam<ParseDateCase> {};

TEST_P(ParseDateRepair, RepairsOrFallsBack)
{
    const QDate fallback(1999, 9, 9);
    bool ok = !GetParam().Ok;
    const QDate date = ParseDate(QString::fromLatin1(GetParam().Text), fallback, ok);
    EXPECT_EQ(ok, GetParam().Ok);
    EXPECT_EQ(date, GetParam().Ok ? GetParam().Expected : fallback) << FormatDate(date).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Examples, ParseDateRepair,
                         ::testing::Values(ParseDateCase{"12.05.2004", QDate(2004, 5, 12), true},
                                           ParseDateCase{"00.00.2004", QDate(2004, 1, 1), true},
                                           ParseDateCase{"00.05.2004", QDate(2004, 5, 1), true},
                                           ParseDateCase{"17.00.2004", QDate(2004, 1, 17), true},
                                           ParseDateCase{"31.02.2004", QDate(2004, 2, 1), true},
                                           ParseDateCase{"15.13.2004", QDate(2004, 1, 1), true},
                                           ParseDateCase{"xx.07.2004", QDate(2004, 7, 1), true},
                                           ParseDateCase{"01.01.1900", QDate(1900, 1, 1), true},
                                           ParseDateCase{"12.05.1850", QDate(), false},
                                           ParseDateCase{"31.12.1899", QDate(), false},
                                           ParseDateCase{"Unsinn", QDate(), false}, ParseDateCase{"", QDate(), false},
                                           ParseDateCase{"01.01.abcd", QDate(), false}));

TEST(Dates, DecimalYear)
{
    EXPECT_EQ(DateToDecimalYear(QDate(2000, 1, 1)), float(2000.0L + 1.0L / 365.0L));
    EXPECT_EQ(DateToDecimalYear(QDate(2004, 7, 15)), float(2004.0L + (6 * 30.5L + 15) / 365.0L));
}

TEST(Dates, DayNumbersAndText)
{
    EXPECT_EQ(DateToDays(QDate(1899, 12, 30)), 0.0);
    EXPECT_EQ(DateToDays(QDate(2000, 1, 1)), 36526.0);
    EXPECT_EQ(DaysToDate(36526.75), QDate(2000, 1, 1));
    EXPECT_EQ(FormatDate(QDate(2005, 7, 3)).toStdString(), "03.07.2005");
    EXPECT_EQ(StrictDate(QStringLiteral("3.7.2005")), QDate(2005, 7, 3));
    EXPECT_FALSE(StrictDate(QStringLiteral("03.07.2005x")).isValid());
    EXPECT_FALSE(StrictDate(QStringLiteral("03.07.-5")).isValid());
    EXPECT_FALSE(StrictDate(QStringLiteral("03.07.10000")).isValid());
}

TEST(ProcessConventions, GermanLanguageAndThePointForNumbers)
{
    ApplyProcessConventions();
    EXPECT_EQ(QLocale().language(), QLocale::German);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
    EXPECT_STREQ(buffer, "1.5");
    EXPECT_EQ(FloatToStrGeneral(1.5L).toStdString(), "1.5");
    EXPECT_EQ(FloatToStrGeneral(-0.125L).toStdString(), "-0.125");
    EXPECT_EQ(FloatToStrGeneral(1e20L).toStdString(), "1E20");
}

// --- files, texts, colours ------------------------------------------------------

TEST(Files, EnsureDirectoryCreatesOneLevel)
{
    TTempDataDir data;
    const QString one = data.File(QStringLiteral("eins"));
    EnsureDirectory(one);
    EXPECT_TRUE(QFileInfo(one).isDir());
    EnsureDirectory(one);  // already there
    const QString two = data.File(QStringLiteral("a/b"));
    try {
        EnsureDirectory(two);
        ADD_FAILURE() << "two levels were created";
    } catch (const EMerlaError& error) {
        EXPECT_EQ(error.Message(), two + QStringLiteral(" kann nicht erstellt werden"));
    }
}

// Making a subdirectory from the data-directory dialog: one level below an
// existing folder, never outside it, never an existing one.
struct TSubdirectoryCase {
    const char* Name;
    bool Made;
    const char* Expected;  // the folder that must exist afterwards, or nothing
};

class CreateSubdirectoryTest : public ::testing::TestWithParam<TSubdirectoryCase> {};

TEST_P(CreateSubdirectoryTest, OneLevelInsideTheParent)
{
    TTempDataDir data;
    QDir(data.Path()).mkdir(QStringLiteral("da"));
    const QString parent = WithoutSeparator(data.Path());
    const QStringList before = QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const TSubdirectoryCase& param = GetParam();

    EXPECT_EQ(CreateSubdirectory(parent, QString::fromUtf8(param.Name)), param.Made);
    if (param.Made)
        EXPECT_TRUE(QFileInfo(data.File(QString::fromUtf8(param.Expected))).isDir());
    else
        EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CreateSubdirectoryTest,
    ::testing::Values(TSubdirectoryCase{"neu", true, "neu"}, TSubdirectoryCase{"Daten 2005 ä", true, "Daten 2005 ä"},
                      TSubdirectoryCase{"da/unter", true, "da/unter"}, TSubdirectoryCase{"da\\unter", true, "da/unter"},
                      TSubdirectoryCase{"a/b", false, ""}, TSubdirectoryCase{"a\\b", false, ""},
                      TSubdirectoryCase{"", false, ""}, TSubdirectoryCase{"da", false, ""},
                      TSubdirectoryCase{"..", false, ""}, TSubdirectoryCase{"../draussen", false, ""},
                      TSubdirectoryCase{"/tmp/absolut", false, ""}));

TEST(Files, CreateSubdirectoryNeedsAnExistingParent)
{
    TTempDataDir data;
    EXPECT_FALSE(CreateSubdirectory(data.File(QStringLiteral("fehlt")), QStringLiteral("neu")));
    EXPECT_FALSE(CreateSubdirectory(QString(), QStringLiteral("neu")));
    EXPECT_FALSE(QFileInfo(data.File(QStringLiteral("fehlt"))).exists());
}

TEST(Files, DirectoryRootsAreTheRootsThenHome)
{
    const QStringList roots = DirectoryRoots();
    ASSERT_GE(roots.size(), 2);
    EXPECT_EQ(roots.first(), QDir::toNativeSeparators(QDir::rootPath()));
    EXPECT_EQ(roots.last(), QDir::toNativeSeparators(QDir::homePath()));
    EXPECT_EQ(roots.count(roots.last()), 1);
}

TEST(Files, SaveFileAtomicallyReportsFailure)
{
    TTempDataDir data;
    data.Write(QStringLiteral("datei"), "x");
    EXPECT_THROW(SaveFileAtomically(data.File(QStringLiteral("datei/unter.txt")), "y"), EMerlaError);
    SaveFileAtomically(data.File(QStringLiteral("neu.txt")), "inhalt");
    EXPECT_EQ(data.Read(QStringLiteral("neu.txt")), QByteArray("inhalt"));
}

// The catalogue lists a directory with its stamps, the program everywhere
// else with ListFiles: both give the same names in the same order, whatever
// the letter case, hidden files, folders and links with a matching name.
TEST(Files, FileStampsNameWhatListFilesNames)
{
    QTemporaryDir dir;
    const QString path = WithSeparator(dir.path());
    const QStringList files = {"007mpre.itm", "007MPOST.ITM", "Übel.itm", "äpfel.itm", "zeta.Itm", "_x.itm",
                               ".versteckt.itm", "1.itm", "003mPERS.DAT", "003pers.dat", "a[1].itm", "ohne",
                               "x.itm.bak", "[.itm", "10.itm", "2.itm"};
    for (const QString& name : files) {
        QFile file(path + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name.toUtf8());
    }
    ASSERT_TRUE(QDir(path).mkdir(QStringLiteral("ordner.itm")));
    ASSERT_TRUE(QFile::link(path + QStringLiteral("1.itm"), path + QStringLiteral("verweis.itm")));
    ASSERT_TRUE(QFile::link(path + QStringLiteral("fehlt"), path + QStringLiteral("tot.itm")));

    for (const QStringList& patterns :
         {QStringList{"*.itm"}, QStringList{"*"}, QStringList{"0??*.itm"}, QStringList{"*PERS.DAT"},
          QStringList{"007MPRE.ITM"}, QStringList{"a[1].itm"}, QStringList{"[.itm"}, QStringList{"*.mea", "*.itm"},
          QStringList{}}) {
        SCOPED_TRACE(patterns.join(' ').toStdString());
        QStringList stamped;
        for (const TFileStamp& stamp : ListFileStamps(path, patterns)) {
            stamped.append(stamp.Name);
            EXPECT_EQ(stamp.Size, QFileInfo(path + stamp.Name).size());
            EXPECT_EQ(stamp, FileStampOf(path + stamp.Name));
        }
        EXPECT_EQ(stamped, ListFiles(path, patterns));
    }
    EXPECT_EQ(FileStampOf(path + QStringLiteral("gibtsnicht")).Size, -1);
    EXPECT_EQ(FileStampOf(path + QStringLiteral("ordner.itm")).Size, -1);
}

TEST(Texts, ReplaceChars)
{
    EXPECT_EQ(ReplaceChars(QStringLiteral("a/b\\c:d"), QStringLiteral("/\\:"), u'_').toStdString(), "a_b_c_d");
    EXPECT_EQ(ReplaceChars(QString(), QStringLiteral("x"), u'_'), QString());
}

TEST(Texts, CodePages)
{
    EXPECT_EQ(AnsiToOem(QStringLiteral("§äöüßÄÖÜ")), QByteArray("\xf5\x84\x94\x81\xe1\x8e\x99\x9a"));
    EXPECT_EQ(OemToAnsi(QByteArray("\xf5\x84")), QStringLiteral("§ä"));
    EXPECT_EQ(AnsiEncode(QStringLiteral("§ä")), QByteArray("\xa7\xe4"));
    EXPECT_EQ(SplitLines("a\r\nb\nc"), QStringList({"a", "b", "c"}));
    // One CR before the line end is dropped, and one empty last line.
    EXPECT_EQ(SplitLines(""), QStringList());
    EXPECT_EQ(SplitLines("\n"), QStringList({""}));
    EXPECT_EQ(SplitLines("a\n\n"), QStringList({"a", ""}));
    EXPECT_EQ(SplitLines("\r"), QStringList({""}));
    EXPECT_EQ(SplitLines("a\r\r\n\rb\r"), QStringList({"a\r", "\rb"}));
    EXPECT_EQ(SplitLines("\x84\r\n\xf5"), QStringList({"ä", "§"}));
    EXPECT_EQ(JoinOemLines({QStringLiteral("ä"), QString()}), QByteArray("\x84\r\n\r\n"));
}

TEST(Texts, OemDecodingIsTheCodecsAnswerForEachByte)
{
    QTextCodec* codec = QTextCodec::codecForName("IBM 850");
    ASSERT_NE(codec, nullptr);
    QByteArray all;
    QString expected;
    for (int b = 255; b >= 0; --b) {
        const QByteArray byte(1, char(b));
        EXPECT_EQ(OemToAnsi(byte), codec->toUnicode(byte)) << b;
        all += byte + "a\r\n";
        expected += codec->toUnicode(byte) + QStringLiteral("a\r\n");
    }
    EXPECT_EQ(OemToAnsi(all), expected);
    EXPECT_EQ(OemToAnsi(QByteArray()), QString());
}

TEST(ColorToHtml, ReadsBlueGreenRedFromTheLowBytes)
{
    EXPECT_EQ(ColorToHtml(0x0000FF).toStdString(), "#FF0000");
    EXPECT_EQ(ColorToHtml(0xFF0000).toStdString(), "#0000FF");
    EXPECT_EQ(ColorToHtml(0x12AB34).toStdString(), "#34AB12");
    EXPECT_EQ(ColorToHtml(0x000000).toStdString(), "#000000");
}
