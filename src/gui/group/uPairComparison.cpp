#include "gui/group/uPairComparison.h"

#include "gui/common/uDialogService.h"
#include "gui/group/uGroupingBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

TdlgPairComparison::TdlgPairComparison(TSession& session, QWidget* parent)
    : TdlgGroupAnalysis(session, QStringLiteral("dlgPairComparison"), QStringLiteral("Paarvergleiche"), parent)
{
    rbGroups = new QRadioButton(QStringLiteral("Zwei &Gruppen von Fällen vergleichen"), this);
    rbGroups->setObjectName(QStringLiteral("rbGroups"));
    rbGroups->setChecked(true);
    rbPairs = new QRadioButton(QStringLiteral("&Messpaare derselben Personen vergleichen (prä / post)"), this);
    rbPairs->setObjectName(QStringLiteral("rbPairs"));
    gbGrouping = new TGroupingBox(session, this);
    edPre = NewMeasurementEdit(true);
    edPost = NewMeasurementEdit(false);
    auto* measurements = new QHBoxLayout;
    auto* lbPre = new QLabel(QStringLiteral("Prä-Messun&g:"), this);
    lbPre->setBuddy(edPre);
    auto* lbPost = new QLabel(QStringLiteral("P&ost-Messung:"), this);
    lbPost->setBuddy(edPost);
    measurements->addWidget(lbPre);
    measurements->addWidget(edPre, 1);
    measurements->addWidget(lbPost);
    measurements->addWidget(edPost, 1);

    Choices->addRow(rbGroups);
    Choices->addRow(gbGrouping);
    Choices->addRow(rbPairs);
    Choices->addRow(measurements);

    for (QRadioButton* radio : {rbGroups, rbPairs})
        connect(radio, &QRadioButton::toggled, this, [this] {
            EnableChoices();
            ChoicesChanged();
        });
    connect(gbGrouping, &TGroupingBox::Changed, this, [this] { ChoicesChanged(); });
    EnableChoices();
}

void TdlgPairComparison::EnableChoices()
{
    gbGrouping->setEnabled(rbGroups->isChecked());
    edPre->setEnabled(rbPairs->isChecked());
    edPost->setEnabled(rbPairs->isChecked());
}

TAnalysisTable TdlgPairComparison::Compute(TGroupRun& run, bool includeIncomplete)
{
    if (rbPairs->isChecked()) {
        if (edPre->text().trimmed().isEmpty() || edPost->text().trimmed().isEmpty())
            throw EMerlaError(QStringLiteral("Bitte geben Sie die Prä- und die Post-Messung an (Kennung wie \"pre\" "
                                             "oder ein Muster wie \"???mt1*\")."));
        const TPairedComparison comparison =
            ComparePairs(Session.Options, run, edPre->text().trimmed(), edPost->text().trimmed(), includeIncomplete);
        run = comparison.Sample.Run;
        return comparison.Table();
    }
    const TGroupComparison comparison = CompareGroups(Session.Options, run, gbGrouping->Choice(), includeIncomplete);
    run = comparison.Sample.Run;
    return comparison.Table();
}
