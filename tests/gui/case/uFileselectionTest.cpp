/*
 * Tests the case-selection window, which lists the case files of the session's directory with
 * their headers and, depending on Mode, opens, anonymises or hands back the chosen file. The
 * fixture builds the window together with the case-data, filter and gender dialogs it is given,
 * writes case files through the program's own saving, and runs each showing through a scripted
 * modal whose body selects, clicks and checks. The tests cover sorting by column, the context menu
 * with its delete and rename actions, opening a case including one still lacking its gender
 * letter, the choose and anonymise modes, and the filter box.
 */
#include "gui/case/DialogsTestSupport.h"
#include "gui/case/uFileGenderSelection.h"
#include "gui/case/uFileselection.h"
#include "gui/case/uFilter.h"
#include "gui/case/uPersData.h"
#include "support/ui/WindowTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QContextMenuEvent>
#include <QTreeWidget>

namespace {

class FileselectionTest : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        TSession& session = Session();
        Selection = std::make_unique<TFileselection>(session);
        PersData = std::make_unique<TdlgPersData>(session);
        Filter = std::make_unique<TdlgFilter>(session);
        Gender = std::make_unique<TdlgFileGenderSelection>();
        // The window receives raw pointers to the three dialogs, which the fixture owns.
        Selection->SetDialogs(PersData.get(), Filter.get(), Gender.get());
    }
    void TearDown() override
    {
        // The window is released before the dialogs whose pointers it was given.
        Selection.reset();
        PersData.reset();
        Filter.reset();
        Gender.reset();
        TWindowTest::TearDown();
    }

    // Every case gets the same interview date; the birth date is parsed by StrictDate from
    // day.month.year text.
    void Write(const char* name, const char* born, const char* last = "Name")
    {
        WriteCase(Session(), QString::fromLatin1(name), QString::fromUtf8(last), QStringLiteral("Vor"),
                  StrictDate(QString::fromLatin1(born)), QDate(2004, 1, 1));
    }
    static QTreeWidget* List(QDialog& d) { return Find<QTreeWidget>(&d, QStringLiteral("lvFiles")); }
    // The texts of one column, top to bottom, in the order shown.
    static QStringList Column(QDialog& d, int column)
    {
        QStringList texts;
        for (int i = 0; i < List(d)->topLevelItemCount(); ++i)
            texts.append(List(d)->topLevelItem(i)->text(column));
        return texts;
    }
    static void Select(QDialog& d, int row) { List(d)->setCurrentItem(List(d)->topLevelItem(row)); }
    // If several rows carry the name, the last of them ends up selected.
    static void SelectName(QDialog& d, const QString& name)
    {
        for (int i = 0; i < List(d)->topLevelItemCount(); ++i)
            if (List(d)->topLevelItem(i)->text(0) == name)
                Select(d, i);
    }
    // Empty when no row or more than one row is selected.
    static QString SelectedName(QDialog& d)
    {
        const auto items = List(d)->selectedItems();
        return items.size() == 1 ? items.front()->text(0) : QString();
    }
    // A single click precedes the double click, as a real double click delivers them.
    static void DoubleClick(QDialog& d, int row)
    {
        const QPoint at = List(d)->visualItemRect(List(d)->topLevelItem(row)).center();
        QTest::mouseClick(List(d)->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(List(d)->viewport(), Qt::LeftButton, {}, at);
    }
    // Emits the header's sectionClicked signal directly instead of clicking at a screen position.
    static void ClickHeader(QDialog& d, int column) { Q_EMIT List(d)->header()->sectionClicked(column); }

    // Mode is set before the showing; in these tests 0 opens a case, 1 anonymises and 3 hands back
    // a file name. The script is registered first so it runs once the window is shown modally, and
    // the dialog's result is returned.
    int Run(int mode, const std::function<void(QDialog&)>& drive)
    {
        Selection->Mode = mode;
        ScriptedDialogs().ExpectModal(QStringLiteral("Fileselection"), drive);
        return Dialogs().RunModal(*Selection);
    }

    std::unique_ptr<TFileselection> Selection;
    std::unique_ptr<TdlgPersData> PersData;
    std::unique_ptr<TdlgFilter> Filter;
    std::unique_ptr<TdlgFileGenderSelection> Gender;
};

