/*
 * Tests for the personal data dialog TdlgPersData, driven by scripted modal dialogs as in the
 * filter tests. The dialog builds the case file name from the three-character case number, a
 * gender letter ('w' or 'm'), the lower-cased tag and ".itm". It proposes the next free case
 * number and refuses bad input while staying open. The tests also cover taking data over from the
 * open case or from the file list, and editing an existing case (Mode 1 or 2). Cancelling must
 * leave the bytes of the case, read with CaseFileBytes, unchanged. Cases are written beforehand
 * with WriteCase and loaded with LoadCase.
 */
#include "gui/case/DialogsTestSupport.h"
#include "gui/case/uFileselection.h"
#include "gui/case/uPersData.h"
#include "support/ui/WindowTestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

class PersDataTest : public TWindowTest {
protected:
    static QLineEdit* Edit(QDialog& d, const char* name) { return Find<QLineEdit>(&d, QString::fromLatin1(name)); }
    // Clears the edit and types the text as real key events, unlike setText, so any key handling
    // in the edit is exercised.
    static void Type(QDialog& d, const char* name, const QString& text)
    {
        QLineEdit* edit = Edit(d, name);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        edit->setCursorPosition(0);
        QTest::keyClicks(edit, text);
    }
    // Fills every field of a person the dialog needs, with the given case number, gender radio
    // button and tag; only the tag goes through Type.
    static void FillPerson(QDialog& d, const char* number, bool female, const QString& tag)
    {
        Edit(d, "edName")->setText(QStringLiteral("Meier"));
        Edit(d, "edSurname")->setText(QStringLiteral("Anna"));
        Edit(d, "edDoB")->setText(QStringLiteral("03.04.1985"));
        Edit(d, "edCaseNb")->setText(QString::fromLatin1(number));
        Find<QRadioButton>(&d, female ? QStringLiteral("rbFemale") : QStringLiteral("rbMale"))->click();
        Type(d, "edCaseAttrib", tag);
    }
};

// One parameter row: the tag as typed and the file name expected for case number "007" with gender
// female.
struct TTagCase {
    const char* Typed;
    const char* Expected;
};

// Readable, stable test names instead of the bytes of the case.
void PrintTo(const TTagCase& c, std::ostream* out) { *out << c.Expected; }

class PersDataNameTest : public PersDataTest, public ::testing::WithParamInterface<TTagCase> {};

TEST_P(PersDataNameTest, NewCaseGetsTheComposedName)
{
    TSession& session = Session();
    // An answer is set beforehand so the test can check that a new case clears it.
    session.Data->Answers[1][1][1] = 3;
    TdlgPersData dialog(session);
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgPersData"), [&](QDialog& d) {
        FillPerson(d, "007", true, QString::fromLatin1(GetParam().Typed));
        Click(&d, QStringLiteral("btOk"));
    });
    ASSERT_EQ(QDialog::Accepted, dialog.Execute(*session.Data));
    const tpPersData& p = session.Data->PersData;
    EXPECT_EQ(GetParam().Expected, p.FileName.toStdString());
    EXPECT_EQ(GetParam().Expected, p.SourceFileName.toStdString());
    EXPECT_EQ("Meier", p.LastName.toStdString());
    EXPECT_EQ("Anna", p.FirstName.toStdString());
    // Choosing rbFemale is stored as Gender 2.
    EXPECT_EQ(2, p.Gender);
    // The date of birth is typed as dd.MM.yyyy and stored as a day count; DaysToDate converts it
    // back for comparison.
    EXPECT_EQ(QDate(1985, 4, 3), DaysToDate(p.DoB));
    // The interview date is not filled in, so it defaults to today.
    EXPECT_EQ(QDate::currentDate(), DaysToDate(p.DoI));
    // A new case starts without answers, and nothing is written yet.
    EXPECT_EQ(NotAnswered, session.Data->Answers[1][1][1]);
    EXPECT_FALSE(FileThere(session, p.FileName));
}

