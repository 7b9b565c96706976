/*
 * Exercises the results window end to end on fixture cases. SetUp copies the settings file and
 * three cases into the temporary data directory and writes comparison files built by ResultFile.
 * Open then scores a case, starts a report, builds and shows the window and records opened URLs.
 * Tests drive the window like a user through object-named widgets: the method list, the comparison
 * file tree, the pre/post functions, the grid and the buttons. They check the evaluation number,
 * the headers, the grid, the chart state and the report written to disk.
 */
#include "gui/results/uErgebnisse.h"

#include "evaluation/Dispatcher.h"
#include "evaluation/EvaluationTable.h"
#include "results/ReportPictures.h"
#include "support/ui/WindowTestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

namespace {

const QString OpenCase = QStringLiteral("007mpre.itm");
// Item data roles of the comparison file tree. ImageRole holds 1 on the file chosen for the
// current method and 0 on the others. IndentRole is 0 for the other measurement of the open person
// and 1 for the other cases.
constexpr int ImageRole = Qt::UserRole + 1;
constexpr int IndentRole = Qt::UserRole + 2;

// A result file of one value everywhere, with its description.
QByteArray ResultFile(const QString& caption, float value)
{
    // The first line carries the caption, which becomes the file's name in the comparison list.
    // Two empty lines follow, then rows 0 to 17, each labelled "Zeile r" with 18 §-separated
    // copies of the value. For example, value 3 gives 18 lines like "Zeile 5§3§3…". The lines are
    // joined by JoinOemLines.
    QStringList lines{QStringLiteral("§2§x§") + caption, QString(), QString()};
    for (int r = 0; r <= 17; ++r) {
        QString line = QStringLiteral("Zeile %1").arg(r);
        for (int c = 0; c <= 17; ++c)
            line += QStringLiteral("§") + QString::number(double(value));
        lines << line;
    }
    return JoinOemLines(lines);
}

class ErgebnisseTest : public TWindowTest {
protected:
    std::unique_ptr<TErgebnisse> Window;
    QList<QUrl> Opened;

