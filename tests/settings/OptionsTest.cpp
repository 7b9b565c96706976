/*
 * Tests for TOptionsClass, which turns the program's settings into the text file optio.dll in the
 * data directory and reads them back. Most tests build the file's lines with OptionsText, edit
 * single lines with the helpers below, and then feed the bytes back through ReadOptionsFrom or,
 * via the data directory on disk, ReadOptions. The fixture registers a temporary data directory
 * for each test and saves and restores the global case-model counts, since the balance codes of
 * the dimensions depend on them. The last tests cover the default data directory under the user's
 * home, and FormatNumber, the number text used in the file.
 */
#include "settings/OptionsClass.h"
#include "settings/defs.h"
#include "settings/tools.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <functional>
#include <limits>

namespace {

// Returns the text before the first colon, or the whole line when it has none; for example "Sit1:
// Wenn ich" gives "Sit1". This rule is simpler than the reader's own, which KeyLookupDetails
// checks, so it only suits lines in the form OptionsText writes.
QString Key(const QString& line)
{
    const qsizetype colon = line.indexOf(u':');
    return colon < 0 ? line : line.left(colon);
}

// Index of the line with the given key, -1 if there is none.
qsizetype FindLine(const QStringList& lines, const QString& key)
{
    // Linear scan from the top, so with duplicate keys the earliest line is the one found.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (Key(lines[i]) == key)
            return i;
    return -1;
}

// Replaces the whole line of an existing key. ASSERT_GE inside a void helper returns only from
// this helper, so a missing key fails the test while the caller goes on with the lines unchanged.
void SetValue(QStringList& lines, const QString& key, const QString& value)
{
    const qsizetype i = FindLine(lines, key);
    ASSERT_GE(i, 0) << key.toStdString();
    // The value is put after ": " as the writer does, so that the reader's value, which starts at
    // the second character after the colon, is exactly the given text.
    lines[i] = key + QStringLiteral(": ") + value;
}

// Removes only the first line with the key; the same ASSERT rule as in SetValue applies.
void RemoveKey(QStringList& lines, const QString& key)
{
    const qsizetype i = FindLine(lines, key);
    ASSERT_GE(i, 0) << key.toStdString();
    lines.removeAt(i);
}

// Settings that differ from the defaults in every field the file carries.
void ChangeEverything(TOptionsClass& options)
{
    // The counts stay below their maxima of 6 situations and 17 dimensions, so places beyond the
    // counts exist and TakeUnusedPlaces has work to do.
    options.SituationCount = 5;
    options.DimensionCount = 16;
    options.ItemCount = 6;
    options.MissingMark = 99999.0f;
    options.StrengthWeaknessFactor = 2.5f;
    options.Bipolar = true;
    options.Criminal = true;
    options.WaitTime = 123456789;
    // Backslashes and, below, umlauts and other non-ASCII characters check that texts survive the
    // file's encoding and its "key: value" form.
    options.GraphicsDriverPath = QStringLiteral("d:\\grafik\\treiber");
    for (int s = 1; s <= 5; ++s) {
        options.SituationTexts[s] = QStringLiteral("Wenn ich Ärger habe §%1").arg(s);
        options.SituationShorts[s] = QStringLiteral("Ärger %1").arg(s);
    }
    for (int d = 1; d <= 16; ++d) {
        options.ItemTexts[d][0] = QStringLiteral("Dimension %1: Größe").arg(d);
        // d % 10 keeps the short name at two characters, the capacity
        // LongTextsAreCutToTheirCapacity shows; for d = 16 it is "ö6".
        options.DimensionShorts[d] = QStringLiteral("ö%1").arg(d % 10);
        for (int i = 1; i <= 6; ++i) {
            options.ItemTexts[d][i] = QStringLiteral("fühle ich mich %1-%2").arg(d).arg(i);
            // Marks every place where d + i is a multiple of three, for example [1][2] and [2][1],
            // so each dimension has a mix of resource and non-resource items.
            options.ItemIsResource[d][i] = (d + i) % 3 == 0 ? 1 : 0;
        }
    }
    options.FreeSlotsEnabled = true;
    options.FreeSlotCount = 3;
    options.FreeSlotNames[1] = QStringLiteral("Schulabschluss");
    options.FreeSlotNames[2] = QStringLiteral("Geschwister: Anzahl");
    options.FreeSlotNames[3] = QStringLiteral("Rückfälle");
    // Colours 100 to 111 differ from every default colour and fit the int16_t of each place.
    for (int c = 0; c < 12; ++c)
        options.DisplayColours[c] = std::int16_t(100 + c);
    // The balance and characters must be recomputed after ItemIsResource changes, or
    // DimensionBalance would not match what the reader computes after reading.
    options.ComputeDimensionCharacters();
}

// Compares every setting, directories and computed balance included; the index ranges run to the
// maxima, so any place that differs fails, used or not.
void ExpectSameSettings(const TOptionsClass& a, const TOptionsClass& b)
{
    EXPECT_EQ(a.DataDir, b.DataDir);
    EXPECT_EQ(a.ReportDir, b.ReportDir);
    EXPECT_EQ(a.AnonymDir, b.AnonymDir);
    EXPECT_EQ(a.RewriteDir, b.RewriteDir);
    EXPECT_EQ(a.CriteriaCount, b.CriteriaCount);
    EXPECT_EQ(a.LastResultRow, b.LastResultRow);
    EXPECT_EQ(a.LastResultColumn, b.LastResultColumn);
    EXPECT_EQ(a.SituationCount, b.SituationCount);
    EXPECT_EQ(a.DimensionCount, b.DimensionCount);
    EXPECT_EQ(a.ItemCount, b.ItemCount);
    EXPECT_EQ(a.MissingMark, b.MissingMark);
    EXPECT_EQ(a.StrengthWeaknessFactor, b.StrengthWeaknessFactor);
    EXPECT_EQ(a.Bipolar, b.Bipolar);
    EXPECT_EQ(a.Criminal, b.Criminal);
    EXPECT_EQ(a.WaitTime, b.WaitTime);
    EXPECT_EQ(a.GraphicsDriverPath, b.GraphicsDriverPath);
    for (int s = 1; s <= MaxSituations; ++s) {
        EXPECT_EQ(a.SituationTexts[s], b.SituationTexts[s]) << "situation " << s;
        EXPECT_EQ(a.SituationShorts[s], b.SituationShorts[s]) << "situation " << s;
    }
    for (int d = 1; d <= MaxDimensions; ++d) {
        EXPECT_EQ(a.DimensionShorts[d], b.DimensionShorts[d]) << "dimension " << d;
        EXPECT_EQ(a.DimensionBalance[d], b.DimensionBalance[d]) << "dimension " << d;
        // Index 0 is included because ChangeEverything keeps each dimension's text in
        // ItemTexts[d][0]; ItemIsResource has no such place and starts at 1.
        for (int i = 0; i <= MaxItems; ++i)
            EXPECT_EQ(a.ItemTexts[d][i], b.ItemTexts[d][i]) << d << "," << i;
        for (int i = 1; i <= MaxItems; ++i)
            EXPECT_EQ(a.ItemIsResource[d][i], b.ItemIsResource[d][i]) << d << "," << i;
    }
    EXPECT_EQ(a.FreeSlotsEnabled, b.FreeSlotsEnabled);
    EXPECT_EQ(a.FreeSlotCount, b.FreeSlotCount);
    for (int k = 1; k <= MaxFreeSlots; ++k)
        EXPECT_EQ(a.FreeSlotNames[k], b.FreeSlotNames[k]) << "slot " << k;
    EXPECT_EQ(a.DisplayColours, b.DisplayColours);
}

// Places beyond the counts are neither written nor read; the dimension's
// character line decides the characters of the unused item places.
void TakeUnusedPlaces(TOptionsClass& read, const TOptionsClass& written)
{
    // Situations above the written count, for example 6 when five are written, are copied so that
    // only the places the file carries are compared.
    for (int s = written.SituationCount + 1; s <= MaxSituations; ++s) {
        read.SituationTexts[s] = written.SituationTexts[s];
        read.SituationShorts[s] = written.SituationShorts[s];
    }
    for (int d = 1; d <= MaxDimensions; ++d)
        for (int i = 1; i <= MaxItems; ++i)
            if (d > written.DimensionCount || i > written.ItemCount) {
                read.ItemTexts[d][i] = written.ItemTexts[d][i];
                read.ItemIsResource[d][i] = written.ItemIsResource[d][i];
            }
    // Recomputed because the copied resource marks can change the balance.
    read.ComputeDimensionCharacters();
}

// The exact text of the reader's error for a missing key; dataDir ends with a separator and is
// joined directly to the file name.
QString MissingKeyMessage(const QString& key, const QString& dataDir)
{
    return QStringLiteral("MERLA Fehlermeldung: ") + key + QStringLiteral(" fehlt in ") + dataDir
           + QStringLiteral("optio.dll; Bitte korrigieren Sie die Datei!");
}

// The exact text of the reader's error for a value it refuses, in the same form as the message for
// a missing key.
QString InvalidValueMessage(const QString& key, const QString& dataDir)
{
    return QStringLiteral("MERLA Fehlermeldung: Ungültiger Wert für ") + key + QStringLiteral(" in ") + dataDir
           + QStringLiteral("optio.dll; Bitte korrigieren Sie die Datei!");
}

}  // namespace

