#include "gui/group/GroupWindowSupport.h"

#include "gui/group/uTestAnalysis.h"
#include "reports/ReportClass.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class TestAnalysisWindowTest : public GroupWindowTest {};

TEST_F(TestAnalysisWindowTest, AlphasOfEveryScaleAndTheItemsOfTheChosenOne)
{
    TdlgTestAnalysis dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgTestAnalysis"), [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("MERLA für Windows - Testanalyse"));
        EXPECT_FALSE(Find<QPushButton>(&d, QStringLiteral("btReport"))->isEnabled());
        Click(&d, QStringLiteral("btCompute"));
        auto* grid = Find<QTableWidget>(&d, QStringLiteral("sgAnalysis"));
        // Three dimensions, each with its two cells and itself.
        ASSERT_EQ(grid->rowCount(), 9);
        EXPECT_EQ(Heading(d, 3), QStringLiteral("Alpha"));
        const int row = RowOf(d, QStringLiteral("A An"));
        ASSERT_GE(row, 0);
        EXPECT_EQ(Cell(d, row, 1)->text(), QStringLiteral("2"));  // 007mpre left out: unanswered items
        EXPECT_EQ(Cell(d, row, 2)->text(), QStringLiteral("4"));
        EXPECT_TRUE(Find<QPlainTextEdit>(&d, QStringLiteral("memNotes"))
                        ->toPlainText()
                        .contains(QStringLiteral("Wegen fehlender Antworten ausgelassen: 1 Fälle")));

        grid->selectRow(RowOf(d, QStringLiteral("An gesamt")));
        auto* items = Find<QTableWidget>(&d, QStringLiteral("sgItems"));
        EXPECT_EQ(items->rowCount(), 8);
        EXPECT_EQ(items->item(4, 0)->text(), QStringLiteral("B Item 1"));

        // A changed choice clears the table and the items.
        Find<QCheckBox>(&d, QStringLiteral("cbIncludeIncomplete"))->setChecked(true);
        EXPECT_EQ(grid->rowCount(), 0);
        EXPECT_EQ(items->rowCount(), 0);
        Click(&d, QStringLiteral("btCompute"));
        EXPECT_EQ(Cell(d, RowOf(d, QStringLiteral("B An")), 1)->text(), QStringLiteral("3"));
    });
    Dialogs().RunModal(dialog);
}

TEST_F(TestAnalysisWindowTest, TheAlphasBecomeAReliabilityFileOfTheDataDirectory)
{
    TdlgTestAnalysis dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgTestAnalysis"), [&](QDialog& d) {
        ScriptedDialogs().ExpectInform(QStringLiteral("Bitte berechnen Sie zuerst die Testanalyse."));
        Click(&d, QStringLiteral("btWriteReliabilities"));
        Click(&d, QStringLiteral("btCompute"));
        ScriptedDialogs().ExpectInform(QStringLiteral("Bitte geben Sie einen Namen für die Reliabilitätsdatei an."));
        Click(&d, QStringLiteral("btWriteReliabilities"));
        Find<QLineEdit>(&d, QStringLiteral("edReliabilityName"))->setText(QStringLiteral("klinik"));
        ScriptedDialogs().ExpectInform(
            QStringLiteral("Die Reliabilitätsdatei ta_klinik.cor wurde in %1 geschrieben.").arg(DataDir.Path()));
        Click(&d, QStringLiteral("btWriteReliabilities"));
        ScriptedDialogs().ExpectYesNo(
            QStringLiteral("Die Datei ta_klinik.cor besteht bereits. Soll sie ersetzt werden?"), false);
        Click(&d, QStringLiteral("btWriteReliabilities"));
    });
    Dialogs().RunModal(dialog);
    EXPECT_EQ(dialog.WrittenFile(), QStringLiteral("ta_klinik.cor"));
    EXPECT_TRUE(DataDir.Read(QStringLiteral("ta_klinik.cor"))
                    .startsWith("\xF5"
                                "2\xF5"));
}

TEST_F(TestAnalysisWindowTest, TheTablesGoToTheReport)
{
    Session().OpenCase(QStringLiteral("007mpre.itm"));
    Session().Report->StartReport(*Session().Data);
    TdlgTestAnalysis dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgTestAnalysis"), [&](QDialog& d) {
        Click(&d, QStringLiteral("btCompute"));
        Find<QTableWidget>(&d, QStringLiteral("sgAnalysis"))->selectRow(0);
        ScriptedDialogs().ExpectInform(QStringLiteral("Die Tabelle wurde dem Report hinzugefügt."));
        Click(&d, QStringLiteral("btReport"));
    });
    Dialogs().RunModal(dialog);
    const QString page = Session().Report->GetReportLines().join(QLatin1Char('\n'));
    EXPECT_TRUE(page.contains(QStringLiteral("<h3>Testanalyse: Reliabilität (Cronbachs Alpha)</h3>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<h3>Itemkennwerte A An</h3>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<br>n = 2 Fälle")));
    EXPECT_EQ(Session().Report->GetReportLog().value(0), QStringLiteral("Testanalyse: Reliabilität (Cronbachs Alpha)"));
}

}  // namespace
