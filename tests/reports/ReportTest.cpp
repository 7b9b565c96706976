/*
 * Tests the HTML report writer. A fixture builds a TReportClass over a temporary report folder,
 * with a fixed clock and a freshly reset case, and each test then adds header lines, tables,
 * grids, images or log entries. Most tests compare the in-memory lines from GetReportLines with
 * the page written to disk. That page is expected in windows-1252 with CRLF line ends and with the
 * closing lines last, so the helpers strip those and decode the rest before comparing. Further
 * tests cover directory naming and numbering, the opener callback, the newest-first entry log, and
 * failures that throw EMerlaError.
 */
#include "reports/ReportClass.h"

#include "results/ResultFormats.h"
#include "settings/OptionsClass.h"
#include "settings/tools.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Fixed moment returned by the injected clock, so the header shows 07.03.2024 14:05:09 and
// directory names carry 240307.
const QDateTime ReportMoment(QDate(2024, 3, 7), QTime(14, 5, 9));
// Expected directory of the first report that day, built from last name, first name, the case file
// without its extension, the date and a running number that starts at 1.
const QString FirstReport = QStringLiteral("report_Muster_Eva_beispiel_240307_1");
const QString SecondReport = QStringLiteral("report_Muster_Eva_beispiel_240307_2");
// Bytes every written page is expected to end with; PageBody checks for them and chops them off
// before decoding.
const QByteArray ClosingLines = "<!--MERLA_POS-->\r\n </body>\r\n</html>\r\n";

// Case used by every reset; the dates pass through DateToDays and come back in the header block as
// 01.02.1990 and 01.03.2024.
tpPersData Person()
{
    tpPersData person;
    person.LastName = QStringLiteral("Muster");
    person.FirstName = QStringLiteral("Eva");
    person.FileName = QStringLiteral("beispiel.itm");
    person.DoB = DateToDays(QDate(1990, 2, 1));
    person.DoI = DateToDays(QDate(2024, 3, 1));
    return person;
}

// Fixture giving each test a report with an empty log and no lines, rooted in a temporary folder
// that does not yet exist.
class ReportTest : public ::testing::Test {
protected:
    TTempDataDir Dir;
    // Declared before Report so it outlives it; ReportDirectoryFollowsTheSettings changes
    // ReportDir on this object and the report picks up the change.
    TOptionsClass Options;
    std::unique_ptr<TReportClass> Report;

    ReportTest()
    {
        // The reports folder lies inside the temporary directory but is not created here; tests
        // check that nothing reaches disk before the first addition.
        Options.ReportDir = ReportRoot();
        Report = std::make_unique<TReportClass>(Options);
        // Without a fixed clock, the header line and the date part of directory names would change
        // from run to run.
        Report->SetClock([] { return ReportMoment; });
        Report->ResetReport(Person());
        // Clears messages that construction or reset may have recorded, so the opener tests see
        // only their own.
        ClearMessages();
    }

    // Trailing separator matches the form GetCurrentReportDir and MakeReportDirName return.
    QString ReportRoot() const { return Dir.File(QStringLiteral("reports")) + QDir::separator(); }
    QString ReportPath(const QString& report, const QString& file = QStringLiteral("index.html")) const
    {
        return ReportRoot() + report + QDir::separator() + file;
    }

    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened reads as an empty array, so a missing page shows up as a
        // failed comparison, not as an exception.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QByteArray Page(const QString& report) const { return ReadFile(ReportPath(report)); }

    // The page's lines without the closing ones, as text.
    QStringList PageBody(const QString& report) const
    {
        const QByteArray page = Page(report);
        // A page without the closing lines at its end fails here, and chopping would then cut real
        // content.
        EXPECT_TRUE(page.endsWith(ClosingLines));
        // After the chop the text still ends in CRLF, so "eins\r\n" splits into "eins" and an
        // empty string; the next line drops that empty last element.
        QStringList lines = AnsiDecode(page.chopped(ClosingLines.size())).split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }

    // The lines the last addition appended.
    QStringList AddedLines(qsizetype before) const { return Report->GetReportLines().mid(before); }
};

