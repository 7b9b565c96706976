/*
 * Checks the tables that CreateZA builds for kinds 0 to 7, and how the FKK, Fremd, FAST and Zusatz
 * tables derive, write and read their cells. Each test makes a fresh TOptionsClass and table, then
 * feeds cell texts through Enter and compares the tpComputedItems that SetValue reports. A derived
 * cell depends on cells entered earlier, so the order of the Enter calls within a test matters.
 * The FAST tests also move with NextView and ResetView, which change the stored rows that the
 * visible row indices reach in Texts and Values.
 */
#include "extra/ZAClass.h"
#include "extra/ZAFASTClass.h"
#include "extra/ZAFKKClass.h"
#include "extra/ZAFremdClass.h"
#include "extra/ZAZusatzClass.h"
#include "settings/OptionsClass.h"
#include "settings/tools.h"

#include "extra/ZATestSupport.h"

#include <gtest/gtest.h>

namespace {

// Returns the cells that SetValue recomputed for one entry, so a test can compare them in one
// expression. When result is given, it also receives SetValue's own boolean, which can disagree
// with whether the list is empty.
tpComputedItems Enter(TZAClass& table, int row, int col, const QString& text, bool* result = nullptr)
{
    // A new list for each call, so the comparison sees only what this one entry reported.
    tpComputedItems items;
    const bool computed = table.SetValue(row, col, items, text);
    if (result)
        *result = computed;
    return items;
}

}  // namespace

// gtest finds this overload for tpComputedItem, so a failed comparison of item lists prints each
// item as (row,col,"text").
void PrintTo(const tpComputedItem& item, std::ostream* os)
{
    *os << "(" << item.Row << "," << item.Col << ",\"" << item.Text.toStdString() << "\")";
}

TEST(ZAKinds, EachKindDescribesItsTable)
{
    // One row of expectations per kind; prefix is the key start used in the written blocks, and
    // lastRowName is checked against the final row label.
    struct Case {
        int kind;
        const char* title;
        const char* name;
        const char* prefix;
        int rows;
        QStringList columns;
        const char* lastRowName;
    };
    const Case cases[] = {
        {0, "Zusatzkriterien:", "Zusatzkriterien", "Z", 2, {"Kriterium", "Wert"}, "Gewicht"},
        {1, "Ergebnisse des PSSI:", "PSSI", "$$$", 14, {"Skale", "Rohwert", "T-Wert"}, "hilfsbereit / selbstlos"},
        {2, "Ergebnisse des STAXI:", "STAXI", "$$$$", 4, {"Skale", "Rohwert", "Stanine"}, "anger control"},
        {3,
         "Ergebnisse des FKK eingeben:",
         "FKK",
         "FKK",
         7,
         {"Skale", "Rohwert", "T-Wert"},
         "tertiär: Balance (SKI-PC)"},
        {4,
         "Intelligenz-Test-Ergebnisse: ",
         "Intelligenz",
         "IQ",
         2,
         {"Skale", "Rohwert", "IQ-Punkte"},
         "verbale Intelligenz"},
        {5, "Lügen-Skalen: ", "Lügen", "L", 2, {"Skale", "Rohwert", "Stanine / T-Wert"}, "Krankheitsverleugnung"},
        {6,
         "Persönlichkeits-Fremdeinschätzung: ",
         "Fremdeinschätzung",
         "F",
         9,
         {"Skale", "Rohwert", "IPDE Screening"},
         "asthenisch-abhängig"},
        {7, "Familiensystemtest (FAST):", "Familiensystem", "", 11, {"", ""}, "Flexibilität der Geschwister"},
    };
    // Free slot names are indexed from 1 here, and a count of 2 gives kind 0 two rows, the last
    // one named "Gewicht".
    TOptionsClass options;
    options.FreeSlotCount = 2;
    options.FreeSlotNames[1] = "Größe";
    options.FreeSlotNames[2] = "Gewicht";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::unique_ptr<TZAClass> table = CreateZA(c.kind, options);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->Kind, c.kind);
        EXPECT_EQ(table->Title, QString::fromUtf8(c.title));
        EXPECT_EQ(table->Name, QString::fromUtf8(c.name));
        EXPECT_EQ(table->KeyPrefix, QString::fromUtf8(c.prefix));
        EXPECT_EQ(table->RowCount, c.rows);
        // The bool adds 0 or 1, so kinds 1 to 6 have two columns (raw value plus one score) and
        // kinds 0 and 7 have one; for example, kind 3 gives 1 + 1 = 2.
        EXPECT_EQ(table->ColCount, 1 + (c.kind >= 1 && c.kind <= 6));
        EXPECT_EQ(table->ColumnNames, c.columns);
        EXPECT_EQ(table->RowNames.last(), QString::fromUtf8(c.lastRowName));
        EXPECT_EQ(table->MissingMark, options.MissingMark);
        // Only the FAST table (kind 7) has a subtitle; it names its first representation.
        EXPECT_EQ(table->Subtitle, c.kind == 7 ? "Typische Repräsentation" : "");
    }
    // The PSSI row label keeps its trailing space, so comparisons must include it.
    EXPECT_EQ(CreateZA(1, options)->RowNames[7], "ehrgeizig / narzistisch ");
    // Kinds below 0 or above 7 give no table.
    EXPECT_EQ(CreateZA(-1, options), nullptr);
    EXPECT_EQ(CreateZA(8, options), nullptr);
}

