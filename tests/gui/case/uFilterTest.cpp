/*
 * Tests for the case filter dialog TdlgFilter. Each test registers a script with
 * ScriptedDialogs().ExpectModal that runs when the dialog named "dlgFilter" is shown. The test
 * then shows the dialog through Dialogs().RunModal and checks what reached Session().Data->Filter.
 * One dialog object is reused across runs, so a later run shows what an earlier run stored. The
 * fixture helpers find a list by object name, read which entries are ticked, and tick a row the
 * way a user would.
 */
#include "gui/case/uFilter.h"
#include "support/ui/WindowTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

class FilterTest : public TWindowTest {
protected:
    // Looks up a list widget by object name, converting the Latin-1 name that the tests pass.
    static QListWidget* List(QDialog& d, const char* name) { return Find<QListWidget>(&d, QString::fromLatin1(name)); }
    // Collects the texts of checked items in row order, so the tests can compare a whole tick
    // state with one QStringList.
    static QStringList Ticked(QListWidget* list)
    {
        QStringList ticked;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                ticked.append(list->item(i)->text());
        return ticked;
    }
    // Makes the row current before changing its check state, as a mouse click would.
    static void Tick(QListWidget* list, int row, bool on)
    {
        list->setCurrentRow(row);
        list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
};

TEST_F(FilterTest, EmptyPatternsMatchEveryCaseFile)
{
    TdlgFilter dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgFilter"), [&](QDialog& d) {
        EXPECT_EQ("MERLA für Windows - Filter für Dateiauswahl", d.windowTitle().toStdString());
        Click(&d, QStringLiteral("btOk"));
    });
    EXPECT_EQ(QDialog::Accepted, Dialogs().RunModal(dialog));
    // With both pattern edits left empty, the stored pattern is three '?' for the case number
    // followed by '*' for the tag.
    EXPECT_EQ("???*", Session().Data->Filter->Pattern.toStdString());
}

TEST_F(FilterTest, PatternsChecksAndListsAreStored)
{
    struct TCase {
        const char* Number;
        const char* Tag;
        const char* Expected;
    };
    // Each row gives the case number text, the tag text and the stored pattern. A space in the
    // number becomes '?' ("0 1" gives "0?1"). A short number is padded with '?' to three
    // characters ("01" gives "01?"). An empty or blank tag becomes '*'. A tag is appended as typed
    // ("pre*", "w").
    const TCase cases[] = {{"0 1", "", "0?1*"}, {"01", "pre*", "01?pre*"}, {"", "  ", "???*"}, {"?a?", "w", "?a?w"}};
    TdlgFilter dialog(Session());
    for (const TCase& c : cases) {
        ScriptedDialogs().ExpectModal(QStringLiteral("dlgFilter"), [&](QDialog& d) {
            Find<QLineEdit>(&d, QStringLiteral("edCaseNbPattern"))->setText(QString::fromLatin1(c.Number));
            Find<QLineEdit>(&d, QStringLiteral("edFileNamePattern"))->setText(QString::fromLatin1(c.Tag));
            Click(&d, QStringLiteral("btOk"));
        });
        Dialogs().RunModal(dialog);
        // The inputs are streamed into the failure message, so a failing row can be told apart
        // from the others.
        EXPECT_EQ(c.Expected, Session().Data->Filter->Pattern.toStdString()) << c.Number << "|" << c.Tag;
    }

    ScriptedDialogs().ExpectModal(QStringLiteral("dlgFilter"), [&](QDialog& d) {
        Find<QCheckBox>(&d, QStringLiteral("cbTableauValuesActive"))->setChecked(true);
        Find<QCheckBox>(&d, QStringLiteral("cbzAActive"))->setChecked(true);
        Tick(List(d, "clbpersDataListActive"), 2, true);
        Tick(List(d, "clbZAListActive"), 7, true);
        Click(&d, QStringLiteral("btOk"));
    });
    Dialogs().RunModal(dialog);
    const TFilterClass& filter = *Session().Data->Filter;
    EXPECT_TRUE(filter.CheckAnswers);
    // CheckCriteria stays false because cbpersDataActive was not ticked, even though an entry of
    // its list was.
    EXPECT_FALSE(filter.CheckCriteria);
    EXPECT_TRUE(filter.CheckQuestionnaires);
    EXPECT_TRUE(filter.CriteriaSelection[2]);
    EXPECT_FALSE(filter.CriteriaSelection[1]);
    EXPECT_TRUE(filter.QuestionnaireSelection[7]);

    // Shown again, the dialog shows what is stored.
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgFilter"), [&](QDialog& d) {
        // The stored '?' characters are shown as spaces again: "?a?" from the last pattern row
        // comes back as " a ".
        EXPECT_EQ(" a ", Find<QLineEdit>(&d, QStringLiteral("edCaseNbPattern"))->text().toStdString());
        EXPECT_EQ("w", Find<QLineEdit>(&d, QStringLiteral("edFileNamePattern"))->text().toStdString());
        EXPECT_TRUE(Find<QCheckBox>(&d, QStringLiteral("cbTableauValuesActive"))->isChecked());
        // Row 7 of clbZAListActive is "FAST", as the entry list in the next test shows.
        EXPECT_EQ((QStringList{"FAST"}), Ticked(List(d, "clbZAListActive")));
        EXPECT_EQ(1, Ticked(List(d, "clbpersDataListActive")).size());
    });
    Dialogs().RunModal(dialog);
}