// Header layout: 4 opening lines, the h1 at index 4, table start at 5, six situation lines at 6 to
// 11, a separator at 12, seventeen dimension lines at 13 to 29, and the eight-line case block at
// 30 to 37, giving 38 in all.
TEST_F(ReportTest, StartReportWritesTheHeaderBlockOfTheCase)
{
    TDataClass data(Options);
    data.PersData = Person();
    Report->StartReport(data);
    const QStringList& lines = Report->GetReportLines();
    ASSERT_EQ(lines.size(), 38);
    EXPECT_EQ(lines[0], QStringLiteral("<!DOCTYPE HTML PUBLIC \\\"-//W3C//DTD HTML 3.2 Final//EN\\\">"));
    EXPECT_EQ(lines[1], QStringLiteral("<html>"));
    EXPECT_EQ(
        lines[2],
        QStringLiteral(" <head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\"></head>"));
    EXPECT_EQ(lines[3], QStringLiteral(" <body>"));
    EXPECT_EQ(lines[4], QStringLiteral("  <h1>Merla Report vom 07.03.2024 14:05:09</h1><hr>"));
    EXPECT_EQ(lines[5], QStringLiteral("   <table width=\"60%\" align=\"center\"><tr><td><font size=\"-2\">"));
    // Situation labels are indexed from 1 and HTML-escaped before they are written.
    EXPECT_EQ(lines[6], QStringLiteral("A  :  ") + Options.SituationShorts[1].toHtmlEscaped() + QStringLiteral("<br>"));
    EXPECT_EQ(lines[11],
              QStringLiteral("F  :  ") + Options.SituationShorts[6].toHtmlEscaped() + QStringLiteral("<br>"));
    EXPECT_EQ(lines[12], QStringLiteral("   </font></td><td><font size=\"-2\">"));
    // Only the prefix is checked, because dimension lines are cut to a fixed length (see
    // DimensionLinesAreCutAt107Characters).
    EXPECT_TRUE(lines[13].startsWith(Options.DimensionShorts[1] + QStringLiteral("  :  ")));
    EXPECT_TRUE(lines[29].startsWith(Options.DimensionShorts[17] + QStringLiteral("  :  ")));
    const QStringList tail = lines.mid(30);
    const QStringList expectedTail = {
        QStringLiteral("   </font></td></tr></table>"),
        QStringLiteral("   <hr><table width=\"60%\" align=\"center\">"),
        QStringLiteral("   <tr><td>Name:</td><td>Muster</td></tr>"),
        QStringLiteral("   <tr><td>Vorname:</td><td>Eva</td></tr>"),
        QStringLiteral("   <tr><td>Datei:</td><td>beispiel.itm</td></tr>"),
        QStringLiteral("   <tr><td>Geboren:</td><td>01.02.1990</td></tr>"),
        QStringLiteral("   <tr><td>Interview am:</td><td>01.03.2024</td></tr>"),
        QStringLiteral("   </table><hr>"),
    };
    EXPECT_EQ(tail, expectedTail);
    // The header alone makes neither a directory nor a page.
    EXPECT_FALSE(QFileInfo::exists(ReportRoot()));
}

TEST_F(ReportTest, MidnightShowsTheDateAlone)
{
    Report->SetClock([] { return QDateTime(QDate(2024, 3, 7), QTime(0, 0)); });
    // Empty labels with zero situations and zero dimensions still give the h1 at index 4.
    Report->WriteHeader({}, {}, {}, {}, 0, 0);
    // A clock time of 00:00 drops the time part from the heading.
    EXPECT_EQ(Report->GetReportLines()[4], QStringLiteral("  <h1>Merla Report vom 07.03.2024</h1><hr>"));
}

