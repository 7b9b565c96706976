/*
 * Drives the report selection dialog through scripted modal runs. The fixture replaces the
 * session's report opener with a lambda that records each URL in Opened and returns true, so
 * nothing is launched. Helpers build report folders under the data directory and read the dialog's
 * list and OK button by object name. Each test registers its modal script before RunModal, because
 * the script runs only while the dialog is up. The dialog result and the recorded URLs are checked
 * after the run ends.
 */
#include "gui/reports/uReportselection.h"

#include "support/ui/CaseWindowSupport.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>

namespace {

class ReportselectionTest : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        // Installed after the base SetUp, because the session and its Report exist only from then
        // on.
        Session().Report->SetOpener([this](const QUrl& url) {
            Opened << url;
            return true;
        });
    }

    QString ReportDir() const { return DataDir.Path() + QStringLiteral("reports/"); }
    // Creates reports/<name> under the data directory; with withPage false the folder stays empty,
    // which gives a listed name that has no index.html to open.
    void MakeReport(const QString& name, bool withPage = true) const
    {
        QDir().mkpath(ReportDir() + name);
        if (withPage)
            DataDir.Write(QStringLiteral("reports/") + name + QStringLiteral("/index.html"), "<html></html>");
    }
    // The URL the dialog is expected to hand to the opener: index.html inside the named report
    // folder, built with fromLocalFile so it compares equal to the recorded QUrl.
    QUrl PageUrl(const QString& name) const
    {
        return QUrl::fromLocalFile(ReportDir() + name + QStringLiteral("/index.html"));
    }

    static QTreeWidget* Files(QDialog& dialog) { return Find<QTreeWidget>(&dialog, QStringLiteral("lvFiles")); }
    // Reads column 0 of each top-level row in display order, so tests can check both the contents
    // and the sorting; an empty tree gives an empty list.
    static QStringList Names(QDialog& dialog)
    {
        QStringList names;
        for (int i = 0; i < Files(dialog)->topLevelItemCount(); ++i)
            names << Files(dialog)->topLevelItem(i)->text(0);
        return names;
    }
    static bool OkEnabled(QDialog& dialog) { return Find<QPushButton>(&dialog, QStringLiteral("btOk"))->isEnabled(); }
    // Clicks the centre of the row's visual rectangle instead of setting the current item, so the
    // selection goes through the same mouse handling as a user's click; the row must lie inside
    // the viewport.
    static void Choose(QDialog& dialog, int row)
    {
        QTreeWidget* files = Files(dialog);
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                          files->visualItemRect(files->topLevelItem(row)).center());
    }

    QList<QUrl> Opened;
};

TEST_F(ReportselectionTest, WithoutReportsTheListIsEmptyAndAnzeigenDisabled)
{
    TReportselection window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("Reportselection"), [&](QDialog& dialog) {
        EXPECT_EQ(QStringLiteral("MERLA für Windows - Report auswählen"), dialog.windowTitle());
        EXPECT_EQ(QStringLiteral("Report"), Files(dialog)->headerItem()->text(0));
        EXPECT_EQ(QStringList(), Names(dialog));
        EXPECT_FALSE(OkEnabled(dialog));
        // A double click on no report does nothing.
        QTest::mouseDClick(Files(dialog)->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(dialog.isVisible());
    });
    // The script returns with the dialog still open and nothing chosen, so the run ends Rejected
    // and the opener is never called.
    EXPECT_EQ(QDialog::Rejected, Dialogs().RunModal(window));
    EXPECT_TRUE(Opened.isEmpty());
}