    // The fixture data directory: settings, three cases (two of person 007),
    // and comparison files of our own.
    void SetUp() override
    {
        TWindowTest::SetUp();
        // Each fixture file must open; a fatal failure in SetUp stops it at the first missing file
        // and the test body does not run.
        for (const char* name : {"optio.dll", "007mpre.itm", "007mpost.itm", "012wpre.itm"}) {
            QFile file(FixturePath(QStringLiteral("cli/") + QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            DataDir.Write(QLatin1String(name), file.readAll());
        }
        // Written Zeta before Alpha, yet the T-value list shows Alpha first, so the list order
        // does not follow creation order. Tests pick files by these captions, not by the base
        // names.
        WriteNorm(QStringLiteral("tw_zeta"), QStringLiteral("Zeta Normen"), 3, 2);
        WriteNorm(QStringLiteral("tw_alpha"), QStringLiteral("Alpha Normen"), 5, 4);
        WriteNorm(QStringLiteral("tr_pre"), QStringLiteral("Prä-Mittel"), 2, 1);
        WriteNorm(QStringLiteral("to_post"), QStringLiteral("Post-Mittel"), 3, 1);
        // The reliability comparison is a single .cor file with no .dev partner.
        DataDir.Write(QStringLiteral("tr_rel.cor"), ResultFile(QStringLiteral("Reliabilität"), 0.8f));
        WriteNorm(QStringLiteral("td_diff"), QStringLiteral("Differenz-Normen"), 1, 2);
    }

    // The window was built on the session, so it is destroyed before the base TearDown while that
    // session still exists.
    void TearDown() override
    {
        Window.reset();
        TWindowTest::TearDown();
    }

    void WriteNorm(const QString& base, const QString& caption, float mean, float deviation)
    {
        DataDir.Write(base + QStringLiteral(".mea"), ResultFile(caption, mean));
        DataDir.Write(base + QStringLiteral(".dev"), ResultFile(caption + QStringLiteral(" (Streuungen)"), deviation));
    }

    // Order matters: the case is scored and a report started before the window is built, so it
    // opens on that case's results and can write into that report. The opener is then replaced so
    // report pages are recorded rather than shown. The window is given no maximised state and a
    // fixed 1200×860 size, so grid and chart geometry, which the picture tests compare, do not
    // depend on the screen.
    TErgebnisse& Open(const QString& caseName = OpenCase, TErrorListClass* errors = nullptr)
    {
        Session().OpenAndScoreCase(caseName, errors);
        Session().Report->StartReport(*Session().Data);
        Window = std::make_unique<TErgebnisse>(Session());
        Session().Report->SetOpener([this](const QUrl& url) {
            Opened << url;
            return true;
        });
        Window->setWindowState(Qt::WindowNoState);
        Window->resize(1200, 860);
        Window->show();
        return *Window;
    }

    // Looks up a child of the open window by object name and type; Open must have set Window
    // first.
    template <typename T>
    T* W(const char* name)
    {
        return Find<T>(Window.get(), QLatin1String(name));
    }

    // Sets the row in code, not by a click. Setting the row that is already current changes
    // nothing, which is why the re-click check in the T-value test uses a real mouse click
    // instead.
    void ChooseMethod(int index)
    {
        auto* list = W<QListWidget>("lbMethod");
        list->setCurrentRow(index);
    }

    // Linear search by column-0 caption; a missing caption records a non-fatal failure and gives
    // nullptr.
    QTreeWidgetItem* FileItem(const QString& caption)
    {
        auto* files = W<QTreeWidget>("lvHelpFiles");
        for (int i = 0; i < files->topLevelItemCount(); ++i)
            if (files->topLevelItem(i)->text(0) == caption)
                return files->topLevelItem(i);
        ADD_FAILURE() << "no comparison file " << caption.toStdString();
        return nullptr;
    }

    QStringList FileCaptions()
    {
        QStringList captions;
        auto* files = W<QTreeWidget>("lvHelpFiles");
        for (int i = 0; i < files->topLevelItemCount(); ++i)
            captions << files->topLevelItem(i)->text(0);
        return captions;
    }

    // A user's click on a comparison file.
    void PickFile(const QString& caption)
    {
        auto* files = W<QTreeWidget>("lvHelpFiles");
        QTreeWidgetItem* item = FileItem(caption);
        ASSERT_NE(item, nullptr);
        // Scrolls first so the item's rectangle lies inside the viewport and the click lands on
        // it.
        files->scrollToItem(item);
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(item).center());
    }

    void ChooseFunction(int index)
    {
        auto* functions = W<QListWidget>("lbPrePostFuncts");
        // The index must exist in the function list; item() gives nullptr otherwise.
        QListWidgetItem* item = functions->item(index);
        functions->scrollToItem(item);
        QTest::mouseClick(functions->viewport(), Qt::LeftButton, {}, functions->visualItemRect(item).center());
    }

    void ClickGridCell(int row, int column)
    {
        auto* grid = W<QTableWidget>("sgErgebnisse");
        // Row 0 holds the headings and column 0 the situation labels, so clicking (r, 0) clicks a
        // label rather than a value.
        const QRect rect = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    }

    QString GridText(int row, int column)
    {
        const QTableWidgetItem* item = W<QTableWidget>("sgErgebnisse")->item(row, column);
        // Cells without an item, such as the data cells while the chart is shown, read as an empty
        // string.
        return item ? item->text() : QString();
    }

    QString FunctionHeader() { return W<QPlainTextEdit>("memFuncHeader")->toPlainText(); }
    QString HelpTitle() { return W<QGroupBox>("gbHelpFileList")->title(); }

    QString ReportPage()
    {
        // The page of the report started in Open. A missing page gives an empty string, so counts
        // taken on it come out 0; the bytes are decoded as Latin-1.
        QFile page(Session().Report->GetCurrentReportDir() + QStringLiteral("index.html"));
        if (!page.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromLatin1(page.readAll());
    }
};

TEST_F(ErgebnisseTest, OpensOnTheRawScoresShownAsAChart)
{
    TErgebnisse& window = Open();
    EXPECT_EQ(window.objectName(), QStringLiteral("Ergebnisse"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("MERLA für Windows - Ergebnisse"));
    EXPECT_EQ(window.GetLastEvaluation(), 0);
    EXPECT_TRUE(W<QCheckBox>("cbShowGraphic")->isChecked());
    EXPECT_TRUE(W<QCheckBox>("cbShowGraphic")->isEnabled());
    EXPECT_TRUE(window.IsChartOnScreen());
    const TDataClass& data = *Session().Data;
    // Range of the raw-score chart: situations × items × 3. For example, 10 situations of 12 items
    // give ±360, and the whole-number double prints without decimals.
    const double maximum = data.GetSituationCount() * data.GetItemCount() * 3;
    EXPECT_EQ(window.GetChartCaption(), QStringLiteral("Summe der Situationen; Bereich: -%1..%1").arg(maximum));
    EXPECT_EQ(W<QListWidget>("lbMethod")->count(), 15);
    EXPECT_EQ(W<QListWidget>("lbMethod")->currentRow(), 0);
    EXPECT_TRUE(W<QTreeWidget>("lvHelpFiles")->isHidden());
    EXPECT_EQ(FunctionHeader(), QStringLiteral("Testergebnisse"));
    // The summary has CRLF line ends while the plain-text editor holds LF, so the expected text is
    // converted.
    EXPECT_EQ(W<QPlainTextEdit>("memPersData")->toPlainText(),
              QString(data.CaseSummary()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_FALSE(W<QPushButton>("btShowReport")->isEnabled());
    EXPECT_TRUE(W<QPushButton>("btPrePost")->isEnabled());
    EXPECT_FALSE(W<QListWidget>("lbPrePostFuncts")->isEnabled());
    EXPECT_TRUE(W<QRadioButton>("rbPost")->isChecked());
    EXPECT_TRUE(W<QLabel>("lblRdqAnDif")->text().startsWith(QStringLiteral("Ressourcen-Defizite-Quotient: ")));
    // The chart keeps headings, labels and "Sum" and writes the sums into the sum row.
    const TResultFormatClass& format = *window.GetResultFormat();
    EXPECT_EQ(GridText(0, 2), format.getCell(0, 2));
    EXPECT_EQ(GridText(2, 0), QStringLiteral("A"));
    EXPECT_EQ(GridText(1, 1), QStringLiteral("Sum"));
    EXPECT_EQ(GridText(1, 2), format.getCell(1, 2));
    EXPECT_EQ(GridText(2, 2), QString());
    EXPECT_TRUE(W<QTableWidget>("sgErgebnisse")->item(1, 2)->font().bold());
    // Tooltips carry full texts. A heading in column c shows dimension c − 1 (column 2 →
    // DimensionText(1)), and a label in row r shows SituationShorts[r − 1] (row 3 → index 2).
    EXPECT_EQ(W<QTableWidget>("sgErgebnisse")->item(0, 2)->toolTip(), data.DimensionText(1));
    EXPECT_EQ(W<QTableWidget>("sgErgebnisse")->item(3, 0)->toolTip(), data.SituationShorts[2]);
}

TEST_F(ErgebnisseTest, SwitchingTableChartViewScaleAndLines)
{
    TErgebnisse& window = Open();
    const TResultFormatClass& format = *window.GetResultFormat();
    // Back to the table: every value again, coloured by the format.
    W<QCheckBox>("cbShowGraphic")->click();
    EXPECT_FALSE(window.IsChartOnScreen());
    EXPECT_EQ(GridText(3, 4), format.getCell(3, 4));
    const auto* cell = W<QTableWidget>("sgErgebnisse")->item(3, 4);
    const TColor colour = format.getCellColor(3, 4);
    // TColor keeps red in the low byte, then green, then blue; for example, 0x0000FF unpacks to
    // QColor(255, 0, 0).
    EXPECT_EQ(cell->foreground().color(), QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));

    // The view changes while the table is shown but draws nothing.
    W<QRadioButton>("rbSituationen")->click();
    EXPECT_TRUE(window.GetChartParams().ShowSituations);
    EXPECT_FALSE(window.IsChartOnScreen());
    W<QCheckBox>("cbShowGraphic")->click();
    EXPECT_EQ(window.GetChartCaption(), QStringLiteral("Summe der Dimensionen; Bereich: -100..100"));
    W<QRadioButton>("rbDimensionen")->click();

    // A situation label selects its line; the same label again is refused.
    ClickGridCell(3, 0);
    EXPECT_EQ(window.GetChartParams().SelectedSituation, 2);
    const QString caption = window.GetChartCaption();
    EXPECT_TRUE(caption.startsWith(QStringLiteral("Situation: ") + Session().Data->SituationShorts[2]));
    // A single situation spans items × 3 either way, a quarter of nothing else; with 12 items the
    // caption ends "Bereich: -36..36".
    EXPECT_TRUE(caption.endsWith(QStringLiteral("; Bereich: -%1..%1").arg(Session().Data->GetItemCount() * 3)));
    // The selected situation's row 3 is copied into the sum row 1, which is the row the chart
    // draws.
    EXPECT_EQ(GridText(1, 2), format.getCell(3, 2));
    ClickGridCell(3, 0);
    EXPECT_EQ(window.GetChartCaption(), caption);

    // The keyboard moves to the corner: the sums again.
    auto* grid = W<QTableWidget>("sgErgebnisse");
    grid->setFocus();
    // From the selected label cell (3, 0), two Ups reach (1, 0) and Right reaches (1, 1), the
    // "Sum" corner, which clears the selection back to −1.
    QTest::keyClick(grid, Qt::Key_Up);
    QTest::keyClick(grid, Qt::Key_Up);
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(window.GetChartParams().SelectedSituation, -1);
    EXPECT_TRUE(window.GetChartCaption().startsWith(QStringLiteral("Summe der Situationen")));

    W<QRadioButton>("rbRelativ")->click();
    EXPECT_TRUE(window.GetChartParams().Relative);
    // The relative scale changes the drawing but not the caption's prefix.
    EXPECT_TRUE(window.GetChartCaption().startsWith(QStringLiteral("Summe der Situationen")));

    // Enlarging hides the upper and lower panels and keeps the chart.
    W<QPushButton>("btEnlarge")->click();
    EXPECT_TRUE(window.IsEnlarged());
    EXPECT_TRUE(Find<QWidget>(&window, QStringLiteral("plTop"))->isHidden());
    EXPECT_TRUE(Find<QWidget>(&window, QStringLiteral("plBottom"))->isHidden());
    EXPECT_TRUE(window.IsChartOnScreen());
    W<QPushButton>("btEnlarge")->click();
    EXPECT_FALSE(Find<QWidget>(&window, QStringLiteral("plTop"))->isHidden());
}

TEST_F(ErgebnisseTest, TValuesAskForANormFileAndMarkTheChosenOne)
{
    TErgebnisse& window = Open();
    ChooseMethod(1);
    EXPECT_FALSE(W<QTreeWidget>("lvHelpFiles")->isHidden());
    EXPECT_EQ(HelpTitle(), QStringLiteral("Vergleichsdateien: Normen"));
    EXPECT_EQ(FileCaptions(), (QStringList{QStringLiteral("Alpha Normen"), QStringLiteral("Zeta Normen")}));
    EXPECT_EQ(window.GetLastEvaluation(), 0);  // the raw scores stay until a file is picked

    PickFile(QStringLiteral("Zeta Normen"));
    EXPECT_EQ(window.GetLastEvaluation(), 1);
    // The picked file is marked through ImageRole; the file left unpicked keeps 0.
    EXPECT_EQ(FileItem(QStringLiteral("Zeta Normen"))->data(0, ImageRole).toInt(), 1);
    EXPECT_EQ(FileItem(QStringLiteral("Alpha Normen"))->data(0, ImageRole).toInt(), 0);
    EXPECT_EQ(FunctionHeader(), QStringLiteral("T-Werte bzgl. Zeta Normen"));
    EXPECT_TRUE(W<QCheckBox>("cbShowGraphic")->isChecked());
    // The pre/post comparison is not offered once T-values are shown.
    EXPECT_FALSE(W<QPushButton>("btPrePost")->isEnabled());

    // Clicking the selected method again recomputes nothing.
    PickFile(QStringLiteral("Alpha Normen"));
    EXPECT_EQ(FunctionHeader(), QStringLiteral("T-Werte bzgl. Alpha Normen"));
    auto* methods = W<QListWidget>("lbMethod");
    // A mouse click on row 1, which is already current; afterwards the header and the file mark
    // still name Alpha.
    QTest::mouseClick(methods->viewport(), Qt::LeftButton, {}, methods->visualItemRect(methods->item(1)).center());
    EXPECT_EQ(FunctionHeader(), QStringLiteral("T-Werte bzgl. Alpha Normen"));
    EXPECT_EQ(FileItem(QStringLiteral("Alpha Normen"))->data(0, ImageRole).toInt(), 1);
}

TEST_F(ErgebnisseTest, MethodWithoutComparisonFilesTellsSoAndKeepsTheResult)
{
    TErgebnisse& window = Open();
    // Expected before ChooseMethod, because the message comes up while the method changes.
    ScriptedDialogs().ExpectInform(QStringLiteral("Es sind keine Hilfsdateien für diese Funktion vorhanden"),
                                   MessageCaption);
    ChooseMethod(4);
    EXPECT_EQ(HelpTitle(), QStringLiteral("Vergleichsdateien: Normen (SSW)"));
    // The list title switches to the new method even though the list is empty, while the result
    // shown stays evaluation 0.
    EXPECT_EQ(W<QTreeWidget>("lvHelpFiles")->topLevelItemCount(), 0);
    EXPECT_EQ(window.GetLastEvaluation(), 0);
}

TEST_F(ErgebnisseTest, IntercorrelationsAreSquareTablesAndProfilesAlwaysCharts)
{
    TErgebnisse& window = Open();
    ChooseMethod(9);
    // The table is square: one heading row and one label column plus one sum row and one sum
    // column around the dimensions, so with 8 dimensions it is 10 × 10.
    const int columns = Session().Data->GetDimensionCount() + 2;
    EXPECT_EQ(window.GetLastEvaluation(), 9);
    EXPECT_EQ(W<QTableWidget>("sgErgebnisse")->rowCount(), columns);
    EXPECT_EQ(W<QTableWidget>("sgErgebnisse")->columnCount(), columns);
    // A table-only method: the chart checkbox is unchecked and disabled, the view and scale groups
    // are disabled, and the summary label is cleared.
    EXPECT_FALSE(W<QCheckBox>("cbShowGraphic")->isChecked());
    EXPECT_FALSE(W<QCheckBox>("cbShowGraphic")->isEnabled());
    EXPECT_FALSE(W<QGroupBox>("rgShowSituations")->isEnabled());
    EXPECT_FALSE(W<QGroupBox>("rgGraphMaximum")->isEnabled());
    EXPECT_FALSE(window.IsChartOnScreen());
    EXPECT_EQ(W<QLabel>("lblRdqAnDif")->text(), QString());
    // One fixed row: the headings stay in view as the column header.
    auto* grid = W<QTableWidget>("sgErgebnisse");
    EXPECT_TRUE(grid->horizontalHeader()->isVisibleTo(&window));
    EXPECT_TRUE(grid->isRowHidden(0));
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), window.GetResultFormat()->getCell(0, 2));
    EXPECT_EQ(grid->horizontalHeaderItem(2)->toolTip(), Session().Data->DimensionText(1));
    // The row labels of a square table are dimensions.
    EXPECT_EQ(W<QTableWidget>("sgErgebnisse")->item(3, 0)->toolTip(), Session().Data->DimensionText(2));

    // Back to a method of its own: the table, chart controls enabled.
    ChooseMethod(13);
    EXPECT_FALSE(grid->horizontalHeader()->isVisibleTo(&window));
    EXPECT_FALSE(grid->isRowHidden(0));
    EXPECT_TRUE(W<QCheckBox>("cbShowGraphic")->isEnabled());
    EXPECT_FALSE(window.IsChartOnScreen());
    // Method 13 returns to one row per situation plus the two heading rows.
    EXPECT_EQ(W<QTableWidget>("sgErgebnisse")->rowCount(), Session().Data->GetSituationCount() + 2);

    ChooseMethod(8);
    EXPECT_EQ(HelpTitle(), QStringLiteral("Vergleichsdateien: Stichproben"));
    // The same caption is offered under the samples title, so one file can serve more than one
    // method.
    PickFile(QStringLiteral("Alpha Normen"));
    EXPECT_EQ(window.GetLastEvaluation(), 8);
    // This method is drawn as a chart even though the previous method left the checkbox unchecked.
    EXPECT_TRUE(window.IsChartOnScreen());
    EXPECT_TRUE(W<QCheckBox>("cbShowGraphic")->isChecked());
    EXPECT_TRUE(W<QLabel>("lblRdqAnDif")->text().startsWith(QStringLiteral("Gesamtähnlichkeit: ")));
}

TEST_F(ErgebnisseTest, AFailedEvaluationLeavesThePreviousDisplay)
{
    TErgebnisse& window = Open();
    ChooseMethod(1);
    // Removing only the .dev half of the Zeta pair makes reading fail. The error names the full
    // path, and evaluation 0 with its chart stays on screen.
    QFile::remove(DataDir.File(QStringLiteral("tw_zeta.dev")));
    ScriptedDialogs().ExpectError(
        QStringLiteral("Die Datei %1 kann nicht gelesen werden (die Datei ist nicht vorhanden).")
            .arg(DataDir.File(QStringLiteral("tw_zeta.dev"))));
    PickFile(QStringLiteral("Zeta Normen"));
    EXPECT_EQ(window.GetLastEvaluation(), 0);
    EXPECT_EQ(FunctionHeader(), QStringLiteral("Testergebnisse"));
    EXPECT_TRUE(window.IsChartOnScreen());
    EXPECT_EQ(GridText(1, 1), QStringLiteral("Sum"));
}

TEST_F(ErgebnisseTest, AnInvalidFloatingPointOperationIsToldAndLeavesThePreviousDisplay)
{
    // One situation: a correlation over the situations is 0/0.
    TOptionsClass options;
    // A settings file with one situation is written into the data directory, and a case is saved
    // under it. The answers (d + i) % 4 take values 0 to 3 by dimension and item.
    options.DataDir = DataDir.Path();
    options.SituationCount = 1;
    options.WriteOptions();
    TDataClass single(options);
    single.PersData.FileName = QStringLiteral("021mpre.itm");
    for (int d = 1; d <= single.GetDimensionCount(); ++d)
        for (int i = 1; i <= single.GetItemCount(); ++i)
            single.Answers[1][d][i] = std::int8_t((d + i) % 4);
    single.SaveCase();

    TErrorListClass noBiography;  // not needed here
    TErgebnisse& window = Open(QStringLiteral("021mpre.itm"), &noBiography);
    ASSERT_EQ(window.GetLastEvaluation(), 0);
    // Registered before ChooseMethod(9), the method that divides by zero on this case.
    ScriptedDialogs().ExpectOkCancel(QStringLiteral("Ungültige Gleitkommaoperation"), true, MessageCaption);
    ChooseMethod(9);
    EXPECT_EQ(window.GetLastEvaluation(), 0);
    EXPECT_EQ(FunctionHeader(), QStringLiteral("Testergebnisse"));
    EXPECT_TRUE(window.IsChartOnScreen());
    EXPECT_TRUE(W<QCheckBox>("cbShowGraphic")->isChecked());
}

TEST_F(ErgebnisseTest, CriteriaTabOffersTheGroupsWithDataAndHidesForOtherMethods)
{
    TErgebnisse& window = Open();
    auto* tabs = W<QTabWidget>("PageControl1");
    auto* groups = W<QListWidget>("lbCriteriaSelection");
    const int criteriaTab = tabs->indexOf(Find<QWidget>(&window, QStringLiteral("tsKriterien")));
    EXPECT_TRUE(tabs->isTabVisible(criteriaTab));
    ASSERT_GT(groups->count(), 0);
    EXPECT_EQ(groups->item(0)->text(), QStringLiteral("Biographische Angaben"));
    // −1 before any group is chosen; choosing row 1 below gives 0.
    EXPECT_EQ(window.GetCriteriaKind(), -1);
    auto* table = W<QTableWidget>("sgCriteria");
    // The biographical group's table: 19 rows by 4 columns, with the group caption in the first
    // cell.
    EXPECT_EQ(table->rowCount(), 19);
    EXPECT_EQ(table->columnCount(), 4);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("Biographische Angaben:"));

    tabs->setCurrentIndex(criteriaTab);
    // Another group: its own table.
    int written = 1;
    // The second-group part runs only when the settings enable free slots and a second group is
    // listed.
    if (Session().Options.FreeSlotsEnabled && groups->count() > 1) {
        groups->setCurrentRow(1);
        EXPECT_EQ(window.GetCriteriaKind(), 0);
        EXPECT_EQ(table->columnCount(), 2);
        // The free-slot group has one row per slot plus two.
        EXPECT_EQ(table->rowCount(), Session().Options.FreeSlotCount + 2);
        EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("Zusatzkriterien:"));
        W<QPushButton>("btWriteCriteriaReport")->click();
        EXPECT_EQ(ReportPage().count(QStringLiteral("Testergebnisse - Außenkriterium")), 1);
        groups->setCurrentRow(0);
        ++written;
    }
    // Writing a group twice puts it into the report once.
    W<QPushButton>("btWriteCriteriaReport")->click();
    W<QPushButton>("btWriteCriteriaReport")->click();
    EXPECT_EQ(ReportPage().count(QStringLiteral("Testergebnisse - Außenkriterium")), written);
    EXPECT_EQ(ReportPage().count(QStringLiteral("Biographische Angaben:")), 1);
    // The newest log entry is at row 0.
    EXPECT_EQ(W<QListWidget>("lbReportLog")->item(0)->text(),
              QStringLiteral("Kriterien : Testergebnisse : Biographische Angaben"));