// The limit counts the whole line: "Ab  :  " is 7 characters, so 7 + 100 = 107 stays whole, "A  :
// " + 100 = 106 stays whole, and 7 + 102 = 109 loses "yz".
TEST_F(ReportTest, DimensionLinesAreCutAt107Characters)
{
    const QString hundred(100, QLatin1Char('x'));
    const struct {
        QString shortName, text, expected;
    } cases[] = {
        {QStringLiteral("Ab"), hundred, QStringLiteral("Ab  :  ") + hundred},
        {QStringLiteral("A"), hundred, QStringLiteral("A  :  ") + hundred},
        {QStringLiteral("Ab"), hundred + QStringLiteral("yz"), QStringLiteral("Ab  :  ") + hundred},
        {QStringLiteral("Ab"), QStringLiteral("kurz"), QStringLiteral("Ab  :  kurz")},
    };
    tpDimensionLabels shorts, texts;
    for (int k = 0; k < 4; ++k) {
        shorts[k + 1] = cases[k].shortName;
        texts[k + 1] = cases[k].text;
    }
    // With zero situations, index 5 holds the table start and 6 the separator, so the four
    // dimension lines sit at 7 to 10.
    Report->WriteHeader({}, {}, shorts, texts, 0, 4);
    const QStringList& lines = Report->GetReportLines();
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(lines[7 + k], cases[k].expected + QStringLiteral("<br>")) << k;
}

// With one situation and one dimension, the situation is at index 6, the dimension at 8, and Name
// and Vorname at 11 and 12.
TEST_F(ReportTest, TextsFromTheCaseAreEscaped)
{
    tpPersData person = Person();
    person.LastName = QStringLiteral("<b>&");
    person.FirstName = QStringLiteral("\"Eva\"");
    Report->ResetReport(person);
    tpSituationLabels letters, shorts;
    letters[1] = QStringLiteral("A");
    shorts[1] = QStringLiteral("Schule & <Beruf>");
    tpDimensionLabels dimensionShorts, dimensionTexts;
    dimensionShorts[1] = QStringLiteral("<i");
    dimensionTexts[1] = QStringLiteral("Ärger & Wut");
    Report->WriteHeader(letters, shorts, dimensionShorts, dimensionTexts, 1, 1);
    const QStringList& lines = Report->GetReportLines();
    EXPECT_EQ(lines[6], QStringLiteral("A  :  Schule &amp; &lt;Beruf&gt;<br>"));
    // Only the HTML special characters change; "Ä" is kept as it is.
    EXPECT_EQ(lines[8], QStringLiteral("&lt;i  :  Ärger &amp; Wut<br>"));
    EXPECT_EQ(lines[11], QStringLiteral("   <tr><td>Name:</td><td>&lt;b&gt;&amp;</td></tr>"));
    EXPECT_EQ(lines[12], QStringLiteral("   <tr><td>Vorname:</td><td>&quot;Eva&quot;</td></tr>"));
}

TEST_F(ReportTest, FirstAdditionMakesTheReportDirectoryAndWritesCp1252WithCrLf)
{
    Report->WriteHeader({}, {}, {}, {}, 0, 0);
    // The first addition creates the numbered folder and writes index.html there.
    Report->AddLine(QStringLiteral("<p><h3>Außenkriterium</h3>"));
    EXPECT_EQ(Report->GetCurrentReportDir(), ReportRoot() + FirstReport + QDir::separator());
    const QByteArray page = Page(FirstReport);
    EXPECT_TRUE(page.startsWith("<!DOCTYPE HTML PUBLIC \\\"-//W3C//DTD HTML 3.2 Final//EN\\\">\r\n<html>\r\n"));
    // "ß" must come out as the single windows-1252 byte DF. The literal is split because an "e"
    // after \xDF would be read as part of the hex escape.
    EXPECT_TRUE(page.endsWith("<p><h3>Au\xDF"
                              "enkriterium</h3>\r\n"
                              + ClosingLines));
    // Later additions rewrite the same page.
    Report->AddLine(QStringLiteral("zwei"));
    EXPECT_TRUE(Page(FirstReport).endsWith("zwei\r\n" + ClosingLines));
    EXPECT_FALSE(QFileInfo::exists(ReportPath(SecondReport)));
}

