/*
 * Tests the TZAClass tables that CreateZA makes per kind: writing a table as a text block, reading
 * blocks back from case files or lines, turning texts into numbers, copying between tables and
 * range checks. A block is a header line, the table's Name followed by ':', and then row lines.
 * For the keyed kinds a row line reads "$$$<row> <value> <value>" with a 1-based key.
 * ReadFromLines returns how many row lines it took and adds one error entry for a key past the
 * table. Kind 0 is read with the criteria readers, and OptionsWithCriteria sets its rows.
 */
#include "extra/ZAClass.h"
#include "extra/ZAPSSIClass.h"
#include "extra/ZAZusatzClass.h"
#include "settings/OptionsClass.h"
#include "settings/tools.h"
#include "support/TestSupport.h"

#include "extra/ZATestSupport.h"

#include <gtest/gtest.h>

namespace {

TOptionsClass OptionsWithCriteria(const QStringList& names)
{
    TOptionsClass options;
    // The slot count follows the names, and FreeSlotNames is 1-based, so names[0] goes into slot
    // 1.
    options.FreeSlotCount = int(names.size());
    for (int slot = 1; slot <= names.size(); ++slot)
        options.FreeSlotNames[slot] = names[slot - 1];
    return options;
}

// Fills every editable cell of every view through SetValue, as the entry
// window does, so that computed cells are filled too.
void FillThroughWindow(TZAClass& table)
{
    table.ResetView();
    int n = 0;
    // ResetView starts at the first view and NextView advances until it returns false, so every
    // view is filled once; the final ResetView returns to the first view.
    do {
        for (int row = 0; row < table.RowCount; ++row)
            for (int col = 0; col < table.ColCount; ++col)
                if (table.IsEditable(row, col)) {
                    tpComputedItems items;
                    // Values cycle through 10 to 89, so neighbouring cells get different two-digit
                    // texts.
                    table.SetValue(row, col, items, QString::number(10 + n++ % 80));
                }
    } while (table.NextView());
    table.ResetView();
}

}  // namespace

TEST(ZAClass, WriteTextGivesBlockWithEmptyLineHeaderAndKeyedRows)
{
    TOptionsClass options;
    TZAPSSIClass pssi(options);
    // An empty table writes nothing, not even a header.
    EXPECT_EQ(pssi.WriteText(), QString());

    pssi.SetText(0, 0, "12");
    pssi.SetText(0, 1, "55");
    pssi.SetText(2, 0, "7");
    // Keys are 1-based rows; row 2, with only its first column set, writes its empty second value
    // after a blank, giving "7 ".
    EXPECT_EQ(pssi.WriteText(), CRLF + "PSSI:" + CRLF + "$$$1 12 55" + CRLF + "$$$3 7 " + CRLF);
}

TEST(ZAClass, EveryKindReadsBackWhatItWrote)
{
    TOptionsClass options = OptionsWithCriteria({"Alpha", "Beta", "Gamma"});
    for (int kind = 0; kind < ZAKindCount; ++kind) {
        SCOPED_TRACE(kind);
        const std::unique_ptr<TZAClass> written = CreateZA(kind, options);
        FillThroughWindow(*written);
        const QString text = written->WriteText();
        ASSERT_FALSE(text.isEmpty());

        TTempDataDir dir;
        // The reader expects a case file: a first line ahead of the block, then the written text
        // converted with AnsiToOem.
        dir.Write("fall.itm", "Kopfzeile\r\n" + AnsiToOem(text));
        const std::unique_ptr<TZAClass> read = CreateZA(kind, options);
        TErrorListClass errors;
        // Kind 0 is read through the criteria reader, every other kind through ReadFromFile.
        const int taken = kind == 0
                              ? static_cast<TZAZusatzClass&>(*read).ReadCriteriaFromFile(dir.File("fall.itm"), errors)
                              : read->ReadFromFile(dir.File("fall.itm"), errors);
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_GT(taken, 0);
        // Both the stored texts and a second write must match, so the round trip neither loses nor
        // reformats a value.
        EXPECT_EQ(read->Texts, written->Texts);
        EXPECT_EQ(read->WriteText(), text);
    }
}

