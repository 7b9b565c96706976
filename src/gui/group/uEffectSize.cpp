#include "gui/group/uEffectSize.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

TdlgEffectSize::TdlgEffectSize(TSession& session, QWidget* parent)
    : TdlgGroupAnalysis(session, QStringLiteral("dlgEffectSize"), QStringLiteral("Effektstärke"), parent)
{
    edPre = new QLineEdit(this);
    edPre->setObjectName(QStringLiteral("edPre"));
    edPre->setAccessibleName(QStringLiteral("Prä-Messung"));
    edPre->setPlaceholderText(QStringLiteral("Kennung wie pre oder Muster wie ???mt1*"));
    edPost = new QLineEdit(this);
    edPost->setObjectName(QStringLiteral("edPost"));
    edPost->setAccessibleName(QStringLiteral("Post-Messung"));
    edPost->setPlaceholderText(QStringLiteral("Kennung wie post oder Muster wie ???mt2*"));
    cbReliabilities = new QComboBox(this);
    cbReliabilities->setObjectName(QStringLiteral("cbReliabilities"));
    cbReliabilities->setAccessibleName(QStringLiteral("Reliabilitäten"));
    Choices->addRow(QStringLiteral("Prä-Messun&g:"), edPre);
    Choices->addRow(QStringLiteral("P&ost-Messung:"), edPost);
    Choices->addRow(QStringLiteral("Re&liabilitäten:"), cbReliabilities);
    for (QLineEdit* edit : {edPre, edPost})
        connect(edit, &QLineEdit::textChanged, this, [this] { ChoicesChanged(); });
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
