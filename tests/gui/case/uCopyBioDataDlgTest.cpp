/*
 * Shows the biographical-data copy dialog through scripted modal runs and checks its texts, that
 * copying to the listed records is preselected, and that the result of Execute and CopyChosen
 * report the choice. One dialog object is shown three times, so a choice made in one showing can
 * be checked against the default of the next.
 */
#include "gui/case/uCopyBioDataDlg.h"

#include "support/ui/CaseWindowSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

class CopyBioDataDlgTest : public TWindowTest {};

TEST_F(CopyBioDataDlgTest, ListsTheRecordsAndPreselectsCopying)
{
    TdlgCopyBioData dialog;
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgCopyBioData"), [&](QDialog& shown) {
        EXPECT_EQ(QStringLiteral("MERLA für Windows - Übernahme biographischer Angaben"), shown.windowTitle());
        EXPECT_EQ(QStringLiteral("In folgenden Datensätzen des Probanden Nr.  012w sind außerdem noch keine "
                                 "biografischen Angaben vorhanden:"),
                  Find<QLabel>(&shown, QStringLiteral("Label1"))->text());
        // The record names passed to Execute are shown joined by a comma and a blank, in the order
        // given.
        EXPECT_EQ(QStringLiteral("012wpost.itm, 012wkat.itm"),
                  Find<QLabel>(&shown, QStringLiteral("LabelList"))->text());
        EXPECT_EQ(QStringLiteral("Sollen die biografischen Angaben auch für diese Datensätze übernommen werden?"),
                  Find<QLabel>(&shown, QStringLiteral("Label2"))->text());
        EXPECT_EQ(QStringLiteral("Nein, nur im geöffneten Datensatz speichern"),
                  Find<QRadioButton>(&shown, QStringLiteral("rbOnlyOpen"))->text());
        EXPECT_TRUE(Find<QRadioButton>(&shown, QStringLiteral("rbAll"))->isChecked());
        EXPECT_EQ(QStringLiteral("&Weiter"), Find<QPushButton>(&shown, QStringLiteral("btOk"))->text());
        Click(&shown, QStringLiteral("btOk"));
    });
    // Execute takes the person's number, here 012w, which the first label shows after two blanks.
    EXPECT_EQ(QDialog::Accepted,
              dialog.Execute(QStringLiteral("012w"), {QStringLiteral("012wpost.itm"), QStringLiteral("012wkat.itm")}));
    EXPECT_TRUE(dialog.CopyChosen());

    // The second choice of one showing does not stay for the next.
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgCopyBioData"), [&](QDialog& shown) {
        QTest::mouseClick(Find<QRadioButton>(&shown, QStringLiteral("rbOnlyOpen")), Qt::LeftButton);
        Click(&shown, QStringLiteral("btOk"));
    });
    dialog.Execute(QStringLiteral("012w"), {QStringLiteral("012wpost.itm")});
    // After rbOnlyOpen was clicked the dialog reports that copying was not chosen.
    EXPECT_FALSE(dialog.CopyChosen());
    ScriptedDialogs().ExpectModal(QStringLiteral("dlgCopyBioData"), [&](QDialog& shown) {
        EXPECT_TRUE(Find<QRadioButton>(&shown, QStringLiteral("rbAll"))->isChecked());
    });
    dialog.Execute(QStringLiteral("012w"), {QStringLiteral("012wpost.itm")});
}

}  // namespace
