/*
 * Drives the biographical-data dialog TPersDataExt through scripted modal callbacks. Each test
 * opens a case in a test data directory with MakeOpenCase, and registers the dialog with
 * ScriptedDialogs().ExpectModal before Execute, so the callback runs while the dialog is shown.
 * The test then checks the bytes from SectionHeading to the end of the case file, and the
 * session's CriterionTexts and CriterionPresent arrays. The fixture's static helpers find widgets
 * by object name. UseCriminal switches the option that adds the offence page. PersDataExtCopyTest
 * adds further records of the same person, to exercise the offer to copy the data into them.
 */
#include "gui/extra/uPersDataExt.h"

#include "support/FailingWrites.h"
#include "support/ui/CaseWindowSupport.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// CaseName is opened last in every test, so it is the open case whose file the section checks
// read; OtherName is a further record of the same person, used by the copy tests.
const QString CaseName = QStringLiteral("007mpre.itm");
const QString OtherName = QStringLiteral("007mpost.itm");
// Section() searches for exactly these bytes, so every expected section is SectionHeading followed
// by one "$$<criterion> <value>\r\n" line per stored criterion.
const QByteArray SectionHeading = QByteArrayLiteral("Pers\"nliche Angaben:\r\n");

class PersDataExtTest : public TWindowTest {
protected:
    // Setting the option alone is not enough: ApplyOptions makes the session data take it up, and
    // the test that flips it between showings expects each showing to follow it.
    void UseCriminal(bool criminal)
    {
        Session().Options.Criminal = criminal;
        Session().Data->ApplyOptions();
    }

    static QTabWidget* Pages(QDialog& dialog) { return Find<QTabWidget>(&dialog, QStringLiteral("PageControl")); }
    static QString Caption(QDialog& dialog) { return Find<QPushButton>(&dialog, QStringLiteral("btOk"))->text(); }
    // Lookups go by object name, so renaming a widget in the dialog breaks these helpers rather
    // than the assertions.
    static QListWidget* List(QDialog& dialog, const char* name)
    {
        return Find<QListWidget>(&dialog, QString::fromLatin1(name));
    }
    // Clearing first and then sending key clicks makes the field hold exactly the given text,
    // entered as user key events rather than through setText.
    static void Type(QDialog& dialog, const char* name, const char* text)
    {
        auto* edit = Find<QLineEdit>(&dialog, QString::fromLatin1(name));
        edit->clear();
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }
    // Sets the check state directly on the row given by entry; the stored criterion follows the
    // ticked rows.
    static void Tick(QDialog& dialog, const char* name, int entry)
    {
        List(dialog, name)->item(entry)->setCheckState(Qt::Checked);
    }
    // Texts of the checked rows in row order; an empty list when nothing is ticked.
    static QStringList Ticked(QDialog& dialog, const char* name)
    {
        QStringList ticked;
        QListWidget* list = List(dialog, name);
        for (int k = 0; k < list->count(); ++k)
            if (list->item(k)->checkState() == Qt::Checked)
                ticked << list->item(k)->text();
        return ticked;
    }
    // Everything from the first occurrence of SectionHeading to the end of the file; a file
    // without it yields an empty array, which never equals an expected section.
    QByteArray Section(const QString& name) const
    {
        const QByteArray bytes = DataDir.Read(name);
        const qsizetype at = bytes.indexOf(SectionHeading);
        return at < 0 ? QByteArray() : bytes.mid(at);
    }
};

