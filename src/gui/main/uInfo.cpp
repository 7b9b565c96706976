#include "gui/main/uInfo.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const InfoText =
    "MERLA - Situationsbezogenes Konfliktverhalten\n"
    "\n"
    "Das Programm legt einer Testperson den Fragebogen Item für Item vor, führt für jede "
    "Person und Messung eine Falldatei im Datenverzeichnis, nimmt biographische Angaben und "
    "die Ergebnisse weiterer Fragebögen auf und wertet Einzelfälle gegen Norm- und "
    "Stichprobendateien aus: Rohwerte, T-Werte, Stärken und Schwächen, KLA-Personenparameter, "
    "Interkorrelationen, Situationsgebundenheit, Profil- und Prä-Post-Vergleiche.\n"
    "\n"
    "Jede Auswertung erscheint als farbige Tabelle und als Balkendiagramm und kann in einen "
    "HTML-Report geschrieben werden, der im Browser geöffnet wird.\n"
    "\n"
    "Die Falldateien enthalten Gesundheitsdaten. Bewahren Sie das Datenverzeichnis so auf, dass "
    "nur Berechtigte es lesen können, und geben Sie Fälle nur anonymisiert weiter.";

}  // namespace

TdlgInfo::TdlgInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgInfo"));
    setWindowTitle(QStringLiteral("MERLA für Windows - Info zum Programm"));
    auto* layout = new QVBoxLayout(this);

    auto* memInfo = new QPlainTextEdit(this);
    memInfo->setObjectName(QStringLiteral("memInfo"));
    memInfo->setAccessibleName(QStringLiteral("Info zum Programm"));
    memInfo->setReadOnly(true);
    memInfo->setPlainText(QString::fromUtf8(InfoText));
    layout->addWidget(memInfo);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton* btOk = buttons->button(QDialogButtonBox::Ok);
    btOk->setObjectName(QStringLiteral("btOk"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(520, 340);
}