// After a reset, the next addition finds _1 already holding a page and takes _2.
TEST_F(ReportTest, TwoReportsOnOneDayGetNumberedDirectories)
{
    Report->AddLine(QStringLiteral("eins"));
    Report->ResetReport(Person());
    Report->AddLine(QStringLiteral("zwei"));
    EXPECT_EQ(PageBody(FirstReport), QStringList{QStringLiteral("eins")});
    EXPECT_EQ(PageBody(SecondReport), QStringList{QStringLiteral("zwei")});
}

// A folder holding only an empty subfolder counts as free and is reused; once it contains a file,
// the next number is chosen.
TEST_F(ReportTest, AnEmptyExistingDirectoryIsTakenAgain)
{
    ASSERT_TRUE(QDir().mkpath(ReportRoot() + FirstReport + QStringLiteral("/leer")));
    EXPECT_EQ(Report->MakeReportDirName(), ReportRoot() + FirstReport + QDir::separator());
    Dir.Write(QStringLiteral("reports/") + FirstReport + QStringLiteral("/notiz"), "x");
    EXPECT_EQ(Report->MakeReportDirName(), ReportRoot() + SecondReport + QDir::separator());
}

// The report root is read again after a reset, and numbering in the new root starts at 1 because
// nothing is there yet.
TEST_F(ReportTest, ReportDirectoryFollowsTheSettings)
{
    Report->AddLine(QStringLiteral("eins"));
    Options.ReportDir = Dir.File(QStringLiteral("anderswo")) + QDir::separator();
    Report->ResetReport(Person());
    Report->AddLine(QStringLiteral("zwei"));
    EXPECT_EQ(Report->GetCurrentReportDir(), Options.ReportDir + FirstReport + QDir::separator());
    EXPECT_TRUE(QFileInfo::exists(Options.ReportDir + FirstReport + QStringLiteral("/index.html")));
}

TEST_F(ReportTest, EveryAdditionEndsThePageWithTheClosingLines)
{
    // An all-zero 3 by 3 layout is enough to drive every table kind.
    const tpResultMatrix matrix{};
    tpResultLayout layout;
    layout.RowCount = 3;
    layout.ColCount = 3;
    layout.Matrix = &matrix;
    const TResultFormatClass format(layout, 0, tpItemCharacters{});
    // One action per kind of addition: plain line, result table, criteria table, grid table and
    // image.
    const std::function<void()> additions[] = {
        [&] { Report->AddLine(QStringLiteral("<p>")); },
        [&] { Report->AddResultTable(format); },
        [&] { Report->AddCriteriaTable(format, 4); },
        [&] { Report->AddGridTable({{QStringLiteral("x")}}, [](int, int) { return ColorBlack; }); },
        [&] { Report->AddGridImage(QImage(4, 3, QImage::Format_RGB32)); },
    };
    for (const auto& add : additions) {
        add();
        // The page on disk is rebuilt from all lines so far after each addition, not just
        // extended.
        EXPECT_EQ(PageBody(FirstReport), Report->GetReportLines());
        // The closing lines appear exactly once, so they are rewritten at the end each time and
        // never appended again.
        EXPECT_EQ(Page(FirstReport).count(ClosingLines), 1);
    }
}