TEST_F(PersDataExtTest, WithoutCriminalThreeClicksWalkPagesOneTwoFourAndSave)
{
    // Without the option the dialog has three pages, so its button needs three clicks: two to
    // advance and one to save.
    UseCriminal(false);
    MakeOpenCase(Session(), CaseName);
    TPersDataExt window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("PersDataExt"), [&](QDialog& dialog) {
        EXPECT_EQ(QStringLiteral("MERLA für Windows - Biographische Angaben"), dialog.windowTitle());
        QTabWidget* pages = Pages(dialog);
        ASSERT_EQ(3, pages->count());
        EXPECT_EQ(QStringLiteral("Katamnesestatus"), pages->tabText(2));
        EXPECT_EQ(0, pages->currentIndex());
        EXPECT_EQ(QStringLiteral("Nächste Seite"), Caption(dialog));
        EXPECT_TRUE(Find<QPlainTextEdit>(&dialog, QStringLiteral("memPersData"))
                        ->toPlainText()
                        .startsWith(QStringLiteral("Muster, Erika")));
        // Rows show code and text, and the row index is the code plus one: row 3 carries code 2,
        // just as row 4 of lbFamstand is "3 - Ehe".
        EXPECT_EQ(QStringLiteral("2 - Verlegung stationär (aus anderem Anlaß)"),
                  List(dialog, "lbRueckfaelligEnde")->item(3)->text());
        EXPECT_EQ(QStringLiteral("---------- keine Angabe ----------"),
                  List(dialog, "lbFamstand")->currentItem()->text());

        List(dialog, "lbFamstand")->setCurrentRow(4);  // 3 - Ehe
        // Ticking rows 1 and 5 is stored as criterion 5 with value 15, the codes of the ticked
        // rows written one after the other; the reopening test checks the same mapping in reverse.
        Tick(dialog, "lbVerhaltenEltern", 1);
        Tick(dialog, "lbVerhaltenEltern", 5);
        List(dialog, "lbSchulart")->setCurrentRow(2);  // 2 - Hauptschule
        // The decimal comma is stored as a point: "2,5" becomes "$$9 2.5" in the file and "2.5" in
        // CriterionTexts[9].
        Type(dialog, "eDeutschnote", "2,5");
        // The expected section has no line with 7, -1 or 14, and criterion 10 ends up absent, so
        // these entries are not stored.
        Type(dialog, "eMathematiknote", "7");
        Type(dialog, "eKonzentration", "0");
        Type(dialog, "eGeschwister", "-1");
        Type(dialog, "eSchulKlassen", "14");
        SavePicture(dialog, QStringLiteral("PersDataExt-1"));

        // The click only moves on to the next page; the caption switches to saving once every page
        // has been visited.
        Click(&dialog, QStringLiteral("btOk"));
        EXPECT_EQ(1, pages->currentIndex());
        // The hint on the second page stays hidden without the criminal option; the criminal test
        // expects it to be shown.
        EXPECT_FALSE(Find<QLabel>(&dialog, QStringLiteral("lblFreundeHinweis"))->isVisible());
        EXPECT_EQ(QStringLiteral("Nächste Seite"), Caption(dialog));
        Type(dialog, "ePartnerinDauer", "0,25");
        Type(dialog, "eAnzahlFreunde", "4");
        SavePicture(dialog, QStringLiteral("PersDataExt-2"));
        Click(&dialog, QStringLiteral("btOk"));
        EXPECT_EQ(2, pages->currentIndex());
        // "&&" is the escaped ampersand of a Qt button text and is displayed as a single "&".
        EXPECT_EQ(QStringLiteral("Speichern && Schließen"), Caption(dialog));
        List(dialog, "lbRueckfaellig5Jahre")->setCurrentRow(1);
        Click(&dialog, QStringLiteral("btOk"));
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(QDialog::Accepted, window.Execute());
    // Lines come in ascending criterion order with values in point form; for example, "0,25" typed
    // on page 2 becomes "$$16 0.25".
    EXPECT_EQ(SectionHeading + "$$1 3\r\n$$5 15\r\n$$8 2\r\n$$9 2.5\r\n$$15 4\r\n$$16 0.25\r\n$$30 0\r\n",
              Section(CaseName));
    EXPECT_EQ(QStringLiteral("2.5"), Session().Data->CriterionTexts[9]);
    EXPECT_FALSE(Session().Data->CriterionPresent[10]);
}

TEST_F(PersDataExtTest, ReopeningShowsTheStoredCriteria)
{
    MakeOpenCase(Session(), CaseName);
    TDataClass& data = *Session().Data;
    // Each pair is a criterion number and its stored text. The checks below show them coming back:
    // 1 = "2" selects lbFamstand row 3, 5 = "15" ticks rows 1 and 5, and 8 = "4" selects "4 -
    // Gymnasium".
    for (const auto& [number, text] : std::initializer_list<std::pair<int, const char*>>{
             {1, "2"}, {5, "15"}, {7, "10"}, {8, "4"}, {9, "1.5"}, {14, "3"}, {29, "1"}, {12, "42"}}) {
        data.CriterionTexts[number] = QString::fromLatin1(text);
        data.CriterionPresent[number] = true;
    }
    TPersDataExt window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("PersDataExt"), [&](QDialog& dialog) {
        EXPECT_EQ(3, List(dialog, "lbFamstand")->currentRow());
        EXPECT_EQ((QStringList{QStringLiteral("1 - zu streng"), QStringLiteral("5 - gewalttätig")}),
                  Ticked(dialog, "lbVerhaltenEltern"));
        EXPECT_EQ(QStringLiteral("10"), Find<QLineEdit>(&dialog, QStringLiteral("eSchulKlassen"))->text());
        EXPECT_EQ(QStringLiteral("4 - Gymnasium"), List(dialog, "lbSchulart")->currentItem()->text());
        EXPECT_EQ(QStringLiteral("1.5"), Find<QLineEdit>(&dialog, QStringLiteral("eDeutschnote"))->text());
        EXPECT_EQ(4, List(dialog, "lbHobbysZeit")->currentRow());
        EXPECT_EQ(2, List(dialog, "lbRueckfaelligEnde")->currentRow());
        // A code the list does not offer is not shown.
        EXPECT_EQ(0, List(dialog, "lbBerufsausbildung")->currentRow());
    });
    window.Execute();
}

