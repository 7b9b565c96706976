/*
 * Tests the sample-description dialog, which fills the two-column grid sgSample with labelled
 * counts for the chosen cases. The grid updates when the filter dialog returns or cbUseFilter
 * changes, with no compute button, and btReport appends the table to a report that has to be
 * started first. The window only displays data, so closing it returns Rejected. The three tests
 * cover the plain counts, the filter path and the report path.
 */
#include "gui/group/GroupWindowSupport.h"

#include "gui/group/uSample.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTableWidget>

namespace {

class SampleWindowTest : public GroupWindowTest {
protected:
    // Finds a row by its label in column 0 and returns column 1; when no label matches it returns
    // "(keine Zeile)", so a failing expectation prints that no row was found.
    static QString Value(QDialog& d, const QString& label)
    {
        auto* grid = Find<QTableWidget>(&d, QStringLiteral("sgSample"));
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->item(row, 0)->text() == label)
                return grid->item(row, 1)->text();
        return QStringLiteral("(keine Zeile)");
    }
};

TEST_F(SampleWindowTest, ShowsTheDescriptionOfEveryCase)
{
    TdlgSample dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgSample"), [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("MERLA für Windows - Stichprobencharakteristik"));
        EXPECT_EQ(Value(d, QStringLiteral("Anzahl der Fälle (n)")), QStringLiteral("3"));
        EXPECT_EQ(Value(d, QStringLiteral("männlich")), QStringLiteral("2"));
        EXPECT_EQ(Value(d, QStringLiteral("weiblich")), QStringLiteral("1"));
        // 007mpre is counted here although it has unanswered items, since the sample covers
        // incomplete cases too.
        EXPECT_EQ(Value(d, QStringLiteral("mit fehlenden Antworten")), QStringLiteral("1"));
        EXPECT_EQ(Value(d, QStringLiteral("Testungen vom - bis")), QStringLiteral("14.06.2005 - 10.01.2006"));
        EXPECT_EQ(Value(d, QStringLiteral("mit Zusatzkriterien")), QStringLiteral("3"));
    });
    EXPECT_EQ(Dialogs().RunModal(dialog), QDialog::Rejected);
}

TEST_F(SampleWindowTest, TheFilterDialogChoosesTheCases)
{
    TdlgSample dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgSample"), [&](QDialog& d) {
        // The filter dialog is queued before btFilter is clicked, because it opens as a nested
        // modal window inside this one.
        ScriptedDialogs().ExpectModal(QStringLiteral("dlgFilter"), [&](QDialog& filter) {
            Find<QLineEdit>(&filter, QStringLiteral("edCaseNbPattern"))->setText(QStringLiteral("007"));
            Click(&filter, QStringLiteral("btOk"));
        });
        Click(&d, QStringLiteral("btFilter"));
        EXPECT_TRUE(Find<QCheckBox>(&d, QStringLiteral("cbUseFilter"))->isChecked());
        // The pattern 007 matches 007mpre and 007mpost, and accepting the filter checks
        // cbUseFilter by itself.
        EXPECT_EQ(Value(d, QStringLiteral("Anzahl der Fälle (n)")), QStringLiteral("2"));
        Find<QCheckBox>(&d, QStringLiteral("cbUseFilter"))->setChecked(false);
        // Unchecking recounts at once, back to all 3 cases.
        EXPECT_EQ(Value(d, QStringLiteral("Anzahl der Fälle (n)")), QStringLiteral("3"));
    });
    Dialogs().RunModal(dialog);
}

TEST_F(SampleWindowTest, TheTableGoesToTheReport)
{
    Session().OpenCase(QStringLiteral("007mpre.itm"));
    Session().Report->StartReport(*Session().Data);
    TdlgSample dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgSample"), [&](QDialog& d) {
        ScriptedDialogs().ExpectInform(QStringLiteral("Die Stichprobencharakteristik wurde dem Report hinzugefügt."));
        Click(&d, QStringLiteral("btReport"));
    });
    Dialogs().RunModal(dialog);
    const QString page = Session().Report->GetReportLines().join(QLatin1Char('\n'));
    EXPECT_TRUE(page.contains(QStringLiteral("<h3>Stichprobencharakteristik (Alle Fälle des Datenverzeichnisses")));
    EXPECT_TRUE(page.contains(QStringLiteral("Anzahl der Fälle (n)")));
    // The first entry of the report log names the added table.
    EXPECT_EQ(Session().Report->GetReportLog().value(0), QStringLiteral("Stichprobencharakteristik"));
}

}  // namespace
