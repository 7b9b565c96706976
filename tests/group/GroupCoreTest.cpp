/*
 * Tests the group evaluations on cases that the GroupTest fixture generates in a temporary data
 * directory: the CSV writer and its number text, the case export, the norm tables and the sample
 * description. Each fixture first selects the case files with SelectCaseFiles on a fresh
 * TDataClass, then hands that run to the evaluation, so selection errors and unreadable files
 * collect in the TGroupRun. Export output is parsed back with ReadCsv. Norm files are parsed with
 * the case reader's result-file reader. Expected values are recomputed from each case's own
 * scores.
 */
#include "group/CsvReader.h"
#include "group/GroupTestSupport.h"

#include "group/CsvWriter.h"
#include "group/ExportTable.h"
#include "group/NormBuilder.h"
#include "group/SampleDescription.h"

#include <QFileInfo>

#include <charconv>
#include <cmath>
#include <vector>

namespace {

// --- CSV ---------------------------------------------------------------------------------

struct TCsvCase {
    // Picks the writer's dialect and, when reading back, the separator: ';' for Excel, ','
    // otherwise.
    TCsvDialect Dialect;
    QByteArray Expected;
};

TEST(CsvWriterTest, QuotesWhereNeededAndWritesEachDialect)
{
    // In the Excel row "b,c" needs no quotes because ',' is not its separator. Numbers take a
    // decimal comma, the date becomes 01.07.2020 and a byte order mark is prepended. Both dialects
    // double inner quotes and quote the embedded CR LF.
    const TCsvCase cases[] = {
        {TCsvDialect::Standard, "a,\"b,c\",\"say \"\"hi\"\"\",\"two\r\nlines\",1.5,-0.25,,2020-07-01,=1+1\r\n"},
        {TCsvDialect::Excel, "\xEF\xBB\xBF"
                             "a;b,c;\"say \"\"hi\"\"\";\"two\r\nlines\";1,5;-0,25;;01.07.2020;'=1+1\r\n"},
    };
    for (const TCsvCase& c : cases) {
        TCsvWriter out(c.Dialect);
        out.Text(QStringLiteral("a"));
        out.Text(QStringLiteral("b,c"));
        out.Text(QStringLiteral("say \"hi\""));
        out.Text(QStringLiteral("two\r\nlines"));
        out.Number(1.5f);
        out.Number(-0.25f);
        // Empty adds a field with no text, seen as ",," or ";;" between -0.25 and the date.
        out.Empty();
        out.Date(QDate(2020, 7, 1));
        // Excel would run this as a formula; the standard table keeps it as typed.
        out.Text(QStringLiteral("=1+1"));
        out.EndRow();
        EXPECT_EQ(out.Bytes(), c.Expected);
        // Rows counts rows closed with EndRow, here one.
        EXPECT_EQ(out.Rows(), 1);
        // What is written reads back as the same fields.
        const QList<QStringList> rows = ReadCsv(out.Bytes(), c.Dialect == TCsvDialect::Excel ? ';' : ',');
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].value(3), QStringLiteral("two\r\nlines"));
    }
}

// 0.1f is not exactly 0.1, yet "0.1" is the shortest text that reads back as the same float. 48
// loses its point, and the decimal mark is the one passed in.
TEST(CsvWriterTest, NumbersAreTheShortestTextOfTheSameFloat)
{
    EXPECT_EQ(CsvNumberText(0.1f, '.'), QByteArray("0.1"));
    EXPECT_EQ(CsvNumberText(2005.25f, ','), QByteArray("2005,25"));
    EXPECT_EQ(CsvNumberText(48.0f, '.'), QByteArray("48"));
    // A third has no short exact text, so only the round trip back to the same float is checked.
    EXPECT_EQ(CsvNumberText(1.0f / 3.0f, '.').toFloat(), 1.0f / 3.0f);
    // NaN gives no text, which makes an empty field.
    EXPECT_EQ(CsvNumberText(NAN, '.'), QByteArray());
}