TEST_F(FileselectionTest, ListsTheCasesWithTheirHeaders)
{
    Write("002w.itm", "02.01.1990", "Adler");
    Write("001m.itm", "01.02.1990", "Berg");
    Run(0, [&](QDialog& d) {
        EXPECT_EQ("MERLA für Windows - Datensatz auswählen", d.windowTitle().toStdString());
        // Rows come in file-name order, not in the order the files were written.
        EXPECT_EQ((QStringList{"001m.itm", "002w.itm"}), Column(d, 0));
        EXPECT_EQ((QStringList{"Berg", "Adler"}), Column(d, 1));
        EXPECT_EQ((QStringList{"01.02.1990", "02.01.1990"}), Column(d, 3));
        EXPECT_EQ((QStringList{"01.01.2004", "01.01.2004"}), Column(d, 4));
        EXPECT_EQ("Übernehmen", Find<QPushButton>(&d, QStringLiteral("btOk"))->text().toStdString());
        // OK stays disabled until a row is selected.
        EXPECT_FALSE(Find<QPushButton>(&d, QStringLiteral("btOk"))->isEnabled());
        Select(d, 0);
        EXPECT_TRUE(Find<QPushButton>(&d, QStringLiteral("btOk"))->isEnabled());
        // The wait cursor of the listing is gone again.
        EXPECT_EQ(nullptr, QApplication::overrideCursor());
    });
}

TEST_F(FileselectionTest, SortsByColumnAndTogglesTheDirection)
{
    Write("001m.itm", "01.02.1990", "Berg");
    Write("002w.itm", "02.01.1990", "Adler");
    Write("003w.itm", "15.06.1980", "Christ");
    Run(0, [&](QDialog& d) {
        ClickHeader(d, 3);
        // Birth dates are compared as dates: the earliest birth comes first although its text,
        // starting with 15, would sort last.
        EXPECT_EQ((QStringList{"003w.itm", "002w.itm", "001m.itm"}), Column(d, 0)) << "dates, not texts";
        ClickHeader(d, 3);
        EXPECT_EQ((QStringList{"001m.itm", "002w.itm", "003w.itm"}), Column(d, 0)) << "second click descending";
        ClickHeader(d, 1);
        EXPECT_EQ((QStringList{"Adler", "Berg", "Christ"}), Column(d, 1)) << "another column ascending";
        ClickHeader(d, 1);
        EXPECT_EQ((QStringList{"Christ", "Berg", "Adler"}), Column(d, 1));
        // After two clicks on column 1 the direction is -1, descending.
        EXPECT_EQ(-1, Selection->SortDirection);
        EXPECT_EQ(1, Selection->SortColumn);
    });
    // Shown again, the list starts in the catalogue's order.
    Run(0, [&](QDialog& d) { EXPECT_EQ((QStringList{"001m.itm", "002w.itm", "003w.itm"}), Column(d, 0)); });
}

