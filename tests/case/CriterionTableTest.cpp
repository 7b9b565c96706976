/*
 * These tests check the table of biographical criteria. Every number from 1 to MaxCriteria must
 * hold a consistent entry. List entries must convert between the number they show and the text
 * they store. Typed numbers must be accepted or refused by each criterion's own test. Every answer
 * that is stored must come back unchanged after the criteria section of a case file is written and
 * read again.
 */
#include "case/CaseTestSupport.h"
#include "case/CriterionTable.h"

TEST(CriterionTable, EveryEnteredCriterionHasItsQuestionUnderItsOwnNumber)
{
    ASSERT_EQ(BioCriteria().size(), std::size_t(MaxCriteria));
    for (int n = 1; n <= MaxCriteria; ++n) {
        SCOPED_TRACE(n);
        const TBioCriterion& criterion = BioCriterion(n);
        EXPECT_EQ(criterion.Number, n);
        EXPECT_FALSE(criterion.ShortName.isEmpty());
        // Criteria numbered up to StoredCriteria are entered by the user, so they have a positive
        // page, a control and an answer kind other than Derived; the criteria above that number
        // have none of these.
        const bool entered = n <= StoredCriteria;
        EXPECT_EQ(criterion.Page > 0, entered);
        EXPECT_EQ(criterion.Answer != TAnswerKind::Derived, entered);
        EXPECT_EQ(criterion.Control.isEmpty(), !entered);
        EXPECT_EQ(criterion.HasEntries(), !criterion.Entries.isEmpty());
        // A criminal wording, where one exists, must offer one entry per ordinary entry, so that
        // the same index picks the same choice in both wordings.
        if (!criterion.CriminalEntries.isEmpty())
            EXPECT_EQ(criterion.CriminalEntries.size(), criterion.Entries.size());
    }
    // Name and question of one number belong together.
    EXPECT_EQ(BioCriterion(24).Name, QStringLiteral("Geldverbrauch (Monat)"));
    EXPECT_EQ(BioCriterion(24).Control, QStringLiteral("eGeldbedarf"));
    EXPECT_EQ(BioCriterion(20).Name, QStringLiteral("Deliktschwere"));
    EXPECT_EQ(BioCriterion(20).Page, 3);
    EXPECT_EQ(BioCriterion(29).EntriesFor(true).value(3), QStringLiteral("3 - Haft mit einschlägigem Delikt"));
    EXPECT_EQ(BioCriterion(15).NameFor(true), QStringLiteral("nichtkriminelle Freunde"));
    EXPECT_EQ(BioCriterion(15).NameFor(false), QStringLiteral("Zahl der Freunde"));
}

// The number an entry begins with is the text it stores, in either wording.
TEST(CriterionTable, ListEntriesStoreTheNumberTheyShow)
{
    for (const TBioCriterion& criterion : BioCriteria()) {
        if (!criterion.HasEntries())
            continue;
        for (const bool criminal : {false, true}) {
            const QStringList entries = criterion.EntriesFor(criminal);
            for (int k = 0; k < entries.size(); ++k) {
                SCOPED_TRACE(entries[k].toStdString());
                // The shown number is the text before the first " - "; for example, "3 - Haft mit
                // einschlägigem Delikt" gives "3".
                const QString shown = entries[k].section(QStringLiteral(" - "), 0, 0);
                if (criterion.Answer == TAnswerKind::Check) {
                    // For check lists, QList<bool>(k, false) << true builds k unticked boxes
                    // followed by one ticked box, and ticking only box k must store exactly the
                    // number that box shows.
                    EXPECT_EQ(criterion.TickedText(QList<bool>(k, false) << true), shown);
                    continue;
                }
                EXPECT_EQ(criterion.EntryText(k), shown);
                EXPECT_EQ(criterion.EntryIndex(shown), k);
            }
        }
    }
}

