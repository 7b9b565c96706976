/*
 * Exercises the criteria tables of the result formats and the list of criteria groups. The fixture
 * builds a criteria source of 32 named criteria, free slots and row labels per questionnaire kind.
 * Make joins that source with a zeroed result matrix into a layout for CreateResultFormat. Each
 * test fills matrix cells, then reads back texts, table sizes and colours per table kind: -1 is
 * the biographical table, 0 the free criteria and 1 to 7 the questionnaires. The last tests check
 * how TCriteriaList maps those kinds onto matrix blocks, decides which blocks hold data and fills
 * a selection list whose positions map back to kinds.
 */
#include "case/DataClass.h"
#include "results/CriteriaList.h"
#include "results/ResultFormats.h"
#include "settings/OptionsClass.h"
#include "settings/tools.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Cells holding this value print as "<>" in the tables below, and the CriteriaList tests pass it
// to BlockHasData as the missing mark.
constexpr float Empty = 56789.0f;

// Criteria named "K1".."K32" of which criterion 5 holds categorical data,
// three free slots and two labelled rows for every questionnaire.
class CriteriaTest : public ::testing::Test {
protected:
    // Make hands the format a pointer to this matrix, so tests that clear it with Matrix = {} do
    // so before making the format.
    tpResultMatrix Matrix{};
    // Tests change fields of Source before calling Make, which puts it into the layout.
    tpCriteriaSource Source;

    CriteriaTest()
    {
        // Criterion n lands at index n - 1, so index 4 (criterion 5) is the only one marked not in
        // use; the colour tests show that criterion as grey.
        for (int n = 1; n <= 32; ++n) {
            Source.CriterionNames.append(QStringLiteral("K%1").arg(n));
            Source.CriterionInUse.append(n != 5);
        }
        Source.Criminal = true;
        Source.FreeSlotNames = {QStringLiteral("Frei1"), QStringLiteral("Frei2"), QStringLiteral("Frei3")};
        // Labels are indexed by kind 1 to 7 and give only two rows each, so table rows past the
        // second label come back empty.
        for (int kind = 1; kind <= 7; ++kind)
            Source.RowNames[kind] = {QStringLiteral("Zeile%1a").arg(kind), QStringLiteral("Zeile%1b").arg(kind)};
    }

    // Defaults to the standard format with 0 decimals and no item characters; the TWert kind reads
    // the same tables but colours them by value.
    std::unique_ptr<TResultFormatClass> Make(TResultFormatKind kind = TResultFormatKind::Standard)
    {
        tpResultLayout layout;
        layout.RowCount = 8;
        layout.ColCount = 19;
        layout.ItemCount = 4;
        layout.Matrix = &Matrix;
        layout.Criteria = Source;
        return CreateResultFormat(kind, layout, 0, tpItemCharacters{});
    }
};

// Converts to std::string so EXPECT_EQ can compare against the plain literals of the case tables;
// kind here is the table kind, not a TResultFormatKind.
std::string Text(const TResultFormatClass& format, int row, int column, int kind)
{
    return format.getCriteria(row, column, kind).toStdString();
}