TEST_F(FileselectionTest, DeletingMovesToTheTrashAndSelectsTheNewLastRow)
{
    Write("001m.itm", "01.01.1990");
    Write("002w.itm", "01.01.1990");
    Write("003w.itm", "01.01.1990");
    Run(0, [&](QDialog& d) {
        Select(d, 2);
        ScriptedDialogs().ExpectYesNo(QStringLiteral("Wollen Sie 003w.itm wirklich in den Papierkorb verschieben?"),
                                      false, QString(""));
        // The first answer is No, so the file must still be there; the second, Yes, moves it away.
        Find<QAction>(&d, QStringLiteral("Lschen1"))->trigger();
        EXPECT_TRUE(FileThere(Session(), QStringLiteral("003w.itm")));
        Select(d, 2);
        ScriptedDialogs().ExpectYesNo(QStringLiteral("Wollen Sie 003w.itm wirklich in den Papierkorb verschieben?"),
                                      true, QString(""));
        Find<QAction>(&d, QStringLiteral("Lschen1"))->trigger();
        EXPECT_FALSE(FileThere(Session(), QStringLiteral("003w.itm")));
        EXPECT_EQ((QStringList{"001m.itm", "002w.itm"}), Column(d, 0));
        // The deleted row was the last, so the selection moves to the row that is last now.
        EXPECT_EQ("002w.itm", SelectedName(d).toStdString());
        // A file that went away meanwhile cannot be moved.
        QFile::remove(Session().Data->GetCaseDirectory() + QStringLiteral("001m.itm"));
        Select(d, 0);
        ScriptedDialogs().ExpectYesNo(QStringLiteral("Wollen Sie 001m.itm wirklich in den Papierkorb verschieben?"),
                                      true, QString(""));
        ScriptedDialogs().ExpectError(
            QStringLiteral("Die Datei konnte nicht gelöscht werden! Bitte prüfen Sie den Schreibschutz!"),
            QStringLiteral("Löschen"));
        // Although the move fails with the error message, the row leaves the list.
        Find<QAction>(&d, QStringLiteral("Lschen1"))->trigger();
        EXPECT_EQ((QStringList{"002w.itm"}), Column(d, 0));
    });
    // The trash of the test's private home holds the file.
    const QString trash =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files");
    // The assert keeps the check from reading a trash outside the home directory.
    ASSERT_TRUE(trash.startsWith(QDir::homePath()));
    // A pattern rather than the exact name, since the name of the trashed copy is not checked.
    const QStringList trashed = QDir(trash).entryList({QStringLiteral("003w*")}, QDir::Files);
    EXPECT_FALSE(trashed.isEmpty());
}

TEST_F(FileselectionTest, TheContextMenuOpensForExactlyOneRowAlsoByKeyboard)
{
    Write("001m.itm", "01.01.1990");
    Write("002w.itm", "01.01.1990");
    Run(0, [&](QDialog& d) {
        auto* menu = Find<QMenu>(&d, QStringLiteral("PopupMenu1"));
        QTreeWidget* list = List(d);
        // Shift+F10 asks for the menu from the keyboard; with nothing selected no menu appears.
        QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
        EXPECT_FALSE(menu->isVisible()) << "no row selected";
        Select(d, 1);
        QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
        EXPECT_TRUE(menu->isVisible());
        menu->close();
        // The menu key sends a context-menu event to the list.
        const QPoint row = list->visualItemRect(list->topLevelItem(0)).center();
        // The keyboard event at row 0 opens the menu for the single selected row, row 1.
        QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, row, list->viewport()->mapToGlobal(row));
        QApplication::sendEvent(list->viewport(), &keyboard);
        EXPECT_TRUE(menu->isVisible());
        menu->close();
        // A right click selects the row under the mouse first.
        const QPoint other = list->visualItemRect(list->topLevelItem(0)).center();
        // Row 1 was selected; pressing the right button on row 0 selects row 0 before the menu
        // opens.
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, other);
        EXPECT_EQ("001m.itm", SelectedName(d).toStdString());
        QContextMenuEvent mouse(QContextMenuEvent::Mouse, other, list->viewport()->mapToGlobal(other));
        QApplication::sendEvent(list->viewport(), &mouse);
        EXPECT_TRUE(menu->isVisible());
        menu->close();
    });
}

