#include "gui/main/uInfo.h"
#include "gui/main/umain.h"
#include "case/CaseLock.h"
#include "gui/questionnaire/uQuestions.h"
#include "gui/settings/uDataDirDialog.h"
#include "support/ui/WindowTestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTableView>
#include <QTest>

#include <map>

namespace {

QAbstractItemModel& Grid(QWidget& main) { return *Find<QTableView>(&main, QStringLiteral("sgAnswers"))->model(); }

// What the answer grid shows in a cell.
QString GridText(QWidget& main, int row, int column) { return Grid(main).index(row, column).data().toString(); }

QColor GridColour(QWidget& main, int row, int column)
{
    return Grid(main).index(row, column).data(Qt::BackgroundRole).value<QBrush>().color();
}

QString CaseBoxText(QWidget& main) { return Find<QLabel>(&main, QStringLiteral("memPersData"))->text(); }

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
    EXPECT_EQ(CaseBoxText(main), QStringLiteral("keine Falldaten gewählt!"));
    EXPECT_EQ(main.RecentBase, 8);
    EXPECT_EQ(FirstMenuCaptions(main).size(), 8);
    EXPECT_EQ(ShortSelection(main),
              QStringList({"Neuen Datensatz anlegen", "Vorhandenen Datensatz öffnen", "Beenden"}));
    for (const char* name :
         {"Auswertung1", "Grunddatenbearbeiten1", "writeTableauToReport", "Anonymisieren2", "completeQuestions"})
        EXPECT_FALSE(Find<QAction>(&main, QString::fromUtf8(name))->isEnabled()) << name;
    for (const char* name : {"Fragebogen1", "Statistik1", "Extras1"})
        EXPECT_FALSE(Find<QMenu>(&main, QString::fromUtf8(name))->menuAction()->isEnabled()) << name;

    EXPECT_EQ(Grid(main).rowCount(), 7);
    EXPECT_EQ(Grid(main).columnCount(), 17 * 4 + 1);
    EXPECT_EQ(GridText(main, 1, 1), QStringLiteral("-"));
    EXPECT_EQ(GridText(main, 1, 0), QStringLiteral("A"));
    EXPECT_EQ(GridColour(main, 0, 5), QColor(255, 255, 0));
    EXPECT_EQ(GridColour(main, 1, 1), QColor(255, 255, 255));
}

TEST_F(MainWindowTest, TheTableauIsDrawnInItsColoursAndFillsTheGridsWidth)
{
    TMain main(Session());
    main.resize(1600, 900);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    auto* grid = Find<QTableView>(&main, QStringLiteral("sgAnswers"));
    int width = 0;
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        width += grid->columnWidth(column);
    EXPECT_EQ(width, grid->viewport()->width());

    const QImage picture = grid->viewport()->grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    const auto colourAt = [&](const QPoint& point) { return QColor(picture.pixel(point * ratio)); };
    const auto cell = [&](int row, int column) {
        return QRect(grid->columnViewportPosition(column), grid->rowViewportPosition(row), grid->columnWidth(column),
                     grid->rowHeight(row));
    };
    const auto darkPixels = [&](const QRect& rect) {
        int dark = 0;
        for (int y = rect.top(); y < rect.bottom(); ++y)
            for (int x = rect.left(); x < rect.right(); ++x)
                dark += qGray(colourAt(QPoint(x, y)).rgb()) < 100;
        return dark;
    };
    // A yellow header cell without text, a white cell with its "-", and the
    // situation letter in the grey first column.
    EXPECT_EQ(colourAt(cell(0, 5).center()), QColor(255, 255, 0));
    EXPECT_EQ(colourAt(cell(1, 1).topLeft() + QPoint(2, 25)), QColor(255, 255, 255));
    EXPECT_GT(darkPixels(cell(1, 1)), 0);
    EXPECT_GT(darkPixels(cell(1, 0)), 0);
    EXPECT_EQ(darkPixels(cell(0, 5).adjusted(1, 1, -1, -1)), 0);
}