// FKK rows 0 to 3 are inputs. Row 4 is row 0 + row 1, row 5 is row 2 + row 3, and row 6 is row 4 −
// row 5. A sum appears only once both of its inputs are numbers.
TEST(ZAKinds, FKKComputesItsSecondaryAndTertiaryRawValues)
{
    TOptionsClass options;
    TZAFKKClass fkk(options);
    bool computed = true;
    EXPECT_TRUE(Enter(fkk, 0, 0, "10", &computed).isEmpty());
    EXPECT_FALSE(computed);
    // Row 1 completes the first pair: 10 + 5 = 15 in row 4.
    EXPECT_EQ(Enter(fkk, 1, 0, "5", &computed), (tpComputedItems{{4, 0, "15"}}));
    EXPECT_TRUE(computed);
    Enter(fkk, 2, 0, "7");
    // Row 3 completes the second pair: 7 + 5 = 12 in row 5, and with both sums present row 6
    // becomes 15 − 12 = 3.
    EXPECT_EQ(Enter(fkk, 3, 0, "5", &computed), (tpComputedItems{{5, 0, "12"}, {6, 0, "3"}}));
    EXPECT_TRUE(computed);

    // An input that is no number leaves the sum as it was.
    EXPECT_EQ(Enter(fkk, 1, 0, "", &computed), (tpComputedItems{{6, 0, "3"}}));
    // Row 6 is reported again, but SetValue returns false, so the flag alone does not tell whether
    // items came back.
    EXPECT_FALSE(computed);
    EXPECT_EQ(fkk.GetText(4, 0), "15");

    // With rows 0 and 1 at 2.5 and 1, row 4 becomes 3.5 and row 6 becomes 3.5 − 12 = −8.5, so
    // decimal inputs carry through.
    Enter(fkk, 0, 0, "2.5");
    EXPECT_EQ(Enter(fkk, 1, 0, "1"), (tpComputedItems{{4, 0, "3.5"}, {6, 0, "-8.5"}}));
    // Entries in column 1 compute nothing, even in a row whose column 0 is derived.
    EXPECT_TRUE(Enter(fkk, 0, 1, "60", &computed).isEmpty());
    EXPECT_FALSE(computed);
    EXPECT_TRUE(Enter(fkk, 4, 1, "40", &computed).isEmpty());
    EXPECT_FALSE(computed);

    // Column 0 is editable only in the four input rows; column 1 is editable in all seven.
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(fkk.IsEditable(row, 0), row < 4) << row;
        EXPECT_TRUE(fkk.IsEditable(row, 1)) << row;
    }
}