// Grid cell (r, c) shows matrix[r-1][c-1]. Row 0 holds headings and column 0 labels, both on grey.
// Row 1 is the sum row, and column 1 the sum column in #800000, both bold. A dimension column
// marked as a resource is green.
TEST_F(ReportTest, ResultTableMarksHeadingsAndSumsAndEscapesCellTexts)
{
    tpResultMatrix matrix{};
    // A cell holding 56789 comes out as the text "<>", shown escaped as &lt;&gt; in grid row 2,
    // column 2.
    matrix[1][1] = 56789.0f;
    // Sum of dimension 1: grid row 1, column 2, green and bold because it is in the sum row.
    matrix[0][1] = 3.0f;
    tpResultLayout layout;
    layout.RowCount = 3;
    layout.ColCount = 3;
    layout.ItemCount = 4;
    layout.Matrix = &matrix;
    layout.ColumnLabels[1] = QStringLiteral("Ag");
    layout.RowLabels[1] = QStringLiteral("A");
    tpItemCharacters characters{};
    characters[1].fill(1);  // a resource dimension: its column is green
    const TResultFormatClass format(layout, 0, characters);
    // Counting lines first lets the comparison cover only what this addition appended.
    const qsizetype before = Report->GetReportLines().size();
    Report->AddResultTable(format);
    const QString grey = QStringLiteral(" bgcolor=\"lightgrey\"");
    const QStringList expected = {
        QStringLiteral("  <table width=\"80%\">"),
        QStringLiteral("    <tr>"),
        QStringLiteral("      <td") + grey + QStringLiteral("><font color = \"#000000\"> </td>"),
        QStringLiteral("      <td") + grey + QStringLiteral("><font color = \"#800000\"><strong></strong> </td>"),
        QStringLiteral("      <td") + grey + QStringLiteral("><font color = \"#008000\">Ag </td>"),
        QStringLiteral("    </tr>"),
        QStringLiteral("    <tr>"),
        QStringLiteral("      <td") + grey + QStringLiteral("><font color = \"#800000\"><strong></strong> </td>"),
        QStringLiteral("      <td><font color = \"#800000\"><strong>Sum</strong> </td>"),
        QStringLiteral("      <td><font color = \"#008000\"><strong>3</strong> </td>"),
        QStringLiteral("    </tr>"),
        QStringLiteral("    <tr>"),
        QStringLiteral("      <td") + grey + QStringLiteral("><font color = \"#000000\">A </td>"),
        QStringLiteral("      <td><font color = \"#800000\"><strong>0</strong> </td>"),
        QStringLiteral("      <td><font color = \"#008000\">&lt;&gt; </td>"),
        QStringLiteral("    </tr>"),
        QStringLiteral("  </table>"),
    };
    EXPECT_EQ(AddedLines(before), expected);
    EXPECT_EQ(PageBody(FirstReport), Report->GetReportLines());
}

// The intercorrelation format gives a square table over the 19 columns, even though the layout has
// only 8 rows: 19 rows, each with 19 td lines.
TEST_F(ReportTest, IntercorrelationTableHas19RowsOf19Cells)
{
    const tpResultMatrix matrix{};
    tpResultLayout layout;
    layout.RowCount = 8;
    layout.ColCount = 19;
    layout.Matrix = &matrix;
    const TIcrFormat format(layout, 2, tpItemCharacters{});
    const qsizetype before = Report->GetReportLines().size();
    Report->AddResultTable(format);
    const QStringList added = AddedLines(before);
    EXPECT_EQ(added.count(QStringLiteral("    <tr>")), 19);
    EXPECT_EQ(added.filter(QStringLiteral("<td")).size(), 19 * 19);
}

// The criteria table has a heading row, a column-heading row and one row per name in
// Criteria.RowNames for the chosen criterion. Matrix row 10 feeds the value cells, and 56789 again
// shows as "<>".
TEST_F(ReportTest, CriteriaTableHasNoBackgroundAndNoStrongTags)
{
    tpResultMatrix matrix{};
    matrix[10][15] = 120.0f;    // nonverbal IQ points
    matrix[10][16] = 56789.0f;  // no verbal IQ
    tpResultLayout layout;
    layout.RowCount = 3;
    layout.ColCount = 3;
    layout.Matrix = &matrix;
    // The names are escaped in the cells, so "<verbal>" appears as &lt;verbal&gt;.
    layout.Criteria.RowNames[4] = QStringList{QStringLiteral("nonverbal"), QStringLiteral("<verbal>")};
    const TResultFormatClass format(layout, 0, tpItemCharacters{});
    const qsizetype before = Report->GetReportLines().size();
    Report->AddCriteriaTable(format, 4);
    const QString black = QStringLiteral("      <td><font color = \"#000000\">");
    const QString red = QStringLiteral("      <td><font color = \"#FF0000\">");
    const QStringList expected = {
        QStringLiteral("  <table width=\"80%\">"),
        QStringLiteral("    <tr>"),
        black + QStringLiteral("Intelligenz: </td>"),
        black + QStringLiteral(" </td>"),
        black + QStringLiteral(" </td>"),
        QStringLiteral("    </tr>"),
        QStringLiteral("    <tr>"),
        black + QStringLiteral(" </td>"),
        black + QStringLiteral("Rohwert </td>"),
        black + QStringLiteral("IQ-Punkte </td>"),
        QStringLiteral("    </tr>"),
        QStringLiteral("    <tr>"),
        red + QStringLiteral("nonverbal </td>"),
        red + QStringLiteral("0 </td>"),
        red + QStringLiteral("120 </td>"),
        QStringLiteral("    </tr>"),
        QStringLiteral("    <tr>"),
        black + QStringLiteral("&lt;verbal&gt; </td>"),
        black + QStringLiteral("0 </td>"),
        black + QStringLiteral("&lt;&gt; </td>"),
        QStringLiteral("    </tr>"),
        QStringLiteral("  </table>"),
    };
    EXPECT_EQ(AddedLines(before), expected);
}