TEST_F(MainWindowTest, ARecentEntryOpensItsCaseAndMovesToTheTop)
{
    CopyFixtureCase(QStringLiteral("007mpre.itm"));
    CopyFixtureCase(QStringLiteral("012wpre.itm"));
    AddRecentFile(DataDir.File(QStringLiteral("012wpre.itm")));
    AddRecentFile(DataDir.File(QStringLiteral("007mpre.itm")));
    TMain main(Session());
    ASSERT_EQ(FirstMenuCaptions(main).mid(main.RecentBase),
              QStringList({DataDir.File(QStringLiteral("007mpre.itm")), DataDir.File(QStringLiteral("012wpre.itm"))}));

    Find<QMenu>(&main, QStringLiteral("Merla1"))->actions().at(main.RecentBase + 1)->trigger();
    EXPECT_EQ(main.CaseState, 1);
    EXPECT_EQ(Session().Data->PersData.FileName, QStringLiteral("012wpre.itm"));
    EXPECT_EQ(FirstMenuCaptions(main).mid(main.RecentBase),
              QStringList({DataDir.File(QStringLiteral("012wpre.itm")), DataDir.File(QStringLiteral("007mpre.itm"))}));
    EXPECT_EQ(CaseBoxText(main).toStdString(),
              Session().Data->CaseSummary().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toStdString());
    EXPECT_TRUE(Find<QAction>(&main, QStringLiteral("Auswertung1"))->isEnabled());
    // The fixture's settings have free slots, so the free criteria show too.
    EXPECT_EQ(ShortSelection(main).size(), 8);
    EXPECT_EQ(GridText(main, 1, 1), QString::number(Session().Data->Answers[1][1][1]));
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
    entries.at(main.RecentBase)->trigger();
    ScriptedDialogs().ExpectInform(QStringLiteral("Die gewählte Datei ist nicht vorhanden!"), MessageCaption);
    entries.at(main.RecentBase + 1)->trigger();
    EXPECT_EQ(main.CaseState, 0);
}

TEST_F(MainWindowTest, EveryEntryOfGroupEvaluationAndExtrasOpensItsWindow)
{
    CopyFixtureCase(QStringLiteral("007mpre.itm"));
    AddRecentFile(DataDir.File(QStringLiteral("007mpre.itm")));
    TMain main(Session());
    Find<QMenu>(&main, QStringLiteral("Merla1"))->actions().at(main.RecentBase)->trigger();
    const std::map<QString, QString> windows = {
        {"Testanalyse", "dlgTestAnalysis"},          {"Mittelwerte, Normen", "dlgNormTables"},
        {"Stichprobencharakteristik", "dlgSample"},  {"Paarvergleiche", "dlgPairComparison"},
        {"Varianzanalyse", "dlgVarianceAnalysis"},   {"...Korrelationsanalysen", "dlgCorrelations"},
        {"Effektstärke", "dlgEffectSize"},           {"Ipsative Messwerte", "dlgIpsative"},
        {"Normtabellen erstellen", "dlgNormTables"}, {"Exportieren", "dlgExport"}};
    int opened = 0;
    for (const char* menu : {"Statistik1", "Extras1"})
        for (QAction* action : Find<QMenu>(&main, QString::fromUtf8(menu))->actions()) {
            const auto window = windows.find(action->text());
            ASSERT_NE(window, windows.end()) << action->text().toStdString();
            ScriptedDialogs().ExpectModal(window->second, [&](QDialog& dialog) {
                EXPECT_TRUE(dialog.windowTitle().startsWith(QStringLiteral("MERLA für Windows - ")));
                ++opened;
            });
            action->trigger();
            ScriptedDialogs().VerifyAllMet();
        }
    EXPECT_EQ(opened, 10);
    EXPECT_EQ(main.CaseState, 1);
}

TEST_F(MainWindowTest, TheAnswersGoToTheReportWithTheirColours)
{
    CopyFixtureCase(QStringLiteral("007mpre.itm"));
    AddRecentFile(DataDir.File(QStringLiteral("007mpre.itm")));
    TMain main(Session());
    Find<QMenu>(&main, QStringLiteral("Merla1"))->actions().at(main.RecentBase)->trigger();

    ScriptedDialogs().ExpectInform(QStringLiteral("Die Itemantworten wurden in den Report geschrieben"),
                                   MessageCaption);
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
    Find<QMenu>(&main, QStringLiteral("Merla1"))->actions().at(main.RecentBase)->trigger();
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

// --- a day's work, end to end ------------------------------------------------------------

class CaseWorkTest : public MainWindowTest {
protected:
    // Two situations, two dimensions, three items: twelve items to answer.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        TOptionsClass options;
        options.SituationCount = 2;
        options.DimensionCount = 2;
        options.ItemCount = 3;
        options.WriteOptions();
    }

    static constexpr int ItemsToAnswer = 12;
    // The answer given to the n-th item shown (0-based).
    static int AnswerFor(int n) { return (n * 7 + 1) % 4; }

    // Fills the personal-data dialog for a new case of Anna Meier and confirms it.
    static void EnterPerson(QDialog& dialog)
    {
        Find<QLineEdit>(&dialog, QStringLiteral("edName"))->setText(QStringLiteral("Meier"));
        Find<QLineEdit>(&dialog, QStringLiteral("edSurname"))->setText(QStringLiteral("Anna"));
        Find<QLineEdit>(&dialog, QStringLiteral("edDoB"))->setText(QStringLiteral("03.04.1985"));
        Find<QRadioButton>(&dialog, QStringLiteral("rbFemale"))->click();
        QTest::keyClicks(Find<QLineEdit>(&dialog, QStringLiteral("edCaseAttrib")), QStringLiteral("pre"));
        Click(&dialog, QStringLiteral("btOk"));
    }

    // The test person's keys: 1..4 for the answers 0..3.
    static void AnswerByKeys(QDialog& dialog, int from, int to)
    {
        for (int n = from; n < to; ++n) {
            QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
            QTest::keyClick(target, Qt::Key(Qt::Key_1 + AnswerFor(n)));
        }
    }

    // A case made here has no biographical data yet, which every reading reports.
    static void ExpectNoBiographicalData(const QString& name)
    {
        ScriptedDialogs().ExpectInform(
            QStringLiteral(
                "Folgende Fehler sind beim Einlesen der Falldaten aufgetreten\r\n"
                "(Die Fehlermeldung wurde in %1 gespeichert):\r\n\r\n%2 -> Es fehlen die biografischen Angaben!\r\n")
                .arg(ErrorFileName(), name));
    }

    // The answers of a case file as the program reads them back.
    std::vector<int> AnswersOnDisk(const QString& name)
    {
        TSession reader;
        TErrorListClass errors;
        reader.OpenCase(name, &errors);
        std::vector<int> answers;
        for (int s = 1; s <= 2; ++s)
            for (int d = 1; d <= 2; ++d)
                for (int i = 1; i <= 3; ++i)
                    answers.push_back(reader.Data->Answers[s][d][i]);
        return answers;
    }
};

