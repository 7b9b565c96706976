#include "gui/settings/uOptionsForm.h"
#include "support/ui/CaseWindowSupport.h"
#include "tablet/TabletSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

std::string Std(const QString& text) { return text.toStdString(); }

// Types text key by key; letters outside ASCII arrive as the key events of a
// German keyboard would bring them.
void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

class OptionsFormTest : public TWindowTest {
protected:
    // Shows the form as the main window does; drive works it like a user.
    int Run(TOptionsForm& form, std::function<void(QDialog&)> drive)
    {
        ScriptedDialogs().ExpectModal(QStringLiteral("OptionsForm"), std::move(drive));
        return Dialogs().RunModal(form);
    }

    static QTableView* Grid(QDialog& d, const char* name) { return Find<QTableView>(&d, QString::fromLatin1(name)); }
    static QString Cell(QTableView* grid, int row, int column)
    {
        return grid->model()->index(row, column).data().toString();
    }
    static QString Header(QTableView* grid, int column)
    {
        return grid->model()->headerData(column, Qt::Horizontal).toString();
    }
    // Brings the page of a grid to the front, as a user would before using it.
    static void ShowPageOf(QDialog& d, QWidget* control)
    {
        auto* pages = Find<QTabWidget>(&d, QStringLiteral("pcOptions"));
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(control))
                pages->setCurrentIndex(i);
        // A page shown for the first time gets its layout from the queue.
        QCoreApplication::processEvents();
    }
    static void ClickCell(QDialog& d, QTableView* grid, int row, int column)
    {
        ShowPageOf(d, grid);
        const QModelIndex index = grid->model()->index(row, column);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    }
    // Opens the cell's editor and types; Return finishes the entry.
    static void TypeIntoCell(QDialog& d, QTableView* grid, int row, int column, const QString& text, bool finish = true)
    {
        ShowPageOf(d, grid);
        const QModelIndex index = grid->model()->index(row, column);
        grid->scrollTo(index);
        grid->setCurrentIndex(index);
        grid->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(index));
        if (!editor)
            throw std::runtime_error("no editor opens in this cell");
        TypeText(editor, text);
        if (finish) {
            QTest::keyClick(editor, Qt::Key_Return);
            // The grid takes the entry over from its event queue.
            QCoreApplication::processEvents();
        }
    }
    static void TypeIntoField(QDialog& d, const char* name, const QString& text, bool finish = true)
    {
        auto* field = Find<QLineEdit>(&d, QString::fromLatin1(name));
        ShowPageOf(d, field);
        field->setFocus();
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            TypeText(field, text);
        if (finish)
            QTest::keyClick(field, Qt::Key_Return);
    }
    static void Choose(QDialog& d, const char* name, int index)
    {
        auto* list = Find<QComboBox>(&d, QString::fromLatin1(name));
        ShowPageOf(d, list);
        list->setCurrentIndex(index);
    }
    static bool SaveEnabled(QDialog& d) { return Find<QPushButton>(&d, QStringLiteral("btSave"))->isEnabled(); }

    QByteArray Written() const { return DataDir.Read(QStringLiteral("optio.dll")); }
    bool Exists(const char* name) const { return QFile::exists(DataDir.File(QString::fromLatin1(name))); }
    static QByteArray FileOf(const TOptionsClass& options) { return JoinOemLines(options.OptionsText()); }
    static QStringList Lines(const QByteArray& bytes) { return SplitLines(bytes); }
};

// --- opening and cancelling -------------------------------------------------