// The colour callback receives zero-based (column, row). Column 1, row 0 gives #FF0000, and the
// empty cell still gets its trailing space.
TEST_F(ReportTest, GridTableColoursEachCellByColumnAndRow)
{
    const tpReportGrid grid = {{QStringLiteral("a"), QStringLiteral("<b>")}, {QStringLiteral("3"), QString()}};
    Report->AddGridTable(grid, [](int column, int row) { return RgbColor(column * 255, row * 255, 0); });
    const QStringList expected = {
        QStringLiteral("  <table width=\"100%\">"),
        QStringLiteral("    <tr>"),
        QStringLiteral("      <td bgcolor = \"#000000\">a </td>"),
        QStringLiteral("      <td bgcolor = \"#FF0000\">&lt;b&gt; </td>"),
        QStringLiteral("    </tr>"),
        QStringLiteral("    <tr>"),
        QStringLiteral("      <td bgcolor = \"#00FF00\">3 </td>"),
        QStringLiteral("      <td bgcolor = \"#FFFF00\"> </td>"),
        QStringLiteral("    </tr>"),
        QStringLiteral("  </table>"),
    };
    EXPECT_EQ(Report->GetReportLines(), expected);
}

// Each image is saved as a BMP named grf_N.bmp in the current report folder, and only an img line
// goes onto the page.
TEST_F(ReportTest, GridImagesAreNumberedBitmapsBesideThePage)
{
    QImage picture(12, 7, QImage::Format_RGB32);
    picture.fill(Qt::red);
    Report->AddGridImage(picture);
    Report->AddGridImage(picture);
    EXPECT_EQ(Report->GetReportLines(), (QStringList{QStringLiteral("   <img src=\"grf_1.bmp\">"),
                                                     QStringLiteral("   <img src=\"grf_2.bmp\">")}));
    for (const QString name : {QStringLiteral("grf_1.bmp"), QStringLiteral("grf_2.bmp")}) {
        const QByteArray bytes = ReadFile(ReportPath(FirstReport, name));
        EXPECT_TRUE(bytes.startsWith("BM")) << name.toStdString();
        // Decoding the saved file checks size and pixel colour, not just the BMP signature.
        const QImage saved = QImage::fromData(bytes, "BMP");
        EXPECT_EQ(saved.size(), picture.size());
        EXPECT_EQ(saved.pixelColor(3, 3), QColor(Qt::red));
    }
    // A new report counts its pictures from 1 again.
    Report->ResetReport(Person());
    Report->AddGridImage(picture);
    // A second report folder is in use after the reset, and its first picture is again grf_1.bmp.
    EXPECT_TRUE(QFileInfo::exists(ReportPath(SecondReport, QStringLiteral("grf_1.bmp"))));
}

TEST_F(ReportTest, AnImageThatCannotBeEncodedAddsNothing)
{
    // A null image cannot be encoded; the call throws before any line or file is added.
    EXPECT_THROW(Report->AddGridImage(QImage()), EMerlaError);
    EXPECT_TRUE(Report->GetReportLines().isEmpty());
    // The folder check expects no files at all, the page included.
    EXPECT_TRUE(ListFiles(ReportRoot() + FirstReport, {QStringLiteral("*")}).isEmpty());
}

