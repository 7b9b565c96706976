/*
 * Checks the ipsative dialog, which lists one row per case with the mean and SD of that case's
 * scale sums and each sum's deviation from that mean.
 */
#include "gui/group/GroupWindowSupport.h"

#include "gui/group/uIpsative.h"

#include <QCheckBox>

namespace {

class IpsativeWindowTest : public GroupWindowTest {};

TEST_F(IpsativeWindowTest, OneRowPerCaseAgainstItsOwnMean)
{
    TdlgIpsative dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgIpsative"), [&](QDialog& d) {
        Click(&d, QStringLiteral("btCompute"));
        // 007mpre has unanswered items, so without cbIncludeIncomplete only 2 of the 3 cases get a
        // row.
        ASSERT_EQ(Find<QTableWidget>(&d, QStringLiteral("sgAnalysis"))->rowCount(), 2);
        // 012wpre: sums An 6, Mu 14, Ru 22 -> mean 14, SD 8.
        const int row = RowOf(d, QStringLiteral("012wpre.itm"));
        ASSERT_GE(row, 0);
        EXPECT_EQ(Cell(d, row, 1)->text(), QStringLiteral("14,00"));
        // The SD divides by n − 1: deviations −8, 0 and 8 give 128 / 2 = 64, whose root is 8.
        EXPECT_EQ(Cell(d, row, 2)->text(), QStringLiteral("8,00"));
        EXPECT_EQ(Cell(d, row, 3)->text(), QStringLiteral("-8,00"));
        EXPECT_EQ(Cell(d, row, 5)->text(), QStringLiteral("8,00"));
        Find<QCheckBox>(&d, QStringLiteral("cbStandardise"))->setChecked(true);
        Find<QCheckBox>(&d, QStringLiteral("cbIncludeIncomplete"))->setChecked(true);
        Click(&d, QStringLiteral("btCompute"));
        // With cbStandardise each deviation is divided by the SD: −8 / 8 = −1.
        EXPECT_EQ(Cell(d, RowOf(d, QStringLiteral("012wpre.itm")), 3)->text(), QStringLiteral("-1,00"));
        // 007mpre's sum of Ru holds unanswered items.
        EXPECT_EQ(Cell(d, RowOf(d, QStringLiteral("007mpre.itm")), 3)->toolTip(), QStringLiteral("Summe fehlt"));
    });
    Dialogs().RunModal(dialog);
}

}  // namespace