TEST_F(OptionsFormTest, ShowsTheSettingsOfTheDataDirectory)
{
    TOptionsClass stored;
    stored.Bipolar = true;
    stored.StrengthWeaknessFactor = 2.5f;
    stored.SituationCount = 4;
    stored.ItemCount = 3;
    stored.SituationTexts[2] = QStringLiteral("Wenn ich warten muss");
    stored.FreeSlotsEnabled = true;
    stored.FreeSlotCount = 2;
    stored.FreeSlotNames[1] = QStringLiteral("Alter");
    stored.FreeSlotNames[2] = QStringLiteral("Größe");
    stored.WriteOptions();
    const QByteArray before = Written();

    TOptionsForm form(Session());
    const int result = Run(form, [&](QDialog& d) {
        EXPECT_EQ("MERLA für Windows - Optionen", Std(d.windowTitle()));
        EXPECT_TRUE(d.windowState() & Qt::WindowMaximized);
        EXPECT_FALSE(SaveEnabled(d));
        EXPECT_EQ(Find<QWidget>(&d, QStringLiteral("tsBasicOptions")),
                  Find<QTabWidget>(&d, QStringLiteral("pcOptions"))->currentWidget());
        EXPECT_TRUE(Find<QCheckBox>(&d, QStringLiteral("cbBipolar"))->isChecked());
        EXPECT_FALSE(Find<QCheckBox>(&d, QStringLiteral("cbKriminell"))->isChecked());
        EXPECT_EQ("2.5", Std(Find<QLineEdit>(&d, QStringLiteral("meFaktor"))->text()));
        auto* missingMark = Find<QLineEdit>(&d, QStringLiteral("meFehlzeichenzahl"));
        EXPECT_FALSE(missingMark->isVisible());
        EXPECT_FALSE(missingMark->isEnabled());
        EXPECT_EQ("4", Std(Find<QComboBox>(&d, QStringLiteral("cbSituationenzahl"))->currentText()));
        EXPECT_EQ("17", Std(Find<QComboBox>(&d, QStringLiteral("cbDimensionenzahl"))->currentText()));
        EXPECT_EQ("3", Std(Find<QComboBox>(&d, QStringLiteral("cbItemanzahl"))->currentText()));
        EXPECT_EQ(6, Find<QComboBox>(&d, QStringLiteral("cbSituationenzahl"))->count());
        EXPECT_EQ(17, Find<QComboBox>(&d, QStringLiteral("cbDimensionenzahl"))->count());
        EXPECT_EQ(20, Find<QComboBox>(&d, QStringLiteral("cbItemanzahl"))->count());
        EXPECT_TRUE(Find<QCheckBox>(&d, QStringLiteral("cbfreie_Plaetze"))->isChecked());
        EXPECT_EQ("2", Std(Find<QLineEdit>(&d, QStringLiteral("meFrei_Anzahl"))->text()));

        QTableView* situations = Grid(d, "sgSituationen");
        ASSERT_EQ(4, situations->model()->rowCount());
        EXPECT_EQ("Situation", Std(Header(situations, 1)));
        EXPECT_EQ("kurz", Std(Header(situations, 2)));
        EXPECT_EQ("2", Std(Cell(situations, 1, 0)));
        EXPECT_EQ("Wenn ich warten muss", Std(Cell(situations, 1, 1)));
        EXPECT_EQ("Partnerkonflikte", Std(Cell(situations, 1, 2)));

        QTableView* dimensions = Grid(d, "sgDimensionen");
        ASSERT_EQ(17 * 4, dimensions->model()->rowCount());
        const QStringList headers{"Dim", "Item", "Beschreibung", "Kürzel", "RD-Charakter"};
        for (int column = 0; column < 5; ++column)
            EXPECT_EQ(Std(headers[column]), Std(Header(dimensions, column)));
        // Dimension 11 starts at row 10 * (3 + 1); an R dimension.
        const int row = 40;
        EXPECT_EQ("11", Std(Cell(dimensions, row, 0)));
        EXPECT_EQ("", Std(Cell(dimensions, row, 1)));
        EXPECT_EQ(Std(DefaultDimensionText(11)), Std(Cell(dimensions, row, 2)));
        EXPECT_EQ("pw", Std(Cell(dimensions, row, 3)));
        EXPECT_EQ("R", Std(Cell(dimensions, row, 4)));
        EXPECT_TRUE(dimensions->model()->index(row, 2).data(Qt::FontRole).value<QFont>().bold());
        EXPECT_EQ(QColor(Qt::yellow), dimensions->model()->index(row, 2).data(Qt::BackgroundRole).value<QColor>());
        EXPECT_EQ("", Std(Cell(dimensions, row + 3, 0)));
        EXPECT_EQ("3", Std(Cell(dimensions, row + 3, 1)));
        EXPECT_EQ(Std(DefaultItemText(11, 3)), Std(Cell(dimensions, row + 3, 2)));
        EXPECT_EQ("", Std(Cell(dimensions, row + 3, 3)));
        EXPECT_EQ("d", Std(Cell(dimensions, row + 3, 4)));
        EXPECT_FALSE(dimensions->model()->index(row + 3, 2).data(Qt::FontRole).value<QFont>().bold());

        QTableView* slots_ = Grid(d, "sgFreiPlaetze");
        ASSERT_EQ(2, slots_->model()->rowCount());
        EXPECT_EQ("Nr:", Std(Header(slots_, 0)));
        EXPECT_EQ("Name:", Std(Header(slots_, 1)));
        EXPECT_EQ("2", Std(Cell(slots_, 1, 0)));
        EXPECT_EQ("Größe", Std(Cell(slots_, 1, 1)));
        Click(&d, QStringLiteral("btCancel"));
    });
    EXPECT_EQ(QDialog::Rejected, result);
    EXPECT_EQ(before, Written());
}