// The screening column is the raw value divided by a divisor per row, written with 15 significant
// digits: 12 in row 0 gives 12/7, 14 in row 1 gives 14/9, and 10 in row 3 gives 10/5 = 2.
TEST(ZAKinds, IPDEScreeningIsTheWholeRawValueByTheDivisor)
{
    TOptionsClass options;
    TZAFremdClass fremd(options);
    EXPECT_EQ(Enter(fremd, 0, 0, "12"), (tpComputedItems{{0, 1, "1.71428571428571"}}));
    EXPECT_EQ(Enter(fremd, 1, 0, "14"), (tpComputedItems{{1, 1, "1.55555555555556"}}));
    EXPECT_EQ(Enter(fremd, 3, 0, "10"), (tpComputedItems{{3, 1, "2"}}));
    // Not a whole number: no screening value, and none left from before.
    EXPECT_EQ(Enter(fremd, 1, 0, "12.5"), (tpComputedItems{{1, 1, ""}}));
    EXPECT_EQ(fremd.GetText(1, 1), "");
    // The screening column is derived and not editable; the raw column is editable.
    EXPECT_FALSE(fremd.IsEditable(0, 1));
    EXPECT_TRUE(fremd.IsEditable(0, 0));
    EXPECT_EQ(fremd.ComputeScreening(9), "");
}

// Only rows with a raw value are written. Each is keyed F plus the 1-based row, so row 8 becomes
// F9, and the text is cut to two characters, so 123 becomes 12.
TEST(ZAKinds, IPDEBlockKeepsTwoCharactersOfEachRawValue)
{
    TOptionsClass options;
    TZAFremdClass fremd(options);
    EXPECT_EQ(fremd.WriteText(), QString());
    Enter(fremd, 0, 0, "123");
    Enter(fremd, 8, 0, "4");
    EXPECT_EQ(fremd.WriteText(), "Fremdeinschätzung:" + CRLF + "F1 12" + CRLF + "F9 4" + CRLF);

    TZAFremdClass read(options);
    TErrorListClass errors;
    const QStringList lines =
        Lines({"Fremdeinschätzung:", "F1 12", "F2 14 3", "F3 7 ", "F10 5", "F0 5", "F2 1,5", "F9 4"});
    // Three lines are taken: F1 12, F2 1,5 and F9 4. The line with a third field, the one with a
    // trailing space, and the keys F10 and F0 outside 1..9 are skipped without an error.
    EXPECT_EQ(read.ReadFromLines(lines, "f.itm", errors), 3);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(read.GetText(0, 1), "1.71428571428571");
    // The comma text is kept verbatim, but it is not a whole number, so row 1 gets no screening
    // value.
    EXPECT_EQ(read.GetText(1, 0), "1,5");
    EXPECT_EQ(read.GetText(1, 1), "");
    EXPECT_EQ(read.GetText(2, 0), "");
    // Row 8 divides by 6: 4/6, with 15 significant digits.
    EXPECT_EQ(read.GetText(8, 1), "0.666666666666667");
}

// The FAST table stores three representations of 14 rows each in Texts (42 stored rows).
// Representation 1 shows only 11 of its rows. NextView moves the view offset by 14 and returns
// false once the third representation is reached.
TEST(ZAKinds, FASTStepsThroughThreeRepresentations)
{
    TOptionsClass options;
    TZAFASTClass fast(options);
    EXPECT_EQ(fast.RowCount, 11);
    EXPECT_EQ(fast.CurrentRepresentation, 1);
    EXPECT_EQ(fast.Texts.size(), 42u);
    fast.SetText(0, 0, "1");
    ASSERT_TRUE(fast.NextView());
    EXPECT_EQ(fast.RowCount, 14);
    EXPECT_EQ(fast.ViewOffset, 14);
    EXPECT_EQ(fast.Subtitle, "Ideale Repräsentation");
    EXPECT_EQ(fast.GetText(0, 0), "");
    fast.SetText(0, 0, "2");
    ASSERT_TRUE(fast.NextView());
    EXPECT_EQ(fast.Subtitle, "Konfliktrepräsentation");
    EXPECT_FALSE(fast.NextView());
    EXPECT_EQ(fast.CurrentRepresentation, 3);
    // In representation 3 only rows 0 to 13 exist, so row 14 raises EMerlaError.
    EXPECT_THROW(fast.SetText(14, 0, "3"), EMerlaError);
    EXPECT_TRUE(fast.IsEditable(10, 0));
    // Row 11 in the later representations is a derived flexibility row and cannot be edited.
    EXPECT_FALSE(fast.IsEditable(11, 0));
    fast.ResetView();
    EXPECT_EQ(fast.GetText(0, 0), "1");
    // Stored row 14 is representation 2's row 0, which kept the "2" entered there.
    EXPECT_EQ(fast.Texts[14][0], "2");

    // Validate turns every stored text into Values; empty stored rows such as row 41 get
    // MissingMark.
    fast.Validate();
    EXPECT_EQ(fast.Values[14][0], 2.0f);
    EXPECT_EQ(fast.Values[41][0], options.MissingMark);
}