TEST(ZAClass, OneReadOfACaseFileServesEveryKind)
{
    const QStringList lines = ReadOemLines(FixturePath("extra/blocks.itm"));
    TOptionsClass options;
    TErrorListClass errors;
    std::vector<std::unique_ptr<TZAClass>> tables;
    // Kinds start at 1 here, so tables[i] holds kind i + 1, and tables[0] is the PSSI table.
    for (int kind = 1; kind < ZAKindCount; ++kind) {
        tables.push_back(CreateZA(kind, options));
        tables.back()->ReadFromLines(lines, "blocks.itm", errors);
    }
    EXPECT_TRUE(errors.isEmpty());
    const TZAClass& pssi = *tables[0];
    // The second block overwrites row 3; rows only in the first block stay.
    EXPECT_EQ(pssi.GetText(0, 0), "12");
    EXPECT_EQ(pssi.GetText(0, 1), "55");
    EXPECT_EQ(pssi.GetText(2, 0), "8");
    EXPECT_EQ(pssi.GetText(2, 1), "61");
    EXPECT_EQ(pssi.GetText(13, 1), "70");
    EXPECT_EQ(tables[1]->GetText(1, 1), "6");                 // STAXI
    EXPECT_EQ(tables[4]->GetText(0, 1), "5");                 // Lügen, header in CP850
    EXPECT_EQ(tables[5]->GetText(1, 1), "1.55555555555556");  // Fremdeinschätzung
    EXPECT_EQ(tables[6]->Texts[14 + 11][0], "4");             // FAST flexibility, representation 2
    EXPECT_EQ(tables[3]->WriteText(), QString());             // no intelligence block
}

TEST(ZAClass, RowLinesAreTakenOrSkippedByTheirKey)
{
    struct Case {
        const char* line;
        int taken;
        const char* first;
        const char* second;
    };
    // The key must be a run of ASCII digits naming a row from 1 to the table size, followed by two
    // blank-led values; "$$$2 12 " yields an empty second value. Leading zeros are allowed, even
    // ten of them, while 4294967298 = 2^32 + 2 is refused rather than wrapping to row 2. None of
    // these refusals adds an error entry.
    const Case cases[] = {
        {"$$$2 12 55", 1, "12", "55"},
        {"$$$2 12 ", 1, "12", ""},
        {"$$$2 12,5 -3", 1, "12,5", "-3"},
        {"$$$2 12", 0, "", ""},
        {"$$$0 12 55", 0, "", ""},
        {"$$$-2 12 55", 0, "", ""},
        {"$$$x 12 55", 0, "", ""},
        {"$$$2a 12 55", 0, "", ""},
        {"$$$99999999999 12 55", 0, "", ""},
        {"$$2 12 55", 0, "", ""},
        {"$$$02 12 55", 1, "12", "55"},
        {"$$$000000002 12 55", 1, "12", "55"},
        {"$$$0000000002 12 55", 1, "12", "55"},
        {"$$$4294967298 12 55", 0, "", ""},
        {"$$$-0 12 55", 0, "", ""},
    };
    TOptionsClass options;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TZAPSSIClass pssi(options);
        TErrorListClass errors;
        EXPECT_EQ(pssi.ReadFromLines(Lines({"", "PSSI:", c.line}), "f.itm", errors), c.taken);
        EXPECT_TRUE(errors.isEmpty());
        EXPECT_EQ(pssi.GetText(1, 0), c.first);
        EXPECT_EQ(pssi.GetText(1, 1), c.second);
    }
}