TEST_F(ReportselectionTest, AnzeigenOpensTheChosenReport)
{
    // Two names that differ only in the case of their first letter, plus a folder named other that
    // the list leaves out.
    MakeReport(QStringLiteral("report_Muster_Erika_007_240301_1"));
    MakeReport(QStringLiteral("Report_Beispiel_Max_008_240302_1"));
    MakeReport(QStringLiteral("other"));
    TReportselection window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("Reportselection"), [&](QDialog& dialog) {
        // Sorted by name whatever the letter case, as every listing of a data directory.
        EXPECT_EQ("Report_Beispiel_Max_008_240302_1|report_Muster_Erika_007_240301_1",
                  Names(dialog).join(QLatin1Char('|')).toStdString());
        // OK stays disabled until a row is chosen, even when reports exist.
        EXPECT_FALSE(OkEnabled(dialog));
        Choose(dialog, 0);
        EXPECT_TRUE(OkEnabled(dialog));
        SavePicture(dialog, QStringLiteral("Reportselection"));
        Click(&dialog, QStringLiteral("btOk"));
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(QDialog::Accepted, Dialogs().RunModal(window));
    // OK opened exactly one page, the one for row 0, which is the name sorted first.
    EXPECT_EQ(QList<QUrl>{PageUrl(QStringLiteral("Report_Beispiel_Max_008_240302_1"))}, Opened);
}

TEST_F(ReportselectionTest, DoubleClickOpensTheReport)
{
    MakeReport(QStringLiteral("report_a"));
    TReportselection window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("Reportselection"), [&](QDialog& dialog) {
        QTreeWidget* files = Files(dialog);
        Choose(dialog, 0);
        // A double click on the chosen row is enough to open the report and accept the dialog,
        // with no press of OK.
        QTest::mouseDClick(files->viewport(), Qt::LeftButton, {},
                           files->visualItemRect(files->topLevelItem(0)).center());
    });
    EXPECT_EQ(QDialog::Accepted, Dialogs().RunModal(window));
    EXPECT_EQ(QList<QUrl>{PageUrl(QStringLiteral("report_a"))}, Opened);
}

TEST_F(ReportselectionTest, ANameWithoutPageGivesTheMessage)
{
    // A folder with no page and a plain file directly in reports/; both are listed, and opening
    // either must fail.
    MakeReport(QStringLiteral("report_empty"), false);
    DataDir.Write(QStringLiteral("reports/readme.txt"), "notes");
    TReportselection window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("Reportselection"), [&](QDialog& dialog) {
        EXPECT_EQ((QStringList{QStringLiteral("readme.txt"), QStringLiteral("report_empty")}), Names(dialog));
        for (int row : {0, 1}) {
            const QString name = Names(dialog).at(row);
            Choose(dialog, row);
            // Registered before the OK click that raises it; the expected text ends with the page
            // URL of the chosen name, so each row checks its own message.
            ScriptedDialogs().ExpectInform(QStringLiteral("Die Datei kann nicht geöffnet werden: ")
                                               + PageUrl(name).toString(),
                                           QStringLiteral("MERLA für Windows"));
            Click(&dialog, QStringLiteral("btOk"));
            dialog.show();  // the next choice in the same test
        }
    });
    Dialogs().RunModal(window);
    // Neither failed choice reached the opener.
    EXPECT_TRUE(Opened.isEmpty());
}

TEST_F(ReportselectionTest, FollowsAChangedDataDirectory)
{
    MakeReport(QStringLiteral("report_first"));
    TReportselection window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("Reportselection"), [&](QDialog& dialog) {
        EXPECT_EQ(QStringList{QStringLiteral("report_first")}, Names(dialog));
    });
    Dialogs().RunModal(window);

    // A second temporary data directory whose reports folder holds only report_second. The same
    // window object is run again after ChangeDataDirectory, so the list must be built anew at each
    // showing rather than once in the constructor.
    TTempDataDir other;
    QDir().mkpath(other.Path() + QStringLiteral("reports/report_second"));
    Session().ChangeDataDirectory(other.Path());
    ScriptedDialogs().ExpectModal(QStringLiteral("Reportselection"), [&](QDialog& dialog) {
        EXPECT_EQ(QStringList{QStringLiteral("report_second")}, Names(dialog));
        // The new listing starts with no choice, so OK is disabled again.
        EXPECT_FALSE(OkEnabled(dialog));
    });
    Dialogs().RunModal(window);
}

}  // namespace
