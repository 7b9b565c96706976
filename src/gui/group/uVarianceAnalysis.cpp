#include "gui/group/uVarianceAnalysis.h"

#include "gui/group/uGroupingBox.h"

#include <QFormLayout>

TdlgVarianceAnalysis::TdlgVarianceAnalysis(TSession& session, QWidget* parent)
    : TdlgGroupAnalysis(session, QStringLiteral("dlgVarianceAnalysis"), QStringLiteral("Varianzanalyse"), parent)
{
    gbGrouping = new TGroupingBox(session, this);
    Choices->addRow(gbGrouping);
    connect(gbGrouping, &TGroupingBox::Changed, this, [this] { ChoicesChanged(); });
}

TAnalysisTable TdlgVarianceAnalysis::Compute(TGroupRun& run, bool includeIncomplete)
{
    const TVarianceAnalysis analysis = AnalyseVariance(Session.Options, run, gbGrouping->Choice(), includeIncomplete);
    run = analysis.Sample.Run;
    return analysis.Table();
}
