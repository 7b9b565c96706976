#include "gui/case/uFilter.h"
#include "gui/common/uDialogParts.h"

#include "gui/common/uDialogService.h"
#include "gui/case/uMaskValidator.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString AllEntries = QStringLiteral("Alle");

QListWidget* NewCheckList(QWidget* parent, const QString& name, const QString& accessibleName)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setAccessibleName(accessibleName);
    list->setMinimumHeight(160);
    return list;
}

}  // namespace

TdlgFilter::TdlgFilter(TSession& session, QWidget* parent)
    : QDialog(parent), Session(session), WorkFilter(std::make_unique<TFilterClass>(session.Options))
{
    setObjectName(QStringLiteral("dlgFilter"));
    setWindowTitle(QStringLiteral("MERLA für Windows - Filter für Dateiauswahl"));

    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    top->addLayout(form);
    edCaseNbPattern = new QLineEdit(this);
    edCaseNbPattern->setObjectName(QStringLiteral("edCaseNbPattern"));
    edCaseNbPattern->setValidator(new TMaskValidator(3, TMaskValidator::TAllow::CasePattern, edCaseNbPattern));
    edCaseNbPattern->setAccessibleName(QStringLiteral("Muster für Fall-Nr.:"));
    auto* caseNbLabel = new QLabel(QStringLiteral("Muster für Fall-Nr.:"), this);
    caseNbLabel->setBuddy(edCaseNbPattern);
    form->addRow(caseNbLabel, edCaseNbPattern);
    edFileNamePattern = new QLineEdit(this);
    edFileNamePattern->setObjectName(QStringLiteral("edFileNamePattern"));
    edFileNamePattern->setMaxLength(5);
    edFileNamePattern->setAccessibleName(QStringLiteral("Muster für Datensatzkennzeichen:"));
    auto* tagLabel = new QLabel(QStringLiteral("Muster für Datensatzkennzeichen:"), this);
    tagLabel->setBuddy(edFileNamePattern);
    form->addRow(tagLabel, edFileNamePattern);

    cbTableauValuesActive = new QCheckBox(QStringLiteral("Nach fehlenden Tableauwerten suchen"), this);
    cbTableauValuesActive->setObjectName(QStringLiteral("cbTableauValuesActive"));
    top->addWidget(cbTableauValuesActive);

    auto* lists = new QGridLayout;
    cbpersDataActive = new QCheckBox(QStringLiteral("Nach fehlenden persönlichen Angaben suchen"), this);
    cbpersDataActive->setObjectName(QStringLiteral("cbpersDataActive"));
    clbpersDataListActive =
        NewCheckList(this, QStringLiteral("clbpersDataListActive"), QStringLiteral("Persönliche Angaben"));
    cbzAActive = new QCheckBox(QStringLiteral("Nach fehlenden Zusatzkriterien suchen"), this);
    cbzAActive->setObjectName(QStringLiteral("cbzAActive"));
    clbZAListActive = NewCheckList(this, QStringLiteral("clbZAListActive"), QStringLiteral("Zusatzkriterien"));
    lists->addWidget(cbpersDataActive, 0, 0);
    lists->addWidget(clbpersDataListActive, 1, 0);
    lists->addWidget(cbzAActive, 0, 1);
    lists->addWidget(clbZAListActive, 1, 1);
    top->addLayout(lists);

    const TClosingButtons closing =
        AddClosingButtons(this, top, QStringLiteral("&Anwenden"), QStringLiteral("A&bbrechen"));
    btOk = closing.btOk;
    btCancel = closing.btCancel;

    // The criteria list is the same for the whole run.
    QStringList criteria;
    for (int n = 1; n <= TFilterClass::SelectableCriteria; ++n)
        criteria.append(Session.Data->CriterionNames[n]);
    FillList(clbpersDataListActive, criteria);

    ConnectHandler(btOk, &QPushButton::clicked, this, &TdlgFilter::btOkClick);
    for (QListWidget* list : {clbpersDataListActive, clbZAListActive})
        connect(list, &QListWidget::itemChanged, this,
                [this, list](QListWidgetItem* item) { RunHandler([&] { ListClickCheck(list, item); }); });

    setTabOrder(edCaseNbPattern, edFileNamePattern);
    setTabOrder(edFileNamePattern, cbTableauValuesActive);
    setTabOrder(cbTableauValuesActive, cbpersDataActive);
    setTabOrder(cbpersDataActive, clbpersDataListActive);
    setTabOrder(clbpersDataListActive, cbzAActive);
    setTabOrder(cbzAActive, clbZAListActive);
    setTabOrder(clbZAListActive, btOk);
    setTabOrder(btOk, btCancel);
}