// Every test works in a registered data directory of its own and leaves the
// counts of the case model as it found them.
class OptionsTest : public ::testing::Test {
protected:
    // Registering the directory before any TOptionsClass is constructed makes it the DataDir of
    // every options object in the test, as DefaultsWithoutAnOptionsFile checks.
    void SetUp() override
    {
        Data.Register();
        // The counts are globals, so they are saved here and restored in TearDown; zero means no
        // case model, which keeps every balance at N.
        SavedDimensions = CurrentDimensionCount;
        SavedItems = CurrentItemCount;
        CurrentDimensionCount = 0;
        CurrentItemCount = 0;
        ClearMessages();
    }
    void TearDown() override
    {
        // Restores the counts even when the test has failed, so later tests start from the same
        // case model.
        CurrentDimensionCount = SavedDimensions;
        CurrentItemCount = SavedItems;
    }
    // The defaults of 17 dimensions and 4 items match the default counts of the options.
    void UseCaseModel(int dimensions = 17, int items = 4)
    {
        CurrentDimensionCount = dimensions;
        CurrentItemCount = items;
    }
    // Reads the file as it is on disk, after WriteOptions, split into lines.
    QStringList FileLines() const { return SplitLines(Data.Read(QStringLiteral("optio.dll"))); }

    TTempDataDir Data;
    int SavedDimensions = 0;
    int SavedItems = 0;
};

TEST_F(OptionsTest, DefaultsWithoutAnOptionsFile)
{
    TOptionsClass options;
    // Without a file, reading leaves the defaults, and the check below shows it does not create
    // the file either.
    options.ReadOptions();
    EXPECT_FALSE(QFileInfo::exists(Data.File(QStringLiteral("optio.dll"))));

    EXPECT_EQ(options.DataDir, Data.Path());
    EXPECT_EQ(options.ReportDir, Data.Path() + QStringLiteral("reports") + QDir::separator());
    // Both directories are built from the data path without its trailing separator, so "/tmp/x/"
    // gives "/tmp/x_anonym/" beside the data directory, not inside it.
    EXPECT_EQ(options.AnonymDir, WithoutSeparator(Data.Path()) + QStringLiteral("_anonym") + QDir::separator());
    EXPECT_EQ(options.RewriteDir, WithoutSeparator(Data.Path()) + QStringLiteral("_rewrite") + QDir::separator());

    EXPECT_EQ(options.CriteriaCount, 32);
    EXPECT_EQ(options.LastResultRow, 17);
    EXPECT_EQ(options.LastResultColumn, 17);
    EXPECT_EQ(options.SituationCount, 6);
    EXPECT_EQ(options.DimensionCount, 17);
    EXPECT_EQ(options.ItemCount, 4);
    EXPECT_EQ(options.MissingMark, 56789.0f);
    EXPECT_EQ(options.StrengthWeaknessFactor, 1.0f);
    EXPECT_FALSE(options.Bipolar);
    EXPECT_FALSE(options.Criminal);
    EXPECT_EQ(options.WaitTime, 500);
    EXPECT_EQ(options.GraphicsDriverPath.toStdString(), "c:\\merla\\graph");
    EXPECT_FALSE(options.FreeSlotsEnabled);
    EXPECT_EQ(options.FreeSlotCount, 0);
    // Twelve display colours in the order of the colour keys at the end of the file.
    const std::array<std::int16_t, 12> colours = {15, 1, 1, 7, 14, 2, 4, 7, 12, 6, 8, 4};
    EXPECT_EQ(options.DisplayColours, colours);

    for (int s = 1; s <= MaxSituations; ++s) {
        EXPECT_EQ(options.SituationTexts[s], DefaultSituationText(s));
        EXPECT_EQ(options.SituationShorts[s], DefaultSituationShort(s));
    }
    for (int d = 1; d <= MaxDimensions; ++d) {
        EXPECT_EQ(options.DimensionText(d), DefaultDimensionText(d));
        EXPECT_EQ(options.DimensionShorts[d], DefaultDimensionShort(d));
        for (int i = 1; i <= MaxItems; ++i)
            EXPECT_EQ(options.ItemTexts[d][i], DefaultItemText(d, i));
        // No case model yet: the balance stays N.
        EXPECT_EQ(options.DimensionBalance[d], 0);
        // Item place 0 of CharacterText gives the dimension's balance code.
        EXPECT_EQ(options.CharacterText(d, 0).toStdString(), "N");
    }
    EXPECT_EQ(options.SituationTexts[6].toStdString(), "Wenn ich falsch beurteilt werde");
    EXPECT_EQ(options.DimensionShorts[17].toStdString(), "ss");
    // The defaults give dimension 1 a resource only at its second item, which
    // BalanceCodesFollowTheCaseModel counts as 1 of 4.
    EXPECT_EQ(options.CharacterText(1, 2).toStdString(), "r");
    EXPECT_EQ(options.CharacterText(1, 1).toStdString(), "d");
    EXPECT_EQ(options.CharacterText(11, 3).toStdString(), "d");
    EXPECT_EQ(options.CharacterText(11, 4).toStdString(), "r");
    // The defaults themselves pass the checks that WriteOptions applies.
    EXPECT_TRUE(options.Validate());
}

TEST_F(OptionsTest, RaisingTheItemCountShowsPlaceholdersWithDefaultCharacters)
{
    TOptionsClass options;
    // Only the count changes and nothing is recomputed, so places 5 and 6 show what the
    // constructor put there.
    options.ItemCount = 6;
    EXPECT_EQ(options.ItemTexts[4][5].toStdString(), "text item nr.4-5");
    EXPECT_EQ(options.ItemTexts[4][6].toStdString(), "text item nr.4-6");
    EXPECT_EQ(options.CharacterText(4, 5).toStdString(), "d");
    EXPECT_EQ(options.CharacterText(14, 6).toStdString(), "r");
}

