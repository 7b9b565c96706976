/*
 * Checks the effect-size dialog, which matches pre and post files by the identifiers typed into
 * edPre and edPost and can add a reliable-change test from a chosen reliability file. The fixture
 * adds tr_rel.cor and copies files under new names, so that 007, 012 and 020 each have a pre and a
 * post measurement.
 */
#include "gui/group/GroupWindowSupport.h"

#include "gui/group/uEffectSize.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

class EffectSizeWindowTest : public GroupWindowTest {
protected:
    void SetUp() override
    {
        GroupWindowTest::SetUp();
        CopyFixture(QStringLiteral("tr_rel.cor"), QStringLiteral("tr_rel.cor"));
        // Two more persons measured twice.
        CopyFixture(QStringLiteral("007mpost.itm"), QStringLiteral("012wpost.itm"));
        CopyFixture(QStringLiteral("007mpost.itm"), QStringLiteral("020wpre.itm"));
        CopyFixture(QStringLiteral("012wpre.itm"), QStringLiteral("020wpost.itm"));
    }
};

TEST_F(EffectSizeWindowTest, ChangesPerCellWithTheReliableChangeOfAChosenFile)
{
    TdlgEffectSize dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgEffectSize"), [&](QDialog& d) {
        auto* reliabilities = Find<QComboBox>(&d, QStringLiteral("cbReliabilities"));
        // Two entries: index 1 is the tr_rel.cor file, listed as "Probe", and index 0 is the state
        // in which column 14 reports that no reliability file is chosen.
        ASSERT_EQ(reliabilities->count(), 2);
        EXPECT_EQ(reliabilities->itemText(1), QStringLiteral("Probe"));
        Find<QLineEdit>(&d, QStringLiteral("edPre"))->setText(QStringLiteral("pre"));
        Find<QLineEdit>(&d, QStringLiteral("edPost"))->setText(QStringLiteral("post"));
        Click(&d, QStringLiteral("btCompute"));
        const int an = RowOf(d, QStringLiteral("An gesamt"));
        ASSERT_GE(an, 0);
        EXPECT_EQ(Cell(d, an, 1)->text(), QStringLiteral("2"));
        EXPECT_EQ(Cell(d, an, 14)->toolTip(), QStringLiteral("keine Reliabilitätsdatei gewählt"));

        reliabilities->setCurrentIndex(1);
        Click(&d, QStringLiteral("btCompute"));
        // The row index found before the recompute is reused, so the test relies on the An gesamt
        // row keeping its place once a reliability file is chosen.
        EXPECT_EQ(Cell(d, an, 13)->text(), QStringLiteral("0,80"));
        EXPECT_FALSE(Cell(d, an, 16)->text().isEmpty());
        EXPECT_GE(RowOf(d, QStringLiteral("B Ru")), 0);
        // The notes name the reliability file whose values fed the reliable-change columns.
        EXPECT_TRUE(Find<QPlainTextEdit>(&d, QStringLiteral("memNotes"))
                        ->toPlainText()
                        .contains(QStringLiteral("Reliable Veränderung (Jacobson & Truax) mit den Reliabilitäten aus "
                                                 "tr_rel.cor")));
    });
    Dialogs().RunModal(dialog);
}

}  // namespace