    // "KLA-Personenparameter" has no criteria tab: back to the results.
    ChooseMethod(2);
    EXPECT_FALSE(tabs->isTabVisible(criteriaTab));
    EXPECT_EQ(tabs->currentWidget(), Find<QWidget>(&window, QStringLiteral("tsErgebnisse")));
    // Back on the results tab the chart shows again.
    EXPECT_TRUE(window.IsChartOnScreen());
}

TEST_F(ErgebnisseTest, ReportHoldsTheTableOnceAndEveryNewChartAsAPicture)
{
    TErgebnisse& window = Open();
    // The second click, with the same table and chart, adds nothing: the page keeps one heading
    // and one picture.
    Click(&window, QStringLiteral("btwriteReport"));
    Click(&window, QStringLiteral("btwriteReport"));
    const QString dir = Session().Report->GetCurrentReportDir();
    EXPECT_EQ(ReportPage().count(QStringLiteral("<h3>Testergebnisse</h3>")), 1);
    EXPECT_EQ(ReportPage().count(QStringLiteral("<img src=")), 1);
    // Pictures are written as grf_<n>.bmp in the report directory, numbered from 1.
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("grf_1.bmp")));
    EXPECT_TRUE(W<QPushButton>("btShowReport")->isEnabled());

    W<QRadioButton>("rbSituationen")->click();
    // The situations view is a new chart, so it adds grf_2 while the table is not written again.
    Click(&window, QStringLiteral("btwriteReport"));
    EXPECT_EQ(ReportPage().count(QStringLiteral("<h3>Testergebnisse</h3>")), 1);
    EXPECT_EQ(ReportPage().count(QStringLiteral("<img src=")), 2);
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("grf_2.bmp")));
    auto* log = W<QListWidget>("lbReportLog");
    // Three log entries: the table and its first picture from the first click, and the second
    // picture. The newest, at row 0, is the situations chart.
    ASSERT_EQ(log->count(), 3);
    EXPECT_EQ(log->item(0)->text(),
              QStringLiteral("Grafik : Testergebnisse/Summe der Dimensionen; Bereich: -100..100"));
    EXPECT_EQ(log->item(2)->text(), QStringLiteral("Ergebnisse : Testergebnisse"));

    Click(&window, QStringLiteral("btShowReport"));
    ASSERT_EQ(Opened.size(), 1);
    // Both sides of the comparison are normalised, so native separators in the report directory do
    // not make the URLs differ.
    EXPECT_EQ(Opened[0], QUrl::fromLocalFile(QDir::fromNativeSeparators(dir + QStringLiteral("index.html"))));
    Click(&window, QStringLiteral("btShowCriteriaReport"));
    // The criteria report button also goes through the same recorded opener.
    EXPECT_EQ(Opened.size(), 2);
}

