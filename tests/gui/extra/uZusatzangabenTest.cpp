/*
 * Drives TZusatzangaben, which shows the questionnaire kind passed to Execute (0 to 7) as a grid.
 * Typed cells go into a work table, and the save click appends a block to the case file and fills
 * Session().Data->Questionnaire(kind). SetUp names three free slots, opens the case and keeps its
 * bytes, so Appended() returns only what a showing adds. A parameterised test checks the table and
 * block of each kind. Further tests cover the number filter, computed FKK and IPDE cells, the
 * three FAST representations, Tab movement, Cancel and a failed write.
 */
#include "gui/extra/uZusatzangaben.h"

#include "extra/ZAFASTClass.h"
#include "support/FailingWrites.h"
#include "support/ui/CaseWindowSupport.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString CaseName = QStringLiteral("007mpre.itm");

class ZusatzangabenTest : public TWindowTest {
protected:
    // The slot names must be set and applied before the case is opened; kind 0 lists them as its
    // rows.
    void SetUp() override
    {
        TWindowTest::SetUp();
        TOptionsClass& options = Session().Options;
        options.FreeSlotCount = 3;
        options.FreeSlotNames[1] = QStringLiteral("Anamnese");
        options.FreeSlotNames[2] = QStringLiteral("Therapie");
        options.FreeSlotNames[3] = QStringLiteral("Katamnese");
        Session().Data->ApplyOptions();
        MakeOpenCase(Session(), CaseName);
        Saved = DataDir.Read(CaseName);
    }

    // What the case file holds beyond the saved case.
    QString Appended() const { return OemToAnsi(DataDir.Read(CaseName).mid(Saved.size())); }

    static QTableWidget* Grid(QDialog& dialog) { return Find<QTableWidget>(&dialog, QStringLiteral("sgAngaben")); }
    static QString Cell(QDialog& dialog, int row, int column)
    {
        QTableWidgetItem* item = Grid(dialog)->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }
    static QString Header(QDialog& dialog, int column) { return Grid(dialog)->horizontalHeaderItem(column)->text(); }

    QByteArray Saved;
};

// Every kind: the table the window shows, one value typed into its first
// cell, and the block "Übernehmen" appends to the case file.
struct TKindCase {
    // Argument to Execute and index of the session's questionnaire.
    int Kind;
    const char* Title;
    int Rows;
    const char* FirstRow;
    const char* ValueHeader;
    // Expected block after typing 3 into the first value cell. A row whose second value column is
    // empty ends with a space, as in "$$$1 3 ", while kinds 0, 6 and 7 write lines without one.
    const char* Block;
};

// Kind 6 is the one block without a leading CR LF.
const TKindCase KindCases[] = {
    {0, "Zusatzkriterien:", 3, "Anamnese", "Wert", "\r\nZusatzkriterien:\r\nZ1 3\r\n"},
    {1, "Ergebnisse des PSSI:", 14, "selbstbestimmt / antisozial", "Rohwert", "\r\nPSSI:\r\n$$$1 3 \r\n"},
    {2, "Ergebnisse des STAXI:", 4, "trait anger", "Rohwert", "\r\nSTAXI:\r\n$$$$1 3 \r\n"},
    {3, "Ergebnisse des FKK eingeben:", 7, "Selbstkonzept Kompetenz (SK)", "Rohwert", "\r\nFKK:\r\nFKK1 3 \r\n"},
    {4, "Intelligenz-Test-Ergebnisse: ", 2, "nonverbale Intelligenz", "Rohwert", "\r\nIntelligenz:\r\nIQ1 3 \r\n"},
    {5, "Lügen-Skalen: ", 2, "Offenheit", "Rohwert", "\r\nLügen:\r\nL1 3 \r\n"},
    {6, "Persönlichkeits-Fremdeinschätzung: ", 9, "narzistisch-paranoid", "Rohwert", "Fremdeinschätzung:\r\nF1 3\r\n"},
    {7, "Familiensystemtest (FAST):", 11, "Familienabstand", "", "\r\nFamiliensystem:\r\nY1_1 3\r\n"},
};

