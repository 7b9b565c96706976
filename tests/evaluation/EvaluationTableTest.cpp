/*
 * Checks the evaluation table: for methods 0..14 the entry, caption, file mask, list title and
 * pre/post letter. EvaluationFormat gives the format, decimals and square layout from a number
 * and, for follow-up steps, the letter of the compared method. Numbers not in the table are
 * refused with one message. The predicates that group numbers are checked too.
 */
#include "evaluation/EvaluationTable.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using Kind = TResultFormatKind;

TEST(EvaluationTableTest, MethodListHasTheFifteenMethodsWithTheirFiles)
{
    struct TCase {
        int index;
        const char* caption;
        const char* mask;
        const char* title;
        char letter;
    };
    // Only methods that read a file have a mask and a list title. The letter marks methods with a
    // difference number 100 + n: 0, 2, 3, 9 and 13, giving 100, 102, 103, 109 and 113.
    const TCase cases[] = {
        {0, "Testergebnisse", "", "", 't'},
        {1, "T-Werte", "tw_*.mea", "Normen", 0},
        {2, "KLA-Personenparameter", "", "", 'k'},
        {3, "Schwächen & Stärken", "", "", 's'},
        {4, "T-Werte der Schwächen & Stärken", "sw_*.mea", "Normen (SSW)", 0},
        {5, "Schwächen - Stärken - Verteilung", "", "", 0},
        {6, "Unterschiede zur Einser-Matrix", "", "", 0},
        {7, "Boden-und Deckeneffekte", "", "", 0},
        {8, "Profilvergleiche", "tw_*.mea", "Stichproben", 0},
        {9, "Interkorrelationen (Komorbidität)", "", "", 'i'},
        {10, "Interkorrelationen (Komorbidität) gegen Null testen", "", "", 0},
        {11, "T-Werte der Interkorrelationen (Komorbidität)", "ic_*.mea", "Normen (ICR)", 0},
        {12, "KLA-Personen-Trennschärfe", "*.kla", "KLA-Schwierigkeitsparameter", 0},
        {13, "Situationengebundenheit", "", "", 'g'},
        {14, "Situationengebundenheit auf Signifikanz testen", "", "", 0},
    };
    for (const TCase& c : cases) {
        const TEvaluationEntry& entry = MethodOf(c.index);
        EXPECT_EQ(entry.Number, c.index);
        EXPECT_EQ(entry.Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(entry.Mask, QString::fromUtf8(c.mask)) << c.index;
        EXPECT_EQ(entry.ListTitle, QString::fromUtf8(c.title)) << c.index;
        // A letter of 0 in the table stands for the null QChar, and PrePostLetterOf must agree
        // with the entry.
        EXPECT_EQ(entry.PrePostLetter, c.letter ? QChar(QLatin1Char(c.letter)) : QChar()) << c.index;
        EXPECT_EQ(PrePostLetterOf(c.index), entry.PrePostLetter);
    }
}

TEST(EvaluationTableTest, FormatsAndDecimalsOfEveryNumber)
{
    struct TCase {
        int n;
        char letter;
        Kind kind;
        int decimals;
        bool square;
    };
    // Follow-up numbers 150..157 take their format from the letter: e.g. 150 is Standard after 't'
    // but square Icr after 'i'.
    const TCase cases[] = {
        {0, 0, Kind::Standard, 0, false},
        {1, 0, Kind::TWert, 0, false},
        {2, 0, Kind::Signifikanzen, 2, false},
        {3, 0, Kind::SswB, 2, false},
        {4, 0, Kind::TWert, 0, false},
        {5, 0, Kind::Ssw, 0, false},
        {6, 0, Kind::Ssw, 0, false},
        {7, 0, Kind::Ssw, 0, false},
        {8, 0, Kind::Profil, 2, false},
        {9, 0, Kind::Icr, 2, true},
        {10, 0, Kind::IcrSig, 0, true},
        {11, 0, Kind::IcrTWert, 0, true},
        {12, 0, Kind::Korrelationen, 2, false},
        {13, 0, Kind::Sit, 2, false},
        {14, 0, Kind::Ssw, 0, false},
        {100, 't', Kind::Standard, 0, false},
        {102, 'k', Kind::Signifikanzen, 2, false},
        {103, 's', Kind::SswPrePost, 0, false},
        {109, 'i', Kind::Icr, 2, true},
        {113, 'g', Kind::Sit, 2, false},
        {150, 't', Kind::Standard, 0, false},
        {150, 'i', Kind::Icr, 2, true},
        {151, 's', Kind::TWert, 0, false},
        {151, 'i', Kind::IcrTWert, 0, true},
        {152, 'g', Kind::TWert, 0, false},
        {152, 'i', Kind::IcrTWert, 0, true},
        {153, 't', Kind::Ssw, 0, false},
        {155, 's', Kind::Effekt, 2, false},
        {155, 'i', Kind::Icr, 2, true},
        {156, 't', Kind::Ssw, 0, false},
        {156, 'i', Kind::IcrSig, 0, true},
        {157, 't', Kind::Profil, 2, false},
        // A main evaluation keeps its format during an intercorrelation comparison.
        {1, 'i', Kind::TWert, 0, false},
    };
    for (const TCase& c : cases) {
        const TEvaluationFormat format = EvaluationFormat(c.n, c.letter ? QChar(QLatin1Char(c.letter)) : QChar());
        EXPECT_EQ(format.Kind, c.kind) << c.n << " " << c.letter;
        EXPECT_EQ(format.Decimals, c.decimals) << c.n;
        EXPECT_EQ(format.Square, c.square) << c.n;
    }
}

TEST(EvaluationTableTest, NumbersTheProgramDoesNotHaveAreRefused)
{
    // 101, 104 and 114 are gaps, because methods 1, 4 and 14 have no letter. 149, 154 and 158 lie
    // in or around the follow-up range but have no entry.
    for (const int n : {-1, 15, 99, 101, 104, 114, 149, 154, 158, 200}) {
        EXPECT_EQ(FindEvaluation(n), nullptr) << n;
        EXPECT_EQ(MerlaErrorOf([n] { EvaluationOf(n); }),
                  QStringLiteral("Die gewählte Methode Nr. %1 ist nicht implementiert!").arg(n));
    }
    EXPECT_TRUE(IsPrePostDifference(109));
    EXPECT_FALSE(IsPrePostDifference(101));
    EXPECT_FALSE(MerlaErrorOf([] { MethodOf(15); }).isEmpty());
}

TEST(EvaluationTableTest, GroupsOfNumbersTheWindowAsksAbout)
{
    // 11 is left out, although method 11 yields T-values of intercorrelations.
    for (int n : {1, 4, 151, 152})
        EXPECT_TRUE(IsTValueEvaluation(n)) << n;
    EXPECT_FALSE(IsTValueEvaluation(11));
    EXPECT_TRUE(IsProfileEvaluation(8));
    EXPECT_TRUE(IsProfileEvaluation(157));
    for (int n : {0, 1, 100, 150, 151, 152, 155})
        EXPECT_TRUE(ShowsCriteria(n)) << n;
    for (int n : {2, 3, 4, 9, 102, 153, 156, 157})
        EXPECT_FALSE(ShowsCriteria(n)) << n;
}

}  // namespace