// From the open case to the report on disk: T-values against a norm file,
// the table and the chart written, the page and the picture checked.
TEST_F(ErgebnisseTest, TValuesGoIntoTheReportAsTableAndPicture)
{
    TErgebnisse& window = Open();
    ChooseMethod(1);
    PickFile(QStringLiteral("Alpha Normen"));
    ASSERT_EQ(window.GetLastEvaluation(), 1);
    // T-values of a case without additional data offer no other group.
    EXPECT_EQ(W<QListWidget>("lbCriteriaSelection")->isEnabled(), Session().Data->HasAdditionalData());
    Click(&window, QStringLiteral("btwriteReport"));

    const QString dir = Session().Report->GetCurrentReportDir();
    const QString page = ReportPage();
    EXPECT_TRUE(page.contains(QStringLiteral("<p><h3>T-Werte bzgl. Alpha Normen</h3>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<img src=\"grf_1.bmp\">")));
    // The page ends with a marker comment before the closing tags, all with CRLF line ends.
    EXPECT_TRUE(page.endsWith(QStringLiteral("<!--MERLA_POS-->\r\n </body>\r\n</html>\r\n")));

    QImageReader reader(dir + QStringLiteral("grf_1.bmp"));
    EXPECT_EQ(reader.format(), QByteArray("bmp"));
    const QImage picture = reader.read();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), window.GridPicture().size());
    auto* grid = W<QTableWidget>("sgErgebnisse");
    int width = 0;
    for (int c = 0; c < grid->columnCount(); ++c)
        width += grid->columnWidth(c);
    // The picture's width is the summed column widths, capped at the viewport width less 2, then
    // plus 2. For example, columns summing to 1500 in a 1100-wide viewport give min(1500, 1098) +
    // 2 = 1100.
    EXPECT_EQ(picture.width(), std::min(width, grid->viewport()->width() - 2) + 2);
    // The bars are there: pixels in the T-value colours.
    int barPixels = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // Exact red, blue and grey pixels are counted as bar pixels, and the count must exceed
            // 17 × 20 = 340.
            if (c == QColor(255, 0, 0) || c == QColor(0, 0, 255) || c == QColor(192, 192, 192))
                ++barPixels;
        }
    EXPECT_GT(barPixels, 17 * 20);
}