class ZusatzangabenKindTest : public ZusatzangabenTest, public ::testing::WithParamInterface<TKindCase> {};

TEST_P(ZusatzangabenKindTest, ShowsTheTableAndAppendsTheBlock)
{
    const TKindCase& kind = GetParam();
    TZusatzangaben window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("Zusatzangaben"), [&](QDialog& dialog) {
        EXPECT_EQ(QStringLiteral("MERLA für Windows - Andere Fragebögen / Zusatzangaben"), dialog.windowTitle());
        EXPECT_EQ(QString::fromUtf8(kind.Title), Find<QLabel>(&dialog, QStringLiteral("lblHeader1"))->text());
        EXPECT_TRUE(Find<QPlainTextEdit>(&dialog, QStringLiteral("memPersData"))
                        ->toPlainText()
                        .startsWith(QStringLiteral("Muster, Erika")));
        EXPECT_EQ(kind.Rows, Grid(dialog)->rowCount());
        EXPECT_EQ(QString::fromUtf8(kind.FirstRow), Cell(dialog, 0, 0));
        EXPECT_EQ(QString::fromUtf8(kind.ValueHeader), Header(dialog, 1));
        // The save button starts disabled and becomes enabled once a value has been typed.
        EXPECT_FALSE(Find<QPushButton>(&dialog, QStringLiteral("btOk"))->isEnabled());

        TypeIntoCell(Grid(dialog), 0, 1, QStringLiteral("3"));
        SavePicture(dialog, QStringLiteral("Zusatzangaben-%1").arg(kind.Kind));
        // FAST needs one confirmation per representation, three in all; every other kind stores on
        // the first click.
        const int confirmations = kind.Kind == 7 ? 3 : 1;
        for (int i = 0; i < confirmations; ++i)
            Click(&dialog, QStringLiteral("btOk"));
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(QDialog::Accepted, window.Execute(kind.Kind));
    EXPECT_EQ(QString::fromUtf8(kind.Block), Appended());
    // Grid column 1 is table column 0: the label column shifts every value column by one.
    EXPECT_EQ(QStringLiteral("3"), Session().Data->Questionnaire(kind.Kind).GetText(0, 0));
}

// Names the instances Kind0 to Kind7 after the kind number.
INSTANTIATE_TEST_SUITE_P(AllKinds, ZusatzangabenKindTest, ::testing::ValuesIn(KindCases),
                         [](const auto& info) { return "Kind" + std::to_string(info.param.Kind); });

TEST_F(ZusatzangabenTest, FreeCriteriaAreLabelledWithTheirNames)
{
    TZusatzangaben window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("Zusatzangaben"), [&](QDialog& dialog) {
        // The callback ends without a click, so Execute reports Rejected.
        ASSERT_EQ(2, Grid(dialog)->columnCount());
        EXPECT_EQ(QStringLiteral("Kriterium"), Header(dialog, 0));
        EXPECT_EQ(QStringLiteral("Wert"), Header(dialog, 1));
        EXPECT_EQ((QStringList{QStringLiteral("Anamnese"), QStringLiteral("Therapie"), QStringLiteral("Katamnese")}),
                  (QStringList{Cell(dialog, 0, 0), Cell(dialog, 1, 0), Cell(dialog, 2, 0)}));
    });
    EXPECT_EQ(QDialog::Rejected, window.Execute(0));
}