TEST_F(OptionsTest, BalanceCodesFollowTheCaseModel)
{
    // With the case model of 17 dimensions and 4 items the balance is computed; dimension 1 has
    // one resource of four by default and so shows D.
    UseCaseModel();
    TOptionsClass options;
    EXPECT_EQ(options.CharacterText(1, 0).toStdString(), "D");
    EXPECT_EQ(options.CharacterText(11, 0).toStdString(), "R");
    // Traced over four items: two resources give N, three give R and none gives D, so fewer than
    // half is D, exactly half N and more than half R.
    options.ItemIsResource[1][1] = 1;  // 2 of 4
    // Each change of ItemIsResource needs this call before CharacterText reflects it.
    options.ComputeDimensionCharacters();
    EXPECT_EQ(options.CharacterText(1, 0).toStdString(), "N");
    options.ItemIsResource[1][3] = 1;  // 3 of 4
    options.ComputeDimensionCharacters();
    EXPECT_EQ(options.CharacterText(1, 0).toStdString(), "R");
    // Assigning an empty brace list sets all places of dimension 1 to zero.
    options.ItemIsResource[1] = {};  // 0 of 4
    options.ComputeDimensionCharacters();
    EXPECT_EQ(options.CharacterText(1, 0).toStdString(), "D");
    // Dimension 0 and item place 21 lie outside the tables and give an empty text rather than a
    // character.
    EXPECT_TRUE(options.CharacterText(0, 1).isEmpty());
    EXPECT_TRUE(options.CharacterText(1, 21).isEmpty());
}

TEST_F(OptionsTest, DefaultFileIsExact)
{
    TOptionsClass options;
    // WriteOptions writes to the registered data directory, whose file is read back as raw bytes.
    options.WriteOptions();
    const QByteArray bytes = Data.Read(QStringLiteral("optio.dll"));

    // As many CRLF pairs as line feeds means no line ends with a bare LF.
    EXPECT_EQ(bytes.count("\r\n"), 223);
    EXPECT_EQ(bytes.count('\n'), 223);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_TRUE(bytes.startsWith("MERLA Optionen\r\n"));
    const QDate today = QDate::currentDate();
    // The date line has today's date in day.month.year form and comes right after the header,
    // followed by the first setting.
    EXPECT_TRUE(bytes.contains(QStringLiteral("\r\nvom %1.%2.%3:\r\nSituationenzahl: 6\r\n")
                                   .arg(today.day())
                                   .arg(today.month())
                                   .arg(today.year())
                                   .toLatin1()));
    // The OEM code page: "ä" is 0x84, "ü" 0x81.
    EXPECT_TRUE(bytes.contains("\r\nSt\x84rken-Schw\x84"
                               "chen-Faktor: 1\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nDim2: zur\x81"
                               "ckhaltend / schizoid-gehemmt\r\n"));

    const QStringList lines = SplitLines(bytes);
    ASSERT_EQ(lines.size(), 223);
    const QStringList head = {
        QStringLiteral("Situationenzahl: 6"),
        QStringLiteral("Dimensionenzahl: 17"),
        QStringLiteral("Itemanzahl: 4"),
        QStringLiteral("Fehlzeichenzahl: 56789"),
        QStringLiteral("Bipolar: n"),
        QStringLiteral("Kriminell: n"),
        QStringLiteral("Stärken-Schwächen-Faktor: 1"),
        QStringLiteral("Wartezeit: 500"),
        QStringLiteral("Grafiktreiberpfad: c:\\merla\\graph"),
        QStringLiteral("Sit1: ") + DefaultSituationText(1),
        QStringLiteral("Sit_kurz1: allein gelassen werden"),
    };
    EXPECT_EQ(lines.mid(2, head.size()), head);
    EXPECT_EQ(lines[22], QStringLiteral("Sit_kurz6: Frustration durch Fehleinschätzung"));
    const QStringList firstDimension = {
        QStringLiteral("Dim1: vorsichtig / narzistisch-paranoid"),
        QStringLiteral("Dim_kurz1: vp"),
        QStringLiteral("RD_Charakter1: d"),
        QStringLiteral("Item[1,1]: ") + DefaultItemText(1, 1),
        QStringLiteral("RD_Item[1,1]: d"),
        QStringLiteral("Item[1,2]: ") + DefaultItemText(1, 2),
        QStringLiteral("RD_Item[1,2]: r"),
        QStringLiteral("Item[1,3]: ") + DefaultItemText(1, 3),
        QStringLiteral("RD_Item[1,3]: d"),
        QStringLiteral("Item[1,4]: bin ich gekränkt"),
        QStringLiteral("RD_Item[1,4]: d"),
    };
    EXPECT_EQ(lines.mid(23, firstDimension.size()), firstDimension);
    EXPECT_EQ(lines[23 + 16 * 11], QStringLiteral("Dim17: Selbstkontrolle / Stoizismus"));
    const QStringList tail = {
        QStringLiteral("freie Plaetze: n"),         QStringLiteral("Textfarbe: 15"),
        QStringLiteral("Texthintergrund: 1"),       QStringLiteral("Kopfzeilenfarbe: 1"),
        QStringLiteral("Kopfzeilenhintergrund: 7"), QStringLiteral("Meldungsfarbe: 14"),
        QStringLiteral("Meldungshintergrund: 2"),   QStringLiteral("Verzeichnishintergrund: 4"),
        QStringLiteral("Hinweisfarbe: 7"),          QStringLiteral("Warnfarbe: 12"),
        QStringLiteral("Balkenfarbe: 6"),           QStringLiteral("Menue_inaktiv_farbe: 8"),
        QStringLiteral("Menue_aktiv_farbe: 4"),
    };
    EXPECT_EQ(lines.mid(210), tail);
    // WriteOptions writes exactly these lines in the file's encoding, so tests can build files
    // with OptionsText and JoinOemLines instead of writing them.
    EXPECT_EQ(JoinOemLines(options.OptionsText()), bytes);
}

TEST_F(OptionsTest, DateLineHasNoLeadingZeros)
{
    TOptionsClass options;
    // Day and month are written without padding, in both the one-digit and two-digit case.
    EXPECT_EQ(options.OptionsText(QDate(2005, 7, 3)).at(1).toStdString(), "vom 3.7.2005:");
    EXPECT_EQ(options.OptionsText(QDate(2024, 12, 31)).at(1).toStdString(), "vom 31.12.2024:");
}

TEST_F(OptionsTest, BalanceOfTheCaseModelDecidesTheDimensionCharacterLine)
{
    // The character line follows the balance of the case model; it is written in lower case even
    // though CharacterText gives the balance in upper case.
    UseCaseModel();
    TOptionsClass options;
    const QStringList lines = options.OptionsText();
    EXPECT_TRUE(lines.contains(QStringLiteral("RD_Charakter1: d")));
    EXPECT_TRUE(lines.contains(QStringLiteral("RD_Charakter11: r")));
    EXPECT_TRUE(lines.contains(QStringLiteral("RD_Charakter17: r")));
}

TEST_F(OptionsTest, DefaultsSurviveWritingAndReading)
{
    UseCaseModel();
    TOptionsClass written;
    written.WriteOptions();
    TOptionsClass read;
    // Free slots are switched off in the default file, so the count set here must survive the
    // reading.
    read.FreeSlotCount = 9;
    read.ReadOptions();
    EXPECT_EQ(read.FreeSlotCount, 9);  // switched off: the count is not read
    // Reset to the written value so that the full comparison can go through.
    read.FreeSlotCount = 0;
    ExpectSameSettings(read, written);
}