// An inner space becomes '_' ("t 1" gives "t_1"). Trailing spaces are dropped ("ab  " gives "ab").
// An empty tag adds nothing. Upper case is lowered ("PRE" gives "pre").
INSTANTIATE_TEST_SUITE_P(Tags, PersDataNameTest,
                         ::testing::Values(TTagCase{"t 1", "007wt_1.itm"}, TTagCase{"ab  ", "007wab.itm"},
                                           TTagCase{"", "007w.itm"}, TTagCase{"PRE", "007wpre.itm"}));

TEST_F(PersDataTest, NewCaseProposesTheNextCaseNumber)
{
    struct TCase {
        QStringList Files;
        const char* Expected;
    };
    // The proposal is the highest used number plus one, padded to three digits: with 001, 002 and
    // 017 present it is "018", not the gap 003. With no files it is "001", and with 999 taken it
    // is "---".
    const TCase cases[] = {{{"001m.itm", "002w.itm", "017mpre.itm"}, "018"}, {{}, "001"}, {{"999w.itm"}, "---"}};
    for (const TCase& c : cases) {
        // Each row runs against its own temporary data directory and a restarted session, so files
        // written for one row are not seen by the next.
        TTempDataDir dir;
        dir.Register();
        RestartSession();
        for (const QString& name : c.Files)
            WriteCase(Session(), name, QStringLiteral("X"), QStringLiteral("Y"), QDate(1990, 1, 1), QDate(2004, 1, 1));
        TdlgPersData dialog(Session());
        QString proposed, source;
        ScriptedDialogs().ExpectModal(QStringLiteral("dlgPersData"),
                                      [&](QDialog& d) { proposed = Edit(d, "edCaseNb")->text(); });
        dialog.Execute(*Session().Data);
        EXPECT_EQ(c.Expected, proposed.toStdString());
    }
}

TEST_F(PersDataTest, UsedUpNumbersAreRefusedUntilAFreeOneIsTyped)
{
    WriteCase(Session(), QStringLiteral("999w.itm"), QStringLiteral("X"), QStringLiteral("Y"), QDate(1990, 1, 1),
              QDate(2004, 1, 1));
    TdlgPersData dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgPersData"), [&](QDialog& d) {
        Edit(d, "edDoB")->setText(QStringLiteral("03.04.1985"));
        Find<QRadioButton>(&d, QStringLiteral("rbMale"))->click();
        EXPECT_EQ("---", Edit(d, "edCaseNb")->text().toStdString());
        // The error is registered before OK is clicked, so the scripted dialogs can answer the
        // message box that OK raises.
        ScriptedDialogs().ExpectError(QStringLiteral("Die Fallnummern 001 bis 999 sind alle vergeben. Bitte geben Sie "
                                                     "eine freie Fallnummer aus drei Buchstaben oder Ziffern ein!"));
        Click(&d, QStringLiteral("btOk"));
        // The refusal keeps the dialog open, so the same script can go on typing.
        EXPECT_TRUE(d.isVisible());
        Type(d, "edCaseNb", QStringLiteral("A0B"));
        // Typed letters are lowered, and the file name preview updates at once with 'm' for
        // rbMale.
        EXPECT_EQ("a0b", Edit(d, "edCaseNb")->text().toStdString());
        EXPECT_EQ("a0bm.itm", Edit(d, "edFileNameEntry")->text().toStdString());
        Click(&d, QStringLiteral("btOk"));
    });
    ASSERT_EQ(QDialog::Accepted, dialog.Execute(*Session().Data));
    EXPECT_EQ("a0bm.itm", Session().Data->PersData.FileName.toStdString());
}