// A flexibility row in representations 2 and 3 sums the absolute changes of two input rows from
// representation 1. Rows 0 and 4 feed row 11, and rows 1 and 5 feed row 12.
TEST(ZAKinds, FASTFlexibilityComparesEachRepresentationWithTheTypicalOne)
{
    TOptionsClass options;
    TZAFASTClass fast(options);
    Enter(fast, 0, 0, "2");
    EXPECT_TRUE(Enter(fast, 4, 0, "3").isEmpty());  // nothing reported in representation 1
    fast.NextView();
    Enter(fast, 0, 0, "4");
    // |4 − 2| + |1 − 3| = 4, reported for row 11 of representation 2 only.
    EXPECT_EQ(Enter(fast, 4, 0, "1"), (tpComputedItems{{11, 0, "4"}}));
    EXPECT_EQ(fast.GetText(11, 0), "4");
    // Representation 3's row 11 (stored 39) is untouched; only the current representation is
    // recomputed.
    EXPECT_EQ(fast.Texts[28 + 11][0], "");

    // Parents: 0.25 / 1.5 and 0 / 0.1234 give 1.3734, written with three digits.
    fast.ResetView();
    Enter(fast, 1, 0, "0.25");
    Enter(fast, 5, 0, "0");
    fast.NextView();
    Enter(fast, 1, 0, "1.5");
    EXPECT_EQ(Enter(fast, 5, 0, "0.1234"), (tpComputedItems{{12, 0, "1.37"}}));
    // Flexibility is large when both moved far: 3 significant digits.
    Enter(fast, 1, 0, "1000.25");
    EXPECT_EQ(fast.GetText(12, 0), "1e+03");

    // Other rows compute nothing; a missing input empties the flexibility.
    bool computed = true;
    // Row 3 feeds none of the flexibility rows checked here.
    EXPECT_TRUE(Enter(fast, 3, 0, "1", &computed).isEmpty());
    EXPECT_FALSE(computed);
    // Emptying an input empties its flexibility row, and that counts as a computation.
    EXPECT_EQ(Enter(fast, 0, 0, "", &computed), (tpComputedItems{{11, 0, ""}}));
    EXPECT_TRUE(computed);
}

// FAST keys are Y, the representation number, an underscore and the 1-based row. Texts are cut to
// four characters, so 12.345 becomes 12.3, and the block starts with an empty line.
TEST(ZAKinds, FASTBlockWritesFourCharactersAndReadsOnlyValidPlaces)
{
    TOptionsClass options;
    TZAFASTClass fast(options);
    EXPECT_EQ(fast.WriteText(), QString());
    fast.SetText(0, 0, "12.345");
    // Stored row 11 is hidden in representation 1 (which shows 11 rows), so its "9" is not
    // written.
    fast.Texts[11][0] = "9";  // representation 1 has no flexibility to write
    fast.NextView();
    fast.SetText(13, 0, "5");
    EXPECT_EQ(fast.WriteText(), CRLF + "Familiensystem:" + CRLF + "Y1_1 12.3" + CRLF + "Y2_14 5" + CRLF);

    TZAFASTClass read(options);
    read.NextView();
    TErrorListClass errors;
    const QStringList lines = Lines({"Familiensystem:", "Y1_1 2", "Y1_5 3", "Y4_1 7", "Y1_15 7", "Y0_1 7",
                                     "Y1_99999999999 7", "xY2_1 4", "Y2_5 1", "Y3_1 2 3"});
    // Four lines fill stored rows 0, 4, 14 and 18. Representations 0 and 4, row 15, the
    // overflowing row number and the line with a third field are skipped without an error.
    EXPECT_EQ(read.ReadFromLines(lines, "f.itm", errors), 4);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(read.Texts[14][0], "4");
    // Representation 2's flexibility is recomputed from the values read: |4 − 2| + |1 − 3| = 4.
    EXPECT_EQ(read.Texts[14 + 11][0], "4");  // recomputed after reading
    EXPECT_EQ(read.Texts[28][0], "");
    EXPECT_EQ(read.Texts[28 + 11][0], "");
    // Every stored row not read or derived stays empty.
    for (int stored = 0; stored < 42; ++stored)
        if (stored != 0 && stored != 4 && stored != 14 && stored != 18 && stored != 25)
            EXPECT_EQ(read.Texts[stored][0], "") << stored;
}

