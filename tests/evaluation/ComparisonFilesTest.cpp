/*
 * Checks the readers of comparison files: result files (a header, a third line that may carry
 * "$RDQ", then up to 18 rows of 18 values) fill an 18×18 result matrix, and KLA difficulty files
 * (a header, then blocks of item lines separated by blank lines) fill difficulties per situation
 * slot, dimension and item. Result-file faults are recorded as messages and keep what was read,
 * while KLA faults throw EMerlaError. Each test reads either a fixture copied into a temporary
 * directory or lines built by the helpers here, then checks single cells against the missing mark,
 * the RDQ and the expected message texts.
 */
#include "case/CaseTestSupport.h"

#include "evaluation/ComparisonFiles.h"

#include <QFile>

#include <vector>

namespace {

// The value the readers leave in a cell that has no readable number, such as "abc", or no row at
// all; a field holding 56789 also reads as this mark.
constexpr float Missing = 56789.0f;
// Field separator of the result files and of their header lines.
const QString Section = QStringLiteral("§");

QByteArray ComparisonFixture(const QString& name)
{
    // A failed open is only recorded as a test failure, so the caller then gets an empty byte
    // array and the test goes on.
    QFile file(FixturePath(QStringLiteral("comparison/") + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// A data row of a result file: its label and the values of columns 0..17.
QString Row(const QString& label, const QStringList& values)
{
    QStringList fields{label};
    fields << values;
    // Pads to the label plus 18 values, so only the leading columns need giving. For example,
    // Row("G", {}) yields "G" followed by 18 fields of "1".
    while (fields.size() < 19)
        fields << QStringLiteral("1");
    return fields.join(Section);
}

// The readers tell the two file kinds apart by this first line: the KLA header given to the result
// reader is refused, and so is the reverse.
const QString ResultHeader = QStringLiteral("§2§frei§Normen");
const QString KlaHeader = QStringLiteral("§4§frei§Schwierigkeiten");

// An item line: 57 characters of free text, then the framed values.
QString KlaItem(const QStringList& values)
{
    // The values start after column 57. A 70-character line of text with no "; " is refused as
    // having no value list.
    QString line = QString(57, QLatin1Char(' '));
    for (qsizetype v = 0; v < values.size(); ++v)
        line += QStringLiteral("; ") + values[v] + (v + 1 < values.size() ? QStringLiteral(" ") : QString());
    return line;
}

QString KlaItem(int valueCount)
{
    QStringList values;
    for (int v = 0; v < valueCount; ++v)
        values << QStringLiteral("0.5");
    return KlaItem(values);
}

class ComparisonFilesTest : public CaseTest {
protected:
    // The matrix is filled with -1 first, so a cell the reader never touches stays -1 and differs
    // from the missing mark it writes itself. The default path gives the "tw_a.mea" prefix seen in
    // the messages.
    tpResultMatrix ReadLines(const QStringList& lines, const QString& path = QStringLiteral("/norm/tw_a.mea"))
    {
        TDataClass data(Options);
        tpResultMatrix m;
        FillMatrix(m, -1.0f);
        data.ReadResultFileFromLines(path, lines, m);
        return m;
    }

    QString KlaError(const QStringList& lines)
    {
        TDataClass data(Options);
        tpKlaDifficulties k;
        // Returns the text of the EMerlaError the reader throws, and an empty text when it reads
        // the lines without error.
        return MerlaErrorOf([&] { data.ReadKlaFileFromLines(QStringLiteral("/norm/a.kla"), lines, k); });
    }
};

}  // namespace

// Only the extension of the last path part is replaced, whatever its case; the dot in "alt.2005"
// belongs to a directory, so ".dev" is appended there.
TEST(CompanionPathTest, ReplacesOrAddsTheExtensionOfTheFileName)
{
    EXPECT_EQ(CompanionPath(QStringLiteral("/daten/tw_norm.mea"), QStringLiteral(".dev")),
              QStringLiteral("/daten/tw_norm.dev"));
    EXPECT_EQ(CompanionPath(QStringLiteral("/daten/tw_norm.DEV"), QStringLiteral(".mea")),
              QStringLiteral("/daten/tw_norm.mea"));
    EXPECT_EQ(CompanionPath(QStringLiteral("/alt.2005/tw_norm"), QStringLiteral(".dev")),
              QStringLiteral("/alt.2005/tw_norm.dev"));
}

// --- result files -----------------------------------------------------------

TEST_F(ComparisonFilesTest, ResultFileFixtureReadsTheMatrixAndTheRdq)
{
    // Recorded messages are collected across reads, so they are cleared before checking that this
    // read records none.
    ClearMessages();
    TTempDataDir dir;
    dir.Write(QStringLiteral("tw_probe.mea"), ComparisonFixture(QStringLiteral("tw_probe.mea")));
    TDataClass data(Options);
    tpResultMatrix m;
    FillMatrix(m, -1.0f);
    data.ReadResultFile(dir.File(QStringLiteral("tw_probe.mea")), m);

    EXPECT_TRUE(RecordedMessages().isEmpty()) << RecordedMessages().join('\n').toStdString();
    EXPECT_EQ(m[0][0], 1.5f);  // "$RDQ 1,5" replaces the 9 of row 0
    EXPECT_EQ(m[0][1], 15.0f);
    EXPECT_EQ(m[1][5], Missing);
    EXPECT_EQ(m[7][0], Missing);  // "abc"
    EXPECT_EQ(m[8][0], 0.0f);     // empty field
    EXPECT_EQ(m[17][17], 15.0f);
    // Rows 0..17 are set by the reader (cells without a row read as missing), while row 18 keeps
    // the -1 fill.
    EXPECT_EQ(m[18][0], -1.0f);  // the row after the last result row is ignored
}

TEST_F(ComparisonFilesTest, ResultFileLinesGiveTheDocumentedCells)
{
    struct Case {
        const char* Name;
        QStringList Lines;
        float Cell00, Cell10, Cell11;
    };
    // In each case the first data row after the three header lines is matrix row 0, and "$RDQ"
    // replaces cell 0,0 when its number can be read.
    const QString rdqLine = QStringLiteral("$RDQ 1.25");
    const std::vector<Case> cases{
        {"header lines only", {ResultHeader, QString(), rdqLine}, 1.25f, Missing, Missing},
        {"RDQ with a comma", {ResultHeader, QString(), QStringLiteral("x $RDQ 1,25 y")}, 1.25f, Missing, Missing},
        {"no RDQ keeps row 0",
         {ResultHeader, QString(), QStringLiteral("RDQ fehlt"), Row(QStringLiteral("Gesamt"), {QStringLiteral("0.8")})},
         0.8f,
         Missing,
         Missing},
        {"RDQ without digits keeps row 0",
         {ResultHeader, QString(), QStringLiteral("$RDQ -"), Row(QStringLiteral("Gesamt"), {QStringLiteral("0.8")})},
         0.8f,
         Missing,
         Missing},
        {"missing mark, number with blanks, sign and exponent",
         {ResultHeader, QString(), rdqLine, Row(QStringLiteral("G"), {}),
          Row(QStringLiteral("Sit A"), {QStringLiteral("56789"), QStringLiteral("  -3.5e0")})},
         1.25f,
         Missing,
         -3.5f},
        {"no number and empty field",
         {ResultHeader, QString(), rdqLine, Row(QStringLiteral("G"), {}),
          Row(QStringLiteral("Sit A"), {QStringLiteral("1,5"), QString()})},
         1.25f,
         Missing,
         0.0f},
    };
    // Only two rows are ever given, so row 17 always reads as missing; none of these inputs
    // records a message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearMessages();
        const tpResultMatrix m = ReadLines(c.Lines);
        EXPECT_EQ(m[0][0], c.Cell00);
        EXPECT_EQ(m[1][0], c.Cell10);
        EXPECT_EQ(m[1][1], c.Cell11);
        EXPECT_EQ(m[17][17], Missing);
        EXPECT_TRUE(RecordedMessages().isEmpty());
    }
}

TEST_F(ComparisonFilesTest, ResultFileFaultsAreShownAndKeepWhatWasRead)
{
    struct Case {
        const char* Name;
        QStringList Lines;
        QString Message;
        float Cell00;
    };
    const std::vector<Case> cases{
        {"wrong header",
         {QStringLiteral("§4§frei§KLA"), QString(), QStringLiteral("$RDQ 2")},
         QStringLiteral("tw_a.mea :  : /norm/tw_a.mea ist keine Ergebnisdatei!"),
         Missing},
        {"short row",
         {ResultHeader, QString(), QStringLiteral("$RDQ 2"), Row(QStringLiteral("Gesamtwert"), {QStringLiteral("4")}),
          QStringLiteral("Sit A§1§2")},
         QStringLiteral("tw_a.mea : Sit A§... : Die Zeile enthält nur 2 von 18 Werten."),
         4.0f},
        {"no RDQ line", {ResultHeader}, QStringLiteral("tw_a.mea :  : Die Zeile 3 mit dem RDQ fehlt."), Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearMessages();
        const tpResultMatrix m = ReadLines(c.Lines);
        // Exactly one message is expected. Row 1 stays missing whichever fault ends the read.
        EXPECT_EQ(RecordedMessages(), QStringList{c.Message});
        EXPECT_EQ(m[0][0], c.Cell00);
        EXPECT_EQ(m[1][0], Missing);
    }
}

TEST_F(ComparisonFilesTest, MissingResultFileRaisesTheFileError)
{
    TDataClass data(Options);
    tpResultMatrix m;
    // Unlike the faults inside a result file, a file that cannot be opened throws instead of
    // recording a message.
    EXPECT_THROW(data.ReadResultFile(Dir.File(QStringLiteral("fehlt.mea")), m), EMerlaError);
}

// --- KLA difficulty files -----------------------------------------------------

TEST_F(ComparisonFilesTest, KlaItemLineHoldsValueZeroAndOneValuePerSituation)
{
    // With 6 situations each item line holds 7 values: slot 0 and then slots 1..6. The lines give
    // values 0.10..0.70 to slots 0..6, matching 0.1·(slot+1).
    Options.SituationCount = 6;
    Options.ItemCount = 1;
    TDataClass data(Options);
    tpKlaDifficulties k;
    const QStringList values{QStringLiteral("0.10"), QStringLiteral("0.20"), QStringLiteral("0.30"),
                             QStringLiteral("0.40"), QStringLiteral("0.50"), QStringLiteral("0.60"),
                             QStringLiteral("0.70")};
    // The header and two lines after it come before the first item line.
    data.ReadKlaFileFromLines(QStringLiteral("a.kla"), {KlaHeader, QString(), QString(), KlaItem(values)}, k);
    for (int slot = 0; slot <= 6; ++slot)
        EXPECT_FLOAT_EQ(k[slot][1][1], 0.1f * float(slot + 1)) << slot;
    // Only one item line is given, so dimension 2 is never filled.
    EXPECT_EQ(k[1][2][1], Missing);
}

TEST_F(ComparisonFilesTest, KlaFixtureSkipsSeparatorsAndHeadings)
{
    Options.SituationCount = 6;
    TTempDataDir dir;
    dir.Write(QStringLiteral("probe.kla"), ComparisonFixture(QStringLiteral("probe.kla")));
    TDataClass data(Options);
    tpKlaDifficulties k;
    data.ReadKlaFile(dir.File(QStringLiteral("probe.kla")), k);
    for (int d = 1; d <= 2; ++d)
        for (int i = 1; i <= 4; ++i)
            for (int slot = 0; slot <= 6; ++slot)
                EXPECT_FLOAT_EQ(k[slot][d][i], float(d + i / 10.0 + slot / 100.0)) << d << i << slot;
    // The fixture has two dimensions, so dimension 3 stays missing.
    EXPECT_EQ(k[1][3][1], Missing);
}

TEST_F(ComparisonFilesTest, KlaFaultsStopWithTheirMessages)
{
    const QString item = KlaItem(3);
    const QStringList top{KlaHeader, QString(), QString()};
    QStringList eighteenBlocks = top;
    for (int block = 1; block <= 18; ++block)
        eighteenBlocks << item << item << item << item << QString();
    struct Case {
        const char* Name;
        QStringList Lines;
        QString Message;
    };
    const std::vector<Case> cases{
        {"wrong header",
         {ResultHeader, QString(), QString(), item},
         QStringLiteral("/norm/a.kla ist keine KLA-Schwierigkeiten-Datei!")},
        {"short item line", top + QStringList{item, QStringLiteral("zu kurz")},
         QStringLiteral("Die KLA-Schwierigkeiten-Datei /norm/a.kla hat eine unzureichende Itemanzahl; "
                        "Der Vorgang wird abgebrochen!")},
        {"no value list", top + QStringList{QString(70, QLatin1Char('x'))},
         QStringLiteral("Die KLA-Schwierigkeiten-Datei /norm/a.kla hat keine Werteliste (Zeile 4); "
                        "Der Vorgang wird abgebrochen!")},
        {"too few values", top + QStringList{item, KlaItem(2)},
         QStringLiteral("Die KLA-Schwierigkeiten-Datei /norm/a.kla hat 2 statt 3 Werte (Zeile 5); "
                        "Der Vorgang wird abgebrochen!")},
        {"more than 17 dimensions", eighteenBlocks,
         QStringLiteral("Die KLA-Schwierigkeiten-Datei /norm/a.kla hat mehr als 17 Dimensionen (Zeile 89); "
                        "Der Vorgang wird abgebrochen!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(KlaError(c.Lines), c.Message);
    }
    // Dropping the last block leaves 17 dimensions, which is read without error.
    EXPECT_EQ(KlaError(eighteenBlocks.mid(0, eighteenBlocks.size() - 5)), QString());
}

// The readers take files written outside the program: whatever a cut or
// damaged file holds, they end normally or with the program's own error.
TEST_F(ComparisonFilesTest, DamagedFilesNeverBreakTheReaders)
{
    Options.SituationCount = 6;
    TDataClass data(Options);
    for (const QString& name : {QStringLiteral("tw_probe.mea"), QStringLiteral("probe.kla")}) {
        QByteArray bytes = ComparisonFixture(name);
        // The cut moves in steps of 7, so odd and even cuts alternate (0, 7, 14, 21 …). Even cuts
        // truncate the file. Odd cuts before the end replace the byte at the cut with 0xF5 and
        // keep the rest.
        for (qsizetype cut = 0; cut <= bytes.size(); cut += 7) {
            QByteArray damaged = bytes.left(cut);
            if (cut % 2 == 1 && cut < bytes.size())
                damaged += char(0xF5) + bytes.mid(cut + 1);
            tpResultMatrix m;
            tpKlaDifficulties k;
            try {
                // Both readers see both fixtures, so each also gets a file of the other kind. Only
                // EMerlaError is caught: any other exception fails the test.
                data.ReadResultFileFromBytes(name, damaged, m);
                data.ReadKlaFileFromBytes(name, damaged, k);
            } catch (const EMerlaError&) {
            }
        }
    }
    SUCCEED();
}