TEST_F(FileselectionTest, RenamingWritesTheNewFileAndTrashesTheOld)
{
    Write("001m.itm", "01.01.1990");
    Write("005wpre.itm", "01.01.1990", "Alt");
    const QByteArray oldBytes = DataDir.Read(QStringLiteral("005wpre.itm"));
    Run(0, [&](QDialog& d) {
        SelectName(d, QStringLiteral("005wpre.itm"));
        ScriptedDialogs().ExpectModal(QStringLiteral("dlgPersData"), [&](QDialog& p) {
            // During renaming the case-data dialog runs in mode 2; afterwards it is back in mode
            // 0.
            EXPECT_EQ(2, PersData->Mode);
            auto* tag = Find<QLineEdit>(&p, QStringLiteral("edCaseAttrib"));
            EXPECT_EQ("pre", tag->text().toStdString());
            tag->setText(QStringLiteral("neu"));
            Find<QLineEdit>(&p, QStringLiteral("edName"))->setText(QStringLiteral("Neu"));
            Click(&p, QStringLiteral("btOk"));
        });
        // Triggering Umbennen1 opens the case-data dialog scripted above.
        Find<QAction>(&d, QStringLiteral("Umbennen1"))->trigger();
        EXPECT_EQ(0, PersData->Mode);
        EXPECT_EQ((QStringList{"001m.itm", "005wneu.itm"}), Column(d, 0));
        EXPECT_EQ((QStringList{"Name", "Neu"}), Column(d, 1));
        EXPECT_EQ("005wneu.itm", SelectedName(d).toStdString());
    });
    EXPECT_FALSE(FileThere(Session(), QStringLiteral("005wpre.itm")));
    // The answers and the criteria travel with the case; only the header changes.
    const QByteArray newBytes = DataDir.Read(QStringLiteral("005wneu.itm"));
    // The header holds the new file name followed by "Neu, Vor", the edited last name and the
    // first name.
    EXPECT_TRUE(newBytes.contains("005wneu.itm\xf5Neu, Vor"));
    // Everything from the first CRLF on is the same byte for byte, so only the first line changed.
    EXPECT_EQ(oldBytes.mid(oldBytes.indexOf("\r\n")), newBytes.mid(newBytes.indexOf("\r\n")));
}

TEST_F(FileselectionTest, CancelledRenameLeavesTheFile)
{
    Write("005wpre.itm", "01.01.1990", "Alt");
    const QByteArray before = DataDir.Read(QStringLiteral("005wpre.itm"));
    Run(0, [&](QDialog& d) {
        Select(d, 0);
        ScriptedDialogs().ExpectModal(QStringLiteral("dlgPersData"),
                                      [&](QDialog& p) { Click(&p, QStringLiteral("btCancel")); });
        Find<QAction>(&d, QStringLiteral("Umbennen1"))->trigger();
        // Cancelling also returns the case-data dialog to mode 0 and keeps the selection on the
        // old name.
        EXPECT_EQ(0, PersData->Mode);
        EXPECT_EQ("005wpre.itm", SelectedName(d).toStdString());
    });
    EXPECT_EQ(before, DataDir.Read(QStringLiteral("005wpre.itm")));
}