TEST_F(ZusatzangabenTest, CommaIsStoredAsPointWhileTheGridKeepsIt)
{
    TZusatzangaben window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("Zusatzangaben"), [&](QDialog& dialog) {
        // The grid keeps the comma as typed while the work table and file get a point; the value
        // in grid column 2 completes the line "$$$1 12.5 55".
        TypeIntoCell(Grid(dialog), 0, 1, QStringLiteral("12,5"));
        EXPECT_EQ(QStringLiteral("12.5"), window.GetWorkTable()->GetText(0, 0));
        EXPECT_EQ(QStringLiteral("12,5"), Cell(dialog, 0, 1));
        EXPECT_TRUE(Find<QPushButton>(&dialog, QStringLiteral("btOk"))->isEnabled());
        TypeIntoCell(Grid(dialog), 0, 2, QStringLiteral("55"));
        Click(&dialog, QStringLiteral("btOk"));
    });
    EXPECT_EQ(QDialog::Accepted, window.Execute(1));
    EXPECT_EQ(QStringLiteral("\r\nPSSI:\r\n$$$1 12.5 55\r\n"), Appended());
}

// A value the case file cannot read back (letters, signs) is never taken:
// it would be read as empty and the next save of the case would drop the
// criterion altogether.
TEST_F(ZusatzangabenTest, CellsTakeNumbersOnly)
{
    TZusatzangaben window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("Zusatzangaben"), [&](QDialog& dialog) {
        // Letters and signs are dropped as they are typed, so "Z1x2,5a|" leaves "12,5"; a leading
        // minus is kept.
        TypeIntoCell(Grid(dialog), 0, 1, QStringLiteral("Z1x2,5a|"));
        EXPECT_EQ(QStringLiteral("12,5"), Cell(dialog, 0, 1));
        EXPECT_EQ(QStringLiteral("12.5"), window.GetWorkTable()->GetText(0, 0));
        TypeIntoCell(Grid(dialog), 1, 1, QStringLiteral("-3"));
        EXPECT_EQ(QStringLiteral("-3"), Cell(dialog, 1, 1));
        Click(&dialog, QStringLiteral("btOk"));
    });
    EXPECT_EQ(QDialog::Accepted, window.Execute(0));
    EXPECT_EQ(QStringLiteral("\r\nZusatzkriterien:\r\nZ1 12.5\r\nZ2 -3\r\n"), Appended());
}

TEST_F(ZusatzangabenTest, CancelLeavesCaseAndFileAlone)
{
    TZusatzangaben window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("Zusatzangaben"), [&](QDialog& dialog) {
        TypeIntoCell(Grid(dialog), 1, 1, QStringLiteral("7"));
        Click(&dialog, QStringLiteral("btCancel"));
    });
    EXPECT_EQ(QDialog::Rejected, window.Execute(2));
    EXPECT_EQ(Saved, DataDir.Read(CaseName));
    // Nothing typed before Cancel reaches the session's table.
    EXPECT_EQ(QString(), Session().Data->Questionnaire(2).GetText(1, 0));
}

TEST_F(ZusatzangabenTest, AKindTheProgramDoesNotHaveIsRefusedInGerman)
{
    TZusatzangaben window(Session());
    // Only kinds 0 to 7 exist; -1 and 8 raise the German error without any dialog registered, and
    // the file stays as it was.
    for (const int kind : {-1, 8})
        EXPECT_EQ(MerlaErrorOf([&] { window.Execute(kind); }),
                  QStringLiteral("Zusatzangaben der Art %1 gibt es nicht.").arg(kind));
    EXPECT_EQ(Saved, DataDir.Read(CaseName));
}

TEST_F(ZusatzangabenTest, ShowsTheCaseTableAndAppendsAFurtherBlock)
{
    // A value already in the case table is shown in grid column 2. The block writes every row that
    // holds a value, so row 3, with its first value empty, gives "$$$$4  6" with two spaces.
    Session().Data->Questionnaire(2).SetText(3, 1, QStringLiteral("6"));
    TZusatzangaben window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("Zusatzangaben"), [&](QDialog& dialog) {
        EXPECT_EQ(QStringLiteral("6"), Cell(dialog, 3, 2));
        TypeIntoCell(Grid(dialog), 0, 1, QStringLiteral("20"));
        Click(&dialog, QStringLiteral("btOk"));
    });
    EXPECT_EQ(QDialog::Accepted, window.Execute(2));
    EXPECT_EQ(QStringLiteral("\r\nSTAXI:\r\n$$$$1 20 \r\n$$$$4  6\r\n"), Appended());
}