TEST_F(OptionsTest, ChangedSettingsSurviveWritingAndReading)
{
    // The case model has 20 items while ChangeEverything writes 6, so the counts of the case model
    // and of the options differ.
    UseCaseModel(17, 20);
    TOptionsClass written;
    ChangeEverything(written);
    written.WriteOptions();
    TOptionsClass read;
    read.ReadOptions();
    // The file carries only 5 situations, 16 dimensions and 6 items; the rest is taken from the
    // written object before comparing.
    TakeUnusedPlaces(read, written);
    ExpectSameSettings(read, written);
    EXPECT_EQ(read.WaitTime, 123456789);
    EXPECT_EQ(read.FreeSlotNames[2].toStdString(), "Geschwister: Anzahl");
}

// The largest float is written with 15 digits, a little above its value; the
// file must still read back, and numbers beyond the float range must not.
TEST_F(OptionsTest, LargestFloatValuesSurviveWritingAndReading)
{
    // A float at either end of its range must come back exactly after OptionsText and
    // ReadOptionsFrom.
    UseCaseModel();
    TOptionsClass written;
    written.MissingMark = FLT_MAX;
    written.StrengthWeaknessFactor = -FLT_MAX;
    TOptionsClass read;
    read.ReadOptionsFrom(JoinOemLines(written.OptionsText()));
    EXPECT_EQ(read.MissingMark, FLT_MAX);
    EXPECT_EQ(read.StrengthWeaknessFactor, -FLT_MAX);

    QStringList lines = written.OptionsText();
    // 3.4028236e38 lies just above FLT_MAX, about 3.4028235e38, and is to be refused rather than
    // read as the largest float.
    SetValue(lines, QStringLiteral("Fehlzeichenzahl"), QStringLiteral("3.4028236e38"));
    TOptionsClass beyond;
    // A fresh object's DataDir is the registered directory, which the message names.
    EXPECT_EQ(MerlaErrorOf([&] { beyond.ReadOptionsFrom(JoinOemLines(lines)); }),
              InvalidValueMessage(QStringLiteral("Fehlzeichenzahl"), beyond.DataDir));
}

TEST_F(OptionsTest, KeysInReverseOrderAreAllFound)
{
    UseCaseModel();
    TOptionsClass written;
    ChangeEverything(written);
    QStringList lines = written.OptionsText();
    // Only the header stays first; every setting line and the date line are reversed, so the
    // reader cannot depend on the written order of keys.
    std::reverse(lines.begin() + 1, lines.end());
    ASSERT_EQ(lines.first(), QStringLiteral("MERLA Optionen"));

    TOptionsClass read;
    read.ReadOptionsFrom(JoinOemLines(lines));
    TakeUnusedPlaces(read, written);
    ExpectSameSettings(read, written);
}

TEST_F(OptionsTest, DimensionCharacterRules)
{
    // Without a case model, and with the default counts of 17 dimensions and 4 items.
    TOptionsClass options;
    QStringList lines = options.OptionsText();
    // With the four item lines of dimension 5 gone, the character line decides the values of these
    // places.
    for (int i = 1; i <= 4; ++i)
        RemoveKey(lines, QStringLiteral("RD_Item[5,%1]").arg(i));

    // An upper-case R on the character line is read and the values below fix what it gives.
    SetValue(lines, QStringLiteral("RD_Charakter5"), QStringLiteral("R"));
    TOptionsClass upper;
    upper.ReadOptionsFrom(JoinOemLines(lines));
    EXPECT_EQ(upper.ItemIsResource[5][1], 0);
    EXPECT_EQ(upper.ItemIsResource[5][2], 1);
    EXPECT_EQ(upper.ItemIsResource[5][3], 0);
    EXPECT_EQ(upper.ItemIsResource[5][4], 0);

    // The same lines with a lower-case r give the marks below.
    SetValue(lines, QStringLiteral("RD_Charakter5"), QStringLiteral("r"));
    TOptionsClass lower;
    lower.ReadOptionsFrom(JoinOemLines(lines));
    EXPECT_EQ(lower.ItemIsResource[5][1], 1);
    EXPECT_EQ(lower.ItemIsResource[5][2], 1);
    EXPECT_EQ(lower.ItemIsResource[5][3], 0);
    EXPECT_EQ(lower.ItemIsResource[5][4], 1);
    // All twenty places follow the dimension's character.
    EXPECT_EQ(lower.ItemIsResource[5][20], 1);

    // Item lines still win over the dimension's character.
    SetValue(lines, QStringLiteral("RD_Item[6,1]"), QStringLiteral("r"));
    SetValue(lines, QStringLiteral("RD_Charakter6"), QStringLiteral("r"));
    SetValue(lines, QStringLiteral("RD_Item[6,2]"), QStringLiteral("R"));
    TOptionsClass items;
    items.ReadOptionsFrom(JoinOemLines(lines));
    EXPECT_EQ(items.ItemIsResource[6][1], 1);
    // Item 2 of dimension 6 has its own line, so the character line does not decide it.
    EXPECT_EQ(items.ItemIsResource[6][2], 0);  // only a lower-case r is a resource
    // Item 5 has no line with 4 items in use and so follows the lower-case r of the character
    // line.
    EXPECT_EQ(items.ItemIsResource[6][5], 1);
}

TEST_F(OptionsTest, FewerSituationsLeaveTheOthersAlone)
{
    TOptionsClass options;
    // Texts distinct from the defaults show which situations came from the file.
    for (int s = 1; s <= 6; ++s)
        options.SituationTexts[s] = QStringLiteral("Wenn ich in der Datei %1 stehe").arg(s);
    QStringList lines = options.OptionsText();
    // The file still carries six situations but claims four; the reader reads only the first four.
    SetValue(lines, QStringLiteral("Situationenzahl"), QStringLiteral("4"));
    Data.Write(QStringLiteral("optio.dll"), JoinOemLines(lines));

    TOptionsClass read;
    // A place beyond the count keeps what the object held before reading, not the file's text and
    // not the default.
    read.SituationTexts[5] = QStringLiteral("alt 5");
    read.ReadOptions();
    EXPECT_EQ(read.SituationCount, 4);
    EXPECT_EQ(read.SituationTexts[4].toStdString(), "Wenn ich in der Datei 4 stehe");
    EXPECT_EQ(read.SituationTexts[5].toStdString(), "alt 5");
    EXPECT_EQ(read.SituationTexts[6], DefaultSituationText(6));

    // Writing with four situations leaves out both lines of situations 5 and 6.
    read.WriteOptions();
    const QStringList written = FileLines();
    EXPECT_GE(FindLine(written, QStringLiteral("Sit_kurz4")), 0);
    EXPECT_EQ(FindLine(written, QStringLiteral("Sit5")), -1);
    EXPECT_EQ(FindLine(written, QStringLiteral("Sit_kurz5")), -1);
    EXPECT_EQ(FindLine(written, QStringLiteral("Sit6")), -1);
}

