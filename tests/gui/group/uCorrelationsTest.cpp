/*
 * Drives the correlations dialog through scripted modal runs on the three-case data directory.
 * Each test sets options inside the ExpectModal callback, clicks btCompute, then reads cells of
 * the sgAnalysis grid, where each scale has a block of three rows in the order r, p, n. The second
 * test opens a case and starts a report before the dialog runs, because btReport appends its table
 * to that report.
 */
#include "gui/group/GroupWindowSupport.h"

#include "gui/group/uCorrelations.h"
#include "reports/ReportClass.h"

#include <QCheckBox>

namespace {

class CorrelationsWindowTest : public GroupWindowTest {};

TEST_F(CorrelationsWindowTest, CoefficientsPAndNWithTheColoursOfTheResultsWindow)
{
    TdlgCorrelations dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgCorrelations"), [&](QDialog& d) {
        Find<QCheckBox>(&d, QStringLiteral("cbIncludeIncomplete"))->setChecked(true);
        Click(&d, QStringLiteral("btCompute"));
        EXPECT_EQ(Heading(d, 1), QStringLiteral("RDQ"));
        // A scale with itself: r = 1, significant, in the colour of a positive sign.
        const int an = RowOf(d, QStringLiteral("An: r"));
        // ASSERT rather than EXPECT, because without the row the offsets an + 1 and an + 2 below
        // would read unrelated cells.
        ASSERT_GE(an, 0);
        EXPECT_EQ(Cell(d, an, 2)->text(), QStringLiteral("1,00***"));
        EXPECT_EQ(Cell(d, an, 2)->foreground().color(), QColor(Qt::red));
        EXPECT_EQ(Cell(d, an + 1, 0)->text(), QStringLiteral("p"));
        EXPECT_EQ(Cell(d, an + 1, 2)->text(), QStringLiteral("< 0,001 ***"));
        // The sums of An are spoiled in no case; those of Ru in 007mpre.
        EXPECT_EQ(Cell(d, an + 2, 2)->text(), QStringLiteral("3"));
        const int ru = RowOf(d, QStringLiteral("Ru: r"));
        // Ru pairs with An in only 2 cases, below the minimum of 3 pairs, so the r cell stays
        // empty and black and carries the reason as its tooltip.
        EXPECT_EQ(Cell(d, ru + 2, 2)->text(), QStringLiteral("2"));
        EXPECT_EQ(Cell(d, ru, 2)->text(), QString());
        EXPECT_EQ(Cell(d, ru, 2)->toolTip(), QStringLiteral("weniger als 3 Wertepaare"));
        EXPECT_EQ(Cell(d, ru, 2)->foreground().color(), QColor(Qt::black));

        Find<QCheckBox>(&d, QStringLiteral("cbSpearman"))->setChecked(true);
        Click(&d, QStringLiteral("btCompute"));
        // With cbSpearman checked, the next compute labels the coefficient rows rho instead of r.
        EXPECT_GE(RowOf(d, QStringLiteral("An: rho")), 0);
    });
    Dialogs().RunModal(dialog);
}

TEST_F(CorrelationsWindowTest, TheTableGoesToTheReportInItsColours)
{
    Session().OpenCase(QStringLiteral("007mpre.itm"));
    Session().Report->StartReport(*Session().Data);
    TdlgCorrelations dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgCorrelations"), [&](QDialog& d) {
        Find<QCheckBox>(&d, QStringLiteral("cbIncludeIncomplete"))->setChecked(true);
        Click(&d, QStringLiteral("btCompute"));
        ScriptedDialogs().ExpectInform(QStringLiteral("Die Tabelle wurde dem Report hinzugefügt."));
        Click(&d, QStringLiteral("btReport"));
    });
    Dialogs().RunModal(dialog);
    const QString page = Session().Report->GetReportLines().join(QLatin1Char('\n'));
    EXPECT_TRUE(page.contains(QStringLiteral("<h3>Korrelationen (Pearson)</h3>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<font color = \"#FF0000\">1,00***")));
    // The empty Ru-An cell shows up again in the report as a note that names its row, its column
    // and the reason.
    EXPECT_TRUE(page.contains(QStringLiteral("<br>Ru: r, An: weniger als 3 Wertepaare")));
}

}  // namespace
