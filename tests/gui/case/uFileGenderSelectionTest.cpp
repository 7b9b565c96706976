/*
 * Drives the gender dialog for case files whose name lacks the gender letter. Open takes the old
 * file name, its header, the directory and a state, and the state picks the warning text; states
 * outside 0 to 3 only raise an error. The new name is built from the three-digit number, the
 * gender letter, the tag and ".itm", and is rebuilt as gender and tag change. OK is refused while
 * that name belongs to another file.
 */
#include "gui/case/uFileGenderSelection.h"
#include "support/ui/WindowTestSupport.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class FileGenderSelectionTest : public TWindowTest {
protected:
    // With gender 0, as in the first test, the new name stays empty and OK disabled until a gender
    // is clicked.
    tpPersData Header(int gender = 0)
    {
        tpPersData header;
        header.LastName = QStringLiteral("Alt");
        header.FirstName = QStringLiteral("Eva");
        header.Gender = std::uint8_t(gender);
        header.DoB = DateToDays(QDate(1970, 5, 4));
        header.DoI = DateToDays(QDate(1999, 12, 31));
        return header;
    }
    static QString NewNameShown(QDialog& d) { return Find<QLineEdit>(&d, QStringLiteral("edNewFileName"))->text(); }
};

TEST_F(FileGenderSelectionTest, ComposesTheNewNameFromGenderAndTag)
{
    TdlgFileGenderSelection dialog;
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgFileGenderSelection"), [&](QDialog& d) {
        EXPECT_EQ("MERLA für Windows - Wahl des Geschlechts", d.windowTitle().toStdString());
        // The tag "pre" is what follows the three-digit number in 012pre.itm.
        EXPECT_EQ("pre", Find<QLineEdit>(&d, QStringLiteral("edCaseAttrib"))->text().toStdString());
        EXPECT_EQ("", NewNameShown(d).toStdString());
        EXPECT_FALSE(Find<QPushButton>(&d, QStringLiteral("btOk"))->isEnabled());
        Find<QRadioButton>(&d, QStringLiteral("rbFemale"))->click();
        EXPECT_EQ("012wpre.itm", NewNameShown(d).toStdString());
        auto* tag = Find<QLineEdit>(&d, QStringLiteral("edCaseAttrib"));
        tag->setCursorPosition(3);
        // Only the blank of " 2" is taken, since the tag holds four characters at most.
        QTest::keyClicks(tag, QStringLiteral(" 2"));
        EXPECT_EQ("pre ", tag->text().toStdString()) << "four characters at most";
        EXPECT_EQ("012wpre.itm", NewNameShown(d).toStdString()) << "a trailing blank is dropped";
        tag->setCursorPosition(2);
        QTest::keyClick(tag, Qt::Key_Backspace);
        QTest::keyClicks(tag, QStringLiteral(" "));
        // Backspace at position 2 removes the r, leaving "pe " with the cursor at 1; the blank
        // typed there gives "p e ", whose trailing blank is dropped and whose inner blank is
        // replaced, so 012wp_e.itm.
        EXPECT_EQ("012wp_e.itm", NewNameShown(d).toStdString()) << "an inner blank becomes _";
        tag->setText(QStringLiteral("pre"));
        Click(&d, QStringLiteral("btOk"));
    });
    EXPECT_EQ(QDialog::Accepted, dialog.Open(QStringLiteral("012pre.itm"), Header(), DataDir.Path(), 0));
    EXPECT_EQ("012wpre.itm", dialog.NewFileName().toStdString());
}