TEST_F(OptionsTest, MissingMandatoryKeyStopsTheReading)
{
    TOptionsClass file;
    // The three settings before Wartezeit in the file are changed, and so are settings after it,
    // to show where the reading stopped.
    file.ItemCount = 3;
    file.StrengthWeaknessFactor = 1.5f;
    file.SituationTexts[1] = QStringLiteral("Wenn ich neu bin");
    file.DisplayColours[0] = 3;
    QStringList lines = file.OptionsText();
    // Wartezeit is required, unlike Bipolar in OptionsMissingKeysMayBeMissing, so reading ends
    // with an error at this key.
    RemoveKey(lines, QStringLiteral("Wartezeit"));
    Data.Write(QStringLiteral("optio.dll"), JoinOemLines(lines));

    TOptionsClass read;
    EXPECT_EQ(MerlaErrorOf([&] { read.ReadOptions(); }), MissingKeyMessage(QStringLiteral("Wartezeit"), Data.Path()));
    // What stood before the missing key is taken, nothing after it.
    EXPECT_EQ(read.ItemCount, 3);
    EXPECT_EQ(read.StrengthWeaknessFactor, 1.5f);
    // Fields read after Wartezeit keep their defaults: wait time 500, the first situation text and
    // text colour 15.
    EXPECT_EQ(read.WaitTime, 500);
    EXPECT_EQ(read.SituationTexts[1], DefaultSituationText(1));
    EXPECT_EQ(read.DisplayColours[0], 15);
}

TEST_F(OptionsTest, MissingItemKeyIsNamed)
{
    TOptionsClass options;
    QStringList lines = options.OptionsText();
    // Item text lines are required too, and the error names the key with its bracketed indices.
    RemoveKey(lines, QStringLiteral("Item[3,4]"));
    EXPECT_EQ(MerlaErrorOf([&] { options.ReadOptionsFrom(JoinOemLines(lines)); }),
              MissingKeyMessage(QStringLiteral("Item[3,4]"), Data.Path()));
}

TEST_F(OptionsTest, OptionalKeysMayBeMissing)
{
    TOptionsClass file;
    file.Bipolar = true;
    QStringList lines = file.OptionsText();
    // Bipolar and the item character lines are optional; a missing one does not end the reading.
    RemoveKey(lines, QStringLiteral("Bipolar"));
    RemoveKey(lines, QStringLiteral("RD_Item[2,2]"));
    TOptionsClass read;
    read.Bipolar = true;
    read.ReadOptionsFrom(JoinOemLines(lines));
    // A missing Bipolar is read as off, not left as it was before reading.
    EXPECT_FALSE(read.Bipolar);
    EXPECT_EQ(read.ItemIsResource[2][2], 1);  // from the dimension's character
    // The last colour line is still read, so reading went on to the end of the file.
    EXPECT_EQ(read.DisplayColours[11], 4);
}

// One invalid value: the key whose value is replaced, and the text put in its place.
struct InvalidValueCase {
    const char* Key;
    const char* Value;
};

class OptionsInvalidValue : public OptionsTest, public ::testing::WithParamInterface<InvalidValueCase> {};

// Free slots are switched on with two slots so that the file carries Frei_Anzahl and its value is
// checked.
TEST_P(OptionsInvalidValue, RejectsTheFileNamingTheKey)
{
    TOptionsClass options;
    options.FreeSlotsEnabled = true;
    options.FreeSlotCount = 2;
    QStringList lines = options.OptionsText();
    const QString key = QString::fromUtf8(GetParam().Key);
    SetValue(lines, key, QString::fromUtf8(GetParam().Value));
    Data.Write(QStringLiteral("optio.dll"), JoinOemLines(lines));
    TOptionsClass read;
    EXPECT_EQ(MerlaErrorOf([&] { read.ReadOptions(); }), InvalidValueMessage(key, Data.Path()));
}

// The limits these cases show: situations 1 to 6, dimensions up to 17 and not negative, items 1 to
// 20 as whole numbers, no decimal comma or nan, a wait time within a 32-bit int (99999999999
// exceeds 2147483647), free slots 0 to 512, and colours within int16_t (40000 exceeds 32767).
INSTANTIATE_TEST_SUITE_P(
    CountsAndNumbers, OptionsInvalidValue,
    ::testing::Values(InvalidValueCase{"Situationenzahl", "0"}, InvalidValueCase{"Situationenzahl", "7"},
                      InvalidValueCase{"Dimensionenzahl", "18"}, InvalidValueCase{"Dimensionenzahl", "-1"},
                      InvalidValueCase{"Itemanzahl", "0"}, InvalidValueCase{"Itemanzahl", "21"},
                      InvalidValueCase{"Itemanzahl", "vier"}, InvalidValueCase{"Itemanzahl", ""},
                      InvalidValueCase{"Itemanzahl", "4.5"}, InvalidValueCase{"Fehlzeichenzahl", "viel"},
                      InvalidValueCase{"Fehlzeichenzahl", "1e99"}, InvalidValueCase{"Stärken-Schwächen-Faktor", "1,5"},
                      InvalidValueCase{"Stärken-Schwächen-Faktor", "nan"}, InvalidValueCase{"Wartezeit", "99999999999"},
                      InvalidValueCase{"Frei_Anzahl", "513"}, InvalidValueCase{"Frei_Anzahl", "-1"},
                      InvalidValueCase{"Textfarbe", "40000"}, InvalidValueCase{"Menue_aktiv_farbe", "blau"}));

TEST_F(OptionsTest, FreeSlotsSwitchedOffLeaveTheCount)
{
    TOptionsClass options;
    QStringList lines = options.OptionsText();
    // The default file has free slots switched off, so it has no Frei_ lines; two are inserted
    // right after the switch.
    const qsizetype at = FindLine(lines, QStringLiteral("freie Plaetze"));
    ASSERT_GE(at, 0);
    lines.insert(at + 1, QStringLiteral("Frei_Anzahl: 3"));
    lines.insert(at + 2, QStringLiteral("Frei1: eins"));
    TOptionsClass read;
    // Values set beforehand show that, with the switch off, neither the count nor the names are
    // read.
    read.FreeSlotCount = 7;
    read.FreeSlotNames[1] = QStringLiteral("alt");
    read.ReadOptionsFrom(JoinOemLines(lines));
    EXPECT_FALSE(read.FreeSlotsEnabled);
    EXPECT_EQ(read.FreeSlotCount, 7);
    EXPECT_EQ(read.FreeSlotNames[1].toStdString(), "alt");

    // The same object is read again with the switch on; Frei2 and Frei3 follow the two lines
    // inserted earlier, keeping Frei_Anzahl, Frei1, Frei2, Frei3 in order.
    SetValue(lines, QStringLiteral("freie Plaetze"), QStringLiteral("j"));
    lines.insert(at + 3, QStringLiteral("Frei2: zwei"));
    lines.insert(at + 4, QStringLiteral("Frei3: ") + QString(70, u'x'));
    read.ReadOptionsFrom(JoinOemLines(lines));
    EXPECT_TRUE(read.FreeSlotsEnabled);
    EXPECT_EQ(read.FreeSlotCount, 3);
    EXPECT_EQ(read.FreeSlotNames[1].toStdString(), "eins");
    EXPECT_EQ(read.FreeSlotNames[2].toStdString(), "zwei");
    // A 70-character name is kept at 60 characters.
    EXPECT_EQ(read.FreeSlotNames[3], QString(60, u'x'));  // cut to its capacity
}