TEST(ZAClass, KeyBeyondTheTableEndsReadingWithOneErrorEntry)
{
    TOptionsClass options;
    TZAPSSIClass pssi(options);
    TErrorListClass errors;
    const QStringList lines = Lines({"PSSI:", "$$$1 1 2", "$$$15 3 4", "$$$2 5 6", "", "PSSI:", "$$$3 7 8"});
    // The count of 2 includes the offending line; "$$$2" and the whole second block are left
    // unread.
    EXPECT_EQ(pssi.ReadFromLines(lines, "/daten/007wA.itm", errors), 2);
    ASSERT_EQ(errors.size(), 1);
    // Only the file's name without its directories appears, and key 15 is given as row 14, counted
    // from 0.
    EXPECT_EQ(errors[0], "007wA.itm -> Ergebnisse des PSSI: Zeile $$$15 3 4: "
                         "Ungültige Zeile (14) beim Einlesen Ergebnisse des PSSI:");
    EXPECT_EQ(pssi.GetText(0, 0), "1");
    EXPECT_EQ(pssi.GetText(1, 0), "");
    EXPECT_EQ(pssi.GetText(2, 0), "");
}

TEST(ZAClass, ReadingWithoutBlockLeavesTheTableCleared)
{
    TOptionsClass options;
    TZAPSSIClass pssi(options);
    // The text set beforehand is cleared even though no block is found, and the value goes back to
    // the options' MissingMark.
    pssi.SetText(0, 0, "3");
    TErrorListClass errors;
    EXPECT_EQ(pssi.ReadFromLines(Lines({"Kopf", "$$$1 1 2", "STAXI:", "$$$1 1 2"}), "f.itm", errors), 0);
    EXPECT_EQ(pssi.GetText(0, 0), "");
    EXPECT_EQ(pssi.Values[0][0], options.MissingMark);
}

TEST(ZAClass, ANameThatIsNoValidPatternIsLookedForLiterally)
{
    TOptionsClass options;
    TZAPSSIClass table(options);
    table.Name = "PSSI(";
    TErrorListClass errors;
    EXPECT_EQ(table.ReadFromLines(Lines({"PSSI(:", "$$$1 1 2"}), "f.itm", errors), 1);
    EXPECT_EQ(table.GetText(0, 1), "2");
}