TEST(CriterionTable, TextsSelectOnlyTheEntriesTheListOffers)
{
    struct Case {
        int Number;
        const char* Text;
        int Index;
    };
    // Index is the entry's position, or -1 when the text selects nothing. Criterion 1 maps "3" to
    // index 3, while criterion 8 maps "1" to index 0, so its list starts at 1. Spaces around a
    // number are tolerated.
    const Case cases[] = {
        {1, "3", 3}, {1, " 2 ", 2}, {1, "4", -1}, {1, "-1", -1}, {1, "x", -1},   {1, "", -1},
        {8, "1", 0}, {8, "4", 3},   {8, "0", -1}, {8, "5", -1},  {20, "15", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Number) + " " + c.Text);
        EXPECT_EQ(BioCriterion(c.Number).EntryIndex(QString::fromLatin1(c.Text)), c.Index);
    }

    const TBioCriterion& climate = BioCriterion(5);
    // Ticking boxes 1 and 5 of the seven climate boxes stores "15"; going the other way, the
    // stored text "035" reads as boxes 0, 3 and 5 ticked.
    EXPECT_EQ(climate.TickedText({false, true, false, false, false, true, false}), QStringLiteral("15"));
    EXPECT_EQ(climate.TickedText(QList<bool>(7, false)), QString());
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(climate.IsTicked(QStringLiteral("035"), k), k == 0 || k == 3 || k == 5) << k;
}

TEST(CriterionTable, TypedNumbersPassTheirQuestionsTest)
{
    struct Case {
        int Number;
        const char* Typed;
        const char* Text;  // empty: the criterion stays absent
    };
    // A decimal comma becomes a point, and each criterion keeps its own range. Criterion 9 accepts
    // 6.99 but refuses 7 and 0. Criterion 6 accepts only whole numbers. Criterion 22 keeps twelve
    // characters of a longer entry.
    const Case cases[] = {
        {9, "2,5", "2.5"},   {9, "7", ""},     {9, "0", ""},
        {9, "6.99", "6.99"}, {9, ".5", ".5"},  {6, "3", "3"},
        {6, " 12 ", "12"},   {6, "-1", ""},    {6, "1.0", ""},
        {6, "1e2", ""},      {7, "13", "13"},  {7, "14", ""},
        {23, "100", "100"},  {23, "101", ""},  {16, "0,25", "0.25"},
        {16, "0", "0"},      {16, "2,", "2."}, {16, "1,2,3", ""},
        {16, "", ""},        {16, "abc", ""},  {22, "12345678901234", "123456789012"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Number) + " '" + c.Typed + "'");
        EXPECT_EQ(BioCriterion(c.Number).NumberText(QString::fromLatin1(c.Typed)), QString::fromLatin1(c.Text));
    }
}

// What the biographical window stores, a case file gives back unchanged.
TEST_F(CaseTest, EveryStoredAnswerReadsBackFromTheCaseFile)
{
    TDataClass data(Options);
    data.ClearCase();
    for (const TBioCriterion& criterion : BioCriteria()) {
        if (criterion.Answer == TAnswerKind::Derived)
            continue;
        QString text;
        if (criterion.Answer == TAnswerKind::Check)
            text = criterion.TickedText(QList<bool>(criterion.Entries.size(), true));
        else if (criterion.HasEntries())
            text = criterion.EntryText(int(criterion.Entries.size()) - 1);
        else
            text = criterion.NumberText(QStringLiteral("5,5")).isEmpty() ? criterion.NumberText(QStringLiteral("5"))
                                                                         : criterion.NumberText(QStringLiteral("5,5"));
        // A criterion that accepts neither 5,5 nor 5 would leave the text empty, and the test
        // stops there.
        ASSERT_FALSE(text.isEmpty()) << criterion.Number;
        data.CriterionTexts[criterion.Number] = text;
        data.CriterionPresent[criterion.Number] = true;
    }
    const QStringList lines = QString::fromLatin1(data.CriteriaSectionBytes()).split(QStringLiteral("\r\n"));
    TDataClass reread(Options);
    reread.ClearCase();
    reread.ReadCriteriaFromLines(QStringList{QString(), QString(), QString()} + lines);
    for (int n = 1; n <= StoredCriteria; ++n) {
        EXPECT_TRUE(reread.CriterionPresent[n]) << n;
        EXPECT_EQ(reread.CriterionTexts[n], data.CriterionTexts[n]) << n;
    }
}