TEST_F(CriteriaTest, TableSizeOfEveryKind)
{
    // Kind -1 has two heading rows, 16 rows of criterion pairs and a legend row (19). Kind 0 has
    // two heading rows plus one per free slot, so 3 slots give 5. Kinds 1 to 7 keep their sizes
    // although the fixture gives only two labels each.
    const auto format = Make();
    const struct {
        int kind, rows, cols;
    } cases[] = {{-1, 19, 4}, {0, 5, 2}, {1, 16, 3}, {2, 6, 3}, {3, 9, 3},
                 {4, 4, 3},   {5, 4, 3}, {6, 11, 3}, {7, 16, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(format->getCriteriaRows(c.kind), c.rows) << c.kind;
        EXPECT_EQ(format->getCriteriaCols(c.kind), c.cols) << c.kind;
    }
}

// Only -1 to 7 are known kinds. For -2 and 8 the text and size queries raise an error naming the
// query, whereas the colour query returns black without raising.
TEST_F(CriteriaTest, UnknownKindsRaiseTheirOperationsMessage)
{
    const auto format = Make(TResultFormatKind::TWert);
    for (const int kind : {-2, 8}) {
        EXPECT_EQ(MerlaErrorOf([&] { format->getCriteria(0, 0, kind); }), "getCriteria: unknown case!");
        EXPECT_EQ(MerlaErrorOf([&] { format->getCriteriaRows(kind); }), "getCriteriaRows: unknown case!");
        EXPECT_EQ(MerlaErrorOf([&] { format->getCriteriaCols(kind); }), "getCriteriaCols: unknown case!");
        EXPECT_EQ(format->getCriteriaColor(2, 1, kind), ColorBlack);
    }
}

TEST_F(CriteriaTest, BiographicalTableListsBothHalves)
{
    // Criteria 1 to 16 sit in matrix row 7 and criteria 17 to 32 in row 8, both at columns 1 to
    // 16. Table row r shows criterion r - 1 in columns 0 and 1 and criterion r + 15 in columns 2
    // and 3. For example, Matrix[8][15] is criterion 31 in row 16 and prints with three
    // significant digits as 25.8, while criterion 32 in row 17 prints with two decimals (2005.50).
    Matrix[7][1] = 2.5f;
    Matrix[7][16] = Empty;
    Matrix[8][1] = 1234.0f;
    Matrix[8][15] = 25.75f;
    Matrix[8][16] = 2005.5041f;
    const auto format = Make();
    const struct {
        int row, column;
        const char* text;
    } cases[] = {
        {0, 0, "Biographische Angaben:"},
        {18, 0, "grau - kategoriale Daten"},
        {1, 0, ""},
        {0, 1, ""},
        {2, 0, "K1"},
        {2, 1, "2.5"},
        {2, 2, "K17"},
        {2, 3, "1.23e+03"},
        {17, 0, "K16"},
        {17, 1, "<>"},
        {16, 2, "K31"},
        {16, 3, "25.8"},
        {17, 2, "K32"},
        {17, 3, "2005.50"},
        {3, 1, "0"},
        {18, 1, ""},
        {2, 4, ""},
        {19, 0, ""},
    };
    // Cells past the last row or column come back empty instead of raising.
    for (const auto& c : cases)
        EXPECT_EQ(Text(*format, c.row, c.column, -1), c.text) << c.row << "," << c.column;
}

TEST_F(CriteriaTest, WithoutCriminalTheOffenceCriteriaAreLeftOut)
{
    // Rows 2, 4, 5, 6 and 9 show K17, K19, K24, K29 and K32, so criteria 20 to 23 and 25 to 28 are
    // left out and rows from 10 on are empty.
    Source.Criminal = false;
    Matrix[8][8] = 3.0f;  // criterion 24
    const auto format = Make();
    const struct {
        int row;
        const char* name;
    } cases[] = {{2, "K17"}, {4, "K19"}, {5, "K24"}, {6, "K29"}, {9, "K32"}, {10, ""}, {17, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(Text(*format, c.row, 2, -1), c.name) << c.row;
    // Value and name move together: criterion 24 from Matrix[8][8] appears beside K24 in row 5,
    // and K32 keeps its two decimals even at zero.
    EXPECT_EQ(Text(*format, 5, 3, -1), "3");
    EXPECT_EQ(Text(*format, 9, 3, -1), "0.00");
    EXPECT_EQ(Text(*format, 10, 3, -1), "");
    EXPECT_EQ(Text(*format, 6, 0, -1), "K5");  // the left half is not affected
}

TEST_F(CriteriaTest, FreeCriteriaFollowTheMatrixRowByRow)
{
    // With 20 slots the table grows to 22 rows. Slots are read row by row through matrix columns 0
    // to 17: slots 1 to 18 come from row 9, slot 19 from Matrix[10][0] and slot 20 from
    // Matrix[10][1].
    Source.FreeSlotNames.clear();
    for (int slot = 1; slot <= 20; ++slot)
        Source.FreeSlotNames.append(QStringLiteral("Frei%1").arg(slot));
    Matrix[9][0] = 7.0f;
    Matrix[10][0] = 19.0f;
    Matrix[10][1] = Empty;
    const auto format = Make();
    EXPECT_EQ(format->getCriteriaRows(0), 22);
    const struct {
        int row, column;
        const char* text;
    } cases[] = {{0, 0, "Zusatzkriterien:"}, {1, 0, ""},    {1, 1, ""},    {2, 0, "Frei1"},   {2, 1, "7"},
                 {20, 0, "Frei19"},          {20, 1, "19"}, {21, 1, "<>"}, {21, 0, "Frei20"}, {2, 2, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(Text(*format, c.row, c.column, 0), c.text) << c.row << "," << c.column;
}

TEST_F(CriteriaTest, QuestionnaireTablesHaveTitleHeadingsAndLabels)
{
    // Every questionnaire table has the same frame. The title sits in row 0 column 0 and the
    // headings in row 1 columns 1 to 3; FAST uses all three heading columns, the others leave the
    // third empty. Row labels fill column 0 from row 2 on, taken from RowNames in order.
    const auto format = Make();
    const struct {
        int kind;
        const char *title, *heading1, *heading2, *heading3;
    } cases[] = {
        {1, "PSSI:", "Rohwert", "T-Wert", ""},
        {2, "STAXI:", "Rohwert", "Stanine", ""},
        {3, "FKK:", "Rohwert", "T-Wert", ""},
        {4, "Intelligenz:", "Rohwert", "IQ-Punkte", ""},
        {5, "Lügen-Skalen:", "Rohwert", "Stanine/T-Wert", ""},
        {6, "Fremdeinschätzung / IPDE:", "Rohwert", "IPDE Screening", ""},
        {7, "Familiensystemtest (FAST):", "typisch (TR)", "ideal (IR)", "Konflikt (KR)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text(*format, 0, 0, c.kind), c.title);
        EXPECT_EQ(Text(*format, 0, 1, c.kind), "");
        EXPECT_EQ(Text(*format, 1, 0, c.kind), "");
        EXPECT_EQ(Text(*format, 1, 1, c.kind), c.heading1);
        EXPECT_EQ(Text(*format, 1, 2, c.kind), c.heading2);
        EXPECT_EQ(Text(*format, 1, 3, c.kind), c.heading3);
        EXPECT_EQ(format->getCriteria(2, 0, c.kind), Source.RowNames[c.kind][0]);
        EXPECT_EQ(format->getCriteria(3, 0, c.kind), Source.RowNames[c.kind][1]);
        EXPECT_EQ(Text(*format, 4, 0, c.kind), "") << "a label the questionnaire does not have";
    }
}

TEST_F(CriteriaTest, QuestionnaireValuesComeFromTheirMatrixCells)
{
    // Each case maps a table cell to the matrix cell it reads. Table row r reads column
    // firstColumn + r - 2 of the block, and the value column picks the matrix row. PSSI column 1
    // reads row 9 and column 2 reads row 10, so PSSI row 15 column 2 reads Matrix[10][14]; FAST
    // columns 1 to 3 read rows 15 to 17.
    const struct {
        int kind, row, column, matrixRow, matrixColumn;
    } cases[] = {
        {1, 2, 1, 9, 1},   {1, 15, 2, 10, 14}, {2, 5, 2, 12, 4},  {3, 2, 1, 11, 5}, {3, 8, 2, 12, 11},
        {4, 3, 2, 10, 16}, {5, 2, 1, 11, 12},  {6, 10, 1, 13, 9}, {6, 2, 2, 14, 1}, {7, 15, 3, 17, 14},
    };
    for (const auto& c : cases) {
        // Clearing per case leaves 42 in one cell only, so a wrong mapping prints 0.
        Matrix = {};
        Matrix[c.matrixRow][c.matrixColumn] = 42.0f;
        const auto format = Make();
        EXPECT_EQ(Text(*format, c.row, c.column, c.kind), "42") << c.kind << ": " << c.row << "," << c.column;
    }
}

// The norm value colours a whole questionnaire row. PSSI: 60 is red, 40 blue and 45.5 grey. STAXI:
// 2 is blue and 8 red. Intelligence: 85 is blue and 115 red. An Empty norm stays black. In kind 5,
// row 2 is already red at 8, while row 3 is blue at 8 and 40 and red only at 60. Kinds 6 and 7
// stay black.
TEST_F(CriteriaTest, QuestionnaireRowsTakeTheColourOfTheirNormValue)
{
    const struct {
        int kind, row;
        float norm;
        TColor expected;
    } cases[] = {
        {1, 2, 60, ColorRed},   {1, 2, 40, ColorBlue},  {1, 2, 45.5f, ColorGray}, {1, 2, Empty, ColorBlack},
        {2, 2, 2, ColorBlue},   {2, 2, 8, ColorRed},    {2, 2, 5, ColorGray},     {3, 2, 59.9f, ColorGray},
        {4, 2, 85, ColorBlue},  {4, 2, 115, ColorRed},  {4, 2, 100, ColorGray},   {5, 2, 8, ColorRed},
        {5, 2, 40, ColorRed},   {5, 3, 40, ColorBlue},  {5, 3, 8, ColorBlue},     {5, 3, 60, ColorRed},
        {6, 2, 99, ColorBlack}, {7, 2, 99, ColorBlack},
    };
    // Indexed by kind: normRow gives the matrix row of the norm column and firstColumn the column
    // of the first table row, so the norm of table row r sits at firstColumn + r - 2.
    const int normRow[] = {0, 10, 12, 12, 10, 12, 14, 15};
    const int firstColumn[] = {0, 1, 1, 5, 15, 12, 1, 1};
    for (const auto& c : cases) {
        Matrix = {};
        Matrix[normRow[c.kind]][firstColumn[c.kind] + c.row - 2] = c.norm;
        const auto format = Make();
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(format->getCriteriaColor(c.row, column, c.kind), c.expected)
                << c.kind << ": " << c.row << "," << column << " norm " << c.norm;
        // The heading of the norm column stays black whatever the norm value.
        EXPECT_EQ(format->getCriteriaColor(1, 2, c.kind), ColorBlack);
    }
}

TEST_F(CriteriaTest, CategoricalCriteriaAreGrey)
{
    // Criterion 5 in the left half and, with Criminal off, criterion 29 in the right half both
    // fall in table row 6, so all four columns of that row are grey while row 5 stays black. The
    // legend cell in row 18 column 0 is grey itself.
    Source.Criminal = false;
    Source.CriterionInUse[28] = false;  // criterion 29, shown in row 6 on the right
    const auto format = Make();
    const struct {
        int row, column;
        TColor expected;
    } cases[] = {
        {6, 0, ColorGray},  {6, 1, ColorGray},  {6, 2, ColorGray},   {6, 3, ColorGray},  {5, 0, ColorBlack},
        {5, 3, ColorBlack}, {18, 0, ColorGray}, {18, 1, ColorBlack}, {0, 0, ColorBlack}, {12, 2, ColorBlack},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format->getCriteriaColor(c.row, c.column, -1), c.expected) << c.row << "," << c.column;
    EXPECT_EQ(format->getCriteriaColorHtml(6, 0, -1), QStringLiteral("#808080"));
    EXPECT_EQ(format->getCriteriaColor(2, 1, 0), ColorBlack);
}

TEST_F(CriteriaTest, TValueTablesColourByTheTValue)
{
    // In the TWert format value cells are coloured red when high and blue when low instead of
    // grey, and in the biographical and free tables the name takes its value's colour. Criterion 5
    // with 65 is red despite being categorical. A raw PSSI value of 30 is blue beside its T-value
    // 70 in red, while questionnaire labels and headings stay black.
    Matrix[7][1] = 65.0f;   // criterion 1
    Matrix[8][1] = 35.0f;   // criterion 17
    Matrix[7][5] = 65.0f;   // criterion 5, categorical
    Matrix[9][1] = 50.0f;   // first free criterion
    Matrix[9][2] = 30.0f;   // PSSI raw value of row 3
    Matrix[10][2] = 70.0f;  // its T-value
    Matrix[9][3] = Empty;
    Matrix[10][3] = 60.0f;
    const auto format = Make(TResultFormatKind::TWert);
    // The TWert biographical table has no grey legend row.
    EXPECT_EQ(Text(*format, 18, 0, -1), "");
    EXPECT_EQ(Text(*format, 0, 0, -1), "Biographische Angaben:");
    const struct {
        int kind, row, column;
        TColor expected;
    } cases[] = {
        {-1, 2, 0, ColorRed}, {-1, 2, 1, ColorRed}, {-1, 2, 2, ColorBlue}, {-1, 2, 3, ColorBlue}, {-1, 6, 0, ColorRed},
        {-1, 6, 1, ColorRed}, {0, 3, 0, ColorGray}, {0, 3, 1, ColorGray},  {1, 3, 0, ColorBlack}, {1, 3, 1, ColorBlue},
        {1, 3, 2, ColorRed},  {1, 4, 1, ColorRed},  {1, 4, 0, ColorBlack}, {1, 1, 1, ColorBlack}, {7, 2, 1, ColorBlue},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format->getCriteriaColor(c.row, c.column, c.kind), c.expected)
            << c.kind << ": " << c.row << "," << c.column;
}

TEST_F(CriteriaTest, LayoutOfACaseCarriesItsCriteriaLabels)
{
    // Builds the criteria from the settings and a case. Criterion 5 (index 4) is not in use. Free
    // slot names follow FreeSlotCount, indexed from 1 in the options and from 0 in the source.
    // FAST gets 14 row labels, and the row count comes from the situation count.
    TOptionsClass options;
    options.FreeSlotCount = 2;
    options.FreeSlotNames[1] = QStringLiteral("Frei eins");
    options.FreeSlotNames[2] = QStringLiteral("Frei zwei");
    options.Criminal = true;
    TDataClass data(options);
    const tpResultLayout layout = MakeResultLayout(options, Matrix, data);
    const tpCriteriaSource& criteria = layout.Criteria;
    ASSERT_EQ(criteria.CriterionNames.size(), 32);
    EXPECT_EQ(criteria.CriterionNames[4], QStringLiteral("Familienklima"));
    EXPECT_FALSE(criteria.CriterionInUse[4]);
    EXPECT_TRUE(criteria.CriterionInUse[5]);
    EXPECT_TRUE(criteria.Criminal);
    EXPECT_EQ(criteria.FreeSlotNames, (QStringList{QStringLiteral("Frei eins"), QStringLiteral("Frei zwei")}));
    EXPECT_EQ(criteria.RowNames[1].value(0), QStringLiteral("selbstbestimmt / antisozial"));
    EXPECT_EQ(criteria.RowNames[7].size(), 14);
    EXPECT_EQ(layout.RowCount, options.SituationCount + 2);
}

// --- criteria list ------------------------------------------------------------------

TEST(CriteriaListTest, NineGroupsWithTheirBlocks)
{
    // Blocks are inclusive matrix ranges matching the cells each criteria table reads; for
    // example, PSSI covers rows 9 and 10, columns 1 to 14. The free criteria block covers rows 9
    // to 17 and overlaps every questionnaire block. ListIndex is -1 for all nine items.
    const TCriteriaList list;
    const struct {
        int kind;
        const char* caption;
        int firstRow, lastRow, firstCol, lastCol;
    } expected[] = {
        {-1, "Biographische Angaben", 7, 8, 1, 17},
        {0, "Zusatzkritierien", 9, 17, 0, 17},
        {1, "PSSI", 9, 10, 1, 14},
        {2, "STAXI", 11, 12, 1, 4},
        {3, "FKK", 11, 12, 5, 11},
        {4, "Intelligenz", 9, 10, 15, 16},
        {5, "Lügen", 11, 12, 12, 13},
        {6, "IPDE", 13, 13, 1, 9},
        {7, "FAST", 15, 17, 1, 14},
    };
    ASSERT_EQ(list.Items().size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        const TCriteriaListItem& item = list.Items()[i];
        EXPECT_EQ(item.Kind, expected[i].kind);
        EXPECT_EQ(item.Caption.toStdString(), expected[i].caption);
        EXPECT_EQ(item.FirstRow, expected[i].firstRow);
        EXPECT_EQ(item.LastRow, expected[i].lastRow);
        EXPECT_EQ(item.FirstCol, expected[i].firstCol);
        EXPECT_EQ(item.LastCol, expected[i].lastCol);
        EXPECT_EQ(item.ListIndex, -1);
    }
}

TEST(CriteriaListTest, BlockHasDataWhenACellIsNeitherZeroNorMissing)
{
    // Items()[4] is FKK, with block rows 11 and 12 and columns 5 to 11. Only cells inside the
    // block count, and a cell counts when it is neither 0 nor the mark passed in. With 1.0 as the
    // mark, the Empty-filled block holds data, and a single -0.5 in its last corner is enough.
    const TCriteriaListItem fkk = TCriteriaList().Items()[4];
    tpResultMatrix matrix{};
    EXPECT_FALSE(fkk.BlockHasData(matrix, Empty));
    FillMatrix(matrix, Empty);
    EXPECT_FALSE(fkk.BlockHasData(matrix, Empty));
    matrix[12][4] = 1.0f;  // beside the block
    matrix[10][5] = 1.0f;  // above it
    EXPECT_FALSE(fkk.BlockHasData(matrix, Empty));
    EXPECT_TRUE(fkk.BlockHasData(matrix, 1.0f)) << "the missing mark is the setting's";
    matrix[12][11] = -0.5f;  // its last cell
    EXPECT_TRUE(fkk.BlockHasData(matrix, Empty));
}

TEST(CriteriaListTest, SelectionOffersTheGroupsWithDataThatFitTheSetting)
{
    // matrix[9][5] lies in both the PSSI block and the free criteria block. With the third
    // argument false, the selection offers the biographical block and the questionnaires with
    // data, in list order, and leaves out the free criteria. With it true, only the biographical
    // and free criteria blocks are offered. Each fill replaces the previous entries, including the
    // stale "alt". KindOfListIndex gives 0 for a position with no entry and for -1.
    TCriteriaList list;
    tpResultMatrix matrix{};
    matrix[7][3] = 2.0f;   // biographical
    matrix[9][5] = 4.0f;   // PSSI, and a free criterion
    matrix[15][1] = 1.0f;  // FAST
    QStringList selection = {QStringLiteral("alt")};

    list.FillCriteriaSelection(selection, matrix, false, Empty);
    EXPECT_EQ(selection,
              (QStringList{QStringLiteral("Biographische Angaben"), QStringLiteral("PSSI"), QStringLiteral("FAST")}));
    const struct {
        int position, kind;
    } offered[] = {{0, -1}, {1, 1}, {2, 7}, {3, 0}, {-1, 0}};
    for (const auto& c : offered)
        EXPECT_EQ(list.KindOfListIndex(c.position), c.kind) << c.position;

    list.FillCriteriaSelection(selection, matrix, true, Empty);
    EXPECT_EQ(selection, (QStringList{QStringLiteral("Biographische Angaben"), QStringLiteral("Zusatzkritierien")}));
    EXPECT_EQ(list.KindOfListIndex(1), 0);
    // Refilling also resets the position of FAST, which the previous fill offered.
    EXPECT_EQ(list.Items()[8].ListIndex, -1);

    list.FillCriteriaSelection(selection, tpResultMatrix{}, true, Empty);
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_EQ(list.KindOfListIndex(0), 0);
}

}  // namespace