TEST_F(CaseWorkTest, ANewCaseIsAnsweredByKeysSavedAndReopenedFromTheCaseSelection)
{
    TMain main(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgPersData"), [](QDialog& d) {
        EXPECT_EQ(Find<QLineEdit>(&d, QStringLiteral("edCaseNb"))->text(), QStringLiteral("001"));
        EnterPerson(d);
    });
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgQuestions"),
                                  [](QDialog& d) { AnswerByKeys(d, 0, ItemsToAnswer); });
    Trigger(main, QStringLiteral("Fragenbeantworten1"));

    EXPECT_EQ(main.CaseState, 1);
    EXPECT_FALSE(Find<QAction>(&main, QStringLiteral("completeQuestions"))->isEnabled());
    std::vector<int> expected;
    for (int n = 0; n < ItemsToAnswer; ++n)
        expected.push_back(AnswerFor(n));
    EXPECT_EQ(AnswersOnDisk(QStringLiteral("001wpre.itm")), expected);
    EXPECT_FALSE(QFile::exists(TCaseLock::LockPathOf(DataDir.File(QStringLiteral("001wpre.itm")))));
    // A case just created is not a recent file yet.
    EXPECT_EQ(FirstMenuCaptions(main).size(), 8);

    ScriptedDialogs().ExpectModal(QStringLiteral("Fileselection"), [](QDialog& d) {
        auto* list = Find<QTreeWidget>(&d, QStringLiteral("lvFiles"));
        const QList<QTreeWidgetItem*> rows = list->findItems(QStringLiteral("001wpre.itm"), Qt::MatchExactly, 0);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0]->text(1), QStringLiteral("Meier"));
        list->setCurrentItem(rows[0]);
        ExpectNoBiographicalData(QStringLiteral("001wpre.itm"));
        Click(&d, QStringLiteral("btOk"));
    });
    Trigger(main, QStringLiteral("OpenFile"));
    EXPECT_EQ(FirstMenuCaptions(main).value(main.RecentBase), DataDir.File(QStringLiteral("001wpre.itm")));
    QStringList recent;
    ReadRecentFiles(recent);
    EXPECT_EQ(recent.value(0), DataDir.File(QStringLiteral("001wpre.itm")));
    EXPECT_EQ(GridText(main, 2, 6), QString::number(AnswerFor(ItemsToAnswer - 1)));
}

