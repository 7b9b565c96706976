#include "gui/group/GroupWindowSupport.h"

#include "gui/group/uVarianceAnalysis.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

class VarianceAnalysisWindowTest : public GroupWindowTest {};

TEST_F(VarianceAnalysisWindowTest, AgeBandsMakeTheGroupsAndEmptyBandsAreNamed)
{
    TdlgVarianceAnalysis dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgVarianceAnalysis"), [&](QDialog& d) {
        Find<QCheckBox>(&d, QStringLiteral("cbIncludeIncomplete"))->setChecked(true);
        Find<QRadioButton>(&d, QStringLiteral("rbAge"))->setChecked(true);
        Find<QLineEdit>(&d, QStringLiteral("edAgeBands"))->setText(QStringLiteral("20,30"));
        ScriptedDialogs().ExpectError(QStringLiteral("Die Altersgrenzen \"20,30x\" sind keine aufsteigenden Zahlen "
                                                     "(z. B. age:18,30,50)."));
        Find<QLineEdit>(&d, QStringLiteral("edAgeBands"))->setText(QStringLiteral("20,30x"));
        Click(&d, QStringLiteral("btCompute"));
        Find<QLineEdit>(&d, QStringLiteral("edAgeBands"))->setText(QStringLiteral("20,30"));
        Click(&d, QStringLiteral("btCompute"));
        // Ages 14.6 (012wpre) and 25.0, 25.5 (007): two bands hold cases.
        EXPECT_EQ(Heading(d, 1), QStringLiteral("n (1)"));
        EXPECT_EQ(Heading(d, 4), QStringLiteral("n (2)"));
        EXPECT_EQ(Heading(d, 7), QStringLiteral("F"));
        const QString notes = Find<QPlainTextEdit>(&d, QStringLiteral("memNotes"))->toPlainText();
        EXPECT_TRUE(notes.contains(QStringLiteral("Gruppe 1: unter 20 Jahre (n = 1)")));
        EXPECT_TRUE(notes.contains(QStringLiteral("Gruppe 2: 20 bis unter 30 Jahre (n = 2)")));
        EXPECT_TRUE(notes.contains(QStringLiteral("Gruppen ohne Fälle: 30 Jahre und älter")));
        const int mu = RowOf(d, QStringLiteral("Mu"));
        EXPECT_EQ(Cell(d, mu, 7)->toolTip(), QStringLiteral("weniger als 2 Werte"));
    });
    Dialogs().RunModal(dialog);
}

}  // namespace