TEST_F(PersDataTest, RefusalsKeepTheDialogOpenAndTheCaseUnchanged)
{
    WriteCase(Session(), QStringLiteral("007wpre.itm"), QStringLiteral("X"), QStringLiteral("Y"), QDate(1990, 1, 1),
              QDate(2004, 1, 1));
    TSession& session = Session();
    // The case bytes are taken before the dialog runs, so the test can show that none of the
    // refusals and the final Cancel wrote anything.
    const QByteArray before = session.Data->CaseFileBytes();
    TdlgPersData dialog(session);
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgPersData"), [&](QDialog& d) {
        Edit(d, "edCaseNb")->setText(QStringLiteral("007"));
        Type(d, "edCaseAttrib", QStringLiteral("pre"));
        // Refusals are triggered in turn: no gender chosen, a date that does not exist, an empty
        // interview date, and a two-character case number.
        ScriptedDialogs().ExpectError(QStringLiteral("Bitte wählen Sie das Geschlecht!"));
        Click(&d, QStringLiteral("btOk"));
        Find<QRadioButton>(&d, QStringLiteral("rbFemale"))->click();
        Edit(d, "edDoB")->setText(QStringLiteral("31.02.1990"));
        ScriptedDialogs().ExpectError(QStringLiteral("'31.02.1990' ist kein gültiges Datum"));
        Click(&d, QStringLiteral("btOk"));
        Edit(d, "edDoB")->setText(QStringLiteral("28.02.1990"));
        Edit(d, "edDoI")->clear();
        // An empty date edit is reported with its separators only, as '..'.
        ScriptedDialogs().ExpectError(QStringLiteral("'..' ist kein gültiges Datum"));
        Click(&d, QStringLiteral("btOk"));
        Edit(d, "edDoI")->setText(QStringLiteral("01.03.2020"));
        Edit(d, "edCaseNb")->setText(QStringLiteral("07"));
        ScriptedDialogs().ExpectError(
            QStringLiteral("Die laufende Fallnummer muss aus genau drei Buchstaben oder Ziffern bestehen!"));
        Click(&d, QStringLiteral("btOk"));
        Edit(d, "edCaseNb")->setText(QStringLiteral("007"));
        // "007", "w" and "pre" together rebuild the name of the file written above, so OK only
        // shows a notice and keeps the dialog open.
        ScriptedDialogs().ExpectInform(QStringLiteral("Die Datei existiert bereits. Bitte wählen Sie ein anderes "
                                                      "Datensatzkennzeichen oder eine andere Fallnummer."),
                                       QStringLiteral("MERLA für Windows"));
        Click(&d, QStringLiteral("btOk"));
        EXPECT_TRUE(d.isVisible());
        Click(&d, QStringLiteral("btCancel"));
    });
    EXPECT_EQ(QDialog::Rejected, dialog.Execute(*session.Data));
    EXPECT_EQ(before, session.Data->CaseFileBytes());
}

TEST_F(PersDataTest, EditingWithoutChangingTheNameShowsNoMessage)
{
    WriteCase(Session(), QStringLiteral("007wpre.itm"), QStringLiteral("Alt"), QStringLiteral("Eva"), QDate(1990, 1, 2),
              QDate(2004, 5, 6));
    TSession& session = Session();
    session.Data->LoadCase(QStringLiteral("007wpre.itm"));
    TdlgPersData dialog(session);
    // Mode 1 shows the loaded case in the fields and disables both take-over buttons.
    dialog.Mode = 1;
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgPersData"), [&](QDialog& d) {
        EXPECT_EQ("Alt", Edit(d, "edName")->text().toStdString());
        EXPECT_EQ("02.01.1990", Edit(d, "edDoB")->text().toStdString());
        EXPECT_EQ("06.05.2004", Edit(d, "edDoI")->text().toStdString());
        EXPECT_EQ("007", Edit(d, "edCaseNb")->text().toStdString());
        EXPECT_EQ("pre", Edit(d, "edCaseAttrib")->text().toStdString());
        EXPECT_EQ("007wpre.itm", Edit(d, "edFileNameEntry")->text().toStdString());
        EXPECT_FALSE(Find<QPushButton>(&d, QStringLiteral("btFromList"))->isEnabled());
        EXPECT_FALSE(Find<QPushButton>(&d, QStringLiteral("btFromCase"))->isEnabled());
        Edit(d, "edName")->setText(QStringLiteral("Neu"));
        Click(&d, QStringLiteral("btOk"));
    });
    ASSERT_EQ(QDialog::Accepted, dialog.Execute(*session.Data));
    EXPECT_EQ("007wpre.itm", session.Data->PersData.FileName.toStdString());
    // Changing only the last name keeps the file name, and no message is expected.
    EXPECT_EQ("Neu", session.Data->PersData.LastName.toStdString());
    // Editing keeps the answers and the biographical data.
    EXPECT_EQ(2, session.Data->Answers[1][1][1]);
    EXPECT_TRUE(session.Data->CriterionPresent[1]);
}