TEST_F(OptionsFormTest, CancelLosesEveryEditAndTheNextShowingStartsAfresh)
{
    const QStringList global = Session().Options.OptionsText();
    TOptionsForm form(Session());
    int result = Run(form, [&](QDialog& d) {
        Click(&d, QStringLiteral("cbBipolar"));
        Choose(d, "cbSituationenzahl", 5);  // unchanged: 6
        TypeIntoCell(d, Grid(d, "sgSituationen"), 0, 1, QStringLiteral("Wenn ich vergessen werde"));
        ClickCell(d, Grid(d, "sgDimensionen"), 2, 4);
        Choose(d, "cbItemanzahl", 5);
        EXPECT_TRUE(SaveEnabled(d));
        Click(&d, QStringLiteral("btCancel"));
    });
    EXPECT_EQ(QDialog::Rejected, result);
    EXPECT_EQ(global, Session().Options.OptionsText());
    EXPECT_FALSE(Exists("optio.dll"));

    result = Run(form, [&](QDialog& d) {
        EXPECT_FALSE(SaveEnabled(d));
        EXPECT_FALSE(Find<QCheckBox>(&d, QStringLiteral("cbBipolar"))->isChecked());
        EXPECT_EQ(Std(DefaultSituationText(1)), Std(Cell(Grid(d, "sgSituationen"), 0, 1)));
        EXPECT_EQ(17 * 5, Grid(d, "sgDimensionen")->model()->rowCount());
        EXPECT_EQ("r", Std(Cell(Grid(d, "sgDimensionen"), 2, 4)));
        // Escape closes the window like Cancel.
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(QDialog::Rejected, result);
    EXPECT_FALSE(Exists("optio.dll"));
}

TEST_F(OptionsFormTest, SaveIsOfferedOnlyAfterARealEdit)
{
    TOptionsForm form(Session());
    Run(form, [&](QDialog& d) {
        EXPECT_THROW(Click(&d, QStringLiteral("btSave")), std::runtime_error);
        // Entries that leave everything as it was are no edit.
        TypeIntoCell(d, Grid(d, "sgSituationen"), 0, 2, DefaultSituationShort(1));
        TypeIntoCell(d, Grid(d, "sgDimensionen"), 0, 3, QStringLiteral("vp"));
        TypeIntoField(d, "meFaktor", QStringLiteral("1"));
        TypeIntoField(d, "meFrei_Anzahl", QStringLiteral("0"));
        EXPECT_FALSE(SaveEnabled(d));
        TypeIntoCell(d, Grid(d, "sgDimensionen"), 0, 3, QStringLiteral("vx"));
        EXPECT_TRUE(SaveEnabled(d));
        Click(&d, QStringLiteral("btCancel"));
    });
}

// --- the dimension grid --------------------------------------------------------

TEST_F(OptionsFormTest, ClickingTheCharacterOfAnItemTurnsItOverAndIsSaved)
{
    TOptionsClass expected;
    expected.CopyEverything(Session().Options);
    TOptionsForm form(Session());
    const int result = Run(form, [&](QDialog& d) {
        QTableView* grid = Grid(d, "sgDimensionen");
        // Item 2 of dimension 1 is its one R item by default.
        ASSERT_EQ("r", Std(Cell(grid, 2, 4)));
        ClickCell(d, grid, 2, 4);
        EXPECT_EQ("d", Std(Cell(grid, 2, 4)));
        EXPECT_TRUE(SaveEnabled(d));
        // The balance letter stays as it was computed on opening.
        EXPECT_EQ("D", Std(Cell(grid, 0, 4)));
        // Neither the balance letter nor the number columns react.
        ClickCell(d, grid, 0, 4);
        ClickCell(d, grid, 3, 0);
        ClickCell(d, grid, 3, 1);
        EXPECT_EQ("D", Std(Cell(grid, 0, 4)));
        EXPECT_EQ("d", Std(Cell(grid, 3, 4)));
        // The space bar turns the current item over as well; twice is back.
        ShowPageOf(d, grid);
        grid->setCurrentIndex(grid->model()->index(7, 4));  // item 2 of dimension 2
        QTest::keyClick(grid, Qt::Key_Space);
        EXPECT_EQ("d", Std(Cell(grid, 7, 4)));
        QTest::keyClick(grid, Qt::Key_Space);
        EXPECT_EQ("r", Std(Cell(grid, 7, 4)));
        Click(&d, QStringLiteral("btSave"));
    });
    EXPECT_EQ(QDialog::Accepted, result);

    expected.ItemIsResource[1][2] = 0;
    EXPECT_EQ(FileOf(expected), Written());
    const QStringList lines = Lines(Written());
    EXPECT_TRUE(lines.contains(QStringLiteral("RD_Item[1,2]: d")));
    EXPECT_TRUE(lines.contains(QStringLiteral("RD_Charakter1: d")));
    EXPECT_EQ(0, Session().Options.ItemIsResource[1][2]);
    EXPECT_EQ(1, Session().Options.DimensionBalance[1]);
}

TEST_F(OptionsFormTest, CountsReshapeTheDimensionGrid)
{
    TOptionsForm form(Session());
    Run(form, [&](QDialog& d) {
        QTableView* grid = Grid(d, "sgDimensionen");
        Choose(d, "cbItemanzahl", 19);
        ASSERT_EQ(357, grid->model()->rowCount());
        EXPECT_EQ("17", Std(Cell(grid, 16 * 21, 0)));
        EXPECT_EQ("20", Std(Cell(grid, 356, 1)));
        EXPECT_EQ("text item nr.17-20", Std(Cell(grid, 356, 2)));
        // The far end edits like the top.
        ClickCell(d, grid, 356, 4);
        EXPECT_EQ("d", Std(Cell(grid, 356, 4)));

        // Items beyond the former four keep their default characters.
        Choose(d, "cbItemanzahl", 5);
        ASSERT_EQ(17 * 7, grid->model()->rowCount());
        EXPECT_EQ("text item nr.1-5", Std(Cell(grid, 5, 2)));
        EXPECT_EQ("d", Std(Cell(grid, 5, 4)));
        EXPECT_EQ("d", Std(Cell(grid, 6, 4)));
        const int eleven = 10 * 7;
        EXPECT_EQ("r", Std(Cell(grid, eleven + 5, 4)));
        EXPECT_EQ("r", Std(Cell(grid, eleven + 6, 4)));

        Choose(d, "cbDimensionenzahl", 1);
        EXPECT_EQ(2 * 7, grid->model()->rowCount());
        Choose(d, "cbSituationenzahl", 3);
        EXPECT_EQ(4, Grid(d, "sgSituationen")->model()->rowCount());
        Click(&d, QStringLiteral("btSave"));
    });

    const QStringList lines = Lines(Written());
    EXPECT_TRUE(lines.contains(QStringLiteral("Situationenzahl: 4")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Dimensionenzahl: 2")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Itemanzahl: 6")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Item[2,6]: text item nr.2-6")));
    EXPECT_FALSE(lines.filter(QStringLiteral("Sit5")).size());
    EXPECT_FALSE(lines.filter(QStringLiteral("Dim3")).size());
    EXPECT_EQ(4, Session().Options.SituationCount);
    EXPECT_EQ(2, Session().Options.DimensionCount);
    EXPECT_EQ(6, Session().Options.ItemCount);
}

TEST_F(OptionsFormTest, CountsThatLeaveCasesBehindAreSavedOnlyWhenConfirmed)
{
    // Two cases written under the counts in force, one under other counts.
    TDataClass data(Session().Options);
    for (const char* name : {"001mpre.itm", "002wpre.itm"}) {
        data.ClearCase();
        data.PersData.FileName = QString::fromLatin1(name);
        data.SaveCase();
    }
    DataDir.Write(QStringLiteral("003mpre.itm"), AnsiToOem(QStringLiteral("x\r\ny\r\n$1 §1 1§\r\n")));

    TOptionsForm form(Session());
    int result = Run(form, [&](QDialog& d) {
        // Counts set back to where they were, and other edits, ask nothing.
        Choose(d, "cbItemanzahl", 5);
        Choose(d, "cbItemanzahl", 3);
        Click(&d, QStringLiteral("cbBipolar"));
        Click(&d, QStringLiteral("btSave"));
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(QDialog::Accepted, result);
    EXPECT_TRUE(Session().Options.Bipolar);

    const QString question = QStringLiteral(
        "2 Datensätze dieses Verzeichnisses passen danach nicht mehr zu den Optionen. Trotzdem speichern?");
    const QByteArray before = Written();
    for (const char* list : {"cbSituationenzahl", "cbDimensionenzahl", "cbItemanzahl"}) {
        SCOPED_TRACE(list);
        result = Run(form, [&](QDialog& d) {
            Choose(d, list, Find<QComboBox>(&d, QString::fromLatin1(list))->currentIndex() - 1);
            ScriptedDialogs().ExpectYesNoDefaultNo(question, false, MessageCaption);
            Click(&d, QStringLiteral("btSave"));
            // "Nein" keeps the window open with the edit, and the file as it was.
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(SaveEnabled(d));
            Click(&d, QStringLiteral("btCancel"));
        });
        EXPECT_EQ(QDialog::Rejected, result);
        EXPECT_EQ(before, Written());
    }

    result = Run(form, [&](QDialog& d) {
        Choose(d, "cbItemanzahl", 4);
        ScriptedDialogs().ExpectYesNoDefaultNo(question, true, MessageCaption);
        Click(&d, QStringLiteral("btSave"));
    });
    EXPECT_EQ(QDialog::Accepted, result);
    EXPECT_TRUE(Lines(Written()).contains(QStringLiteral("Itemanzahl: 5")));

    // As the main window does after saving: the case follows the settings.
    // The cases no longer fit, so going back leaves none behind.
    Session().Data->ApplyOptions();
    result = Run(form, [&](QDialog& d) {
        Choose(d, "cbItemanzahl", 3);
        Click(&d, QStringLiteral("btSave"));
    });
    EXPECT_EQ(QDialog::Accepted, result);
    EXPECT_EQ(4, Session().Options.ItemCount);
}

TEST_F(OptionsFormTest, WhichCellsTakeEntries)
{
    TOptionsForm form(Session());
    Run(form, [&](QDialog& d) {
        QAbstractItemModel* model = Grid(d, "sgDimensionen")->model();
        struct TCase {
            int Row, Column;
            bool Editable;
        };
        // Row 0 is dimension 1, row 1 its first item.
        const TCase cases[] = {{0, 0, false}, {0, 1, false}, {0, 2, true}, {0, 3, true},  {0, 4, false},
                               {1, 0, false}, {1, 1, false}, {1, 2, true}, {1, 3, false}, {1, 4, false}};
        for (const TCase& c : cases) {
            const Qt::ItemFlags flags = model->flags(model->index(c.Row, c.Column));
            EXPECT_EQ(c.Editable, bool(flags & Qt::ItemIsEditable)) << c.Row << "," << c.Column;
            EXPECT_EQ(c.Editable, bool(flags & Qt::ItemIsSelectable)) << c.Row << "," << c.Column;
        }
        EXPECT_FALSE(Grid(d, "sgSituationen")->model()->flags(Grid(d, "sgSituationen")->model()->index(0, 0))
                     & Qt::ItemIsEditable);
        EXPECT_THROW(TypeIntoCell(d, Grid(d, "sgDimensionen"), 1, 3, QStringLiteral("xx")), std::runtime_error);
        Click(&d, QStringLiteral("btCancel"));
    });
}

// --- texts ------------------------------------------------------------------------

TEST_F(OptionsFormTest, EditedTextsAreCutToTheirCapacityAndWritten)
{
    const QString long200(200, QLatin1Char('x'));
    TOptionsClass expected;
    expected.CopyEverything(Session().Options);
    TOptionsForm form(Session());
    const int result = Run(form, [&](QDialog& d) {
        TypeIntoCell(d, Grid(d, "sgSituationen"), 0, 1, QStringLiteral("Wenn ich übergangen werde"));
        TypeIntoCell(d, Grid(d, "sgSituationen"), 5, 2, long200);
        TypeIntoCell(d, Grid(d, "sgDimensionen"), 0, 2, long200);
        // Codes take two letters and become lower case; digits are refused.
        TypeIntoCell(d, Grid(d, "sgDimensionen"), 5, 3, QStringLiteral("Z9sQ"));
        TypeIntoCell(d, Grid(d, "sgDimensionen"), 3, 2, QStringLiteral("bin ich still"));
        Click(&d, QStringLiteral("btSave"));
    });
    ASSERT_EQ(QDialog::Accepted, result);

    expected.SituationTexts[1] = QStringLiteral("Wenn ich übergangen werde");
    expected.SituationShorts[6] = long200.left(150);
    expected.ItemTexts[1][0] = long200.left(100);
    expected.DimensionShorts[2] = QStringLiteral("zs");
    expected.ItemTexts[1][3] = QStringLiteral("bin ich still");
    EXPECT_EQ(FileOf(expected), Written());
    EXPECT_EQ(Std(expected.SituationTexts[1]), Std(Session().Options.SituationTexts[1]));
    EXPECT_EQ(150, Session().Options.SituationShorts[6].size());
    // The umlaut of the situation lands in the file as its CP850 byte.
    EXPECT_TRUE(Written().contains(AnsiToOem(QStringLiteral("Sit1: Wenn ich übergangen werde\r\n"))));
}

TEST_F(OptionsFormTest, AnEntryStillOpenCountsWhenSaving)
{
    TOptionsForm form(Session());
    Run(form, [&](QDialog& d) {
        Click(&d, QStringLiteral("cbKriminell"));
        TypeIntoCell(d, Grid(d, "sgDimensionen"), 1, 2, QStringLiteral("bin ich wach"), false);
        TypeIntoField(d, "meFrei_Anzahl", QStringLiteral("7"), false);
        Click(&d, QStringLiteral("btSave"));
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ("bin ich wach", Std(Session().Options.ItemTexts[1][1]));
    EXPECT_EQ(7, Session().Options.FreeSlotCount);
    EXPECT_TRUE(Lines(Written()).contains(QStringLiteral("Item[1,1]: bin ich wach")));
}

// --- switches and factor -------------------------------------------------------

TEST_F(OptionsFormTest, SwitchesAndFactorAreWritten)
{
    TOptionsClass expected;
    expected.CopyEverything(Session().Options);
    TOptionsForm form(Session());
    const int result = Run(form, [&](QDialog& d) {
        Click(&d, QStringLiteral("cbBipolar"));
        Click(&d, QStringLiteral("cbKriminell"));
        TypeIntoField(d, "meFaktor", QStringLiteral("2,5"));
        Click(&d, QStringLiteral("btSave"));
    });
    ASSERT_EQ(QDialog::Accepted, result);
    expected.Bipolar = true;
    expected.Criminal = true;
    expected.StrengthWeaknessFactor = 2.5f;
    EXPECT_EQ(FileOf(expected), Written());
    const QStringList lines = Lines(Written());
    EXPECT_TRUE(lines.contains(QStringLiteral("Bipolar: j")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Kriminell: j")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Stärken-Schwächen-Faktor: 2.5")));
    EXPECT_TRUE(Session().Options.Bipolar);
    EXPECT_FLOAT_EQ(2.5f, Session().Options.StrengthWeaknessFactor);
}

TEST_F(OptionsFormTest, AFactorThatIsNoNumberKeepsTheSetting)
{
    TOptionsForm form(Session());
    Run(form, [&](QDialog& d) {
        auto* factor = Find<QLineEdit>(&d, QStringLiteral("meFaktor"));
        // Letters never get in.
        TypeIntoField(d, "meFaktor", QStringLiteral("abc"), false);
        EXPECT_EQ("1", Std(factor->text()));
        ScriptedDialogs().ExpectError(QStringLiteral("'.' ist kein gültiger Gleitkommawert"), MessageCaption);
        TypeIntoField(d, "meFaktor", QStringLiteral("."));
        EXPECT_EQ("1", Std(factor->text()));
        EXPECT_FALSE(SaveEnabled(d));
        ScriptedDialogs().ExpectError(QStringLiteral("'' ist kein gültiger Gleitkommawert"), MessageCaption);
        TypeIntoField(d, "meFaktor", QString());
        EXPECT_EQ("1", Std(factor->text()));
        EXPECT_FALSE(SaveEnabled(d));
        Click(&d, QStringLiteral("btCancel"));
    });
    EXPECT_FLOAT_EQ(1.0f, Session().Options.StrengthWeaknessFactor);
}

// --- free slots ------------------------------------------------------------------

TEST_F(OptionsFormTest, FreeSlotsAreCountedNamedAndWritten)
{
    TOptionsForm form(Session());
    const int result = Run(form, [&](QDialog& d) {
        QTableView* grid = Grid(d, "sgFreiPlaetze");
        ShowPageOf(d, grid);
        Click(&d, QStringLiteral("cbfreie_Plaetze"));
        EXPECT_EQ(0, grid->model()->rowCount());
        auto* count = Find<QLineEdit>(&d, QStringLiteral("meFrei_Anzahl"));
        // The grid follows each key, before the entry is finished.
        TypeIntoField(d, "meFrei_Anzahl", QStringLiteral("3"), false);
        ASSERT_EQ(3, grid->model()->rowCount());
        EXPECT_EQ("3", Std(Cell(grid, 2, 0)));
        QTest::keyClick(count, '2');
        EXPECT_EQ(32, grid->model()->rowCount());
        QTest::keyClick(count, Qt::Key_Backspace);
        EXPECT_EQ(3, grid->model()->rowCount());

        // "6" and "60" are taken; the message comes the moment "600" stands
        // in the field, and the count stays at 60.
        ScriptedDialogs().ExpectInform(QStringLiteral("Maximal 512 Freie Plätze!"), MessageCaption);
        TypeIntoField(d, "meFrei_Anzahl", QStringLiteral("600"), false);
        EXPECT_EQ(60, grid->model()->rowCount());
        EXPECT_EQ("60", Std(count->text()));
        TypeIntoField(d, "meFrei_Anzahl", QStringLiteral("3"));
        ASSERT_EQ(3, grid->model()->rowCount());

        TypeIntoCell(d, grid, 0, 1, QStringLiteral("Rückfälle"));
        TypeIntoCell(d, grid, 2, 1, QString(70, QLatin1Char('n')));
        EXPECT_EQ(58, Cell(grid, 2, 1).size());

        // An emptied count is asked for again, also when saving.
        ScriptedDialogs().ExpectInform(QStringLiteral("Bitte geben Sie eine gültige Anzahl der freien Plätze an!"),
                                       MessageCaption);
        TypeIntoField(d, "meFrei_Anzahl", QString());
        ScriptedDialogs().ExpectInform(QStringLiteral("Bitte geben Sie eine gültige Anzahl der freien Plätze an!"),
                                       MessageCaption);
        Click(&d, QStringLiteral("btSave"));
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(Exists("optio.dll"));
        TypeIntoField(d, "meFrei_Anzahl", QStringLiteral("3"));
        Click(&d, QStringLiteral("btSave"));
    });
    ASSERT_EQ(QDialog::Accepted, result);
    const QStringList lines = Lines(Written());
    const int first = lines.indexOf(QStringLiteral("freie Plaetze: j"));
    ASSERT_GE(first, 0);
    EXPECT_EQ("Frei_Anzahl: 3", Std(lines.value(first + 1)));
    EXPECT_EQ("Frei1: Rückfälle", Std(lines.value(first + 2)));
    EXPECT_EQ("Frei2: ", Std(lines.value(first + 3)));
    EXPECT_EQ(Std(QStringLiteral("Frei3: ") + QString(58, QLatin1Char('n'))), Std(lines.value(first + 4)));
    EXPECT_EQ("Textfarbe: 15", Std(lines.value(first + 5)));
    EXPECT_EQ(3, Session().Options.FreeSlotCount);
}

TEST_F(OptionsFormTest, FreeSlotsSwitchedOffShowNoRowsAndWriteNoNames)
{
    TOptionsClass stored;
    stored.FreeSlotsEnabled = true;
    stored.FreeSlotCount = 512;
    stored.FreeSlotNames[512] = QStringLiteral("Letzter");
    stored.WriteOptions();

    TOptionsForm form(Session());
    Run(form, [&](QDialog& d) {
        QTableView* grid = Grid(d, "sgFreiPlaetze");
        ASSERT_EQ(512, grid->model()->rowCount());
        EXPECT_EQ("Letzter", Std(Cell(grid, 511, 1)));
        ShowPageOf(d, grid);
        Click(&d, QStringLiteral("cbfreie_Plaetze"));
        EXPECT_EQ(0, grid->model()->rowCount());
        Click(&d, QStringLiteral("btSave"));
    });
    const QStringList lines = Lines(Written());
    EXPECT_TRUE(lines.contains(QStringLiteral("freie Plaetze: n")));
    EXPECT_TRUE(lines.filter(QStringLiteral("Frei")).size() == 0);
    EXPECT_FALSE(Session().Options.FreeSlotsEnabled);
    // The backup holds the file as it was before.
    EXPECT_TRUE(SplitLines(DataDir.Read(QStringLiteral("optio.old"))).contains(QStringLiteral("Frei512: Letzter")));
}

// --- a failed write ----------------------------------------------------------------

TEST_F(OptionsFormTest, AFailedWriteKeepsTheWindowOpenWithTheEdits)
{
    // The options file cannot be replaced while a folder stands in its place.
    ASSERT_TRUE(QDir().mkdir(DataDir.File(QStringLiteral("optio.dll"))));
    TOptionsClass probe;
    probe.CopyEverything(Session().Options);
    const QString failure = MerlaErrorOf([&] { probe.WriteOptions(); });
    ASSERT_FALSE(failure.isEmpty());
    const QStringList global = Session().Options.OptionsText();

    TOptionsForm form(Session());
    const int result = Run(form, [&](QDialog& d) {
        Click(&d, QStringLiteral("cbBipolar"));
        TypeIntoCell(d, Grid(d, "sgSituationen"), 0, 2, QStringLiteral("allein"));
        ScriptedDialogs().ExpectError(failure, MessageCaption);
        Click(&d, QStringLiteral("btSave"));
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(SaveEnabled(d));
        EXPECT_TRUE(Find<QCheckBox>(&d, QStringLiteral("cbBipolar"))->isChecked());
        EXPECT_EQ("allein", Std(Cell(Grid(d, "sgSituationen"), 0, 2)));
        EXPECT_EQ(global, Session().Options.OptionsText());

        // Once the way is free, the same edits are saved.
        ASSERT_TRUE(QDir().rmdir(DataDir.File(QStringLiteral("optio.dll"))));
        Click(&d, QStringLiteral("btSave"));
    });
    EXPECT_EQ(QDialog::Accepted, result);
    EXPECT_TRUE(Session().Options.Bipolar);
    EXPECT_TRUE(Lines(Written()).contains(QStringLiteral("Sit_kurz1: allein")));
}

TEST_F(OptionsFormTest, AFailedBackupLeavesTheOptionsFileAsItWas)
{
    TOptionsClass stored;
    stored.WriteOptions();
    const QByteArray before = Written();
    ASSERT_TRUE(QDir().mkdir(DataDir.File(QStringLiteral("optio.old"))));
    TOptionsClass probe;
    probe.CopyEverything(Session().Options);
    const QString failure = MerlaErrorOf([&] { probe.WriteOptions(); });
    ASSERT_FALSE(failure.isEmpty());

    TOptionsForm form(Session());
    const int result = Run(form, [&](QDialog& d) {
        Click(&d, QStringLiteral("cbKriminell"));
        ScriptedDialogs().ExpectError(failure, MessageCaption);
        Click(&d, QStringLiteral("btSave"));
        EXPECT_TRUE(d.isVisible());
        Click(&d, QStringLiteral("btCancel"));
    });
    EXPECT_EQ(QDialog::Rejected, result);
    EXPECT_EQ(before, Written());
    EXPECT_FALSE(Session().Options.Criminal);
}

// --- the second device ----------------------------------------------------------

TEST_F(OptionsFormTest, TheSecondDevicesSettingsAreTheUsersAndLeaveTheOptionsFileAlone)
{
    TOptionsForm form(Session());
    const int result = Run(form, [&](QDialog& d) {
        auto* address = Find<QComboBox>(&d, QStringLiteral("cbAddress"));
        ShowPageOf(d, address);
        EXPECT_TRUE(address->currentText().startsWith(QStringLiteral("automatisch (")));
        EXPECT_EQ(Find<QSpinBox>(&d, QStringLiteral("sePort"))->value(), 8421);
        EXPECT_FALSE(Find<QLabel>(&d, QStringLiteral("lblHttpWarning"))->isVisibleTo(&d));
        address->setCurrentIndex(address->findData(QStringLiteral("127.0.0.1")));
        Find<QSpinBox>(&d, QStringLiteral("sePort"))->setValue(9000);
        EXPECT_TRUE(SaveEnabled(d));

        // Plain HTTP only past the warning; refused, nothing changes.
        auto* http = Find<QCheckBox>(&d, QStringLiteral("cbHttp"));
        const QString question = QStringLiteral("Achtung: ohne HTTPS gehen die Antworten unverschlüsselt durch das "
                                                "Netz. Nur in einem Netz wählen, das nur die Praxis nutzt. Trotzdem "
                                                "ohne Verschlüsselung anbieten?");
        ScriptedDialogs().ExpectYesNoDefaultNo(question, false);
        http->click();
        EXPECT_FALSE(http->isChecked());
        ScriptedDialogs().ExpectYesNoDefaultNo(question, true);
        http->click();
        EXPECT_TRUE(http->isChecked());
        EXPECT_TRUE(Find<QLabel>(&d, QStringLiteral("lblHttpWarning"))->isVisibleTo(&d));
        SavePicture(d, QStringLiteral("options-second-device"));
        Click(&d, QStringLiteral("btSave"));
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_FALSE(Exists("optio.dll"));
    const TTabletSettings saved = TTabletSettings::Load();
    EXPECT_EQ(saved.Address, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(saved.Port, 9000);
    EXPECT_TRUE(saved.Http);
}

TEST_F(OptionsFormTest, TheAuthoritysCertificateIsExportedNeverItsKey)
{
    const QString target = DataDir.File(QStringLiteral("praxis-ca.pem"));
    TOptionsForm form(Session());
    Run(form, [&](QDialog& d) {
        ShowPageOf(d, Find<QPushButton>(&d, QStringLiteral("btExportCa")));
        ScriptedDialogs().ExpectSaveFile(QStringLiteral("Zertifikat der Zertifizierungsstelle exportieren"), target);
        ScriptedDialogs().ExpectInform(
            QStringLiteral("Das Zertifikat wurde nach %1 geschrieben.").arg(QDir::toNativeSeparators(target)));
        Click(&d, QStringLiteral("btExportCa"));
        // Exporting changes no setting.
        EXPECT_FALSE(SaveEnabled(d));
        Click(&d, QStringLiteral("btCancel"));
    });
    const QByteArray pem = DataDir.Read(QStringLiteral("praxis-ca.pem"));
    EXPECT_TRUE(pem.startsWith("-----BEGIN CERTIFICATE-----"));
    EXPECT_FALSE(pem.contains("PRIVATE KEY"));
}

}  // namespace