// Plain block names are looked for among the lines with a ':' near their
// start only; a pattern spelling of the same name searches every line, so
// both must read the same.
TEST(ZAClass, PlainAndPatternBlockNamesFindTheSameBlocks)
{
    struct Case {
        const char* Name;
        const char* Pattern;
        std::initializer_list<const char*> Lines;  // "@" stands for the name
        int Taken;
    };
    // A header may carry text after its ':', and "PSSI::" opens a block too; text before the name,
    // a blank before ':', no ':' or a longer name make no header. Row lines before any header are
    // not taken. Only an empty line ends a block, so the "P:SSI" line without ':' stays inside it.
    // A prefix of a long name is no header, while names of 31 and 32 characters are found.
    const Case cases[] = {
        {"PSSI", "PSS[I]", {"Kopf", "Alter: 3", "@:", "$$$1 1 2"}, 1},
        {"PSSI", "PSS[I]", {"@: Rest", "$$$1 1 2", "", "@::", "$$$2 3 4", "$$$1 5 6"}, 3},
        {"PSSI", "PSS[I]", {"x@:", "$$$1 1 2", "@ :", "$$$2 3 4", "@", "$$$3 5 6", "@X:", "$$$4 7 8"}, 0},
        // A header line inside a block is one of its lines, not a new block.
        {"PSSI", "PSS[I]", {"@:", "$$$1 1 2", "@:", "$$$2 3 4", "", "$$$3 5 6"}, 2},
        {"PSSI", "PSS[I]", {"$$$1 1 2", "", "@:"}, 0},
        {"PSSI", "PSS[I]", {"@:", "$$$1 1 2", "$$$15 3 4", "", "@:", "$$$2 5 6"}, 2},
        // Names with a ':' of their own, and names too long to be listed.
        {"P:SSI", "P:SS[I]", {"P:", "$$$3 1 2", "P:SSI:", "$$$1 1 2", "P:SSI", "$$$2 1 2"}, 2},
        {"Ein_sehr_langer_Blockname_mit_vielen_Zeichen",
         "Ein_sehr_langer_Blockname_mit_vielen_Zeiche[n]",
         {"@:", "$$$1 1 2", "", "Ein_sehr_langer_Blockname_mit_vielen:", "$$$2 1 2"},
         1},
        {"Ein_Blockname_aus_31_Zeichen_xy",
         "Ein_Blockname_aus_31_Zeichen_x[y]",
         {"@:", "$$$1 1 2", "", "@:", "$$$2 3 4"},
         2},
        {"Ein_Blockname_aus_32_Zeichen_xyz",
         "Ein_Blockname_aus_32_Zeichen_xy[z]",
         {"@:", "$$$1 1 2", "", "@:", "$$$2 3 4"},
         2},
    };
    TOptionsClass options;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QStringList lines;
        for (const char* line : c.Lines)
            lines.append(QString::fromUtf8(line).replace(QLatin1Char('@'), QString::fromUtf8(c.Name)));
        SCOPED_TRACE(lines.join(" | ").toStdString());
        TZAPSSIClass plain(options);
        TZAPSSIClass pattern(options);
        plain.Name = c.Name;
        pattern.Name = c.Pattern;
        TErrorListClass plainErrors;
        TErrorListClass patternErrors;
        EXPECT_EQ(plain.ReadFromLines(lines, "f.itm", plainErrors), c.Taken);
        EXPECT_EQ(pattern.ReadFromLines(lines, "f.itm", patternErrors), c.Taken);
        EXPECT_EQ(plain.Texts, pattern.Texts);
        // The error lists must agree as well, as in the case with key 15.
        EXPECT_EQ(plainErrors, patternErrors);
    }
}

TEST(ZAClass, AFullBlockOfFreeCriteriaEndsAndTheNextHeaderIsFound)
{
    const TOptionsClass options = OptionsWithCriteria({"a", "b"});
    // Two criteria rows: the first block fills both rows and so ends at the next header, whose Z1
    // sets row 0 to 3. The third block's Z2 sets row 1 to 4, and all four Z lines count.
    const QStringList lines =
        Lines({"Zusatzkriterien:", "Z1 1", "Z2 2", "Zusatzkriterien:", "Z1 3", "", "Zusatzkriterien:", "Z2 4"});
    for (const QString& name : {QStringLiteral("Zusatzkriterien"), QStringLiteral("Zusatzkriterie[n]")}) {
        SCOPED_TRACE(name.toStdString());
        TZAZusatzClass table(options);
        table.Name = name;
        TErrorListClass errors;
        EXPECT_EQ(table.ReadCriteriaFromLines(lines, "f.itm", errors), 4);
        EXPECT_EQ(table.GetText(0, 0), "3");
        EXPECT_EQ(table.GetText(1, 0), "4");
    }
}

TEST(ZAClass, SetTextOutsideTheTableRaisesTheRangeError)
{
    TOptionsClass options;
    TZAPSSIClass pssi(options);
    // The PSSI table has 14 rows and 2 columns, so row 14 and column 2 are each one past the end.
    // The message always names the row, even when the column is at fault, and nothing is stored.
    for (const auto& [row, col] : {std::pair{14, 0}, {0, 2}, {-1, 0}}) {
        try {
            pssi.SetText(row, col, "1");
            ADD_FAILURE() << row << "," << col;
        } catch (const EMerlaError& error) {
            EXPECT_EQ(error.Message(),
                      QStringLiteral("Ungültige Zeile (%1) beim Einlesen Ergebnisse des PSSI:").arg(row));
        }
        EXPECT_EQ(pssi.GetText(row, col), QString());
    }
}