TEST_F(FilterTest, AlleTicksAndUnticksEveryEntry)
{
    TdlgFilter dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgFilter"), [&](QDialog& d) {
        QListWidget* kinds = List(d, "clbZAListActive");
        EXPECT_EQ((QStringList{"Alle", "PSSI", "STAXI", "FKK", "Intelligenz", "Lügen", "IPDE", "FAST"}), [&] {
            QStringList texts;
            for (int i = 0; i < kinds->count(); ++i)
                texts.append(kinds->item(i)->text());
            return texts;
        }());
        // Row 0 "Alle" ticks all eight entries, itself included.
        Tick(kinds, 0, true);
        EXPECT_EQ(8, Ticked(kinds).size());
        // Unticking a single entry leaves "Alle" and the other six ticked, giving 7.
        Tick(kinds, 3, false);
        EXPECT_EQ(7, Ticked(kinds).size()) << "another entry leaves the rest alone";
        Tick(kinds, 0, false);
        // Unticking "Alle" clears every entry.
        EXPECT_TRUE(Ticked(kinds).isEmpty());
        QListWidget* criteria = List(d, "clbpersDataListActive");
        EXPECT_EQ(31, criteria->count());
        Tick(criteria, 0, true);
        // Row 0 of the 31 criteria works the same way, and after OK all indices 0 to 30 of
        // CriteriaSelection are set.
        EXPECT_EQ(31, Ticked(criteria).size());
        Click(&d, QStringLiteral("btOk"));
    });
    Dialogs().RunModal(dialog);
    for (int n = 0; n <= 30; ++n)
        EXPECT_TRUE(Session().Data->Filter->CriteriaSelection[std::size_t(n)]) << n;
}

TEST_F(FilterTest, CancellingChangesNothing)
{
    // The pattern is set before the dialog is built, so the dialog starts from that stored value.
    Session().Data->Filter->Pattern = QStringLiteral("01?pre");
    TdlgFilter dialog(Session());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgFilter"), [&](QDialog& d) {
        Find<QLineEdit>(&d, QStringLiteral("edCaseNbPattern"))->setText(QStringLiteral("9"));
        Find<QCheckBox>(&d, QStringLiteral("cbpersDataActive"))->setChecked(true);
        Click(&d, QStringLiteral("btCancel"));
    });
    // After Cancel, the changed number edit and the ticked checkbox must not reach the filter.
    EXPECT_EQ(QDialog::Rejected, Dialogs().RunModal(dialog));
    EXPECT_EQ("01?pre", Session().Data->Filter->Pattern.toStdString());
    EXPECT_FALSE(Session().Data->Filter->CheckCriteria);
}

TEST_F(FilterTest, FreeSlotsListTheirNamesAndAStaleFilterIsRefused)
{
    TSession& session = Session();
    session.Options.FreeSlotsEnabled = true;
    session.Options.FreeSlotCount = 2;
    session.Options.FreeSlotNames[1] = QStringLiteral("Eins");
    session.Options.FreeSlotNames[2] = QStringLiteral("Zwei");
    // The dialog is built after free slots are enabled but before ApplyOptions, so the filter does
    // not match the options.
    TdlgFilter dialog(session);
    // The filter still follows the old layout.
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgFilter"), [&](QDialog& d) {
        // The script only checks that OK is disabled. The expected error is registered next, and
        // the run ends Rejected.
        EXPECT_FALSE(Find<QPushButton>(&d, QStringLiteral("btOk"))->isEnabled());
    });
    ScriptedDialogs().ExpectError(QStringLiteral("Filter stimmt nicht mit Optionen überein!"));
    EXPECT_EQ(QDialog::Rejected, Dialogs().RunModal(dialog));

    session.Data->ApplyOptions();
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgFilter"), [&](QDialog& d) {
        QListWidget* slots = List(d, "clbZAListActive");
        // After ApplyOptions the list has three rows, and the slot names sit at rows 1 and 2.
        ASSERT_EQ(3, slots->count());
        EXPECT_EQ("Zwei", slots->item(2)->text().toStdString());
        Tick(slots, 2, true);
        Click(&d, QStringLiteral("btOk"));
    });
    EXPECT_EQ(QDialog::Accepted, Dialogs().RunModal(dialog));
    // Ticking row 2 sets QuestionnaireSelection at the same index.
    EXPECT_TRUE(session.Data->Filter->QuestionnaireSelection[2]);
}

}  // namespace
