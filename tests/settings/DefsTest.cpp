#include "settings/defs.h"
#include "settings/tools.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The balance computation reads the counts of the case model; every test
// leaves them as it found them.
class CurrentCounts {
public:
    CurrentCounts(int dimensions, int items) : SavedDimensions(CurrentDimensionCount), SavedItems(CurrentItemCount)
    {
        CurrentDimensionCount = dimensions;
        CurrentItemCount = items;
    }
    ~CurrentCounts()
    {
        CurrentDimensionCount = SavedDimensions;
        CurrentItemCount = SavedItems;
    }

private:
    int SavedDimensions;
    int SavedItems;
};

struct DimensionRow {
    int Dimension;
    const char* Label;
    const char* Short;
    bool Resource;
};

const DimensionRow DimensionTable[] = {
    {1, "vorsichtig / narzistisch-paranoid", "vp", false},
    {2, "zurückhaltend / schizoid-gehemmt", "zs", false},
    {3, "selbstbestimmt / dissozial-aggressiv", "sa", false},
    {4, "empfindsam / emotional labil (Borderline)", "el", false},
    {5, "ansprechbar / histrionisch", "ah", false},
    {6, "gründlich / anankastisch-zwanghaft", "gz", false},
    {7, "besorgt / unsicher-vermeidend", "bu", false},
    {8, "loyal / asthenisch-abhängig", "la", false},
    {9, "Gewissenhaftigkeit / Schuld- & Schamkomplexe", "gs", false},
    {10, "Erinnerungsfähigkeit / Musterübertragung", "em", false},
    {11, "Willensschwäche / Problemlösebereitschaft", "pw", true},
    {12, "Phantasie / Psychopathologie", "pp", false},
    {13, "Umschaltfähigkeit / Aufmerksamkeitsprobleme", "ua", false},
    {14, "Empathie und Fairness / Selbstlosigkeit", "es", true},
    {15, "Ich-Kontakt / Depressivität", "id", false},
    {16, "Körper-Kontakt / Somatisierung", "sk", false},
    {17, "Selbstkontrolle / Stoizismus", "ss", true},
};

}  // namespace

TEST(Defs, CurrentCountsAreZeroUntilACaseModelExists)
{
    EXPECT_EQ(CurrentDimensionCount, 0);
    EXPECT_EQ(CurrentItemCount, 0);
}

class DefaultDimension : public ::testing::TestWithParam<DimensionRow> {};

TEST_P(DefaultDimension, HasItsLabelCodeAndCharacter)
{
    const DimensionRow& row = GetParam();
    EXPECT_EQ(DefaultDimensionText(row.Dimension).toStdString(), row.Label);
    EXPECT_EQ(DefaultDimensionShort(row.Dimension).toStdString(), row.Short);
    EXPECT_EQ(DefaultDimensionIsResource(row.Dimension), row.Resource);
    EXPECT_EQ(DefaultItemText(row.Dimension, 0), DefaultDimensionText(row.Dimension));
}

INSTANTIATE_TEST_SUITE_P(AllSeventeen, DefaultDimension, ::testing::ValuesIn(DimensionTable));

TEST(Defs, SituationShortLabels)
{
    const char* shorts[] = {"allein gelassen werden", "Partnerkonflikte", "Konflikte mit Fremden",
                            "Streit mit den Eltern",  "Stress im Beruf",  "Frustration durch Fehleinschätzung"};
    for (int s = 1; s <= MaxSituations; ++s)
        EXPECT_EQ(DefaultSituationShort(s).toStdString(), shorts[s - 1]) << "situation " << s;
    EXPECT_EQ(DefaultSituationText(6).toStdString(), "Wenn ich falsch beurteilt werde");
}

TEST(Defs, SituationTextsAreWennIchSentencesWithinTheirCapacity)
{
    std::set<QString> seen;
    for (int s = 1; s <= MaxSituations; ++s) {
        const QString text = DefaultSituationText(s);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Wenn ich "))) << text.toStdString();
        EXPECT_LE(text.size(), SituationTextLength);
        EXPECT_EQ(OemToAnsi(AnsiToOem(text)), text) << "not in the OEM code page: " << text.toStdString();
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), size_t(MaxSituations));
}

TEST(Defs, FirstFourItemsAreDistinctTextsWithinTheirCapacity)
{
    std::set<QString> seen;
    for (int d = 1; d <= MaxDimensions; ++d)
        for (int i = 1; i <= 4; ++i) {
            const QString text = DefaultItemText(d, i);
            EXPECT_FALSE(text.isEmpty()) << d << "," << i;
            EXPECT_LE(text.size(), ItemTextLength) << d << "," << i;
            EXPECT_FALSE(text.startsWith(QStringLiteral("text item"))) << d << "," << i;
            EXPECT_EQ(OemToAnsi(AnsiToOem(text)), text) << text.toStdString();
            seen.insert(text);
        }
    EXPECT_EQ(seen.size(), size_t(68));
    EXPECT_EQ(DefaultItemText(1, 4).toStdString(), "bin ich gekränkt");
}

TEST(Defs, LaterItemsArePlaceholders)
{
    EXPECT_EQ(DefaultItemText(17, 5).toStdString(), "text item nr.17-5");
    EXPECT_EQ(DefaultItemText(1, 20).toStdString(), "text item nr.1-20");
    EXPECT_EQ(DefaultItemText(3, 6).toStdString(), "text item nr.3-6");
    for (int d = 1; d <= MaxDimensions; ++d)
        for (int i = 5; i <= MaxItems; ++i)
            EXPECT_EQ(DefaultItemText(d, i), QStringLiteral("text item nr.%1-%2").arg(d).arg(i));
}