TEST_F(ZusatzangabenTest, FkkFillsTheSumsAtOnceAndKeepsThemFromEditing)
{
    TZusatzangaben window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("Zusatzangaben"), [&](QDialog& dialog) {
        QTableWidget* grid = Grid(dialog);
        TypeIntoCell(grid, 0, 1, QStringLiteral("10"));
        TypeIntoCell(grid, 1, 1, QStringLiteral("5"));
        // Row 4 fills as the sum of rows 0 and 1 (10 + 5 = 15), and row 5 as that of rows 2 and 3
        // (8 + 4 = 12), as soon as they are typed; row 6 shows 3 for these inputs. All are written
        // to the block like typed values.
        EXPECT_EQ(QStringLiteral("15"), Cell(dialog, 4, 1));
        TypeIntoCell(grid, 2, 1, QStringLiteral("8"));
        TypeIntoCell(grid, 3, 1, QStringLiteral("4"));
        EXPECT_EQ(QStringLiteral("12"), Cell(dialog, 5, 1));
        EXPECT_EQ(QStringLiteral("3"), Cell(dialog, 6, 1));

        // The raw value of SK+I cannot be selected, by mouse or by keyboard.
        grid->setCurrentCell(3, 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(4, 1)).center());
        EXPECT_EQ(3, grid->currentRow());
        QTest::keyClick(grid, Qt::Key_Down);
        EXPECT_EQ(3, grid->currentRow());
        // Its T-value can.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(4, 2)).center());
        EXPECT_EQ(4, grid->currentRow());
        EXPECT_EQ(2, grid->currentColumn());
        Click(&dialog, QStringLiteral("btOk"));
    });
    EXPECT_EQ(QDialog::Accepted, window.Execute(3));
    EXPECT_EQ(QStringLiteral("\r\nFKK:\r\nFKK1 10 \r\nFKK2 5 \r\nFKK3 8 \r\nFKK4 4 \r\nFKK5 15 \r\nFKK6 12 \r\n"
                             "FKK7 3 \r\n"),
              Appended());
}

TEST_F(ZusatzangabenTest, TabMovesThroughTheCellsAndLeavesTheGridAtTheEnd)
{
    TZusatzangaben window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("Zusatzangaben"), [&](QDialog& dialog) {
        QTableWidget* grid = Grid(dialog);
        TypeIntoCell(grid, 0, 1, QStringLiteral("5"));
        // OpenCellEditor returns the active editor, so Tab arrives as it would from the user; from
        // column 2 it wraps to column 1 of the next row.
        QTest::keyClick(OpenCellEditor(grid), Qt::Key_Tab);
        EXPECT_EQ(0, grid->currentRow());
        EXPECT_EQ(2, grid->currentColumn());
        QTest::keyClick(OpenCellEditor(grid), Qt::Key_Tab);
        EXPECT_EQ(1, grid->currentRow());
        EXPECT_EQ(1, grid->currentColumn());  // over the label column

        TypeIntoCell(grid, 3, 2, QStringLiteral("7"));
        QTest::keyClick(OpenCellEditor(grid), Qt::Key_Tab);
        // Kind 2 has four rows, so (3, 2) is the last value cell: Tab there closes the editor, and
        // still commits "7" to the work table at (3, 1).
        EXPECT_EQ(nullptr, OpenCellEditor(grid));
        EXPECT_EQ(QStringLiteral("7"), Cell(dialog, 3, 2));
        EXPECT_EQ(QStringLiteral("7"), window.GetWorkTable()->GetText(3, 1));
    });
    window.Execute(2);
}