TEST_F(PersDataExtTest, NothingEnteredGivesAnEmptySection)
{
    MakeOpenCase(Session(), CaseName);
    TPersDataExt window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("PersDataExt"), [&](QDialog& dialog) {
        // Three clicks advance twice and then save; that closes the dialog only because the
        // default options give three pages.
        for (int i = 0; i < 3; ++i)
            Click(&dialog, QStringLiteral("btOk"));
    });
    EXPECT_EQ(QDialog::Accepted, window.Execute());
    // With no criteria chosen, the heading is still written, with no lines after it.
    EXPECT_EQ(SectionHeading, Section(CaseName));
}

TEST_F(PersDataExtTest, CriminalShowsTheOffencePageAndClickedTabsCount)
{
    UseCriminal(true);
    MakeOpenCase(Session(), CaseName);
    TPersDataExt window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("PersDataExt"), [&](QDialog& dialog) {
        QTabWidget* pages = Pages(dialog);
        ASSERT_EQ(4, pages->count());
        EXPECT_EQ(QStringLiteral("Straftaten"), pages->tabText(2));
        EXPECT_EQ(17, List(dialog, "lbStraftaten")->count());
        EXPECT_EQ(QStringLiteral("2 - erneute Haft (mit anderem Delikt)"),
                  List(dialog, "lbRueckfaellig5Jahre")->item(3)->text());
        // Switching tabs by hand counts as visiting. After pages 0, 3 and 1 the caption still
        // offers the next page, and only when page 2 is reached as well does it offer saving,
        // although page 2 is not the last.
        pages->setCurrentIndex(3);
        pages->setCurrentIndex(1);
        EXPECT_TRUE(Find<QLabel>(&dialog, QStringLiteral("lblFreundeHinweis"))->isVisible());
        EXPECT_EQ(QStringLiteral("Nächste Seite"), Caption(dialog));
        pages->setCurrentIndex(2);
        EXPECT_EQ(QStringLiteral("Speichern && Schließen"), Caption(dialog));
        SavePicture(dialog, QStringLiteral("PersDataExt-3"));
        // Row 16 of the 17 offences is stored as "$$20 15" and "100" as "$$23 100"; the "2.5"
        // typed into eAnklageHf gives no line.
        List(dialog, "lbStraftaten")->setCurrentRow(16);
        Type(dialog, "eStraftatenAufdeckg", "100");
        Type(dialog, "eAnklageHf", "2.5");
        Click(&dialog, QStringLiteral("btOk"));
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(QDialog::Accepted, window.Execute());
    EXPECT_EQ(SectionHeading + "$$20 15\r\n$$23 100\r\n", Section(CaseName));
}

TEST_F(PersDataExtTest, WithCriminalTheButtonWalksThroughAllFourPages)
{
    UseCriminal(true);
    MakeOpenCase(Session(), CaseName);
    TPersDataExt window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("PersDataExt"), [&](QDialog& dialog) {
        QTabWidget* pages = Pages(dialog);
        // With four pages, three clicks only reach the last page; the callback then returns
        // without the save click, so Execute reports Rejected.
        for (int expected : {1, 2, 3}) {
            Click(&dialog, QStringLiteral("btOk"));
            EXPECT_EQ(expected, pages->currentIndex());
        }
        EXPECT_EQ(QStringLiteral("Speichern && Schließen"), Caption(dialog));
    });
    EXPECT_EQ(QDialog::Rejected, window.Execute());

    // Every showing starts again on page 1 with nothing visited.
    ScriptedDialogs().ExpectModal(QStringLiteral("PersDataExt"), [&](QDialog& dialog) {
        EXPECT_EQ(0, Pages(dialog)->currentIndex());
        EXPECT_EQ(QStringLiteral("Nächste Seite"), Caption(dialog));
        // VisitedPages is 1 here, the value for the first page alone, and not what the previous
        // showing left behind.
        EXPECT_EQ(1, window.VisitedPages);
    });
    window.Execute();
}