TEST_F(ReportTest, FailedWriteKeepsTheLinesForTheNextAddition)
{
    // A plain file where the reports folder belongs blocks folder creation, so the write fails.
    Dir.Write(QStringLiteral("reports"), "a file where the reports directory belongs");
    EXPECT_THROW(Report->AddLine(QStringLiteral("eins")), EMerlaError);
    ASSERT_TRUE(QFile::remove(Dir.File(QStringLiteral("reports"))));
    // The line from the failed call is still held and is written together with this one.
    Report->AddLine(QStringLiteral("zwei"));
    EXPECT_EQ(PageBody(FirstReport), (QStringList{QStringLiteral("eins"), QStringLiteral("zwei")}));
}

TEST_F(ReportTest, OpenReportPassesTheFileUrlToTheOpener)
{
    QList<QUrl> opened;
    // The opener replaces the real browser call, and its return value tells the report whether
    // opening worked.
    Report->SetOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    Report->AddLine(QStringLiteral("eins"));
    Report->OpenCurrentReport();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].toString().startsWith(QStringLiteral("file:///")));
    // The URL carries forward slashes, while ReportPath uses the native separator, so the URL is
    // converted back before comparing.
    EXPECT_EQ(QDir::toNativeSeparators(opened[0].toLocalFile()), ReportPath(FirstReport));
    EXPECT_TRUE(RecordedMessages().isEmpty());
}

TEST_F(ReportTest, OpenReportTellsWhenThePageCannotBeOpened)
{
    Report->AddLine(QStringLiteral("eins"));
    bool refuse = true;
    int calls = 0;
    Report->SetOpener([&](const QUrl&) {
        ++calls;
        return !refuse;
    });
    // The expected message text uses the same file URL the report passes to the opener.
    const QString url = QUrl::fromLocalFile(QDir::fromNativeSeparators(ReportPath(FirstReport))).toString();
    Report->OpenCurrentReport();
    EXPECT_EQ(RecordedMessages(), QStringList{QStringLiteral("Die Datei kann nicht geöffnet werden: ") + url});
    // A directory without a page does not start the browser at all.
    ClearMessages();
    ASSERT_TRUE(QDir().mkdir(ReportRoot() + QStringLiteral("report_leer")));
    // A folder without index.html is reported as not openable without calling the opener, so calls
    // stays at 1.
    Report->OpenReport(ReportRoot() + QStringLiteral("report_leer") + QDir::separator());
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(RecordedMessages().size(), 1);
    EXPECT_TRUE(RecordedMessages()[0].startsWith(QStringLiteral("Die Datei kann nicht geöffnet werden: file:///")));
}

// ListReports first empties the list ("alt" disappears). A missing reports folder yields nothing.
TEST_F(ReportTest, ListReportsNamesTheEntriesBeginningWithR)
{
    QStringList names = {QStringLiteral("alt")};
    Report->ListReports(names);
    EXPECT_TRUE(names.isEmpty());  // no reports directory yet
    Report->AddLine(QStringLiteral("eins"));
    Dir.Write(QStringLiteral("reports/Rest.txt"), "x");
    Dir.Write(QStringLiteral("reports/anderes.txt"), "x");
    ASSERT_TRUE(QDir().mkdir(ReportRoot() + QStringLiteral("ordner")));
    Report->ListReports(names);
    // Files and folders both qualify when their name starts with "r" in either case; "anderes.txt"
    // and "ordner" are left out.
    EXPECT_EQ(names, (QStringList{FirstReport, QStringLiteral("Rest.txt")}));
}