TEST(CsvWriterTest, WholeNumbersAreWrittenAsTheGeneralConversionWritesThem)
{
    // Whole numbers take a shorter way; around the point where the exponent
    // form becomes the shorter one and for the signed zero, it must agree.
    auto general = [](float value) {
        // Without a format argument std::to_chars writes the shortest text that reads back as the
        // same float. It picks fixed or exponent form by length, and fixed on a tie. 32 chars hold
        // any float.
        char buffer[32];
        return QByteArray(buffer, int(std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer));
    };
    // For example, 1e5f becomes "1e+05" (5 chars) rather than "100000" (6). 10000 ties at 5 chars
    // and stays "10000". -0.0f must come out as "-0".
    std::vector<float> values = {-0.0f,       0.0f, 1e5f, -1e5f, 99999.5f, 99999.99f, 1e6f,    123456.0f,
                                 16777216.0f, 3e9f, 0.5f, -2.5f, -0.5f,    1e-45f,    -1e-45f, 2147483648.0f};
    // Covers every whole number up to 120000 in size, so both sides of the switch at 100000 are
    // exercised.
    for (int n = -120000; n <= 120000; ++n)
        values.push_back(float(n));
    for (const float value : values) {
        ASSERT_EQ(CsvNumberText(value, '.'), general(value)) << value;
        TCsvWriter out(TCsvDialect::Standard);
        out.Number(value);
        // A single Number with no EndRow adds no separator or row end, so the writer's bytes equal
        // the plain number text.
        ASSERT_EQ(out.Bytes(), general(value)) << value;
    }
}

// --- export ------------------------------------------------------------------------------

class ExportTest : public GroupTest {
protected:
    // Stores the selection in Run before exporting. BuildExport gets that member, so anything it
    // records there, such as unreadable files, is visible to the test afterwards.
    TExportResult Export(const TExportChoices& choices)
    {
        TDataClass data(Options);
        TGroupRun run;
        run.Selected = SelectCaseFiles(data, run.Errors);
        Run = run;
        return BuildExport(Options, Run, choices);
    }
    TGroupRun Run;

    // Finds a header column by name. An absent name records a failure that names the column.
    static int Column(const QStringList& header, const QString& name)
    {
        const int index = int(header.indexOf(name));
        EXPECT_GE(index, 0) << name.toStdString();
        return index;
    }
};

TEST_F(ExportTest, ColumnNamesComeFromTheSituationAndDimensionCodes)
{
    // Default choices give the wide table without personal columns.
    const QStringList columns = TExportTable(Options, {}).Columns();
    // Codes keep the DimensionShorts where usable. The expected list shows an unsafe character
    // replaced and a clash that differs only in letter case replaced by the dimension's number.
    EXPECT_EQ(TExportTable::DimensionCodes(Options), (QStringList{"Ag", "Rü", "A_g", "D4"}));
    // The first six columns are case data in this fixed order, ahead of the score columns.
    EXPECT_EQ(columns.mid(0, 6), (QStringList{"file", "gender", "age", "test_date", "missing_answers", "RDQ"}));
    // Score columns join a situation letter or Sum, an underscore and a dimension code, as in
    // Sum_Rü and C_D4.
    EXPECT_TRUE(columns.contains(QStringLiteral("Sum_Rü")));
    EXPECT_TRUE(columns.contains(QStringLiteral("C_D4")));
    EXPECT_TRUE(columns.contains(QStringLiteral("B_Dsum")));
    EXPECT_TRUE(columns.contains(QStringLiteral("K30")));
    EXPECT_TRUE(columns.contains(QStringLiteral("PSSI_14_2")));
    EXPECT_TRUE(columns.contains(QStringLiteral("FAST_42_1")));
    EXPECT_FALSE(columns.contains(QStringLiteral("D_Ag")));  // three situations only
    // Nothing that names the person unless asked for.
    for (const char* hidden : {"last_name", "first_name", "birth_date", "K01_text"})
        EXPECT_FALSE(columns.contains(QString::fromLatin1(hidden))) << hidden;
    // The braces set, in order, the long-table flag, the names flag and the dialect. Setting the
    // second flag alone adds the personal columns.
    const QStringList named = TExportTable(Options, {false, true, TCsvDialect::Standard}).Columns();
    for (const char* shown : {"last_name", "first_name", "birth_date", "K01_text"})
        EXPECT_TRUE(named.contains(QString::fromLatin1(shown))) << shown;
    QStringList unique = columns;
    // removeDuplicates returns how many entries it removed. Zero means every column name is
    // distinct, including the renamed D4.
    EXPECT_EQ(unique.removeDuplicates(), 0);
}