// The list opened from the case-data dialog ("Aus Liste") cannot rename: the
// dialog renaming would use is the one already open, and reusing it left it
// pointing at a case that no longer existed (a crash on its OK button).
TEST_F(FileselectionTest, RenamingIsNotOfferedWhileTheCaseDialogIsOpen)
{
    Write("005wpre.itm", "01.01.1990", "Alt");
    const QByteArray before = DataDir.Read(QStringLiteral("005wpre.itm"));
    PersData->show();
    // Mode 3 while the case-data dialog is shown, as when the list is opened from that dialog.
    Run(3, [&](QDialog& d) {
        Select(d, 0);
        QTreeWidget* list = List(d);
        const QPoint row = list->visualItemRect(list->topLevelItem(0)).center();
        QContextMenuEvent mouse(QContextMenuEvent::Mouse, row, list->viewport()->mapToGlobal(row));
        QApplication::sendEvent(list->viewport(), &mouse);
        auto* rename = Find<QAction>(&d, QStringLiteral("Umbennen1"));
        EXPECT_FALSE(rename->isEnabled());
        Find<QMenu>(&d, QStringLiteral("PopupMenu1"))->close();
        // Triggered anyway (a shortcut): nothing opens, nothing changes.
        rename->trigger();
        // The selection stays on the same file, and after the showing the file's bytes are checked
        // unchanged.
        EXPECT_EQ("005wpre.itm", SelectedName(d).toStdString());
    });
    PersData->hide();
    EXPECT_EQ(before, DataDir.Read(QStringLiteral("005wpre.itm")));

    // Once the case-data dialog is closed, renaming is offered again.
    Run(0, [&](QDialog& d) {
        Select(d, 0);
        QTreeWidget* list = List(d);
        const QPoint row = list->visualItemRect(list->topLevelItem(0)).center();
        QContextMenuEvent mouse(QContextMenuEvent::Mouse, row, list->viewport()->mapToGlobal(row));
        QApplication::sendEvent(list->viewport(), &mouse);
        EXPECT_TRUE(Find<QAction>(&d, QStringLiteral("Umbennen1"))->isEnabled());
        Find<QMenu>(&d, QStringLiteral("PopupMenu1"))->close();
    });
}