TEST_F(OptionsTest, LoadDefaultsKeepsFreeSlotNamesAndDirectories)
{
    TOptionsClass options;
    options.FreeSlotsEnabled = true;
    options.FreeSlotCount = 2;
    options.FreeSlotNames[2] = QStringLiteral("bleibt");
    options.DataDir = QStringLiteral("anderswo/");
    // LoadDefaults switches free slots off and clears their count, but keeps their names and the
    // directories.
    options.LoadDefaults();
    EXPECT_FALSE(options.FreeSlotsEnabled);
    EXPECT_EQ(options.FreeSlotCount, 0);
    EXPECT_EQ(options.FreeSlotNames[2].toStdString(), "bleibt");
    EXPECT_EQ(options.DataDir.toStdString(), "anderswo/");
}

TEST_F(OptionsTest, KeyLookupDetails)
{
    TOptionsClass options;
    QStringList lines = options.OptionsText();
    // The value starts at the second character after the colon.
    lines[FindLine(lines, QStringLiteral("Sit1"))] = QStringLiteral("Sit1:XWenn ich");
    // A line without a colon: its text minus the last character is the key.
    lines[FindLine(lines, QStringLiteral("Grafiktreiberpfad"))] = QStringLiteral("Grafiktreiberpfad?");
    // Empty lines are skipped, LF alone ends a line as well.
    lines.insert(5, QString());
    // The second empty line goes in after the first has shifted the lines by one.
    lines.insert(9, QString());
    QByteArray bytes = JoinOemLines(lines);
    // The whole file is turned into LF-only line ends.
    bytes.replace("\r\n", "\n");
    // Of two lines with the same key, the first after the last match wins.
    bytes.append("Sit_kurz2: zweiter Eintrag\n");

    TOptionsClass read;
    read.ReadOptionsFrom(bytes);
    EXPECT_EQ(read.SituationTexts[1].toStdString(), "Wenn ich");
    EXPECT_TRUE(read.GraphicsDriverPath.isEmpty());
    EXPECT_EQ(read.SituationShorts[2], DefaultSituationShort(2));
    // The last colour is still read, so none of these edits ended the reading early.
    EXPECT_EQ(read.DisplayColours[11], 4);
}

TEST_F(OptionsTest, LongTextsAreCutToTheirCapacity)
{
    TOptionsClass options;
    QStringList lines = options.OptionsText();
    // Each text is longer than its capacity: 150 for a situation, 100 for a dimension text, 2 for
    // a short name and 100 for an item.
    SetValue(lines, QStringLiteral("Sit2"), QString(200, u's'));
    SetValue(lines, QStringLiteral("Dim3"), QString(120, u'd'));
    SetValue(lines, QStringLiteral("Dim_kurz3"), QStringLiteral("abc"));
    SetValue(lines, QStringLiteral("Item[3,1]"), QString(101, u'i'));
    TOptionsClass read;
    read.ReadOptionsFrom(JoinOemLines(lines));
    EXPECT_EQ(read.SituationTexts[2], QString(150, u's'));
    EXPECT_EQ(read.DimensionText(3), QString(100, u'd'));
    EXPECT_EQ(read.DimensionShorts[3].toStdString(), "ab");
    EXPECT_EQ(read.ItemTexts[3][1], QString(100, u'i'));
}

TEST_F(OptionsTest, WrongHeaderOrNoFileReadsNothing)
{
    UseCaseModel();
    TOptionsClass options;
    // Values that differ from the file show whether anything was read.
    options.ItemCount = 2;
    options.DimensionBalance[1] = 7;
    // Without a file the balance is left untouched as well, so 7 stays.
    options.ReadOptions();  // no file: not even the balance is computed
    EXPECT_EQ(options.DimensionBalance[1], 7);

    TOptionsClass other;
    QStringList lines = other.OptionsText();
    // A trailing space makes the header wrong; nothing is read, but the balance is computed from
    // the settings already held.
    lines[0] = QStringLiteral("MERLA Optionen ");
    Data.Write(QStringLiteral("optio.dll"), JoinOemLines(lines));
    options.ReadOptions();
    EXPECT_EQ(options.ItemCount, 2);
    EXPECT_EQ(options.DimensionBalance[1], 1);  // computed at the end all the same

    // An empty byte array reads nothing as well.
    options.ReadOptionsFrom(QByteArray());
    EXPECT_EQ(options.ItemCount, 2);
}

TEST_F(OptionsTest, SavingKeepsOneGenerationOfBackup)
{
    TOptionsClass options;
    // The first write has no earlier file, so no backup is made.
    options.WriteOptions();
    EXPECT_FALSE(QFileInfo::exists(Data.File(QStringLiteral("optio.old"))));
    const QByteArray first = Data.Read(QStringLiteral("optio.dll"));

    options.WaitTime = 1;
    // Each write moves the previous optio.dll to optio.old, replacing any older backup.
    options.WriteOptions();
    const QByteArray second = Data.Read(QStringLiteral("optio.dll"));
    EXPECT_EQ(Data.Read(QStringLiteral("optio.old")), first);

    options.WaitTime = 2;
    options.WriteOptions();
    EXPECT_EQ(Data.Read(QStringLiteral("optio.old")), second);
    EXPECT_TRUE(Data.Read(QStringLiteral("optio.dll")).contains("\r\nWartezeit: 2\r\n"));
    // Nothing else is left behind.
    const QStringList entries = QDir(Data.Path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(entries, QStringList({QStringLiteral("optio.dll"), QStringLiteral("optio.old")}));
}

TEST_F(OptionsTest, WriteFailureIsReported)
{
    TOptionsClass options;
    // A directory where the file should be cannot be replaced.
    ASSERT_TRUE(QDir().mkdir(Data.File(QStringLiteral("optio.dll"))));
    EXPECT_THROW(options.WriteOptions(), EMerlaError);
    // The failed write leaves the directory where it was.
    EXPECT_TRUE(QFileInfo(Data.File(QStringLiteral("optio.dll"))).isDir());

    // A data directory that cannot be created.
    Data.Write(QStringLiteral("datei"), "x");
    // A path through a regular file cannot be created as a directory; the message names the path
    // as set.
    options.DataDir =
        Data.File(QStringLiteral("datei")) + QDir::separator() + QStringLiteral("sub") + QDir::separator();
    EXPECT_EQ(MerlaErrorOf([&] { options.WriteOptions(); }),
              options.DataDir + QStringLiteral(" kann nicht erstellt werden"));
}

// Settings are written only when the file reads back: what the reader
// refuses, Validate refuses, and the file stays as it was.
TEST_F(OptionsTest, SettingsTheReaderWouldRefuseAreNotWritten)
{
    // Each case names the key expected in the message and sets one setting to a value the reader
    // would refuse.
    struct Case {
        const char* Key;
        std::function<void(TOptionsClass&)> Change;
    };
    const float infinity = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"Situationenzahl", [](TOptionsClass& o) { o.SituationCount = 0; }},
        {"Situationenzahl", [](TOptionsClass& o) { o.SituationCount = 7; }},
        {"Dimensionenzahl", [](TOptionsClass& o) { o.DimensionCount = 18; }},
        {"Itemanzahl", [](TOptionsClass& o) { o.ItemCount = 0; }},
        {"Itemanzahl", [](TOptionsClass& o) { o.ItemCount = 21; }},
        {"Fehlzeichenzahl", [&](TOptionsClass& o) { o.MissingMark = infinity; }},
        {"Fehlzeichenzahl", [](TOptionsClass& o) { o.MissingMark = std::numeric_limits<float>::quiet_NaN(); }},
        {"Stärken-Schwächen-Faktor", [&](TOptionsClass& o) { o.StrengthWeaknessFactor = -infinity; }},
        {"Frei_Anzahl",
         [](TOptionsClass& o) {
             o.FreeSlotsEnabled = true;
             o.FreeSlotCount = 513;
         }},
        {"Frei_Anzahl",
         [](TOptionsClass& o) {
             o.FreeSlotsEnabled = true;
             o.FreeSlotCount = -1;
         }},
    };
    TOptionsClass stored;
    stored.WriteOptions();
    const QByteArray before = Data.Read(QStringLiteral("optio.dll"));
    // Each case starts from a fresh default object, so exactly one setting is wrong.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        TOptionsClass options;
        c.Change(options);
        EXPECT_FALSE(options.Validate());
        // WriteOptions validates first and throws a message naming the key.
        EXPECT_EQ(MerlaErrorOf([&] { options.WriteOptions(); }),
                  QStringLiteral("Ungültiger Wert für %1: Die Optionen werden nicht gespeichert.")
                      .arg(QString::fromUtf8(c.Key)));
        // The stored file stays byte for byte as it was.
        EXPECT_EQ(Data.Read(QStringLiteral("optio.dll")), before);
        // No backup appears either, so validation comes before the old file is moved aside.
        EXPECT_FALSE(QFileInfo::exists(Data.File(QStringLiteral("optio.old"))));
    }

    // The limits themselves are valid and read back; a count of free slots
    // that is switched off is not written and so not checked.
    TOptionsClass limits;
    // Each setting is at the limit the cases above cross: 1 and 6 situations, 17 dimensions, 20
    // items and the largest finite floats.
    limits.SituationCount = 1;
    limits.DimensionCount = 17;
    limits.ItemCount = 20;
    limits.MissingMark = std::numeric_limits<float>::max();
    limits.StrengthWeaknessFactor = -std::numeric_limits<float>::max();
    // 600 is above the limit of 512, but with free slots off the count is not written, so it is
    // not checked.
    limits.FreeSlotCount = 600;
    EXPECT_TRUE(limits.Validate());
    limits.WriteOptions();
    limits.FreeSlotsEnabled = true;
    // 512 is the largest count accepted with the switch on.
    limits.FreeSlotCount = 512;
    EXPECT_TRUE(limits.Validate());
    limits.WriteOptions();
    TOptionsClass read;
    // The second write, with the switch on, is the file that is read back.
    read.ReadOptions();
    EXPECT_EQ(read.SituationCount, 1);
    EXPECT_EQ(read.ItemCount, 20);
    EXPECT_EQ(read.FreeSlotCount, 512);
    EXPECT_EQ(read.MissingMark, std::numeric_limits<float>::max());
}