TEST_F(PersDataExtTest, TheOffencePageFollowsTheSettingFromShowingToShowing)
{
    MakeOpenCase(Session(), CaseName);
    TPersDataExt window(Session());
    // One window object serves three showings while the option flips between them; tab titles,
    // RequiredPages (15 with, 11 without) and the texts of lbRueckfaelligEnde are expected to
    // follow the option each time.
    for (bool criminal : {false, true, false}) {
        UseCriminal(criminal);
        ScriptedDialogs().ExpectModal(QStringLiteral("PersDataExt"), [&](QDialog& dialog) {
            QStringList titles;
            for (int i = 0; i < Pages(dialog)->count(); ++i)
                titles << Pages(dialog)->tabText(i);
            EXPECT_EQ(criminal
                          ? "Familie / Schule / Ausbildung|Hobbys / Freunde / Gewohnheiten|Straftaten|Katamnesestatus"
                          : "Familie / Schule / Ausbildung|Hobbys / Freunde / Gewohnheiten|Katamnesestatus",
                      titles.join(QLatin1Char('|')).toStdString());
            EXPECT_EQ(criminal ? 15 : 11, window.RequiredPages);
            EXPECT_EQ(criminal ? QStringLiteral("3 - Haft mit einschlägigem Delikt")
                               : QStringLiteral("3 - Verlegung stationär mit einschlägigem Rückfall"),
                      List(dialog, "lbRueckfaelligEnde")->item(4)->text());
        });
        window.Execute();
    }
}

TEST_F(PersDataExtTest, CancelStoresNothing)
{
    MakeOpenCase(Session(), CaseName);
    const QByteArray saved = DataDir.Read(CaseName);
    TPersDataExt window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("PersDataExt"), [&](QDialog& dialog) {
        // A changed list and visited pages must still leave the file byte for byte as before, with
        // criterion 1 not set in the session, once Cancel is clicked.
        List(dialog, "lbFamstand")->setCurrentRow(2);
        Pages(dialog)->setCurrentIndex(1);
        Pages(dialog)->setCurrentIndex(2);
        Click(&dialog, QStringLiteral("btCancel"));
    });
    EXPECT_EQ(QDialog::Rejected, window.Execute());
    EXPECT_EQ(saved, DataDir.Read(CaseName));
    EXPECT_FALSE(Session().Data->CriterionPresent[1]);
}

// Besides the open case, the person has OtherName without biographical data and "007mkat.itm" with
// criterion 2 saved, while "008mpre.itm" belongs to another person; the copy dialog is expected to
// list OtherName alone.
class PersDataExtCopyTest : public PersDataExtTest {
protected:
    void SetUp() override
    {
        PersDataExtTest::SetUp();
        // The person's other records: one without and one with biographical data.
        MakeOpenCase(Session(), OtherName);
        MakeOpenCase(Session(), QStringLiteral("007mkat.itm"));
        Session().Data->CriterionTexts[2] = QStringLiteral("1");
        Session().Data->CriterionPresent[2] = true;
        Session().Data->SaveCase();
        MakeOpenCase(Session(), QStringLiteral("008mpre.itm"));  // another person
        // MakeOpenCase leaves the last case open, so CaseName must come last; OtherBefore is read
        // after every setup write.
        MakeOpenCase(Session(), CaseName);
        OtherBefore = DataDir.Read(OtherName);
    }

