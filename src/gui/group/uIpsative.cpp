#include "gui/group/uIpsative.h"

#include <QCheckBox>
#include <QFormLayout>

TdlgIpsative::TdlgIpsative(TSession& session, QWidget* parent)
    : TdlgGroupAnalysis(session, QStringLiteral("dlgIpsative"), QStringLiteral("Ipsative Messwerte"), parent)
{
    cbStandardise =
        new QCheckBox(QStringLiteral("S&tandardisieren (durch die eigene Standardabweichung teilen)"), this);
    cbStandardise->setObjectName(QStringLiteral("cbStandardise"));
    Choices->addRow(cbStandardise);
    connect(cbStandardise, &QCheckBox::toggled, this, [this] { ChoicesChanged(); });
}

TAnalysisTable TdlgIpsative::Compute(TGroupRun& run, bool includeIncomplete)
{
    const TIpsativeScores scores = AnalyseIpsative(Session.Options, run, includeIncomplete, cbStandardise->isChecked());
    run = scores.Sample.Run;
    return scores.Table();
}