// What the grid shows on screen: its visible cells rendered, as the report
// picture was once taken.
QImage GridOnScreen(QTableWidget& grid)
{
    int width = 0;
    for (int column = 0; column < grid.columnCount(); ++column)
        width += grid.columnWidth(column);
    int height = 0;
    for (int row = 0; row < grid.rowCount(); ++row)
        height += grid.rowHeight(row);
    const QSize area = grid.viewport()->size();
    // Capped the same way as the report picture: the content size, at most the viewport less 2,
    // then 2 added each way.
    width = std::min(width, area.width() - 2);
    height = std::min(height, area.height() - 2);
    QImage picture(width + 2, height + 2, QImage::Format_RGB32);
    // Filled with the viewport's base colour first, so any area the render leaves untouched still
    // matches.
    picture.fill(grid.viewport()->palette().color(QPalette::Base));
    grid.viewport()->render(&picture, QPoint(), QRegion(0, 0, width + 2, height + 2));
    return picture;
}

// A report picture shows the grid as it is drawn on screen, and it is the
// picture merla-cli draws for the same result: the window at the size the
// tool's pictures assume, three charts, each computed here again and drawn
// by the core alone.
TEST_F(ErgebnisseTest, ReportPicturesAreTheGridOnScreenAndWhatMerlaCliDraws)
{
    struct TChart {
        int Evaluation;
        QString NormFile;
        bool Situations;
        bool Relative;
        int SelectedSituation;
    };
    // Raw scores by dimension on the absolute scale, raw scores by situation on the relative
    // scale, and T-values against Alpha with situation index 2 selected.
    const TChart charts[] = {
        {0, QString(), false, false, -1},
        {0, QString(), true, true, -1},
        {1, QStringLiteral("tw_alpha.mea"), false, false, 2},
    };
    TErgebnisse& window = Open();
    const TDataClass& data = *Session().Data;
    // Slot 0 is left empty; the texts sit at 1..MaxDimensions.
    std::array<QString, MaxDimensions + 1> dimensionTexts;
    for (int d = 1; d <= MaxDimensions; ++d)
        dimensionTexts[d] = data.DimensionText(d);
    TEvaluationDispatcher dispatcher(*Session().Data, Session().Options);
    int number = 0;
    for (const TChart& chart : charts) {
        ++number;
        // Only the last chart changes the method, so the first two run on the raw scores Open left
        // on screen.
        if (chart.Evaluation == 1) {
            ChooseMethod(1);
            PickFile(QStringLiteral("Alpha Normen"));
        }
        W<QRadioButton>(chart.Situations ? "rbSituationen" : "rbDimensionen")->click();
        W<QRadioButton>(chart.Relative ? "rbRelativ" : "rbAbsolut")->click();
        // Only a positive index is selected: −1 leaves the sums. Situation index 2 is selected as
        // grid row 3, since row = index + 1.
        if (chart.SelectedSituation > 0)
            window.sgErgebnisseSelectCell(chart.SelectedSituation + 1, 0);
        Click(&window, QStringLiteral("btwriteReport"));
        // Each chart differs from the previous one, so each write adds the next picture and its
        // number matches the loop's count.
        const QImage written(Session().Report->GetCurrentReportDir() + QStringLiteral("grf_%1.bmp").arg(number));
        ASSERT_FALSE(written.isNull()) << number;
        // QImage equality also compares formats, so the expected image is converted to the saved
        // file's format first.
        EXPECT_EQ(written, GridOnScreen(*W<QTableWidget>("sgErgebnisse")).convertToFormat(written.format())) << number;

        // Recomputed apart from the window, with the full norm file path; an empty name gives an
        // empty path for the raw scores.
        const TEvaluationResult result =
            dispatcher.RunEvaluation(chart.Evaluation, chart.NormFile.isEmpty() ? QString() : DataDir.File(chart.NormFile));
        TGraphParamClass params;
        params.ShowSituations = chart.Situations;
        params.Relative = chart.Relative;
        params.SelectedSituation = chart.SelectedSituation;
        TChartInput input;
        input.Format = result.Format.get();
        input.Params = &params;
        input.Evaluation = chart.Evaluation;
        input.SituationCount = data.GetSituationCount();
        input.DimensionCount = data.GetDimensionCount();
        input.SituationShorts = &data.SituationShorts;
        input.DimensionTexts = &dimensionTexts;
        // Drawn without any window using BatchGridLook, and it too must equal the saved picture
        // pixel for pixel.
        EXPECT_EQ(written, DrawChartPicture(input, BatchGridLook()).convertToFormat(written.format())) << number;
    }
}

