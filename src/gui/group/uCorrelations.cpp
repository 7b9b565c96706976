#include "gui/group/uCorrelations.h"

#include <QCheckBox>
#include <QFormLayout>

TdlgCorrelations::TdlgCorrelations(TSession& session, QWidget* parent)
    : TdlgGroupAnalysis(session, QStringLiteral("dlgCorrelations"), QStringLiteral("Korrelationsanalysen"), parent)
{
    cbSpearman = new QCheckBox(QStringLiteral("&Rangkorrelation nach Spearman statt Pearson"), this);
    cbSpearman->setObjectName(QStringLiteral("cbSpearman"));
    Choices->addRow(cbSpearman);
    connect(cbSpearman, &QCheckBox::toggled, this, [this] { ChoicesChanged(); });
}

TAnalysisTable TdlgCorrelations::Compute(TGroupRun& run, bool includeIncomplete)
{
    const TCorrelationAnalysis analysis =
        AnalyseCorrelations(Session.Options, run, includeIncomplete, cbSpearman->isChecked());
    run = analysis.Sample.Run;
    return analysis.Table();
}