TEST_F(ExportTest, WideRowsHoldTheScoresAndLeaveMissingValuesEmpty)
{
    // Seed 1 and gender 1, with the default dates and criterion "3".
    SaveCase({QStringLiteral("001mprae.itm"), 1, 1});
    // Gender 2, one unanswered item in cell (1, 1), and a criterion text that is no number.
    SaveCase({QStringLiteral("002wprae.itm"), 2, 2, QDate(1990, 5, 5), QDate(2021, 2, 3), 1, QStringLiteral("kein")});
    const TExportResult result = Export({});
    EXPECT_EQ(result.Cases, 2);
    // Rows counts data rows only. The parsed table has one more row, the header.
    EXPECT_EQ(result.Rows, 2);
    const QList<QStringList> rows = ReadCsv(result.Bytes, ',');
    ASSERT_EQ(rows.size(), 3);
    const QStringList& header = rows[0];
    // Empty values are still written as fields, so every row has the header's width.
    for (const QStringList& row : rows)
        EXPECT_EQ(row.size(), header.size());

    const QStringList& first = rows[1];
    const tpResultMatrix scores = ScoresOf(QStringLiteral("001mprae.itm"));
    EXPECT_EQ(first[Column(header, "file")], QStringLiteral("001mprae.itm"));
    EXPECT_EQ(first[Column(header, "gender")], QStringLiteral("m"));
    EXPECT_EQ(first[Column(header, "test_date")], QStringLiteral("2020-07-01"));
    EXPECT_EQ(first[Column(header, "missing_answers")], QStringLiteral("0"));
    // Columns map to result matrix cells. Situation letters A to C go to rows 1 to 3, and Sum to
    // row 0. Dimension d goes to column d, and Dsum to column 0. So B_A_g is [2][3]. Age sits at
    // [8][15].
    EXPECT_EQ(first[Column(header, "age")].toFloat(), scores[8][15]);
    EXPECT_EQ(first[Column(header, "RDQ")].toFloat(), scores[0][0]);
    EXPECT_EQ(first[Column(header, "Sum_Ag")].toFloat(), scores[0][1]);
    EXPECT_EQ(first[Column(header, "B_A_g")].toFloat(), scores[2][3]);
    EXPECT_EQ(first[Column(header, "C_Dsum")].toFloat(), scores[3][0]);
    EXPECT_EQ(first[Column(header, "Antwortniveau")].toFloat(), scores[7][0]);
    EXPECT_EQ(first[Column(header, "Differenziertheit")].toFloat(), scores[8][0]);
    // K01 holds the criterion "3". K02 was never given and the PSSI items were never answered, so
    // both are empty.
    EXPECT_EQ(first[Column(header, "K01")], QStringLiteral("3"));
    EXPECT_EQ(first[Column(header, "K02")], QString());
    EXPECT_EQ(first[Column(header, "PSSI_01_1")], QString());

    // One unanswered item of cell (A, Ag): its sums hold a 9 and stay empty,
    // the other cells keep their values; a criterion that is no number too.
    const QStringList& second = rows[2];
    const tpResultMatrix partial = ScoresOf(QStringLiteral("002wprae.itm"));
    // Matches the one item left unanswered in this case.
    EXPECT_EQ(second[Column(header, "missing_answers")], QStringLiteral("1"));
    // Besides cell (A, Ag) and its sum, the overall scores RDQ, Antwortniveau and
    // Differenziertheit are empty for this case as well.
    for (const char* spoiled : {"A_Ag", "Sum_Ag", "RDQ", "Antwortniveau", "Differenziertheit", "K01"})
        EXPECT_EQ(second[Column(header, spoiled)], QString()) << spoiled;
    EXPECT_EQ(second[Column(header, "A_Rü")].toFloat(), partial[1][2]);
    EXPECT_EQ(second[Column(header, "A_Dsum")].toFloat(), partial[1][0]);  // Ag holds resource items
    EXPECT_FALSE(result.Bytes.contains("56789"));
    // No names in the default export.
    EXPECT_FALSE(result.Bytes.contains("Name1"));
}