TEST_F(OptionsTest, WritingCreatesTheDataDirectory)
{
    TOptionsClass options;
    // The new directory does not exist yet; WriteOptions creates it.
    options.DataDir = Data.File(QStringLiteral("neu")) + QDir::separator();
    options.WriteOptions();
    EXPECT_TRUE(QFileInfo::exists(Data.File(QStringLiteral("neu/optio.dll"))));
}

TEST_F(OptionsTest, LineBreaksInTextsDoNotBreakTheFile)
{
    UseCaseModel();
    TOptionsClass options;
    // Line breaks inside a text would split the file's lines and shift every key after it.
    options.SituationTexts[1] = QStringLiteral("Wenn ich\r\nzwei Zeilen habe");
    options.WriteOptions();
    // Still 223 lines, so the break was not written as it is.
    EXPECT_EQ(FileLines().size(), 223);
    TOptionsClass read;
    read.ReadOptions();
    // The CR and the LF each become a space, giving two spaces between the words.
    EXPECT_EQ(read.SituationTexts[1].toStdString(), "Wenn ich  zwei Zeilen habe");
}

TEST_F(OptionsTest, AssignCopiesThePlacesInUse)
{
    // The case model is the default one, while ChangeEverything lowers the options' counts to 5
    // situations, 16 dimensions, 6 items and 3 free slots.
    UseCaseModel();
    TOptionsClass source;
    ChangeEverything(source);
    source.CriteriaCount = 12;
    source.DataDir = QStringLiteral("quelle/");
    source.ReportDir = QStringLiteral("quelle/reports/");
    source.AnonymDir = QStringLiteral("quelle_anonym/");
    source.RewriteDir = QStringLiteral("quelle_rewrite/");
    // Each of these places lies beyond a count of the source: situation 6, item 7, dimension 17
    // and free slot 4.
    source.SituationTexts[6] = QStringLiteral("nicht in Gebrauch");
    source.ItemTexts[1][7] = QStringLiteral("nicht in Gebrauch");
    source.ItemTexts[17][1] = QStringLiteral("nicht in Gebrauch");
    source.FreeSlotNames[4] = QStringLiteral("nicht in Gebrauch");

    TOptionsClass target;
    // Assign copies directories, counts and places in use, and gives places beyond the counts
    // their defaults.
    target.Assign(source);
    EXPECT_EQ(target.CriteriaCount, 12);
    EXPECT_EQ(target.DataDir.toStdString(), "quelle/");
    EXPECT_EQ(target.RewriteDir.toStdString(), "quelle_rewrite/");
    EXPECT_EQ(target.WaitTime, source.WaitTime);
    EXPECT_EQ(target.DisplayColours, source.DisplayColours);
    EXPECT_EQ(target.SituationTexts[5], source.SituationTexts[5]);
    EXPECT_EQ(target.ItemTexts[16][6], source.ItemTexts[16][6]);
    EXPECT_EQ(target.ItemIsResource[16][6], source.ItemIsResource[16][6]);
    EXPECT_EQ(target.FreeSlotNames[3], source.FreeSlotNames[3]);
    // Places beyond the counts come back as defaults, and a free slot name beyond the count as
    // empty.
    EXPECT_EQ(target.SituationTexts[6], DefaultSituationText(6));
    EXPECT_EQ(target.ItemTexts[1][7], DefaultItemText(1, 7));
    EXPECT_EQ(target.ItemTexts[17][1], DefaultItemText(17, 1));
    EXPECT_TRUE(target.FreeSlotNames[4].isEmpty());
    // The balance is computed anew from the copied characters.
    for (int d = 1; d <= 16; ++d)
        EXPECT_EQ(target.DimensionBalance[d], source.DimensionBalance[d]) << d;

    // The full copy takes the places beyond the counts too.
    TOptionsClass full;
    // CopyEverything copies every place whatever the counts.
    full.CopyEverything(source);
    EXPECT_EQ(full.SituationTexts[6].toStdString(), "nicht in Gebrauch");
    EXPECT_EQ(full.ItemTexts[17][1].toStdString(), "nicht in Gebrauch");
    EXPECT_EQ(full.FreeSlotNames[4].toStdString(), "nicht in Gebrauch");
    EXPECT_EQ(full.CriteriaCount, 12);
}

