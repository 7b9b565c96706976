/*
 * A modal question shown after biographical data were saved: it lists the person's other records
 * that have none yet and asks, with two radio buttons, whether to store the data in them as well.
 * The constructor builds the widgets once, Execute fills the texts for one person, preselects
 * copying and runs the dialog, and CopyChosen reads the answer afterwards. The only button
 * accepts, so the answer lies in the radio buttons rather than in the dialog's result.
 */
#include "gui/case/uCopyBioDataDlg.h"

#include "gui/common/uDialogService.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TdlgCopyBioData::TdlgCopyBioData(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgCopyBioData"));
    setWindowTitle(QStringLiteral("MERLA für Windows - Übernahme biographischer Angaben"));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    // Plain text keeps record names and keys from being read as rich text.
    Label1->setTextFormat(Qt::PlainText);
    LabelList = new QLabel(this);
    LabelList->setObjectName(QStringLiteral("LabelList"));
    LabelList->setWordWrap(true);
    LabelList->setTextFormat(Qt::PlainText);
    // The white Window colour set below is painted only when the label fills its background.
    LabelList->setAutoFillBackground(true);
    LabelList->setMargin(6);
    LabelList->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette white = LabelList->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    LabelList->setPalette(white);
    Label2 = new QLabel(QStringLiteral("Sollen die biografischen Angaben auch für diese Datensätze übernommen werden?"),
                        this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);

    rgQuestion = new QGroupBox(this);
    rgQuestion->setObjectName(QStringLiteral("rgQuestion"));
    // The group box has no title, so it takes the question as its accessible name.
    rgQuestion->setAccessibleName(Label2->text());
    rbAll = new QRadioButton(rgQuestion);
    rbAll->setObjectName(QStringLiteral("rbAll"));
    rbOnlyOpen = new QRadioButton(QStringLiteral("Nein, nur im geöffneten Datensatz speichern"), rgQuestion);
    rbOnlyOpen->setObjectName(QStringLiteral("rbOnlyOpen"));
    auto* choices = new QVBoxLayout(rgQuestion);
    choices->addWidget(rbAll);
    choices->addWidget(rbOnlyOpen);

    btOk = new QPushButton(QStringLiteral("&Weiter"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOk);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(LabelList);
    layout->addWidget(Label2);
    layout->addWidget(rgQuestion);
    layout->addLayout(buttons);
    setMinimumWidth(520);
}

int TdlgCopyBioData::Execute(const QString& personKey, const QStringList& files)
{
    Label1->setText(QStringLiteral("In folgenden Datensätzen des Probanden Nr.  ") + personKey
                    + QStringLiteral(" sind außerdem noch keine biografischen Angaben vorhanden:"));
    LabelList->setText(files.join(QStringLiteral(", ")));
    // Plain-text file names and keys; a "&" must not become an accelerator.
    QString key = personKey;
    // Radio-button text is scanned for mnemonics, so a doubled "&" shows one literal "&": a key
    // "A&B" becomes "A&&B". Label1 is plain text and takes the key unchanged.
    key.replace(QLatin1Char('&'), QStringLiteral("&&"));
    rbAll->setText(QStringLiteral("Ja, zusätzlich in allen genannten Datensätzen von Nr. ") + key
                   + QStringLiteral(" speichern"));
    rbAll->setChecked(true);
    // The word-wrapped labels change height with their new text, so the dialog is resized after
    // they are filled.
    adjustSize();
    return Dialogs().RunModal(*this);
}

bool TdlgCopyBioData::CopyChosen() const { return rbAll->isChecked(); }