// CopyFrom takes the texts and values of every stored row that some view shows: stored 0–10 and
// 14–41. The three rows hidden in representation 1 (stored 11–13) stay empty and missing.
TEST(ZAKinds, FASTCopiesTheCellsItsViewsShow)
{
    TOptionsClass options;
    TZAFASTClass source(options);
    for (int stored = 0; stored < 42; ++stored)
        source.Texts[stored][0] = QString::number(stored);
    source.Validate();
    source.NextView();

    TZAFASTClass copy(options);
    copy.NextView();
    copy.CopyFrom(source);
    // Both tables were in representation 2 before the copy, yet the copy ends at representation 1.
    EXPECT_EQ(copy.CurrentRepresentation, 1);
    for (int stored = 0; stored < 42; ++stored) {
        const bool shown = stored < 11 || stored >= 14;
        EXPECT_EQ(copy.Texts[stored][0], shown ? QString::number(stored) : "") << stored;
        EXPECT_EQ(copy.Values[stored][0], shown ? float(stored) : options.MissingMark) << stored;
    }
    TZAFremdClass other(options);
    // Copying from a table of another kind raises EMerlaError.
    EXPECT_THROW(copy.CopyFrom(other), EMerlaError);
}

// The Zusatz rows take their count and names from the options. Reading a block stops once every
// row has been read, so a later Z1 line does not overwrite row 0.
TEST(ZAKinds, FreeCriteriaFollowTheSettingsAndEndABlockAfterAllRows)
{
    TOptionsClass options;
    options.FreeSlotCount = 3;
    options.FreeSlotNames[1] = "Größe";
    options.FreeSlotNames[2] = "Gewicht";
    options.FreeSlotNames[3] = "Puls";
    TZAZusatzClass table(options);
    EXPECT_EQ(table.RowNames, (QStringList{"Größe", "Gewicht", "Puls"}));
    EXPECT_EQ(table.Texts.size(), 3u);

    TErrorListClass errors;
    const QStringList full = Lines({"", "Zusatzkriterien:", "Z1 170", "Z2 60", "Z3 80", "Z4 1", "Z1 9"});
    // Z4 lies past the three rows and Z1 9 comes after all of them, so neither is taken and
    // neither raises an error.
    EXPECT_EQ(table.ReadCriteriaFromLines(full, "f.itm", errors), 3);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(table.GetText(0, 0), "170");
    EXPECT_EQ(table.WriteText(), CRLF + "Zusatzkriterien:" + CRLF + "Z1 170" + CRLF + "Z2 60" + CRLF + "Z3 80" + CRLF);

    const QStringList bad = Lines({"Zusatzkriterien:", "Z1 170", "Z4 1", "Z2 60"});
    // Here Z4 comes before Z2. It is reported with its line number inside the block, and the
    // reading stops there, so Z2 60 is not read.
    EXPECT_EQ(table.ReadCriteriaFromLines(bad, "f.itm", errors), 2);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], "f.itm -> Zusatzkriterien: Zeile Z4 1: Ungültige Zeile (3) beim Einlesen "
                         "Zusatzkriterien:");
    EXPECT_EQ(table.GetText(0, 0), "170");
    // Row 1 held 60 from the first read and is now empty, so a new read does not keep old values
    // in rows it fails to reach.
    EXPECT_EQ(table.GetText(1, 0), "");

    // Changed settings: the table takes the new size, remaining rows keep their text.
    options.FreeSlotCount = 1;
    table.LoadCriteria(options);
    EXPECT_EQ(table.RowCount, 1);
    EXPECT_EQ(table.RowNames, QStringList{"Größe"});
    EXPECT_EQ(table.GetText(0, 0), "170");
    // A count beyond MaxFreeSlots is cut down to it.
    options.FreeSlotCount = 100000;
    table.LoadCriteria(options);
    EXPECT_EQ(table.RowCount, MaxFreeSlots);
}