// The entries of the windows and merla-cli: heading, content, log line.
TEST_F(ReportTest, EntriesBeginWithTheirHeadingAndNameThemselvesInTheLog)
{
    const tpResultMatrix matrix{};
    tpResultLayout layout;
    layout.RowCount = 3;
    layout.ColCount = 3;
    layout.ItemCount = 4;
    layout.Matrix = &matrix;
    const TResultFormatClass format(layout, 0, tpItemCharacters{});

    qsizetype before = Report->GetReportLines().size();
    Report->AddResultEntry(QStringLiteral("T-Werte bzgl. <A&B>"), format);
    QStringList added = AddedLines(before);
    // The result entry is a heading, three rows of five lines (tr, three cells, close), the
    // table's start and end lines, and a summary line: 1 + 15 + 2 + 1 = 19.
    ASSERT_EQ(added.size(), 1 + 3 * 5 + 2 + 1);
    EXPECT_EQ(added.first(), QStringLiteral("<p><h3>T-Werte bzgl. &lt;A&amp;B&gt;</h3>"));
    EXPECT_EQ(added[1], QStringLiteral("  <table width=\"80%\">"));
    EXPECT_EQ(added.last(), QStringLiteral("<p>") + format.getSummary().toHtmlEscaped());

    QImage picture(12, 7, QImage::Format_RGB32);
    picture.fill(Qt::red);
    before = Report->GetReportLines().size();
    // A chart entry adds only its picture line to the page; title and caption go to the log as
    // "Grafik : title/caption".
    Report->AddChartEntry(picture, QStringLiteral("T-Werte"), QStringLiteral("Summe der Situationen; Bereich: -80..80"));
    EXPECT_EQ(AddedLines(before), QStringList{QStringLiteral("   <img src=\"grf_1.bmp\">")});

    before = Report->GetReportLines().size();
    Report->AddCriteriaEntry(QStringLiteral("T-Werte bzgl. <A&B>"), QStringLiteral("PSSI"), format, 1);
    added = AddedLines(before);
    // The criteria heading gets " - Außenkriterium" appended and starts with a doubled <p>.
    EXPECT_EQ(added.first(), QStringLiteral("<p><p><h3>T-Werte bzgl. &lt;A&amp;B&gt; - Außenkriterium</h3>"));
    // Each criteria row takes its cells plus the tr open and close lines, and the table adds its
    // two lines.
    EXPECT_EQ(added.size(), 1 + format.getCriteriaRows(1) * (format.getCriteriaCols(1) + 2) + 2);

    before = Report->GetReportLines().size();
    // The grid entry logs its last argument unchanged, with no prefix.
    Report->AddGridEntry(QStringLiteral("Itemantworten"), {{QStringLiteral("1")}}, [](int, int) { return ColorRed; },
                         QStringLiteral("Itemantworten"));
    EXPECT_EQ(AddedLines(before), (QStringList{QStringLiteral("<p><h3>Itemantworten</h3>"),
                                               QStringLiteral("  <table width=\"100%\">"), QStringLiteral("    <tr>"),
                                               QStringLiteral("      <td bgcolor = \"#FF0000\">1 </td>"),
                                               QStringLiteral("    </tr>"), QStringLiteral("  </table>")}));

    EXPECT_EQ(Report->GetReportLog(),
              (QStringList{QStringLiteral("Itemantworten"), QStringLiteral("Kriterien : T-Werte bzgl. <A&B> : PSSI"),
                           QStringLiteral("Grafik : T-Werte/Summe der Situationen; Bereich: -80..80"),
                           QStringLiteral("Ergebnisse : T-Werte bzgl. <A&B>")}));
    EXPECT_EQ(PageBody(FirstReport), Report->GetReportLines());

    // A log line keeps to 255 characters.
    Report->AddResultEntry(QString(300, u'x'), format);
    // Prefix and heading are joined first, then cut to 255 characters, so the cut removes the end
    // of the heading.
    EXPECT_EQ(Report->GetReportLog().first(), (QStringLiteral("Ergebnisse : ") + QString(300, u'x')).left(255));
}

TEST_F(ReportTest, LogListsTheNewestEntryFirst)
{
    Report->AddLogEntry(QStringLiteral("Testergebnisse"));
    Report->AddLogEntry(QStringLiteral("Itemantworten"));
    EXPECT_EQ(Report->GetReportLog(), (QStringList{QStringLiteral("Itemantworten"), QStringLiteral("Testergebnisse")}));
    // Log entries alone write nothing to disk.
    EXPECT_FALSE(QFileInfo::exists(ReportRoot()));
    Report->ResetReport(Person());
    // A reset also empties the log.
    EXPECT_TRUE(Report->GetReportLog().isEmpty());
}

}  // namespace
