/*
 * Tests for the case naming helpers. They compose a file name from case number, gender and tag,
 * and read the tag back. They check that case numbers have three characters and parse entered
 * dates. They also sort list rows by a column, find case files regardless of letter case, and
 * carry the biographical criteria from one case into another. The table test feeds each TNameCase
 * through ComposeCaseFileName. The sorting tests build rows with Rows and read the resulting order
 * back with Captions.
 */
#include "case/CaseNaming.h"
#include "case/CaseTestSupport.h"

#include <gtest/gtest.h>

namespace {

// One row of the naming table: number, gender code and tag as given, and the file name they must
// produce.
struct TNameCase {
    const char* Number;
    int Gender;
    const char* Tag;
    const char* Expected;
};

// Readable, stable test names instead of the bytes of the case.
void PrintTo(const TNameCase& c, std::ostream* out) { *out << c.Expected; }

class ComposeCaseFileNameTest : public ::testing::TestWithParam<TNameCase> {};

TEST_P(ComposeCaseFileNameTest, ComposesNumberGenderTagAndExtension)
{
    const TNameCase& c = GetParam();
    EXPECT_EQ(c.Expected,
              ComposeCaseFileName(QString::fromUtf8(c.Number), c.Gender, QString::fromUtf8(c.Tag)).toStdString());
}

// Traced from the table: gender 2 gives "w" and 1 gives "m". Inner spaces become underscores ("t
// 1" to "t_1"). Trailing spaces are dropped ("ab  " to "ab"). A leading space also becomes an
// underscore (" x" to "_x"). Number and tag come out in lower case ("A1b" to "a1b", "PRE" to
// "pre").
INSTANTIATE_TEST_SUITE_P(
    Names, ComposeCaseFileNameTest,
    ::testing::Values(TNameCase{"007", 2, "t 1", "007wt_1.itm"}, TNameCase{"007", 2, "ab  ", "007wab.itm"},
                      TNameCase{"007", 2, "", "007w.itm"}, TNameCase{"012", 1, "pre1", "012mpre1.itm"},
                      TNameCase{"A1b", 1, " x", "a1bm_x.itm"}, TNameCase{"012", 2, "PRE", "012wpre.itm"}));

TEST(RecordTagOfTest, TakesTheCharactersBetweenKeyAndExtension)
{
    EXPECT_EQ("pre1", RecordTagOf(QStringLiteral("012wpre1.itm")).toStdString());
    EXPECT_EQ("", RecordTagOf(QStringLiteral("012w.itm")).toStdString());
    // With false the tag is read right after the three-character number, for names without a
    // gender letter. "x.itm" is too short for a number and yields an empty tag.
    EXPECT_EQ("pre", RecordTagOf(QStringLiteral("012pre.itm"), false).toStdString());
    EXPECT_EQ("", RecordTagOf(QStringLiteral("x.itm")).toStdString());
}

TEST(IsValidCaseNumberTest, WantsExactlyThreeLettersOrDigits)
{
    EXPECT_TRUE(IsValidCaseNumber(QStringLiteral("007")));
    EXPECT_TRUE(IsValidCaseNumber(QStringLiteral("a1z")));
    // Hyphens, wrong lengths, spaces, underscores and a non-ASCII letter are all refused, as is
    // the empty string.
    for (const char* bad : {"---", "07", "0071", "0 7", "0_7", "ä07", ""})
        EXPECT_FALSE(IsValidCaseNumber(QString::fromUtf8(bad))) << bad;
}

TEST(ParseEnteredDateTest, RefusesWithTheFieldText)
{
    EXPECT_EQ(QDate(1990, 2, 1), ParseEnteredDate(QStringLiteral("01.02.1990")));
    // 31 February matches the date pattern but is no real date; the message quotes the text as
    // entered.
    EXPECT_EQ("'31.02.1990' ist kein gültiges Datum",
              MerlaErrorOf([] { ParseEnteredDate(QStringLiteral("31.02.1990")); }).toStdString());
    EXPECT_EQ("'..' ist kein gültiges Datum",
              MerlaErrorOf([] { ParseEnteredDate(QStringLiteral("..")); }).toStdString());
}

// Each row gives the caption and then four subitem columns, with indent 0.
TCaseListItems Rows(std::initializer_list<std::array<const char*, 5>> rows)
{
    TCaseListItems items;
    for (const auto& r : rows)
        items.append(
            {QString::fromUtf8(r[0]),
             {QString::fromUtf8(r[1]), QString::fromUtf8(r[2]), QString::fromUtf8(r[3]), QString::fromUtf8(r[4])},
             0});
    return items;
}

QStringList Captions(const TCaseListItems& items)
{
    QStringList captions;
    for (const TCaseListItem& item : items)
        captions.append(item.Caption);
    return captions;
}

TEST(SortCaseRowsTest, SortsDatesAsDatesAndTextsBothWays)
{
    TCaseListItems rows = Rows({{"001m.itm", "Berg", "Eva", "01.02.1990", "01.01.2004"},
                                {"002w.itm", "Adler", "Udo", "02.01.1990", "01.01.2003"},
                                {"003w.itm", "Christ", "Ida", "15.06.1980", "01.01.2005"}});
    // Column 0 is the caption and column n is subitem n-1, so column 3 is the first date, and
    // direction 1 is ascending. Compared as text, "01.02.1990" would come before "15.06.1980".
    // Compared as dates the 1980 row comes first, giving 003, 002, 001.
    SortCaseRows(rows, 3, 1);
    EXPECT_EQ((QStringList{"003w.itm", "002w.itm", "001m.itm"}), Captions(rows));
    SortCaseRows(rows, 3, -1);
    EXPECT_EQ((QStringList{"001m.itm", "002w.itm", "003w.itm"}), Captions(rows));
    SortCaseRows(rows, 1, 1);
    EXPECT_EQ((QStringList{"002w.itm", "001m.itm", "003w.itm"}), Captions(rows));
    SortCaseRows(rows, 0, -1);
    EXPECT_EQ((QStringList{"003w.itm", "002w.itm", "001m.itm"}), Captions(rows));
}

TEST(SortCaseRowsTest, ANonDateStopsBeforeTheOrderChanges)
{
    TCaseListItems rows =
        Rows({{"002w.itm", "B", "", "02.01.1990", "01.01.2003"}, {"001m.itm", "A", "", "kaputt", "01.01.2004"}});
    // Sorting fails on "kaputt" and the rows keep their previous order, so a failed sort never
    // leaves a half-sorted list.
    EXPECT_EQ("'kaputt' ist kein gültiges Datum", MerlaErrorOf([&] { SortCaseRows(rows, 3, 1); }).toStdString());
    EXPECT_EQ((QStringList{"002w.itm", "001m.itm"}), Captions(rows));
}

}  // namespace

