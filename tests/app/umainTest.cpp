#include "app/uInfo.h"
#include "app/umain.h"
#include "support/ui/WindowTestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

#include <map>

namespace {

class MainWindowTest : public TWindowTest {
protected:
    // A case of the fixture directory, with the options it was made with,
    // copied into the test's data directory.
    void CopyFixtureCase(const QString& name)
    {
        for (const QString& file : {name, QStringLiteral("optio.dll")}) {
            QFile fixture(FixturePath(QStringLiteral("cli/") + file));
            ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
            DataDir.Write(file, fixture.readAll());
        }
    }

    QStringList FirstMenuCaptions(TMain& main)
    {
        QStringList captions;
        for (QAction* action : Find<QMenu>(&main, QStringLiteral("Merla1"))->actions())
            captions << action->text();
        return captions;
    }

    QStringList ShortSelection(TMain& main)
    {
        QStringList captions;
        auto* list = Find<QListWidget>(&main, QStringLiteral("lvShortSelection"));
        for (int n = 0; n < list->count(); ++n)
            captions << list->item(n)->text();
        return captions;
    }

    void Trigger(TMain& main, const QString& name) { Find<QAction>(&main, name)->trigger(); }
};

TEST_F(MainWindowTest, StartsWithoutACaseAndOnlyTheFixedEntries)
{
    TMain main(Session());
    EXPECT_EQ(main.windowTitle(), TMain::CaptionPrefix + WithoutSeparator(DataDir.Path()));
    EXPECT_EQ(Find<QPlainTextEdit>(&main, QStringLiteral("memPersData"))->toPlainText(),
              QStringLiteral("keine Falldaten gewählt!"));
    EXPECT_EQ(main.RecentBase, 7);
    EXPECT_EQ(FirstMenuCaptions(main).size(), 7);
    EXPECT_EQ(ShortSelection(main), QStringList({"Neuen Datensatz anlegen", "Vorhandenen Datensatz öffnen", "Beenden"}));
    for (const char* name : {"Auswertung1", "Grunddatenbearbeiten1", "writeTableauToReport", "Anonymisieren2",
                             "completeQuestions"})
        EXPECT_FALSE(Find<QAction>(&main, QString::fromUtf8(name))->isEnabled()) << name;
    for (const char* name : {"Fragebogen1", "Statistik1", "Extras1"})
        EXPECT_FALSE(Find<QMenu>(&main, QString::fromUtf8(name))->menuAction()->isEnabled()) << name;

    auto* grid = Find<QTableWidget>(&main, QStringLiteral("sgAnswers"));
    EXPECT_EQ(grid->rowCount(), 7);
    EXPECT_EQ(grid->columnCount(), 17 * 4 + 1);
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("-"));
    EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("A"));
    EXPECT_EQ(grid->item(0, 5)->background().color(), QColor(255, 255, 0));
    EXPECT_EQ(grid->item(1, 1)->background().color(), QColor(255, 255, 255));
}

TEST_F(MainWindowTest, ARecentEntryOpensItsCaseAndMovesToTheTop)
{
    CopyFixtureCase(QStringLiteral("007mpre.itm"));
    CopyFixtureCase(QStringLiteral("012wpre.itm"));
    AddRecentFile(DataDir.File(QStringLiteral("012wpre.itm")));
    AddRecentFile(DataDir.File(QStringLiteral("007mpre.itm")));
    TMain main(Session());
    ASSERT_EQ(FirstMenuCaptions(main).mid(7),
              QStringList({DataDir.File(QStringLiteral("007mpre.itm")), DataDir.File(QStringLiteral("012wpre.itm"))}));

    Find<QMenu>(&main, QStringLiteral("Merla1"))->actions().at(8)->trigger();
    EXPECT_EQ(main.CaseState, 1);
    EXPECT_EQ(Session().Data->PersData.FileName, QStringLiteral("012wpre.itm"));
    EXPECT_EQ(FirstMenuCaptions(main).mid(7),
              QStringList({DataDir.File(QStringLiteral("012wpre.itm")), DataDir.File(QStringLiteral("007mpre.itm"))}));
    EXPECT_EQ(Find<QPlainTextEdit>(&main, QStringLiteral("memPersData"))->toPlainText().toStdString(),
              Session().Data->CaseSummary().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toStdString());
    EXPECT_TRUE(Find<QAction>(&main, QStringLiteral("Auswertung1"))->isEnabled());
    // The fixture's settings have free slots, so the free criteria show too.
    EXPECT_EQ(ShortSelection(main).size(), 8);
    auto* grid = Find<QTableWidget>(&main, QStringLiteral("sgAnswers"));
    EXPECT_EQ(grid->item(1, 1)->text(), QString::number(Session().Data->Answers[1][1][1]));
}