    // copy keeps the preselected rbAll; otherwise rbOnlyOpen is clicked before confirming.
    void EnterAndSave(TPersDataExt& window, bool copy)
    {
        ScriptedDialogs().ExpectModal(QStringLiteral("PersDataExt"), [&](QDialog& dialog) {
            List(dialog, "lbFamstand")->setCurrentRow(4);
            Pages(dialog)->setCurrentIndex(1);
            // Registered before the two clicks below, so the copy offer is expected during them,
            // before the main dialog closes.
            ScriptedDialogs().ExpectModal(QStringLiteral("dlgCopyBioData"), [&](QDialog& copyDialog) {
                EXPECT_EQ(QStringLiteral("In folgenden Datensätzen des Probanden Nr.  007m sind außerdem noch keine "
                                         "biografischen Angaben vorhanden:"),
                          Find<QLabel>(&copyDialog, QStringLiteral("Label1"))->text());
                EXPECT_EQ(OtherName, Find<QLabel>(&copyDialog, QStringLiteral("LabelList"))->text());
                auto* all = Find<QRadioButton>(&copyDialog, QStringLiteral("rbAll"));
                EXPECT_TRUE(all->isChecked());
                EXPECT_EQ(QStringLiteral("Ja, zusätzlich in allen genannten Datensätzen von Nr. 007m speichern"),
                          all->text());
                SavePicture(copyDialog, QStringLiteral("CopyBioData"));
                if (!copy)
                    Find<QRadioButton>(&copyDialog, QStringLiteral("rbOnlyOpen"))->click();
                Click(&copyDialog, QStringLiteral("btOk"));
            });
            Click(&dialog, QStringLiteral("btOk"));  // page 4
            Click(&dialog, QStringLiteral("btOk"));  // save
            EXPECT_FALSE(dialog.isVisible());
        });
        EXPECT_EQ(QDialog::Accepted, window.Execute());
    }

    QByteArray OtherBefore;
};

TEST_F(PersDataExtCopyTest, SecondChoiceStoresInTheOpenCaseOnly)
{
    TPersDataExt window(Session());
    EnterAndSave(window, false);
    EXPECT_EQ(SectionHeading + "$$1 3\r\n", Section(CaseName));
    EXPECT_EQ(OtherBefore, DataDir.Read(OtherName));
}

TEST_F(PersDataExtCopyTest, FirstChoiceStoresInTheOtherRecordsWithoutData)
{
    const QByteArray keptBefore = DataDir.Read(QStringLiteral("007mkat.itm"));
    TPersDataExt window(Session());
    EnterAndSave(window, true);
    EXPECT_EQ(SectionHeading + "$$1 3\r\n", Section(CaseName));
    EXPECT_EQ(SectionHeading + "$$1 3\r\n", Section(OtherName));
    EXPECT_EQ(keptBefore, DataDir.Read(QStringLiteral("007mkat.itm")));
}