TEST_F(ErgebnisseTest, DatenvergleichWithoutAnotherMeasurementSaysSo)
{
    // With both other cases removed no second measurement remains, so the button only informs and
    // the list stays empty.
    QFile::remove(DataDir.File(QStringLiteral("007mpost.itm")));
    QFile::remove(DataDir.File(QStringLiteral("012wpre.itm")));
    Open();
    ScriptedDialogs().ExpectInform(
        QStringLiteral("Keine Prä-Post-Datei vorhanden. Bitte führen Sie eine Wiederholungsmessung durch!"));
    Click(Window.get(), QStringLiteral("btPrePost"));
    EXPECT_EQ(W<QTreeWidget>("lvHelpFiles")->topLevelItemCount(), 0);
}

TEST_F(ErgebnisseTest, PrePostComparisonRunsItsFunctionsStepByStep)
{
    TErgebnisse& window = Open();
    Click(&window, QStringLiteral("btPrePost"));
    EXPECT_EQ(HelpTitle(), QStringLiteral("Vergleichsdateien: Rohwerte"));
    const QStringList cases = FileCaptions();
    ASSERT_EQ(cases.size(), 2);  // the open case is left out
    auto* files = W<QTreeWidget>("lvHelpFiles");
    // The other measurement of the same person comes first, not indented.
    EXPECT_TRUE(files->topLevelItem(0)->text(1).endsWith(QStringLiteral("007mpost.itm")));
    EXPECT_EQ(files->topLevelItem(0)->data(0, IndentRole).toInt(), 0);
    EXPECT_EQ(files->topLevelItem(1)->data(0, IndentRole).toInt(), 1);

    const QString other = cases[0];
    PickFile(other);
    // In this run the differences evaluation is 100. Functions then give 150 + index: 0 → 150, 2 →
    // 152, 3 → 153, 5 → 155, 6 → 156 and 7 → 157, except index 4, which gives 7.
    EXPECT_EQ(window.GetLastEvaluation(), 100);
    EXPECT_TRUE(W<QListWidget>("lbPrePostFuncts")->isEnabled());
    EXPECT_EQ(FunctionHeader(), QStringLiteral("Differenzen zu ") + other + QStringLiteral(" (+)"));

    // Function 2 is refused until function 0 has run, and function 6 until function 5 has run;
    // each refusal is an information message, registered before its click.
    ScriptedDialogs().ExpectInform(QStringLiteral("Bitte führen Sie zuerst die Residualkorrektur durch!"));
    ChooseFunction(2);
    EXPECT_FALSE(W<QRadioButton>("rbPre")->isEnabled());
    ScriptedDialogs().ExpectInform(QStringLiteral("Bitte berechnen Sie zuerst die Effektstärke nach Steyer!"));
    ChooseFunction(6);

    // Function 0 asks for three files in turn, the list title changing after each pick, and it
    // runs only after the third. The header then names all three captions in pick order.
    ChooseFunction(0);
    EXPECT_EQ(HelpTitle(), QStringLiteral("Vergleichsdateien: Mittelwerte prä"));
    PickFile(QStringLiteral("Prä-Mittel"));
    EXPECT_EQ(HelpTitle(), QStringLiteral("Vergleichsdateien: Mittelwerte post"));
    PickFile(QStringLiteral("Post-Mittel"));
    EXPECT_EQ(HelpTitle(), QStringLiteral("Vergleichsdateien: Reliabilitäten"));
    PickFile(QStringLiteral("Reliabilität"));
    EXPECT_EQ(window.GetLastEvaluation(), 150);
    EXPECT_EQ(FunctionHeader(), QStringLiteral("Residualkorrektur nach Cronbach & Furby der Differenzen zu ") + other
                                    + QStringLiteral(" (+) bzgl. Prä-Mittel, Post-Mittel, Reliabilität"));

    ChooseFunction(2);
    EXPECT_EQ(HelpTitle(), QStringLiteral("Vergleichsdateien: Normen"));
    PickFile(QStringLiteral("Differenz-Normen"));
    EXPECT_EQ(window.GetLastEvaluation(), 152);
    EXPECT_EQ(W<QTableWidget>("sgErgebnisse")->rowCount(), Session().Data->GetSituationCount() + 2);

    ChooseFunction(3);
    EXPECT_EQ(window.GetLastEvaluation(), 153);
    // Function 3 needs no file, so the tree is hidden and the title says so.
    EXPECT_TRUE(W<QTreeWidget>("lvHelpFiles")->isHidden());
    EXPECT_EQ(HelpTitle(), QStringLiteral("Keine Vergleichsdatei notwendig."));
    ChooseFunction(4);
    EXPECT_EQ(window.GetLastEvaluation(), 7);
    EXPECT_EQ(FunctionHeader(),
              QStringLiteral("Boden- und Deckeneffekte der Differenzen zu ") + other + QStringLiteral(" (+)"));

    // Function 5 takes two files, pre means and reliability, and after it function 6 is accepted.
    ChooseFunction(5);
    PickFile(QStringLiteral("Prä-Mittel"));
    PickFile(QStringLiteral("Reliabilität"));
    EXPECT_EQ(window.GetLastEvaluation(), 155);
    ChooseFunction(6);
    EXPECT_EQ(window.GetLastEvaluation(), 156);
    EXPECT_EQ(FunctionHeader(), QStringLiteral("Individuelle Effektstärke auf Signifikanz testen der Differenzen zu ")
                                    + other + QStringLiteral(" (+) bzgl. Prä-Mittel, Reliabilität"));

    ChooseFunction(7);
    EXPECT_EQ(HelpTitle(), QStringLiteral("Vergleichsdateien: Stichproben"));
    PickFile(QStringLiteral("Differenz-Normen"));
    EXPECT_EQ(window.GetLastEvaluation(), 157);
    EXPECT_TRUE(window.IsChartOnScreen());

    // Another method ends the comparison.
    ChooseMethod(5);
    EXPECT_FALSE(window.GetPrePost().PrePostMode);
    EXPECT_FALSE(W<QPushButton>("btPrePost")->isEnabled());
    EXPECT_FALSE(W<QListWidget>("lbPrePostFuncts")->isEnabled());
    EXPECT_EQ(FunctionHeader(), QStringLiteral("Schwächen - Stärken - Verteilung"));
}