TEST_F(MainWindowTest, RecentEntriesOutsideTheDataDirectoryOrGoneAreRefused)
{
    TTempDataDir elsewhere;
    elsewhere.Write(QStringLiteral("007mpre.itm"), QByteArray());
    AddRecentFile(DataDir.File(QStringLiteral("gone.itm")));
    AddRecentFile(elsewhere.File(QStringLiteral("007mpre.itm")));
    TMain main(Session());
    const QList<QAction*> entries = Find<QMenu>(&main, QStringLiteral("Merla1"))->actions();

    ScriptedDialogs().ExpectInform(QStringLiteral("Bitte wechseln Sie zuerst das Datenverzeichnis!"), MessageCaption);
    entries.at(7)->trigger();
    ScriptedDialogs().ExpectInform(QStringLiteral("Die gewählte Datei ist nicht vorhanden!"), MessageCaption);
    entries.at(8)->trigger();
    EXPECT_EQ(main.CaseState, 0);
}

TEST_F(MainWindowTest, GroupEvaluationAndExtrasInformOrOpenTheirWindows)
{
    CopyFixtureCase(QStringLiteral("007mpre.itm"));
    AddRecentFile(DataDir.File(QStringLiteral("007mpre.itm")));
    TMain main(Session());
    Find<QMenu>(&main, QStringLiteral("Merla1"))->actions().at(7)->trigger();
    const QString text = QStringLiteral("Diese Funktion steht in diesem Programm nicht zur Verfügung.");
    // Four entries work on the whole data directory; the other six only inform.
    const std::map<QString, QString> windows = {{"Mittelwerte, Normen", "dlgNormTables"},
                                                {"Stichprobencharakteristik", "dlgSample"},
                                                {"Normtabellen erstellen", "dlgNormTables"},
                                                {"Exportieren", "dlgExport"}};
    int entries = 0, opened = 0;
    for (const char* menu : {"Statistik1", "Extras1"})
        for (QAction* action : Find<QMenu>(&main, QString::fromUtf8(menu))->actions()) {
            const auto window = windows.find(action->text());
            if (window == windows.end()) {
                ScriptedDialogs().ExpectInform(text, MessageCaption);
            } else {
                ScriptedDialogs().ExpectModal(window->second, [&](QDialog& dialog) {
                    EXPECT_TRUE(dialog.windowTitle().startsWith(QStringLiteral("MERLA für Windows - ")));
                    ++opened;
                });
            }
            action->trigger();
            ScriptedDialogs().VerifyAllMet();
            ++entries;
        }
    EXPECT_EQ(entries, 10);
    EXPECT_EQ(opened, 4);
    EXPECT_EQ(main.CaseState, 1);
}

TEST_F(MainWindowTest, TheAnswersGoToTheReportWithTheirColours)
{
    CopyFixtureCase(QStringLiteral("007mpre.itm"));
    AddRecentFile(DataDir.File(QStringLiteral("007mpre.itm")));
    TMain main(Session());
    Find<QMenu>(&main, QStringLiteral("Merla1"))->actions().at(7)->trigger();

    ScriptedDialogs().ExpectInform(QStringLiteral("Die Itemantworten wurden in den Report geschrieben"), MessageCaption);
    Trigger(main, QStringLiteral("writeTableauToReport"));
    EXPECT_EQ(Session().Report->GetReportLog(), QStringList({"Itemantworten"}));
    QFile page(Session().Report->GetCurrentReportDir() + QStringLiteral("index.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    EXPECT_TRUE(html.contains("<p><h3>Itemantworten</h3>"));
    EXPECT_TRUE(html.contains("#FFFF00"));
}

TEST_F(MainWindowTest, AnonymisingWritesTheCaseAndTheOptionsBeside)
{
    CopyFixtureCase(QStringLiteral("007mpre.itm"));
    AddRecentFile(DataDir.File(QStringLiteral("007mpre.itm")));
    TMain main(Session());
    Find<QMenu>(&main, QStringLiteral("Merla1"))->actions().at(7)->trigger();
    Session().Options.WriteOptions();

    ScriptedDialogs().ExpectInform(QStringLiteral("Die Daten wurden anonymisiert"), MessageCaption);
    Trigger(main, QStringLiteral("Anonymisieren2"));
    const QString anonym = Session().Options.AnonymDir;
    EXPECT_TRUE(QFile::exists(anonym + QStringLiteral("007mpre.itm")));
    EXPECT_TRUE(QFile::exists(anonym + QStringLiteral("optio.dll")));
    QDir(anonym).removeRecursively();
}

TEST_F(MainWindowTest, TheInfoDialogOpensModally)
{
    TMain main(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgInfo"), [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("MERLA für Windows - Info zum Programm"));
        Click(&dialog, QStringLiteral("btOk"));
    });
    Trigger(main, QStringLiteral("InfozumProgramm1"));
}

TEST_F(MainWindowTest, ADoubleClickInTheShortSelectionRunsItsCommand)
{
    TMain main(Session());
    auto* list = Find<QListWidget>(&main, QStringLiteral("lvShortSelection"));
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    list->setCurrentRow(2);  // "Beenden"
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(main.isVisible());
}

}  // namespace