TEST(Defs, OutOfRangeLookupsGiveEmptyTexts)
{
    EXPECT_TRUE(DefaultSituationText(0).isEmpty());
    EXPECT_TRUE(DefaultSituationShort(7).isEmpty());
    EXPECT_TRUE(DefaultDimensionText(18).isEmpty());
    EXPECT_TRUE(DefaultDimensionShort(-1).isEmpty());
    EXPECT_TRUE(DefaultItemText(1, 21).isEmpty());
    EXPECT_TRUE(DefaultItemText(0, 1).isEmpty());
    EXPECT_FALSE(DefaultDimensionIsResource(0));
}

TEST(Defs, SituationLetters)
{
    EXPECT_EQ(SituationLetter(1).toStdString(), "A");
    EXPECT_EQ(SituationLetter(6).toStdString(), "F");
    EXPECT_TRUE(SituationLetter(0).isEmpty());
    EXPECT_TRUE(SituationLetter(7).isEmpty());
}

TEST(Defs, QuestionnaireNamesOfKindsOneToSeven)
{
    const QStringList expected = {QStringLiteral("PSSI"),        QStringLiteral("STAXI"), QStringLiteral("FKK"),
                                  QStringLiteral("Intelligenz"), QStringLiteral("Lügen"), QStringLiteral("IPDE"),
                                  QStringLiteral("FAST")};
    EXPECT_EQ(QuestionnaireNames(), expected);
}

TEST(Defs, SetDimensionCharacterTurnsOneItemTheOtherWay)
{
    tpItemCharacters characters{};
    SetDimensionCharacter(characters, 5, true);
    SetDimensionCharacter(characters, 6, false);
    for (int i = 1; i <= MaxItems; ++i) {
        EXPECT_EQ(characters[5][i], i == 3 ? 0 : 1) << "item " << i;
        EXPECT_EQ(characters[6][i], i == 2 ? 1 : 0) << "item " << i;
    }
    // Outside the table nothing happens.
    SetDimensionCharacter(characters, 0, true);
    SetDimensionCharacter(characters, 18, true);
    EXPECT_EQ(characters[0][1], 0);
}

TEST(Defs, DefaultCharactersFollowTheDimensionTable)
{
    tpItemCharacters characters{};
    SetDefaultCharacters(characters);
    for (const DimensionRow& row : DimensionTable)
        for (int i = 1; i <= MaxItems; ++i) {
            const int expected = row.Resource ? (i == 3 ? 0 : 1) : (i == 2 ? 1 : 0);
            EXPECT_EQ(characters[row.Dimension][i], expected) << row.Dimension << "," << i;
        }
}

TEST(Defs, BalanceWithFourItems)
{
    CurrentCounts counts(17, 4);
    tpItemCharacters characters{};
    SetDefaultCharacters(characters);
    tpDimensionBalance balance{};
    DimensionBalanceCodes(balance, characters);
    for (const DimensionRow& row : DimensionTable)
        EXPECT_EQ(balance[row.Dimension], row.Resource ? 2 : 1) << row.Dimension;
}

TEST(Defs, BalanceWithTwoItemsShowsHalfAsBalanced)
{
    CurrentCounts counts(17, 2);
    tpItemCharacters characters{};
    SetDefaultCharacters(characters);
    tpDimensionBalance balance{};
    DimensionBalanceCodes(balance, characters);
    EXPECT_EQ(balance[1], 0);   // items D, R
    EXPECT_EQ(balance[11], 2);  // items R, R
}

struct BalanceCase {
    int Resources;
    int Expected;
};

class BalanceOfFourItems : public ::testing::TestWithParam<BalanceCase> {};

TEST_P(BalanceOfFourItems, FollowsTheQuotient)
{
    CurrentCounts counts(1, 4);
    tpItemCharacters characters{};
    for (int i = 1; i <= GetParam().Resources; ++i)
        characters[1][i] = 1;
    tpDimensionBalance balance{};
    balance[1] = 9;
    DimensionBalanceCodes(balance, characters);
    EXPECT_EQ(balance[1], GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(ZeroToFour, BalanceOfFourItems,
                         ::testing::Values(BalanceCase{0, 1}, BalanceCase{1, 1}, BalanceCase{2, 0}, BalanceCase{3, 2},
                                           BalanceCase{4, 2}));

TEST(Defs, BalanceIsNotComputedWithoutACaseModel)
{
    CurrentCounts counts(0, 0);
    tpItemCharacters characters{};
    SetDefaultCharacters(characters);
    tpDimensionBalance balance{};
    DimensionBalanceCodes(balance, characters);
    for (int d = 1; d <= MaxDimensions; ++d)
        EXPECT_EQ(balance[d], 0);
}

TEST(Defs, BalanceLeavesDimensionsBeyondTheCountAndSurvivesBadCounts)
{
    tpItemCharacters characters{};
    SetDefaultCharacters(characters);
    tpDimensionBalance balance{};
    balance[17] = 7;
    {
        CurrentCounts counts(16, 4);
        DimensionBalanceCodes(balance, characters);
    }
    EXPECT_EQ(balance[16], 1);
    EXPECT_EQ(balance[17], 7);
    {
        CurrentCounts counts(1000, 1000);  // kept inside the tables
        DimensionBalanceCodes(balance, characters);
    }
    EXPECT_EQ(balance[17], 2);
}