TEST_F(ExportTest, WithNamesAndExcelDialect)
{
    // A criterion "2.5" written with a decimal point.
    SaveCase({QStringLiteral("001mprae.itm"), 1, 1, QDate(1980, 1, 1), QDate(2020, 7, 1), 0, QStringLiteral("2.5")});
    const TExportResult result = Export({false, true, TCsvDialect::Excel});
    ASSERT_TRUE(result.Bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> rows = ReadCsv(result.Bytes, ';');
    ASSERT_EQ(rows.size(), 2);
    const QStringList& header = rows[0];
    // Seed 1 gives the last name Name1.
    EXPECT_EQ(rows[1][Column(header, "last_name")], QStringLiteral("Name1"));
    EXPECT_EQ(rows[1][Column(header, "birth_date")], QStringLiteral("01.01.1980"));
    EXPECT_EQ(rows[1][Column(header, "test_date")], QStringLiteral("01.07.2020"));
    // The numeric criterion column takes the Excel decimal comma, while K01_text keeps the text as
    // typed.
    EXPECT_EQ(rows[1][Column(header, "K01")], QStringLiteral("2,5"));
    EXPECT_EQ(rows[1][Column(header, "K01_text")], QStringLiteral("2.5"));
}

TEST_F(ExportTest, LongTableHasOneRowPerCaseSituationAndDimension)
{
    SaveCases(2);
    // With the long-table flag set, there is one row per case, situation and dimension instead of
    // one per case.
    const TExportResult result = Export({true, false, TCsvDialect::Standard});
    const QList<QStringList> rows = ReadCsv(result.Bytes, ',');
    // One header row plus 2 cases × 3 situations × 4 dimensions makes 25 rows.
    ASSERT_EQ(rows.size(), 1 + 2 * 3 * 4);
    EXPECT_EQ(rows[0], (QStringList{"file", "gender", "age", "test_date", "missing_answers", "situation", "dimension",
                                    "score"}));
    const tpResultMatrix scores = ScoresOf(QStringLiteral("002wa.itm"));
    // Case 2, situation C, dimension D4: the last row.
    EXPECT_EQ(rows.last().mid(5), (QStringList{"C", "D4", QString::number(double(scores[3][4]))}));
    // Rows leaves out the header: 25 - 1 = 24.
    EXPECT_EQ(result.Rows, 24);
}

TEST_F(ExportTest, AnUnreadableCaseIsLeftOutAndNamed)
{
    SaveCases(2);
    // Bytes that do not form a case file.
    Dir.Write(QStringLiteral("003mkaputt.itm"), QByteArray("kein Kopf\r\n"));
    const TExportResult result = Export({});
    EXPECT_EQ(result.Cases, 2);
    // Selection still lists all three files. Only the export drops the unreadable one, naming it
    // in Unreadable and adding an error.
    EXPECT_EQ(Run.Selected.size(), 3);
    EXPECT_EQ(Run.Unreadable, QStringList{QStringLiteral("003mkaputt.itm")});
    EXPECT_FALSE(Run.Errors.isEmpty());
    EXPECT_FALSE(result.Bytes.contains("003mkaputt"));
}

TEST_F(ExportTest, TheFilterSelectsTheCases)
{
    SaveCases(3);
    SaveCase({QStringLiteral("004mb.itm"), 4, 1, QDate(1980, 1, 1), QDate(2020, 7, 1), 2});
    TDataClass data(Options);
    data.Filter->Active = true;
    // "?" matches one character and "*" any run. So 002wa is left out by its "w", and the other
    // three match.
    data.Filter->Pattern = QStringLiteral("00?m*");
    TErrorListClass errors;
    EXPECT_EQ(SelectCaseFiles(data, errors), (QStringList{"001ma.itm", "003ma.itm", "004mb.itm"}));
    // With CheckAnswers set, only 004mb stays, the case with two unanswered items.
    data.Filter->CheckAnswers = true;
    EXPECT_EQ(SelectCaseFiles(data, errors), (QStringList{"004mb.itm"}));
}

// --- norms -------------------------------------------------------------------------------

class NormTest : public GroupTest {
protected:
    // Plans the norms for the selected cases without writing any file.
    TNormPlan Plan(const TNormRequest& request)
    {
        TDataClass data(Options);
        TGroupRun run;
        run.Selected = SelectCaseFiles(data, run.Errors);
        return PlanNorms(Options, run, request);
    }

    // Norm files are written in the result-file format, so the case reader loads them into a
    // matrix.
    tpResultMatrix Read(const QString& name)
    {
        TDataClass data(Options);
        tpResultMatrix m;
        data.ReadResultFile(Dir.File(name), m);
        return m;
    }

    // Linear search by file name. The result points into plan.Files and is nullptr when no file
    // has that name.
    static const TNormFile* FileNamed(const TNormPlan& plan, const QString& name)
    {
        for (const TNormFile& file : plan.Files)
            if (file.FileName == name)
                return &file;
        return nullptr;
    }
};

TEST_F(NormTest, MeansAndDeviationsPerCellInTheResultFileFormat)
{
    SaveCases(4);
    // The name "klinik" goes into every file name. The description becomes the files' caption,
    // with n added.
    const TNormPlan plan = Plan({QStringLiteral("klinik"), QStringLiteral("Klinik 2026")});
    EXPECT_EQ(plan.Cases, 4);
    // Three prefixes, each with a means file (.mea) and a deviations file (.dev).
    EXPECT_EQ(plan.FileNames(), (QStringList{"tw_klinik.mea", "tw_klinik.dev", "sw_klinik.mea", "sw_klinik.dev",
                                             "ic_klinik.mea", "ic_klinik.dev"}));
    // false: existing norm files are not replaced.
    WriteNorms(Dir.Path(), plan, false);

    std::vector<tpResultMatrix> scores;
    for (const QString& name : {"001ma.itm", "002wa.itm", "003ma.itm", "004wa.itm"})
        scores.push_back(ScoresOf(name));
    const tpResultMatrix means = Read(QStringLiteral("tw_klinik.mea"));
    const tpResultMatrix deviations = Read(QStringLiteral("tw_klinik.dev"));
    // For each listed cell, the reference mean divides by 4 and the deviation by n - 1 = 3, both
    // worked in long double.
    for (const auto& [r, c] : {std::pair{0, 0}, {0, 1}, {1, 1}, {2, 3}, {3, 4}, {3, 0}, {7, 0}, {8, 0}, {8, 15}}) {
        long double sum = 0;
        for (const tpResultMatrix& m : scores)
            sum += m[r][c];
        const long double mean = sum / 4;
        long double squares = 0;
        for (const tpResultMatrix& m : scores)
            squares += (m[r][c] - mean) * (m[r][c] - mean);
        EXPECT_FLOAT_EQ(means[r][c], float(mean)) << r << "," << c;
        EXPECT_FLOAT_EQ(deviations[r][c], float(std::sqrt(squares / 3))) << r << "," << c;
    }
    // Criterion 1 is 3 in every case: no spread, so both files leave it empty;
    // row 9 has no values at all.
    EXPECT_EQ(means[7][1], Options.MissingMark);
    EXPECT_EQ(deviations[7][1], Options.MissingMark);
    EXPECT_EQ(means[9][3], Options.MissingMark);
    // NoSpread counts cells left empty for lack of spread. Criterion 1 alone makes it at least
    // one.
    EXPECT_GT(FileNamed(plan, "tw_klinik.mea")->NoSpread, 0);

    // The file's first bytes: header with the description and n, CP850, CR LF.
    const QByteArray bytes = Dir.Read(QStringLiteral("tw_klinik.mea"));
    EXPECT_TRUE(bytes.startsWith("\xF5"
                                 "2\xF5"));
    EXPECT_TRUE(bytes.contains("\xF5Klinik 2026 (n = 4)\xF5\r\n"));
    EXPECT_TRUE(SplitLines(bytes).value(2).startsWith(QStringLiteral("$RDQ ")));
    EXPECT_EQ(SplitLines(bytes).size(), 3 + 18);
    // The caption is read back from a deviations file of another prefix, so the caption check is
    // not limited to the file examined above.
    TDataClass data(Options);
    TErrorListClass errors;
    EXPECT_EQ(data.ReadFileCaption(Dir.File(QStringLiteral("sw_klinik.dev")), errors),
              QStringLiteral("Klinik 2026 (n = 4)"));
}

// Case 009 has two unanswered items and counts as incomplete.
TEST_F(NormTest, IncompleteCasesAreLeftOutUnlessAskedFor)
{
    SaveCases(2);
    SaveCase({QStringLiteral("009mpart.itm"), 9, 1, QDate(1980, 1, 1), QDate(2020, 7, 1), 2});
    // Only the name is set. The other request fields keep their defaults, so incomplete cases are
    // left out.
    TNormRequest request{QStringLiteral("x")};
    TNormPlan plan = Plan(request);
    EXPECT_EQ(plan.Cases, 2);
    EXPECT_EQ(plan.IncompleteLeftOut, 1);
    // A file's N follows the cases used, 2 here.
    EXPECT_EQ(plan.Files.front().N, 2);
    request.IncludeIncomplete = true;
    plan = Plan(request);
    EXPECT_EQ(plan.Cases, 3);
    EXPECT_EQ(plan.IncompleteLeftOut, 0);
}

TEST_F(NormTest, FewerThanTwoCasesIsAnErrorAndWritesNothing)
{
    // One complete and one incomplete case: only one counts, below the minimum of two.
    SaveCases(1);
    SaveCase({QStringLiteral("009mpart.itm"), 9, 1, QDate(1980, 1, 1), QDate(2020, 7, 1), 2});
    // MerlaErrorOf gives the message of the error the call raises, or an empty string when there
    // is none.
    EXPECT_EQ(MerlaErrorOf([&] { Plan({QStringLiteral("x")}); }),
              QStringLiteral("Für Normtabellen werden mindestens zwei vollständige Fälle gebraucht (gefunden: 1). "
                             "Es wurde nichts geschrieben."));
    // Planning fails before anything is written, so no .mea or .dev file exists.
    EXPECT_TRUE(ListFiles(Dir.Path(), {QStringLiteral("*.mea"), QStringLiteral("*.dev")}).isEmpty());
}

TEST_F(NormTest, NamesThatCannotStandInAFileNameAreRefused)
{
    // Refused here are an empty name, path parts, a space, a slash, a non-ASCII letter and a dot.
    // A name of ASCII letters, digits, underscore and hyphen passes.
    for (const char* name : {"", "../x", "a b", "a/b", "ü", "a.b"})
        EXPECT_FALSE(MerlaErrorOf([&] { CheckNormName(QString::fromUtf8(name)); }).isEmpty()) << name;
    EXPECT_TRUE(MerlaErrorOf([] { CheckNormName(QStringLiteral("Klinik_2026-a")); }).isEmpty());
}

TEST_F(NormTest, AnExistingFileIsOnlyReplacedWhenAllowed)
{
    SaveCases(3);
    const TNormPlan plan = Plan({QStringLiteral("k")});
    Dir.Write(QStringLiteral("sw_k.dev"), QByteArray("alt"));
    // Lists the planned files that already exist in the directory.
    EXPECT_EQ(ExistingNormFiles(Dir.Path(), plan), QStringList{QStringLiteral("sw_k.dev")});
    // The refusal comes before any file is written: tw_k.mea stays absent and sw_k.dev keeps its
    // old bytes.
    EXPECT_EQ(MerlaErrorOf([&] { WriteNorms(Dir.Path(), plan, false); }),
              QStringLiteral("Die Normdateien sw_k.dev bestehen bereits. Es wurde nichts geschrieben."));
    EXPECT_FALSE(QFileInfo::exists(Dir.File(QStringLiteral("tw_k.mea"))));
    EXPECT_EQ(Dir.Read(QStringLiteral("sw_k.dev")), QByteArray("alt"));
    // With replacing allowed, the old file is overwritten.
    WriteNorms(Dir.Path(), plan, true);
    EXPECT_NE(Dir.Read(QStringLiteral("sw_k.dev")), QByteArray("alt"));
}

TEST_F(NormTest, PrePostNormsFromPairsOfMeasurements)
{
    // Four persons measured twice, one only before: their pair is missing.
    for (int n = 1; n <= 4; ++n) {
        // Person n has a pre measurement with seed n and a post with seed n*n + 3, so the change
        // differs between persons.
        SaveCase({QStringLiteral("%1mpre.itm").arg(n, 3, 10, QLatin1Char('0')), n});
        SaveCase({QStringLiteral("%1mpost.itm").arg(n, 3, 10, QLatin1Char('0')), n * n + 3});
    }
    // Person 5 has only a pre measurement and is reported in Unpaired.
    SaveCase({QStringLiteral("005mpre.itm"), 5});
    // The fourth and fifth fields pick the before and after measurements. The after one is given
    // as a pattern with "?" and "*".
    TNormRequest request{QStringLiteral("st"), QStringLiteral("Station"), false, QStringLiteral("pre"),
                         QStringLiteral("???mpo*")};
    const TNormPlan plan = Plan(request);
    EXPECT_EQ(plan.Cases, 4);
    EXPECT_EQ(plan.Unpaired, QStringList{QStringLiteral("005mpre.itm")});
    // Pair plans add files beyond means and deviations, such as the difference means (td) and
    // retest correlations (tc). Each must be in the plan.
    for (const char* name : {"tr_st.mea", "tr_st.dev", "to_st.mea", "to_st.dev", "td_st.mea", "td_st.dev", "tc_st.cor",
                             "kd_st.mea", "sc_st.cor", "io_st.dev", "gr_st.mea"})
        EXPECT_NE(FileNamed(plan, QString::fromLatin1(name)), nullptr) << name;
    WriteNorms(Dir.Path(), plan, false);

    std::vector<tpResultMatrix> pre, post;
    for (int n = 1; n <= 4; ++n) {
        pre.push_back(ScoresOf(QStringLiteral("%1mpre.itm").arg(n, 3, 10, QLatin1Char('0'))));
        post.push_back(ScoresOf(QStringLiteral("%1mpost.itm").arg(n, 3, 10, QLatin1Char('0'))));
    }
    const tpResultMatrix differenceMeans = Read(QStringLiteral("td_st.mea"));
    const tpResultMatrix retest = Read(QStringLiteral("tc_st.cor"));
    // Per cell, the difference mean is the post mean minus the pre mean. The retest value is
    // Pearson's r, whose n divisors cancel, so plain sums of squares and products suffice.
    for (const auto& [r, c] : {std::pair{1, 1}, {2, 2}, {0, 3}}) {
        long double mx = 0, my = 0;
        for (int n = 0; n < 4; ++n) {
            mx += pre[n][r][c] / 4.0L;
            my += post[n][r][c] / 4.0L;
        }
        long double sxx = 0, syy = 0, sxy = 0;
        for (int n = 0; n < 4; ++n) {
            sxx += (pre[n][r][c] - mx) * (pre[n][r][c] - mx);
            syy += (post[n][r][c] - my) * (post[n][r][c] - my);
            sxy += (pre[n][r][c] - mx) * (post[n][r][c] - my);
        }
        EXPECT_FLOAT_EQ(differenceMeans[r][c], float(my - mx)) << r << "," << c;
        EXPECT_NEAR(retest[r][c], float(sxy / std::sqrt(sxx * syy)), 1e-6) << r << "," << c;
    }
    TDataClass data(Options);
    TErrorListClass errors;
    // The caption counts pairs, not cases.
    EXPECT_EQ(data.ReadFileCaption(Dir.File(QStringLiteral("tc_st.cor")), errors),
              QStringLiteral("Station (n = 4 Paare)"));
}

TEST_F(NormTest, PrePostNormsNeedTwoPairs)
{
    // Person 1 has a pair and person 2 only a pre measurement, so one pair is found.
    SaveCase({QStringLiteral("001mpre.itm"), 1});
    SaveCase({QStringLiteral("001mpost.itm"), 2});
    SaveCase({QStringLiteral("002mpre.itm"), 3});
    EXPECT_EQ(
        MerlaErrorOf([&] {
            Plan({QStringLiteral("x"), QString(), false, QStringLiteral("pre"), QStringLiteral("post")});
        }),
        QStringLiteral("Für Prä-Post-Normen werden mindestens zwei vollständige Messpaare gebraucht (gefunden: 1). "
                       "Es wurde nichts geschrieben."));
}

// --- sample description -------------------------------------------------------------------

TEST_F(GroupTest, SampleDescriptionCountsAndSummarises)
{
    // Three cases: the second has an unanswered item, and the third has no birth date plus a text
    // in questionnaire 1 set through the More hook.
    SaveCase({QStringLiteral("001mprae.itm"), 1, 1, QDate(1980, 1, 1), QDate(2020, 7, 1)});
    SaveCase({QStringLiteral("002wprae.itm"), 2, 2, QDate(1990, 1, 1), QDate(2021, 3, 1), 1});
    SaveCase({QStringLiteral("003wprae.itm"), 3, 2, QDate(), QDate(2019, 1, 15), 0, QString(),
              [](TDataClass& data) { data.Questionnaire(1).SetText(0, 0, QStringLiteral("12")); }});
    TDataClass data(Options);
    TGroupRun run;
    run.Selected = SelectCaseFiles(data, run.Errors);
    const TSampleDescription sample = DescribeSample(Options, run);
    EXPECT_EQ(sample.N, 3);
    EXPECT_EQ(sample.Male, 1);
    EXPECT_EQ(sample.Female, 2);
    // The unanswered item of case 2 makes it the one incomplete case.
    EXPECT_EQ(sample.Complete, 2);
    EXPECT_EQ(sample.Incomplete, 1);
    EXPECT_EQ(sample.WithBiographicalData, 2);
    // First and last test dates are the extremes over all cases, not the dates of the first and
    // last cases saved.
    EXPECT_EQ(sample.FirstTest, QDate(2019, 1, 15));
    EXPECT_EQ(sample.LastTest, QDate(2021, 3, 1));
    // Questionnaire 1 appears at index 0 and is filled only in case 3.
    ASSERT_EQ(sample.Questionnaires.size(), 7u);
    EXPECT_EQ(sample.Questionnaires[0].Code, QStringLiteral("PSSI"));
    EXPECT_EQ(sample.Questionnaires[0].Cases, 1);
    EXPECT_EQ(sample.Questionnaires[1].Cases, 0);
    const auto age = sample.Age();
    ASSERT_TRUE(age.has_value());
    EXPECT_EQ(age->N, 2);  // the third has no birth date
    // Ages are differences of decimal years. With two values differing by d, the n - 1 deviation
    // is sqrt(2·(d/2)²) = |d|/√2.
    const float first = DateToDecimalYear(QDate(2020, 7, 1)) - DateToDecimalYear(QDate(1980, 1, 1));
    const float second = DateToDecimalYear(QDate(2021, 3, 1)) - DateToDecimalYear(QDate(1990, 1, 1));
    EXPECT_NEAR(age->Mean, (first + second) / 2, 1e-4);
    EXPECT_NEAR(*age->Sd, std::abs(first - second) / std::sqrt(2.0), 1e-4);
    EXPECT_FLOAT_EQ(float(age->Min), std::min(first, second));
    EXPECT_FLOAT_EQ(float(age->Max), std::max(first, second));
    const auto rows = sample.TableRows();
    // The summary table opens with the case count and writes dates as day.month.year.
    EXPECT_EQ(rows.first(), qMakePair(QStringLiteral("Anzahl der Fälle (n)"), QStringLiteral("3")));
    EXPECT_TRUE(
        rows.contains(qMakePair(QStringLiteral("Testungen vom - bis"), QStringLiteral("15.01.2019 - 01.03.2021"))));
}

}  // namespace