TEST_F(CaseWorkTest, ACancelledRunKeepsItsAnswersAndIsCompletedLater)
{
    TMain main(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgPersData"), EnterPerson);
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgQuestions"), [](QDialog& d) {
        AnswerByKeys(d, 0, 5);
        Click(&d, QStringLiteral("btCancel"));
    });
    Trigger(main, QStringLiteral("Fragenbeantworten1"));

    std::vector<int> expected(ItemsToAnswer, 9);
    for (int n = 0; n < 5; ++n)
        expected[n] = AnswerFor(n);
    EXPECT_EQ(AnswersOnDisk(QStringLiteral("001wpre.itm")), expected);
    EXPECT_EQ(main.CaseState, 1);
    ASSERT_TRUE(Find<QAction>(&main, QStringLiteral("completeQuestions"))->isEnabled());

    ScriptedDialogs().ExpectModal(QStringLiteral("dlgQuestions"), [](QDialog& d) {
        // The run resumes at the first missing item: situation 1, dimension 2, item 3.
        const TFragebogen* run = static_cast<TdlgQuestions&>(d).Run();
        ASSERT_TRUE(run);
        EXPECT_EQ(run->Situation * 100 + run->Dimension * 10 + run->Item, 123);
        AnswerByKeys(d, 5, ItemsToAnswer);
        EXPECT_FALSE(d.isVisible());
    });
    Trigger(main, QStringLiteral("completeQuestions"));
    for (int n = 5; n < ItemsToAnswer; ++n)
        expected[n] = AnswerFor(n);
    EXPECT_EQ(AnswersOnDisk(QStringLiteral("001wpre.itm")), expected);
    EXPECT_FALSE(Find<QAction>(&main, QStringLiteral("completeQuestions"))->isEnabled());
}

TEST_F(CaseWorkTest, PersonalDataOfACaseAnotherProgramHoldsAreNotEdited)
{
    TMain main(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgPersData"), EnterPerson);
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgQuestions"),
                                  [](QDialog& d) { AnswerByKeys(d, 0, ItemsToAnswer); });
    Trigger(main, QStringLiteral("Fragenbeantworten1"));
    const QString path = DataDir.File(QStringLiteral("001wpre.itm"));
    const QByteArray before = DataDir.Read(QStringLiteral("001wpre.itm"));

    TCaseLock otherProgram;
    otherProgram.Acquire(path);
    ScriptedDialogs().ExpectError(TCaseLock::HeldByMessage(path, GetWindowsUserName(), QSysInfo::machineHostName()));
    Trigger(main, QStringLiteral("Grunddatenbearbeiten1"));
    EXPECT_EQ(DataDir.Read(QStringLiteral("001wpre.itm")), before);

    otherProgram.Release();
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgPersData"), [](QDialog& d) {
        Find<QLineEdit>(&d, QStringLiteral("edName"))->setText(QStringLiteral("Meier-Lutz"));
        Click(&d, QStringLiteral("btOk"));
    });
    Trigger(main, QStringLiteral("Grunddatenbearbeiten1"));
    TSession reader;
    TErrorListClass errors;
    reader.OpenCase(QStringLiteral("001wpre.itm"), &errors);
    EXPECT_EQ(reader.Data->PersData.LastName, QStringLiteral("Meier-Lutz"));
    EXPECT_TRUE(CaseBoxText(main).contains(QStringLiteral("Meier-Lutz")));
}

TEST_F(CaseWorkTest, ChangingTheDataDirectoryClosesTheCase)
{
    TMain main(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgPersData"), EnterPerson);
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgQuestions"),
                                  [](QDialog& d) { AnswerByKeys(d, 0, ItemsToAnswer); });
    Trigger(main, QStringLiteral("Fragenbeantworten1"));

    TTempDataDir other;
    ScriptedDialogs().ExpectModal(QStringLiteral("DataDirDialog"), [&](QDialog& d) {
        static_cast<TDataDirDialog&>(d).SetDirectory(WithoutSeparator(other.Path()));
        Click(&d, QStringLiteral("btOk"));
    });
    Trigger(main, QStringLiteral("Verzeichniswechseln1"));
    EXPECT_EQ(main.CaseState, 0);
    EXPECT_EQ(main.windowTitle(), TMain::CaptionPrefix + WithoutSeparator(other.Path()));
    // The new directory has no options file: the built-in layout applies again.
    EXPECT_EQ(Grid(main).columnCount(), 17 * 4 + 1);
    EXPECT_EQ(GridText(main, 1, 1), QStringLiteral("-"));
    EXPECT_EQ(Session().Options.DataDir, other.Path());
}

TEST_F(CaseWorkTest, EvaluationScoresTheCaseAndOpensTheResults)
{
    TMain main(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgPersData"), EnterPerson);
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgQuestions"),
                                  [](QDialog& d) { AnswerByKeys(d, 0, ItemsToAnswer); });
    Trigger(main, QStringLiteral("Fragenbeantworten1"));
    ScriptedDialogs().ExpectModal(QStringLiteral("Ergebnisse"), [](QDialog&) {});
    Trigger(main, QStringLiteral("Auswertung1"));
    // The window saw the case scored as the engine scores the saved file.
    TSession reader;
    TErrorListClass errors;
    reader.OpenAndScoreCase(QStringLiteral("001wpre.itm"), &errors);
    EXPECT_EQ(Session().Data->RawScores(), reader.Data->RawScores());
    EXPECT_NE(Session().Data->RawScores()[1][0], 0.0f);
}

}  // namespace