TEST_F(PersDataTest, TakingOverFromTheOpenCaseKeepsDateAndTag)
{
    WriteCase(Session(), QStringLiteral("012wpre.itm"), QStringLiteral("Roth"), QStringLiteral("Ute"),
              QDate(1970, 7, 8), QDate(2001, 1, 1), "4");
    TSession& session = Session();
    session.Data->LoadCase(QStringLiteral("012wpre.itm"));
    TdlgPersData dialog(session);
    // With an open case named, btFromCase becomes available, and the proposed number is "013", the
    // one after that case.
    dialog.OpenCaseFileName = QStringLiteral("012wpre.itm");
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgPersData"), [&](QDialog& d) {
        EXPECT_EQ("013", Edit(d, "edCaseNb")->text().toStdString());
        Click(&d, QStringLiteral("btFromCase"));
        EXPECT_EQ("Roth", Edit(d, "edName")->text().toStdString());
        EXPECT_EQ("Ute", Edit(d, "edSurname")->text().toStdString());
        EXPECT_EQ("08.07.1970", Edit(d, "edDoB")->text().toStdString());
        EXPECT_EQ("012", Edit(d, "edCaseNb")->text().toStdString());
        EXPECT_TRUE(Find<QRadioButton>(&d, QStringLiteral("rbFemale"))->isChecked());
        // Taking over copies name, date of birth, case number and gender. The interview date is
        // reset to today and the tag is cleared.
        EXPECT_EQ(FormatDate(QDate::currentDate()).toStdString(), Edit(d, "edDoI")->text().toStdString());
        EXPECT_EQ("", Edit(d, "edCaseAttrib")->text().toStdString());
        Type(d, "edCaseAttrib", QStringLiteral("post"));
        Click(&d, QStringLiteral("btOk"));
    });
    ASSERT_EQ(QDialog::Accepted, dialog.Execute(*session.Data));
    const TDataClass& data = *session.Data;
    EXPECT_EQ("012wpost.itm", data.PersData.FileName.toStdString());
    EXPECT_EQ("Roth", data.PersData.LastName.toStdString());
    EXPECT_TRUE(data.CriterionPresent[1]);
    // The criterion text "4" written with the case is carried over, while the answers start empty.
    EXPECT_EQ("4", data.CriterionTexts[1].toStdString());
    EXPECT_EQ(NotAnswered, data.Answers[1][1][1]);
}

TEST_F(PersDataTest, TakeOverFromTheOpenCaseNeedsAnOpenCase)
{
    TdlgPersData dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgPersData"), [&](QDialog& d) {
        EXPECT_TRUE(Find<QPushButton>(&d, QStringLiteral("btFromList"))->isEnabled());
        // Without OpenCaseFileName, btFromCase stays disabled, while btFromList is enabled.
        EXPECT_FALSE(Find<QPushButton>(&d, QStringLiteral("btFromCase"))->isEnabled());
    });
    dialog.Execute(*Session().Data);
}

