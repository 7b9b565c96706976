/*
 * Tests the pair-comparison dialog, which compares two groups formed by gender, by a criterion or
 * by age bands, or the pre and post measurements of the same persons. After btCompute the
 * sgAnalysis grid holds one row per scale and memNotes describes the grouping and the reasons for
 * empty cells. Wrong choices end in an error box and no result. Each test runs its whole script
 * inside one modal run, so later steps work on the state the earlier computes left behind.
 */
#include "gui/group/GroupWindowSupport.h"

#include "gui/group/uPairComparison.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

class PairComparisonWindowTest : public GroupWindowTest {
protected:
    static QString Notes(QDialog& d) { return Find<QPlainTextEdit>(&d, QStringLiteral("memNotes"))->toPlainText(); }
};

TEST_F(PairComparisonWindowTest, TwoGroupsByGenderAndTheReasonsForEmptyCells)
{
    TdlgPairComparison dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgPairComparison"), [&](QDialog& d) {
        // The pre and post fields belong to the paired mode, so they start disabled.
        EXPECT_FALSE(Find<QLineEdit>(&d, QStringLiteral("edPre"))->isEnabled());
        Find<QCheckBox>(&d, QStringLiteral("cbIncludeIncomplete"))->setChecked(true);
        Click(&d, QStringLiteral("btCompute"));
        const int an = RowOf(d, QStringLiteral("An"));
        ASSERT_GE(an, 0);
        // Gender is the default grouping, with the group sizes in columns 1 and 4.
        EXPECT_EQ(Cell(d, an, 1)->text(), QStringLiteral("2"));  // n of the men
        EXPECT_EQ(Cell(d, an, 4)->text(), QStringLiteral("1"));  // n of the women
        // One woman: no test.
        EXPECT_EQ(Cell(d, an, 7)->text(), QString());
        EXPECT_EQ(Cell(d, an, 7)->toolTip(), QStringLiteral("weniger als 2 Werte"));
        EXPECT_TRUE(Notes(d).contains(QStringLiteral("Gruppe 1: männlich (n = 2), Gruppe 2: weiblich (n = 1)")));
        EXPECT_TRUE(Notes(d).contains(QStringLiteral("An, t (Welch): weniger als 2 Werte")));
    });
    Dialogs().RunModal(dialog);
}

TEST_F(PairComparisonWindowTest, GroupsByCriterionAndWrongChoices)
{
    TdlgPairComparison dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgPairComparison"), [&](QDialog& d) {
        Find<QRadioButton>(&d, QStringLiteral("rbCriterion"))->setChecked(true);
        // The rule at index 2 compares with "<", as the notes below show, and it needs a value
        // before a compute can run.
        Find<QComboBox>(&d, QStringLiteral("cbCriterionRule"))->setCurrentIndex(2);
        ScriptedDialogs().ExpectError(QStringLiteral("Bitte geben Sie den Wert oder die Schwelle des Kriteriums an."));
        Click(&d, QStringLiteral("btCompute"));
        // The value takes a decimal comma and appears in the notes as typed.
        Find<QLineEdit>(&d, QStringLiteral("edCriterionValue"))->setText(QStringLiteral("1,5"));
        Click(&d, QStringLiteral("btCompute"));
        EXPECT_TRUE(Notes(d).contains(QStringLiteral("eigener Familienstand < 1,5")));

        Find<QRadioButton>(&d, QStringLiteral("rbAge"))->setChecked(true);
        Find<QLineEdit>(&d, QStringLiteral("edAgeBands"))->setText(QStringLiteral("18, 30"));
        ScriptedDialogs().ExpectError(
            QStringLiteral("Für Paarvergleiche werden genau zwei Gruppen gebraucht; die gewählte Gruppierung hat 3."));
        // Two age limits split the cases into three bands, one more than a pair comparison allows.
        Click(&d, QStringLiteral("btCompute"));
    });
    Dialogs().RunModal(dialog);
}

TEST_F(PairComparisonWindowTest, TheTwoMeasurementsOfThePersons)
{
    TdlgPairComparison dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgPairComparison"), [&](QDialog& d) {
        Find<QRadioButton>(&d, QStringLiteral("rbPairs"))->setChecked(true);
        // Pairs are formed by person, so the grouping box is disabled in this mode.
        EXPECT_FALSE(Find<QWidget>(&d, QStringLiteral("gbGrouping"))->isEnabled());
        ScriptedDialogs().ExpectError(QStringLiteral("Bitte geben Sie die Prä- und die Post-Messung an (Kennung wie "
                                                     "\"pre\" oder ein Muster wie \"???mt1*\")."));
        Click(&d, QStringLiteral("btCompute"));
        Find<QLineEdit>(&d, QStringLiteral("edPre"))->setText(QStringLiteral("pre"));
        Find<QLineEdit>(&d, QStringLiteral("edPost"))->setText(QStringLiteral("post"));
        Click(&d, QStringLiteral("btCompute"));
        // Without the extra copies only 007 has both measurements, and its pre file is incomplete,
        // so no pair remains while 012wpre is listed as having no partner.
        EXPECT_TRUE(Notes(d).startsWith(QStringLiteral("n = 0 Messpaare")));
        EXPECT_TRUE(Notes(d).contains(QStringLiteral("Ohne passende zweite Messung: 012wpre.itm")));
        EXPECT_TRUE(Notes(d).contains(QStringLiteral("Wegen fehlender Antworten ausgelassen: 1 Messpaare")));
        Find<QCheckBox>(&d, QStringLiteral("cbIncludeIncomplete"))->setChecked(true);
        Click(&d, QStringLiteral("btCompute"));
        // Paired mode shows the effect size d_z in column 11.
        EXPECT_EQ(Heading(d, 11), QStringLiteral("d_z"));
        EXPECT_EQ(Cell(d, RowOf(d, QStringLiteral("Mu")), 1)->text(), QStringLiteral("1"));
        // The one pair gives n = 1 for Mu, too few for the test in column 8.
        EXPECT_EQ(Cell(d, RowOf(d, QStringLiteral("Mu")), 8)->toolTip(), QStringLiteral("weniger als 2 Werte"));
    });
    Dialogs().RunModal(dialog);
}

}  // namespace