TdlgFilter::~TdlgFilter() = default;

void TdlgFilter::FillList(QListWidget* list, const QStringList& names)
{
    Filling = true;
    list->clear();
    for (const QString& name : QStringList{AllEntries} + names) {
        auto* item = new QListWidgetItem(name, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    Filling = false;
}

void TdlgFilter::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        RunHandler([this] { FormShow(); });
}

void TdlgFilter::FormShow()
{
    btOk->setEnabled(true);
    WorkFilter->Assign(*Session.Data->Filter);
    const TFilterClass& filter = *WorkFilter;
    // "?" shows as a free position of the case-number pattern.
    edCaseNbPattern->setText(filter.Pattern.left(3).replace(QLatin1Char('?'), QLatin1Char(' ')));
    edFileNamePattern->setText(filter.Pattern.mid(3, 5));
    cbTableauValuesActive->setChecked(filter.CheckAnswers);
    cbpersDataActive->setChecked(filter.CheckCriteria);
    cbzAActive->setChecked(filter.CheckQuestionnaires);
    Filling = true;
    for (int n = 0; n < clbpersDataListActive->count(); ++n)
        clbpersDataListActive->item(n)->setCheckState(filter.CriteriaSelection[std::size_t(n)] ? Qt::Checked
                                                                                               : Qt::Unchecked);
    Filling = false;

    QStringList names;
    if (Session.Options.FreeSlotsEnabled) {
        for (int slot = 1; slot <= std::min(Session.Options.FreeSlotCount, MaxFreeSlots); ++slot)
            names.append(Session.Options.FreeSlotNames[slot]);
    } else {
        names = {QStringLiteral("PSSI"),  QStringLiteral("STAXI"), QStringLiteral("FKK"), QStringLiteral("Intelligenz"),
                 QStringLiteral("Lügen"), QStringLiteral("IPDE"),  QStringLiteral("FAST")};
    }
    FillList(clbZAListActive, names);
    if (filter.FreeSlotMode != Session.Options.FreeSlotsEnabled) {
        // A filter made for the other layout cannot be stored; only cancelling is left.
        btOk->setEnabled(false);
        throw EMerlaError(QStringLiteral("Filter stimmt nicht mit Optionen überein!"));
    }
    Filling = true;
    for (int k = 0; k < clbZAListActive->count() && std::size_t(k) < filter.QuestionnaireSelection.size(); ++k)
        clbZAListActive->item(k)->setCheckState(filter.QuestionnaireSelection[std::size_t(k)] ? Qt::Checked
                                                                                              : Qt::Unchecked);
    Filling = false;
    edCaseNbPattern->setFocus();
}

void TdlgFilter::ListClickCheck(QListWidget* list, QListWidgetItem* item)
{
    if (Filling || list->row(item) != 0 || list->currentRow() != 0)
        return;
    Filling = true;
    for (int n = 1; n < list->count(); ++n)
        list->item(n)->setCheckState(item->checkState());
    Filling = false;
}

QString TdlgFilter::ComposedPattern() const
{
    const QString caseNumber =
        edCaseNbPattern->text().leftJustified(3, QLatin1Char(' ')).replace(QLatin1Char(' '), QLatin1Char('?'));
    const QString rest = edFileNamePattern->text();
    return caseNumber + (rest.trimmed().isEmpty() ? QStringLiteral("*") : rest);
}

void TdlgFilter::btOkClick()
{
    TFilterChoices choices;
    choices.Active = Session.Data->Filter->Active;
    choices.Pattern = ComposedPattern();
    choices.CheckAnswers = cbTableauValuesActive->isChecked();
    choices.CheckCriteria = cbpersDataActive->isChecked();
    choices.CheckQuestionnaires = cbzAActive->isChecked();
    for (int n = 0; n < clbpersDataListActive->count(); ++n)
        if (clbpersDataListActive->item(n)->checkState() == Qt::Checked)
            choices.Criteria.append(n);
    for (int k = 0; k < clbZAListActive->count(); ++k)
        if (clbZAListActive->item(k)->checkState() == Qt::Checked)
            choices.Questionnaires.append(k);
    Session.ApplyFilterChoices(choices);
    WorkFilter->Assign(*Session.Data->Filter);
    accept();
}