TEST_F(FileGenderSelectionTest, ShowsTheWarningAndTheHeader)
{
    TdlgFileGenderSelection dialog;
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgFileGenderSelection"), [&](QDialog& d) {
        // The header shows the file name, "last, first", the record name and both dates as
        // day.month.year.
        EXPECT_EQ(
            "Datei: 012pre.itm\nAlt, Eva\nDatensatz: 012pre.itm\nGeboren am: 04.05.1970\nInterview vom: 31.12.1999",
            Find<QPlainTextEdit>(&d, QStringLiteral("memPersData"))->toPlainText().toStdString());
        EXPECT_TRUE(Find<QRadioButton>(&d, QStringLiteral("rbMale"))->isChecked());
        EXPECT_EQ("012mpre.itm", NewNameShown(d).toStdString());
    });
    // With a header of gender 1 and state 1, rbMale starts checked and the proposed name uses m.
    dialog.Open(QStringLiteral("012pre.itm"), Header(1), DataDir.Path(), 1);

    EXPECT_EQ("Seit der Programmversion 3.1.15 kennzeichnet\r\n"
              "das vierte Zeichen des Dateinamens das Geschlecht\r\n"
              "des Probanden (\"m\" oder \"w\").\r\n"
              "\r\n"
              "Die von Ihnen gewählte Datei enthält dies \r\n"
              "noch nicht und muß deshalb umbenannt werden.\r\n"
              "Bitte geben Sie im Hauptmenü biographische Angaben an, um \r\n"
              "die Zuordnung eindeutig zu machen. \r\n"
              "\r\n"
              "Bitte prüfen und bestätigen Sie diese Einstellungen.",
              TdlgFileGenderSelection::WarningText(0).toStdString());
    // For states 1 to 3 only the passage of their own is checked; the lines end in CRLF.
    EXPECT_TRUE(TdlgFileGenderSelection::WarningText(1).contains(
        QStringLiteral("\r\nDie Datei für die biographischen Angaben wird ebenfalls umbenannt.\r\n\r\n")));
    EXPECT_TRUE(TdlgFileGenderSelection::WarningText(2).contains(
        QStringLiteral("\r\nDa Sie im Hauptmenü noch keine biographischen Angaben für den\r\n"
                       "Probanden angelegt haben, ist die Zuordnung nicht eindeutig.\r\n")));
    EXPECT_TRUE(TdlgFileGenderSelection::WarningText(3).contains(
        QStringLiteral("umbenannt ist, ist die Zuordnung nicht eindeutig.\r\n"
                       "Die Umbenennung dieser Datei erfolgt nach diesem Arbeitsschritt.\r\n")));
}

TEST_F(FileGenderSelectionTest, AnIllegalStateShowsNothing)
{
    TdlgFileGenderSelection dialog;
    // -1 and 4 lie just outside the states 0 to 3; no modal run is scripted for them.
    for (int state : {-1, 4})
        EXPECT_EQ("TdlgFileGenderSelection.Open: illegal gdrFileState!",
                  MerlaErrorOf([&] {
                      dialog.Open(QStringLiteral("012pre.itm"), Header(), DataDir.Path(), state);
                  }).toStdString());
}

TEST_F(FileGenderSelectionTest, StateThreeKeepsTheName)
{
    // The file being opened already carries the gender letter; in state 3 keeping its own name is
    // accepted although that file exists.
    DataDir.Write(QStringLiteral("012wpre.itm"), "x");
    TdlgFileGenderSelection dialog;
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgFileGenderSelection"), [&](QDialog& d) {
        EXPECT_EQ("pre", Find<QLineEdit>(&d, QStringLiteral("edCaseAttrib"))->text().toStdString());
        Click(&d, QStringLiteral("btOk"));
    });
    EXPECT_EQ(QDialog::Accepted, dialog.Open(QStringLiteral("012wpre.itm"), Header(2), DataDir.Path(), 3));
    EXPECT_EQ("012wpre.itm", dialog.NewFileName().toStdString());
}

TEST_F(FileGenderSelectionTest, ATakenNameKeepsTheDialogOpen)
{
    // Another file already holds the name that choosing female would give.
    DataDir.Write(QStringLiteral("012wpre.itm"), "x");
    TdlgFileGenderSelection dialog;
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgFileGenderSelection"), [&](QDialog& d) {
        Find<QRadioButton>(&d, QStringLiteral("rbFemale"))->click();
        ScriptedDialogs().ExpectInform(
            QStringLiteral(
                "Eine Datei mit dem gewählten Namen existiert bereits. Bitte ändern Sie das Dateikennzeichen. "),
            QStringLiteral("Wahl des Geschlechts"));
        // OK with the taken name shows the message and leaves the dialog open; the four-character
        // tag pre2 then gives a free name.
        Click(&d, QStringLiteral("btOk"));
        EXPECT_TRUE(d.isVisible());
        Find<QLineEdit>(&d, QStringLiteral("edCaseAttrib"))->setText(QStringLiteral("pre2"));
        Click(&d, QStringLiteral("btOk"));
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(QDialog::Accepted, dialog.Open(QStringLiteral("012pre.itm"), Header(), DataDir.Path(), 0));
    EXPECT_EQ("012wpre2.itm", dialog.NewFileName().toStdString());
}

}  // namespace