TEST(ZAClass, ValidateTurnsTextsIntoNumbersOrMissingMark)
{
    TOptionsClass options = OptionsWithCriteria({"a", "b", "c", "d", "e", "f", "g", "h", "i"});
    TZAZusatzClass table(options);
    // Only numbers without surrounding blanks and without a comma become values: the empty text,
    // "x", "12,5", "nan" and "4 " all become MissingMark, and any one of them makes IsValid false.
    const char* texts[] = {"3", "", "x", "12,5", "-1.25", ".5", "2e1", "nan", "4 "};
    const float expected[] = {3,  options.MissingMark, options.MissingMark, options.MissingMark, -1.25f, 0.5f,
                              20, options.MissingMark, options.MissingMark};
    for (int row = 0; row < 9; ++row)
        table.SetText(row, 0, texts[row]);
    EXPECT_FALSE(table.IsValid());
    for (int row = 0; row < 9; ++row)
        EXPECT_EQ(table.Values[row][0], expected[row]) << texts[row];

    for (int row = 0; row < 9; ++row)
        table.SetText(row, 0, "1");
    EXPECT_TRUE(table.IsValid());
}

TEST(ZAClass, CopyFromTakesTextsAndNumbersOfTheSameKindOnly)
{
    TOptionsClass options = OptionsWithCriteria({"a", "b"});
    TZAZusatzClass source(options);
    source.SetText(0, 0, "4");
    source.SetText(1, 0, "x");
    // Validate turns "4" into 4 and "x" into MissingMark, so Values has something to compare after
    // the copy.
    source.Validate();

    TZAZusatzClass copy(options);
    copy.CopyFrom(source);
    EXPECT_EQ(copy.Texts, source.Texts);
    EXPECT_EQ(copy.Values, source.Values);

    TZAPSSIClass other(options);
    try {
        // A table of another kind is refused with an EMerlaError.
        copy.CopyFrom(other);
        ADD_FAILURE();
    } catch (const EMerlaError& error) {
        EXPECT_EQ(error.Message(), "TZAClass.copy : source has different type!");
    }

    // A table made under other settings: rows the source lacks become empty.
    TZAZusatzClass larger(OptionsWithCriteria({"a", "b", "c"}));
    larger.SetText(2, 0, "9");
    // larger has three criteria rows; row 2, absent from the two-row source, is emptied and reset
    // to MissingMark.
    larger.CopyFrom(source);
    EXPECT_EQ(larger.GetText(0, 0), "4");
    EXPECT_EQ(larger.GetText(2, 0), "");
    EXPECT_EQ(larger.Values[2][0], options.MissingMark);
}

namespace {

// Every non-empty stored cell as "row/column=text", row and column 0-based.
QStringList FilledCells(const TZAClass& table)
{
    // Rows come before columns, so EXPECT_EQ checks both which cells are filled and in what order.
    QStringList cells;
    for (std::size_t row = 0; row < table.Texts.size(); ++row)
        for (std::size_t col = 0; col < table.Texts[row].size(); ++col)
            if (!table.Texts[row][col].isEmpty())
                cells.append(QStringLiteral("%1/%2=%3").arg(row).arg(col).arg(table.Texts[row][col]));
    return cells;
}

}  // namespace