TEST_F(ZusatzangabenTest, IpdeShowsTheScreeningValue)
{
    TZusatzangaben window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("Zusatzangaben"), [&](QDialog& dialog) {
        // Kind 6 fills column 2 with a screening value: 14 gives "1.55555555555556", while a
        // decimal entry such as "12,5" leaves it empty.
        EXPECT_EQ(QStringLiteral("IPDE Screening"), Header(dialog, 2));
        TypeIntoCell(Grid(dialog), 1, 1, QStringLiteral("14"));
        EXPECT_EQ(QStringLiteral("1.55555555555556"), Cell(dialog, 1, 2));
        TypeIntoCell(Grid(dialog), 1, 1, QStringLiteral("12,5"));
        EXPECT_EQ(QString(), Cell(dialog, 1, 2));
        // Typing "123" leaves 12, as the stored "F2 12" shows; row 1 is written as F2.
        TypeIntoCell(Grid(dialog), 1, 1, QStringLiteral("123"));
        Click(&dialog, QStringLiteral("btOk"));
    });
    EXPECT_EQ(QDialog::Accepted, window.Execute(6));
    EXPECT_EQ(QStringLiteral("Fremdeinschätzung:\r\nF2 12\r\n"), Appended());
}

TEST_F(ZusatzangabenTest, FastWalksThroughTheThreeRepresentations)
{
    TZusatzangaben window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("Zusatzangaben"), [&](QDialog& dialog) {
        QTableWidget* grid = Grid(dialog);
        auto* subtitle = Find<QLabel>(&dialog, QStringLiteral("lblHeader2"));
        EXPECT_EQ(11, grid->rowCount());
        EXPECT_EQ(QStringLiteral("Typische Repräsentation"), subtitle->text());
        TypeIntoCell(grid, 0, 1, QStringLiteral("2"));  // family distance
        TypeIntoCell(grid, 4, 1, QStringLiteral("3"));  // family hierarchy
        TypeIntoCell(grid, 1, 1, QStringLiteral("1"));  // parents' distance

        // Each click moves on to the next representation with an emptied 14-row grid; only the
        // third click stores.
        Click(&dialog, QStringLiteral("btOk"));
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_EQ(14, grid->rowCount());
        EXPECT_EQ(QStringLiteral("Ideale Repräsentation"), subtitle->text());
        EXPECT_EQ(QStringLiteral("Flexibilität der Familie"), Cell(dialog, 11, 0));
        EXPECT_EQ(QString(), Cell(dialog, 0, 1));
        TypeIntoCell(grid, 0, 1, QStringLiteral("4"));
        // Row 11 is computed once rows 0 and 4 both hold values: 4 and 1 give 4 here, and in the
        // next representation 2,5 and 3 give 0.5.
        EXPECT_EQ(QString(), Cell(dialog, 11, 1));  // no hierarchy yet
        TypeIntoCell(grid, 4, 1, QStringLiteral("1"));
        EXPECT_EQ(QStringLiteral("4"), Cell(dialog, 11, 1));
        SavePicture(dialog, QStringLiteral("Zusatzangaben-FAST-2"));
        // The flexibilities are computed, never typed.
        grid->setCurrentCell(0, 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(11, 1)).center());
        EXPECT_EQ(0, grid->currentRow());

        Click(&dialog, QStringLiteral("btOk"));
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_EQ(14, grid->rowCount());
        EXPECT_EQ(QStringLiteral("Konfliktrepräsentation"), subtitle->text());
        EXPECT_EQ(QString(), Cell(dialog, 11, 1));  // no conflict distance
        TypeIntoCell(grid, 0, 1, QStringLiteral("2,5"));
        TypeIntoCell(grid, 4, 1, QStringLiteral("3"));
        EXPECT_EQ(QStringLiteral("0.5"), Cell(dialog, 11, 1));

        Click(&dialog, QStringLiteral("btOk"));
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(QDialog::Accepted, window.Execute(7));
    // Lines are named Y<representation>_<row + 1>, and only rows with values appear, so row 11 is
    // Y2_12 and Y3_12; the 11-row first representation has none.
    EXPECT_EQ(QStringLiteral("\r\nFamiliensystem:\r\nY1_1 2\r\nY1_2 1\r\nY1_5 3\r\nY2_1 4\r\nY2_5 1\r\nY2_12 4\r\n"
                             "Y3_1 2.5\r\nY3_5 3\r\nY3_12 0.5\r\n"),
              Appended());
    auto& fast = static_cast<TZAFASTClass&>(Session().Data->Questionnaire(7));
    // After the save the questionnaire's CurrentRepresentation is 1, matching a new showing that
    // starts with the first representation.
    EXPECT_EQ(1, fast.CurrentRepresentation);
}