// Declared outside the anonymous namespace and built on CaseTest, so it has the fixture's options
// and temporary directory.
class CaseNamingFileTest : public CaseTest {};

TEST_F(CaseNamingFileTest, FindsAFileInAnyLetterCase)
{
    Dir.Write(QStringLiteral("007W.ITM"), "x");
    EXPECT_TRUE(CaseFileExists(Dir.Path(), QStringLiteral("007w.itm")));
    EXPECT_TRUE(CaseFileExists(Dir.Path(), QStringLiteral("007W.ITM")));
    EXPECT_FALSE(CaseFileExists(Dir.Path(), QStringLiteral("007m.itm")));
    // A question mark in the looked-up name is not treated as a wildcard.
    EXPECT_FALSE(CaseFileExists(Dir.Path(), QStringLiteral("00?W.ITM")));
}

TEST_F(CaseNamingFileTest, CarriesTheBiographicalRecordIntoAnotherCase)
{
    TDataClass source(Options);
    SetCriterion(source, 3, "2");
    TDataClass target(Options);
    SetCriterion(target, 5, "1");
    // Only what the source holds survives. Criterion 5, set on the target beforehand, is gone
    // afterwards, and giving an empty TBioRecord clears HasCriteria.
    GiveBioRecord(target, BioRecordOf(source));
    EXPECT_TRUE(target.CriterionPresent[3]);
    EXPECT_FALSE(target.CriterionPresent[5]);
    EXPECT_EQ("2", target.CriterionTexts[3].toStdString());
    EXPECT_TRUE(target.HasCriteria);
    GiveBioRecord(target, TBioRecord{});
    EXPECT_FALSE(target.HasCriteria);
}