TEST(ZAClass, RowLinesOfEveryLayoutAreReadByTheirRules)
{
    // Kind 1 rows: two blanks in a row leave that value empty, and text after the second value is
    // ignored. "-" and "5." are kept as texts. A tab, a full-width digit, a leading blank or a
    // fourth '$' make the line no row.
    struct Case {
        int Kind;
        const char* Line;  // one row line after the block header
        int Taken;
        QStringList Cells;
        const char* Error;  // nullptr: none
    };
    // Kind 6 takes an F key and one value with nothing after it; F01 is accepted while F0 and F10
    // name no row. Its second column is the value divided by 7, as 40 and 7 show. Kind 7 sends
    // Y1_2 to row 1; in "Y1_2 Y1_3 42" only Y1_3 is followed by a value, so row 2 is set.
    const Case cases[] = {
        // The keyed rows of most kinds: key, then one blank-led value per column.
        {1, "$$$1 12 55", 1, {"0/0=12", "0/1=55"}, nullptr},
        {1, "$$$2  7", 1, {"1/1=7"}, nullptr},
        {1, "$$$3 1,5 -2.25 und mehr", 1, {"2/0=1,5", "2/1=-2.25"}, nullptr},
        {1, "$$$3 3  4", 1, {"2/0=3"}, nullptr},
        {1, "$$$004 - 5.", 1, {"3/0=-", "3/1=5."}, nullptr},
        {1, "$$$4 12", 0, {}, nullptr},
        {1, "$$$4 3.5.6 4", 0, {}, nullptr},
        {1, "$$$x5 3 4", 0, {}, nullptr},
        {1, "$$$5x 3 4", 0, {}, nullptr},
        {1, "$$$-1 3 4", 0, {}, nullptr},
        {1, "$$$0 3 4", 0, {}, nullptr},
        {1, "$$$99999999999 3 4", 0, {}, nullptr},
        {1, "$$$$1 3 4", 0, {}, nullptr},
        {1, " $$$1 3 4", 0, {}, nullptr},
        {1, "$$$1 ３ 4", 0, {}, nullptr},
        {1, "$$$1\t3 4", 0, {}, nullptr},
        {1,
         "$$$99 3 4",
         1,
         {},
         "f.itm -> Ergebnisse des PSSI: Zeile $$$99 3 4: Ungültige Zeile (98) beim Einlesen "
         "Ergebnisse des PSSI:"},
        // The external rating: key and one value, nothing after it.
        {6, "F1 40", 1, {"0/0=40", "0/1=5.71428571428571"}, nullptr},
        {6, "F01 7", 1, {"0/0=7", "0/1=1"}, nullptr},
        {6, "F2 40 ", 0, {}, nullptr},
        {6, "F2 4x", 0, {}, nullptr},
        {6, "F0 4", 0, {}, nullptr},
        {6, "F10 4", 0, {}, nullptr},
        {6, "Fa 4", 0, {}, nullptr},
        // The family test: the first place in the line where a row starts.
        {7, "Y1_2 40", 1, {"1/0=40"}, nullptr},
        {7, "Y1_2 Y1_3 42", 1, {"2/0=42"}, nullptr},
        {7, "Y1_2 40 ", 0, {}, nullptr},
        {7, "Y1_22 40", 0, {}, nullptr},
        {7, "Y12_2 40", 0, {}, nullptr},
        {7, "Y1_ 40", 0, {}, nullptr},
    };
    TOptionsClass options;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        const std::unique_ptr<TZAClass> table = CreateZA(c.Kind, options);
        TErrorListClass errors;
        const int taken =
            table->ReadFromLines({table->Name + QLatin1Char(':'), QString::fromUtf8(c.Line)}, "f.itm", errors);
        EXPECT_EQ(taken, c.Taken);
        // The family test's computed flexibilities are not what this is about.
        QStringList cells = FilledCells(*table);
        // Rows whose number modulo 14 is 11 or more are dropped, so for "Y1_2 40" only "1/0=40" is
        // compared.
        if (c.Kind == 7)
            cells.erase(std::remove_if(cells.begin(), cells.end(),
                                       [](const QString& cell) { return cell.split('/')[0].toInt() % 14 >= 11; }),
                        cells.end());
        EXPECT_EQ(cells, c.Cells);
        // The out-of-range key is the one case that adds an error entry; every other refused line
        // is skipped silently.
        EXPECT_EQ(errors, c.Error ? QStringList{QString::fromUtf8(c.Error)} : QStringList());
    }
}