TEST_F(ErgebnisseTest, PrePostOfOtherMethodsRefusesWhatTheyDoNotOffer)
{
    TErgebnisse& window = Open();
    ChooseMethod(9);
    Click(&window, QStringLiteral("btPrePost"));
    PickFile(FileCaptions().value(0));
    // Started from method 9, the differences evaluation is 100 + 9 = 109.
    EXPECT_EQ(window.GetLastEvaluation(), 109);
    EXPECT_TRUE(FunctionHeader().startsWith(QStringLiteral("ICR-Differenzen zu ")));
    const QString notAvailable =
        QStringLiteral("Diese Berechnung steht in der gewählten Auswertungsmethode nicht zur Verfügung.");
    ScriptedDialogs().ExpectInform(notAvailable);
    // Functions 7 and 3 are refused for this method with the same message each time.
    ChooseFunction(7);
    ScriptedDialogs().ExpectInform(notAvailable);
    ChooseFunction(3);

    // "Prä (-)" repeats the differences with the other position.
    ChooseMethod(0);
    Click(&window, QStringLiteral("btPrePost"));
    PickFile(FileCaptions().value(0));
    W<QRadioButton>("rbPre")->click();
    // Switching to the pre radio reruns the same evaluation 100, now ending in " (-)".
    EXPECT_EQ(window.GetLastEvaluation(), 100);
    EXPECT_TRUE(FunctionHeader().endsWith(QStringLiteral(" (-)")));
}

}  // namespace