TEST_F(PersDataExtCopyTest, AFailedCopyIsShownAfterTheOpenCaseWasSaved)
{
    // The other record is larger than the open one, so a file-size limit
    // between the two lets the open case be saved and the copy fail.
    TDataClass other(Session().Options);
    other.DataDirectory = DataDir.Path();
    TErrorListClass ignored;  // it has no biographical data, as it should
    other.LoadCase(OtherName, &ignored);
    // Fourteen rows of nine digits make the other record much larger than the open case.
    for (int row = 0; row < 14; ++row)
        other.Questionnaire(1).SetText(row, 0, QStringLiteral("123456789"));
    other.SaveCase();
    const QByteArray otherBefore = DataDir.Read(OtherName);
    // Saving adds 7 bytes to the open case. With a limit of openAfter + 50 it fits, while the
    // assertion keeps the other record over that limit. For example, with an open case of 900
    // bytes, openAfter is 907, the limit is 957 and the other record exceeds 1007.
    const qsizetype openAfter = DataDir.Read(CaseName).size() + 7;  // "$$1 3" CR LF
    ASSERT_LT(openAfter + 100, otherBefore.size());
    // The expected message is captured by making the same kind of write to the other record fail
    // beforehand; the last check expects that file unchanged after both failed writes.
    const QString message =
        MerlaErrorOf([&] { WithFileSizeLimit(16, [&] { SaveFileAtomically(DataDir.File(OtherName), otherBefore); }); });

    TPersDataExt window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("PersDataExt"), [&](QDialog& dialog) {
        List(dialog, "lbFamstand")->setCurrentRow(4);
        Pages(dialog)->setCurrentIndex(1);
        Pages(dialog)->setCurrentIndex(2);
        ScriptedDialogs().ExpectModal(QStringLiteral("dlgCopyBioData"),
                                      [&](QDialog& copyDialog) { Click(&copyDialog, QStringLiteral("btOk")); });
        ScriptedDialogs().ExpectError(message);
        // The copy fails and its error is shown, yet the dialog closes and Execute reports
        // Accepted, because the open case was already saved.
        WithFileSizeLimit(openAfter + 50, [&] { Click(&dialog, QStringLiteral("btOk")); });
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(QDialog::Accepted, window.Execute());
    EXPECT_EQ(SectionHeading + "$$1 3\r\n", Section(CaseName));
    EXPECT_EQ(otherBefore, DataDir.Read(OtherName));
}

TEST_F(PersDataExtCopyTest, NoOfferWhenTheCriteriaCameFromAPersonalDataFile)
{
    // No copy dialog is registered, so the offer must not appear at all; the other record stays as
    // it was.
    Session().Data->CriteriaFromPersDat = true;
    TPersDataExt window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("PersDataExt"), [&](QDialog& dialog) {
        Pages(dialog)->setCurrentIndex(1);
        Pages(dialog)->setCurrentIndex(2);
        Click(&dialog, QStringLiteral("btOk"));
    });
    EXPECT_EQ(QDialog::Accepted, window.Execute());
    EXPECT_EQ(OtherBefore, DataDir.Read(OtherName));
}

TEST_F(PersDataExtTest, FailedSaveIsShownAndTheWindowKeepsWhatWasEntered)
{
    MakeOpenCase(Session(), CaseName);
    // A criterion saved beforehand lets the failed save be checked against a case that already
    // holds one.
    Session().Data->CriterionTexts[3] = QStringLiteral("1");
    Session().Data->CriterionPresent[3] = true;
    Session().Data->SaveCase();
    const QByteArray saved = DataDir.Read(CaseName);
    // Writing twice the saved bytes under the 16-byte limit fails as the dialog's own save will,
    // giving the message to expect.
    const QString message = MerlaErrorOf(
        [&] { WithFileSizeLimit(16, [&] { SaveFileAtomically(Session().Data->CaseFilePath(), saved + saved); }); });
    TPersDataExt window(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("PersDataExt"), [&](QDialog& dialog) {
        List(dialog, "lbFamstand")->setCurrentRow(2);
        // This choice is what leaves criterion 3 out of the final section.
        List(dialog, "lbStiefeltern")->setCurrentRow(0);
        Pages(dialog)->setCurrentIndex(1);
        Pages(dialog)->setCurrentIndex(2);
        ScriptedDialogs().ExpectError(message);
        // Under the limit the save fails: the error is shown, and the dialog stays open with
        // entries and caption kept. Neither the session's criteria nor the file change.
        WithFileSizeLimit(16, [&] { Click(&dialog, QStringLiteral("btOk")); });
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(2, List(dialog, "lbFamstand")->currentRow());
        EXPECT_EQ(QStringLiteral("Speichern && Schließen"), Caption(dialog));
        // The case keeps the criteria it had, the file is whole.
        EXPECT_FALSE(Session().Data->CriterionPresent[1]);
        EXPECT_TRUE(Session().Data->CriterionPresent[3]);
        EXPECT_EQ(saved, DataDir.Read(CaseName));
        // Without the limit the same click saves, and lbFamstand row 2 is stored as "$$1 1".
        Click(&dialog, QStringLiteral("btOk"));
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(QDialog::Accepted, window.Execute());
    EXPECT_EQ(SectionHeading + "$$1 1\r\n", Section(CaseName));
}

}  // namespace