TEST_F(ZusatzangabenTest, FastCancelledInALaterRepresentationStoresNothing)
{
    TZusatzangaben window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("Zusatzangaben"), [&](QDialog& dialog) {
        TypeIntoCell(Grid(dialog), 0, 1, QStringLiteral("2"));
        Click(&dialog, QStringLiteral("btOk"));
        Click(&dialog, QStringLiteral("btOk"));
        Click(&dialog, QStringLiteral("btCancel"));
    });
    // Cancel in the third representation stores nothing, not even the entries confirmed in the
    // first.
    EXPECT_EQ(QDialog::Rejected, window.Execute(7));
    EXPECT_EQ(Saved, DataDir.Read(CaseName));
    EXPECT_EQ(QString(), Session().Data->Questionnaire(7).GetText(0, 0));

    // The next showing starts again with the first representation.
    ScriptedDialogs().ExpectModal(QStringLiteral("Zusatzangaben"), [&](QDialog& dialog) {
        EXPECT_EQ(11, Grid(dialog)->rowCount());
        EXPECT_EQ(QString(), Cell(dialog, 0, 1));
    });
    window.Execute(7);
}

TEST_F(ZusatzangabenTest, FailedSaveIsShownAndTheWindowKeepsWhatWasTyped)
{
    const QString path = Session().Data->CaseFilePath();
    // The message a failed write of the case file gives on this system.
    const QString message =
        MerlaErrorOf([&] { WithFileSizeLimit(16, [&] { SaveFileAtomically(path, Saved + "\r\nPSSI:\r\n"); }); });
    // Put into the session table before showing, this value appears in the grid and is written as
    // "$$$6 9 " alongside the typed one.
    Session().Data->Questionnaire(1).SetText(5, 0, QStringLiteral("9"));
    TZusatzangaben window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("Zusatzangaben"), [&](QDialog& dialog) {
        TypeIntoCell(Grid(dialog), 0, 1, QStringLiteral("12"));
        ScriptedDialogs().ExpectError(message);
        // The limit covers only this click: the save fails and the error is shown, and the dialog
        // stays with the typed cell. Neither Questionnaire(1) nor the file change.
        WithFileSizeLimit(16, [&] { Click(&dialog, QStringLiteral("btOk")); });
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(QStringLiteral("12"), Cell(dialog, 0, 1));
        // The case keeps the table it had.
        EXPECT_EQ(QString(), Session().Data->Questionnaire(1).GetText(0, 0));
        EXPECT_EQ(QStringLiteral("9"), Session().Data->Questionnaire(1).GetText(5, 0));
        EXPECT_EQ(Saved, DataDir.Read(CaseName));
        // Once the file can be written again, the same click stores.
        Click(&dialog, QStringLiteral("btOk"));
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(QDialog::Accepted, window.Execute(1));
    EXPECT_EQ(QStringLiteral("\r\nPSSI:\r\n$$$1 12 \r\n$$$6 9 \r\n"), Appended());
}

}  // namespace