namespace {

TEST_F(ErgebnisseTest, EveryShowingStartsAgainFromTheRawScoresAndKeepsTheEnlargement)
{
    TErgebnisse& window = Open();
    // Leaves the window changed before it is hidden: method 3, the pre/post mode on, a heading
    // cell clicked and the enlarged layout.
    ChooseMethod(3);
    Click(&window, QStringLiteral("btPrePost"));
    ClickGridCell(0, 3);
    Click(&window, QStringLiteral("btEnlarge"));
    window.hide();

    // Shown modally as the main window does, ended with its button.
    ScriptedDialogs().ExpectModal(QStringLiteral("Ergebnisse"), [&](QDialog& dialog) {
        EXPECT_EQ(window.GetLastEvaluation(), 0);
        EXPECT_EQ(W<QListWidget>("lbMethod")->currentRow(), 0);
        EXPECT_FALSE(window.GetPrePost().PrePostMode);
        // The grid click on heading cell (0, 3) is reset along with the rest, so no dimension is
        // selected.
        EXPECT_EQ(window.GetChartParams().SelectedDimension, -1);
        EXPECT_TRUE(window.IsEnlarged());
        EXPECT_TRUE(window.IsChartOnScreen());
        Click(&dialog, QStringLiteral("btOk"));
    });
    EXPECT_EQ(Dialogs().RunModal(window), int(QDialog::Accepted));
}

}  // namespace
