#include "gui/group/uGroupSelection.h"

#include "gui/common/uDialogService.h"
#include "gui/case/uFilter.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TGroupSelectionBox::TGroupSelectionBox(TSession& session, QWidget* parent)
    : QGroupBox(QStringLiteral("Fälle"), parent), Session(session)
{
    setObjectName(QStringLiteral("gbCases"));
    cbUseFilter = new QCheckBox(QStringLiteral("Nur die Fälle, die der &Filter auswählt"), this);
    cbUseFilter->setObjectName(QStringLiteral("cbUseFilter"));
    btFilter = new QPushButton(QStringLiteral("F&ilter..."), this);
    btFilter->setObjectName(QStringLiteral("btFilter"));
    lbSelection = new QLabel(this);
    lbSelection->setObjectName(QStringLiteral("lbSelection"));
    lbSelection->setWordWrap(true);

    auto* row = new QHBoxLayout;
    row->addWidget(cbUseFilter, 1);
    row->addWidget(btFilter);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(lbSelection);

    ConnectHandler(btFilter, &QPushButton::clicked, this, &TGroupSelectionBox::btFilterClick);
    ConnectHandler(cbUseFilter, &QCheckBox::toggled, this, &TGroupSelectionBox::cbUseFilterClick);
    Refresh();
}

bool TGroupSelectionBox::UsesFilter() const { return cbUseFilter->isChecked(); }

TGroupRun TGroupSelectionBox::SelectRun() const
{
    return SelectGroupRun(Session.Options, UsesFilter() ? Session.Data->Filter.get() : nullptr);
}

QString TGroupSelectionBox::SelectionText() const { return lbSelection->text(); }

void TGroupSelectionBox::Refresh()
{
    if (!UsesFilter()) {
        lbSelection->setText(QStringLiteral("Alle Fälle des Datenverzeichnisses %1").arg(Session.Options.DataDir));
        return;
    }
    const TFilterClass& filter = *Session.Data->Filter;
    QStringList parts;
    const QString pattern = filter.Pattern.trimmed();
    parts << QStringLiteral("Dateimuster %1").arg(pattern.isEmpty() ? QStringLiteral("*") : pattern);
    if (filter.CheckAnswers)
        parts << QStringLiteral("mit fehlenden Tableauwerten");
    if (filter.CheckCriteria)
        parts << QStringLiteral("mit fehlenden persönlichen Angaben");
    if (filter.CheckQuestionnaires)
        parts << QStringLiteral("mit fehlenden Zusatzkriterien");
    lbSelection->setText(QStringLiteral("Fälle nach Filter: ") + parts.join(QStringLiteral(", ")));
}

void TGroupSelectionBox::btFilterClick()
{
    if (!dlgFilter)
        dlgFilter = new TdlgFilter(Session, this);
    if (Dialogs().RunModal(*dlgFilter) == QDialog::Accepted)
        cbUseFilter->setChecked(true);
    Refresh();
    Q_EMIT SelectionChanged();
}

void TGroupSelectionBox::cbUseFilterClick()
{
    Refresh();
    Q_EMIT SelectionChanged();
}
