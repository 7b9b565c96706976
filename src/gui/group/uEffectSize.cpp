#include "gui/group/uEffectSize.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

TdlgEffectSize::TdlgEffectSize(TSession& session, QWidget* parent)
    : TdlgGroupAnalysis(session, QStringLiteral("dlgEffectSize"), QStringLiteral("Effektstärke"), parent)
{
    edPre = NewMeasurementEdit(true);
    edPost = NewMeasurementEdit(false);
    cbReliabilities = new QComboBox(this);
    cbReliabilities->setObjectName(QStringLiteral("cbReliabilities"));
    cbReliabilities->setAccessibleName(QStringLiteral("Reliabilitäten"));
    Choices->addRow(QStringLiteral("Prä-Messun&g:"), edPre);
    Choices->addRow(QStringLiteral("P&ost-Messung:"), edPost);
    Choices->addRow(QStringLiteral("Re&liabilitäten:"), cbReliabilities);
    connect(cbReliabilities, &QComboBox::currentIndexChanged, this, [this] { ChoicesChanged(); });
}

void TdlgEffectSize::RefreshChoices()
{
    const QString chosen = cbReliabilities->currentData().toString();
    cbReliabilities->clear();
    cbReliabilities->addItem(QStringLiteral("(keine: ohne reliable Veränderung)"), QString());
    TCaseListItems files;
    Session.Data->ListComparisonFiles(files, QStringLiteral("t?_*.cor"));
    for (const TCaseListItem& file : files)
        cbReliabilities->addItem(file.Caption, file.SubItems.value(0));
    cbReliabilities->setCurrentIndex(std::max(0, cbReliabilities->findData(chosen)));
}

TAnalysisTable TdlgEffectSize::Compute(TGroupRun& run, bool includeIncomplete)
{
    if (edPre->text().trimmed().isEmpty() || edPost->text().trimmed().isEmpty())
        throw EMerlaError(QStringLiteral("Bitte geben Sie die Prä- und die Post-Messung an (Kennung wie \"pre\" oder "
                                         "ein Muster wie \"???mt1*\")."));
    const TEffectSizeAnalysis analysis =
        AnalyseEffectSizes(Session.Options, run, edPre->text().trimmed(), edPost->text().trimmed(), includeIncomplete,
                           cbReliabilities->currentData().toString());
    run = analysis.Sample.Run;
    return analysis.Table();
}