TEST_F(FileselectionTest, OpeningLoadsTheCaseAndCloses)
{
    Write("001m.itm", "01.01.1990", "Erster");
    Write("002w.itm", "01.01.1990", "Zweite");
    const int result = Run(0, [&](QDialog& d) {
        Select(d, 1);
        // OK on a file with a gender letter closes the window with Accepted and loads the case
        // into the session's data.
        Click(&d, QStringLiteral("btOk"));
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(QDialog::Accepted, result);
    EXPECT_EQ("002w.itm", Session().Data->PersData.FileName.toStdString());
    EXPECT_EQ("Zweite", Session().Data->PersData.LastName.toStdString());
}

TEST_F(FileselectionTest, ALegacyFileGoesThroughTheGenderDialog)
{
    // 012pre.itm has no gender letter after the number, so opening it goes through the gender
    // dialog.
    Write("012pre.itm", "01.01.1990", "Alt");
    const QByteArray before = DataDir.Read(QStringLiteral("012pre.itm"));
    const int result = Run(0, [&](QDialog& d) {
        Select(d, 0);
        ScriptedDialogs().ExpectModal(QStringLiteral("dlgFileGenderSelection"),
                                      [&](QDialog& g) { Click(&g, QStringLiteral("btCancel")); });
        Click(&d, QStringLiteral("btOk"));
        EXPECT_TRUE(d.isVisible()) << "declining keeps the selection open";
        // After declining, nothing is loaded and the file keeps its bytes.
        EXPECT_TRUE(Session().Data->PersData.FileName.isEmpty());
        EXPECT_EQ(before, DataDir.Read(QStringLiteral("012pre.itm")));

        ScriptedDialogs().ExpectModal(QStringLiteral("dlgFileGenderSelection"), [&](QDialog& g) {
            Find<QRadioButton>(&g, QStringLiteral("rbFemale"))->click();
            Click(&g, QStringLiteral("btOk"));
        });
        // A double-click opens just as OK does; the file is renamed to 012wpre.itm and then
        // loaded.
        DoubleClick(d, 0);
    });
    EXPECT_EQ(QDialog::Accepted, result);
    EXPECT_FALSE(FileThere(Session(), QStringLiteral("012pre.itm")));
    EXPECT_TRUE(FileThere(Session(), QStringLiteral("012wpre.itm")));
    EXPECT_EQ("012wpre.itm", Session().Data->PersData.FileName.toStdString());
    EXPECT_EQ("Alt", Session().Data->PersData.LastName.toStdString());
}

TEST_F(FileselectionTest, ChoosingHandsBackTheFileName)
{
    Write("001m.itm", "01.01.1990");
    Write("002w.itm", "01.01.1990");
    // In mode 3 the double-clicked file name is stored instead of opening the case.
    const int result = Run(3, [&](QDialog& d) { DoubleClick(d, 1); });
    EXPECT_EQ(QDialog::Accepted, result);
    EXPECT_EQ("002w.itm", Selection->ChosenFileName.toStdString());
    EXPECT_TRUE(Session().Data->PersData.FileName.isEmpty()) << "choosing opens nothing";
}

TEST_F(FileselectionTest, AnonymisesEverySelectedCase)
{
    Write("001m.itm", "01.01.1990", "Geheim");
    Write("002w.itm", "01.01.1990", "Geheim");
    Write("003w.itm", "01.01.1990", "Geheim");
    // The options are written to disk first; the anonymised directory is expected to hold
    // optio.dll besides the cases.
    Session().Options.WriteOptions();
    const QString anonym = Session().Options.AnonymDir;
    const int result = Run(1, [&](QDialog& d) {
        EXPECT_EQ("Anonymisieren", Find<QPushButton>(&d, QStringLiteral("btOk"))->text().toStdString());
        // Rows 0 and 2 are selected together, so only 001m and 003w are written anonymised and the
        // middle case is not.
        List(d)->topLevelItem(0)->setSelected(true);
        List(d)->topLevelItem(2)->setSelected(true);
        Click(&d, QStringLiteral("btOk"));
    });
    EXPECT_EQ(QDialog::Accepted, result);
    EXPECT_TRUE(QFileInfo::exists(anonym + QStringLiteral("001m.itm")));
    EXPECT_FALSE(QFileInfo::exists(anonym + QStringLiteral("002w.itm")));
    EXPECT_TRUE(QFileInfo::exists(anonym + QStringLiteral("003w.itm")));
    EXPECT_TRUE(QFileInfo::exists(anonym + QStringLiteral("optio.dll")));
    QFile file(anonym + QStringLiteral("003w.itm"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The anonymised copy no longer contains the last name.
    EXPECT_FALSE(file.readAll().contains("Geheim"));
}

TEST_F(FileselectionTest, CancellingTheFilterDialogUnticksTheBox)
{
    Write("001m.itm", "01.01.1990");
    Write("011w.itm", "01.01.1990");
    Run(0, [&](QDialog& d) {
        auto* box = Find<QCheckBox>(&d, QStringLiteral("cbFilter"));
        ScriptedDialogs().ExpectModal(QStringLiteral("dlgFilter"),
                                      [&](QDialog& f) { Click(&f, QStringLiteral("btCancel")); });
        // Ticking opens the filter dialog; cancelling it unticks the box and leaves the filter off
        // and the list whole.
        box->click();
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(Session().Data->Filter->Active);
        EXPECT_EQ(2, List(d)->topLevelItemCount());

        ScriptedDialogs().ExpectModal(QStringLiteral("dlgFilter"), [&](QDialog& f) {
            Find<QLineEdit>(&f, QStringLiteral("edCaseNbPattern"))->setText(QStringLiteral("01"));
            Click(&f, QStringLiteral("btOk"));
        });
        box->click();
        EXPECT_TRUE(box->isChecked());
        EXPECT_TRUE(Session().Data->Filter->Active);
        // Pattern 01 keeps 011w.itm but not 001m.itm, although "001" contains "01", so the pattern
        // is not matched as a plain substring.
        EXPECT_EQ((QStringList{"011w.itm"}), Column(d, 0));
        // Unticking switches the filter off and brings both rows back.
        box->click();
        EXPECT_FALSE(Session().Data->Filter->Active);
        EXPECT_EQ(2, List(d)->topLevelItemCount());
    });
}

}  // namespace