TEST_F(PersDataTest, TakingOverFromTheListFillsThePersonFields)
{
    WriteCase(Session(), QStringLiteral("004mvor.itm"), QStringLiteral("Kurz"), QStringLiteral("Max"),
              QDate(1960, 12, 24), QDate(2000, 1, 1), "7");
    TSession& session = Session();
    TFileselection selection(session);
    TdlgPersData dialog(session);
    // SetFileSelection gives the dialog the file list that btFromList opens.
    dialog.SetFileSelection(&selection);
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgPersData"), [&](QDialog& d) {
        ScriptedDialogs().ExpectModal(QStringLiteral("Fileselection"), [&](QDialog& s) {
            // The file list is shown in Mode 3 while picking and is back to Mode 0 afterwards.
            EXPECT_EQ(3, selection.Mode);
            auto* list = Find<QTreeWidget>(&s, QStringLiteral("lvFiles"));
            list->setCurrentItem(list->topLevelItem(0));
            Click(&s, QStringLiteral("btOk"));
        });
        Click(&d, QStringLiteral("btFromList"));
        EXPECT_EQ(0, selection.Mode);
        EXPECT_EQ("Kurz", Edit(d, "edName")->text().toStdString());
        EXPECT_EQ("24.12.1960", Edit(d, "edDoB")->text().toStdString());
        EXPECT_EQ("004", Edit(d, "edCaseNb")->text().toStdString());
        EXPECT_TRUE(Find<QRadioButton>(&d, QStringLiteral("rbMale"))->isChecked());
        Click(&d, QStringLiteral("btOk"));
    });
    ASSERT_EQ(QDialog::Accepted, dialog.Execute(*session.Data));
    // The tag "vor" of the picked file is not taken over, so the new name is "004m.itm". The
    // criterion text "7" is carried over.
    EXPECT_EQ("004m.itm", session.Data->PersData.FileName.toStdString());
    EXPECT_EQ("7", session.Data->CriterionTexts[1].toStdString());
}

TEST_F(PersDataTest, CancellingLeavesTheCaseUnchangedInEveryMode)
{
    WriteCase(Session(), QStringLiteral("007wpre.itm"), QStringLiteral("Alt"), QStringLiteral("Eva"), QDate(1990, 1, 2),
              QDate(2004, 5, 6));
    TSession& session = Session();
    session.Data->LoadCase(QStringLiteral("007wpre.itm"));
    const QByteArray before = session.Data->CaseFileBytes();
    TdlgPersData dialog(session);
    dialog.OpenCaseFileName = QStringLiteral("007wpre.itm");
    // The same dialog runs in Modes 0, 1 and 2, and every field is overwritten before Cancel.
    for (int mode : {0, 1, 2}) {
        dialog.Mode = mode;
        // Mode 2 fills the fields from the file first, as the next test shows.
        if (mode == 2)
            dialog.FillFromFile(QStringLiteral("007wpre.itm"));
        ScriptedDialogs().ExpectModal(QStringLiteral("dlgPersData"), [&](QDialog& d) {
            FillPerson(d, "009", false, QStringLiteral("x"));
            Click(&d, QStringLiteral("btCancel"));
        });
        EXPECT_EQ(QDialog::Rejected, dialog.Execute(*session.Data));
        EXPECT_EQ(before, session.Data->CaseFileBytes()) << "mode " << mode;
    }
}

TEST_F(PersDataTest, FillFromFileShowsTheHeaderOfTheFile)
{
    WriteCase(Session(), QStringLiteral("021wab.itm"), QStringLiteral("Lang"), QStringLiteral("Ina"), QDate(1975, 3, 9),
              QDate(2003, 11, 12));
    TdlgPersData dialog(Session());
    dialog.Mode = 2;
    // FillFromFile fills the edits without showing the dialog, so the widgets are read from the
    // dialog object directly. The number, gender and tag are split back out of "021wab.itm".
    dialog.FillFromFile(QStringLiteral("021wab.itm"));
    EXPECT_EQ("Lang", Find<QLineEdit>(&dialog, QStringLiteral("edName"))->text().toStdString());
    EXPECT_EQ("Ina", Find<QLineEdit>(&dialog, QStringLiteral("edSurname"))->text().toStdString());
    EXPECT_EQ("09.03.1975", Find<QLineEdit>(&dialog, QStringLiteral("edDoB"))->text().toStdString());
    EXPECT_EQ("12.11.2003", Find<QLineEdit>(&dialog, QStringLiteral("edDoI"))->text().toStdString());
    EXPECT_EQ("021", Find<QLineEdit>(&dialog, QStringLiteral("edCaseNb"))->text().toStdString());
    EXPECT_EQ("ab", Find<QLineEdit>(&dialog, QStringLiteral("edCaseAttrib"))->text().toStdString());
    EXPECT_EQ("021wab.itm", Find<QLineEdit>(&dialog, QStringLiteral("edFileNameEntry"))->text().toStdString());
    EXPECT_TRUE(Find<QRadioButton>(&dialog, QStringLiteral("rbFemale"))->isChecked());
}

}  // namespace