TEST_F(OptionsTest, NoRegisteredDirectoryUsesTheUsersDefaultDirectory)
{
    // HOME points at a temporary directory so that the user-scope settings and the default data
    // directory are created there, away from the real home.
    QTemporaryDir home;
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    QSettings user(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("MERLA"), QStringLiteral("Merla_Data"));

    // Without the Dir entry no data directory is registered, so constructing an options object
    // must fall back to the default directory.
    user.remove(QStringLiteral("Dir"));
    const QString expected = DefaultDataDirectory();
    {
        TOptionsClass options;
        // The default directory is given with native separators and lies under the temporary home.
        EXPECT_TRUE(expected.startsWith(QDir::toNativeSeparators(home.path())));
        EXPECT_EQ(options.DataDir, WithSeparator(expected));
        EXPECT_TRUE(QFileInfo(expected).isDir());
        EXPECT_EQ(GetDataDirectory(), expected);
        // Case files hold health data: the directory is its owner's alone.
        EXPECT_EQ(QFileInfo(expected).permissions()
                      & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // A registered directory that is gone is replaced the same way.
    {
        // The fixture registers a directory at this scope; the recursive removal below also
        // deletes the default directory.
        TTempDataDir gone;
        gone.Register();
    }
    QDir(expected).removeRecursively();
    {
        TOptionsClass options;
        // The constructor creates the directory again and records it as Dir.
        EXPECT_EQ(options.DataDir, WithSeparator(expected));
        EXPECT_TRUE(QFileInfo(expected).isDir());
        EXPECT_EQ(user.value(QStringLiteral("Dir")).toString(), expected);
    }
    // HOME is restored by hand here, after the user-settings object has done its work.
    qputenv("HOME", savedHome);
}

TEST_F(OptionsTest, FirstStartWritesTheDefaultsIntoTheNewDefaultDirectory)
{
    QTemporaryDir home;
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    QSettings user(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("MERLA"), QStringLiteral("Merla_Data"));
    // The Dir entry is removed so that the constructor treats this as a first start.
    user.remove(QStringLiteral("Dir"));
    const QString expected = DefaultDataDirectory();
    const QString optionsFile = WithSeparator(expected) + QStringLiteral("optio.dll");
    {
        // Constructing the object writes the defaults into the new directory.
        TOptionsClass options;
        ASSERT_TRUE(QFileInfo(optionsFile).isFile());
        EXPECT_FALSE(QFileInfo(WithSeparator(expected) + QStringLiteral("optio.old")).exists());
        // The file is the defaults, complete: it reads without error and gives
        // the same settings as the defaults themselves.
        TOptionsClass read;
        read.ReadOptions();
        // The same fixed date on both sides keeps the date line from differing.
        EXPECT_EQ(read.OptionsText(QDate(2020, 1, 1)), options.OptionsText(QDate(2020, 1, 1)));
    }
    // A user's own settings in the directory are never overwritten later.
    QFile::remove(optionsFile);
    {
        TOptionsClass options;
        options.SituationCount = 3;
        options.WriteOptions();
    }
    // The user's file is read directly, bypassing the options object.
    const QByteArray own = [&] {
        QFile f(optionsFile);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    {
        // Constructing and reading again must leave the user's file untouched.
        TOptionsClass again;
        again.ReadOptions();
        EXPECT_EQ(again.SituationCount, 3);
    }
    {
        QFile f(optionsFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), own);
    }
    // A directory that has been registered is left as it is, optio.dll or not.
    {
        // With a registered directory that has no optio.dll, the constructor writes none.
        TTempDataDir registered;
        registered.Register();
        TOptionsClass options;
        EXPECT_FALSE(QFileInfo(options.DataDir + QStringLiteral("optio.dll")).exists());
    }
    qputenv("HOME", savedHome);
}

// A value, the number of decimals asked for, and the text FormatNumber must give.
struct FormatCase {
    float Value;
    int Decimals;
    const char* Text;
};

class FormatNumberCase : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberCase, WritesTheProgramsNumberText)
{
    EXPECT_EQ(TOptionsClass::FormatNumber(GetParam().Value, GetParam().Decimals).toStdString(), GetParam().Text);
}

// The rules these cases show: trailing zeros and the leading zero go (1 and .5), halves round to
// even (2.5 to 2, 3.5 to 4), the float's exact value decides (12.345f lies just below 12.345 and
// gives 12.34), a rounded zero has no sign, and large values are written in full, 1e20f as
// 100000002004087734272.
INSTANTIATE_TEST_SUITE_P(
    Examples, FormatNumberCase,
    ::testing::Values(FormatCase{56789.0f, 0, "56789"}, FormatCase{1.0f, 2, "1"}, FormatCase{2.5f, 2, "2.5"},
                      FormatCase{0.5f, 2, ".5"}, FormatCase{-0.25f, 2, "-.25"}, FormatCase{0.25f, 2, ".25"},
                      FormatCase{0.0f, 0, "0"}, FormatCase{0.0f, 2, "0"}, FormatCase{-3.0f, 2, "-3"},
                      FormatCase{2.5f, 0, "2"}, FormatCase{3.5f, 0, "4"}, FormatCase{-2.5f, 0, "-2"},
                      FormatCase{1.7f, 0, "2"}, FormatCase{12.345f, 2, "12.34"}, FormatCase{1.35f, 1, "1.4"},
                      FormatCase{1.25f, 1, "1.2"}, FormatCase{1.999f, 2, "2"}, FormatCase{0.999f, 2, "1"},
                      FormatCase{-0.999f, 2, "-1"}, FormatCase{-0.001f, 2, "0"}, FormatCase{-1.5f, 2, "-1.5"},
                      FormatCase{123.125f, 3, "123.125"}, FormatCase{0.1f, 2, ".1"}, FormatCase{3e9f, 0, "3000000000"},
                      FormatCase{1e20f, 2, "100000002004087734272"}));

TEST(FormatNumber, NeverFailsOnOddInput)
{
    // NaN, infinity and the largest float give some text rather than failing.
    EXPECT_FALSE(TOptionsClass::FormatNumber(std::numeric_limits<float>::quiet_NaN(), 2).isEmpty());
    EXPECT_FALSE(TOptionsClass::FormatNumber(std::numeric_limits<float>::infinity(), 0).isEmpty());
    EXPECT_FALSE(TOptionsClass::FormatNumber(std::numeric_limits<float>::max(), 0).isEmpty());
    // A very large number of decimals still gives the shortest text, and a negative one rounds
    // like zero, 2.5 to 2.
    EXPECT_EQ(TOptionsClass::FormatNumber(0.5f, 40).toStdString(), ".5");
    EXPECT_EQ(TOptionsClass::FormatNumber(2.5f, -1).toStdString(), "2");
}

// Whatever the bytes, the reader ends with the settings read or with our
// message, and never touches memory outside its tables.
TEST_F(OptionsTest, ReaderSurvivesDamagedFiles)
{
    UseCaseModel();
    TOptionsClass source;
    ChangeEverything(source);
    // Valid file bytes with non-default settings are the base for each damaged variant.
    const QByteArray valid = JoinOemLines(source.OptionsText());
    // A damaged file may end in the program's error, which must carry the prefix; any other
    // exception fails the test.
    auto read = [](const QByteArray& bytes) {
        TOptionsClass options;
        try {
            options.ReadOptionsFrom(bytes);
        } catch (const EMerlaError& error) {
            EXPECT_TRUE(error.Message().startsWith(QStringLiteral("MERLA Fehlermeldung: ")))
                << error.Message().toStdString();
        }
    };
    // Cut-off files every 97 bytes, from empty up to the whole file.
    for (qsizetype length = 0; length <= valid.size(); length += 97)
        read(valid.left(length));
    // A fixed seed makes the same damage each run, so a failure can be repeated.
    QRandomGenerator random(2005);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = valid;
        // One to eight bytes are overwritten with random values in each round.
        const int changes = 1 + random.bounded(8);
        for (int c = 0; c < changes; ++c) {
            const int at = random.bounded(int(bytes.size()));
            bytes[at] = char(random.bounded(256));
        }
        read(bytes);
    }
    // The header with no line end, and then a file of colons and empty lines without any valid
    // key.
    read(QByteArray("MERLA Optionen"));
    read(QByteArray("MERLA Optionen\r\n:\r\n\r\n\n::\r\nx"));
}
