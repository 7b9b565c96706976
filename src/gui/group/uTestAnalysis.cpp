#include "gui/group/uTestAnalysis.h"

#include "gui/common/uDialogService.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

TdlgTestAnalysis::TdlgTestAnalysis(TSession& session, QWidget* parent)
    : TdlgGroupAnalysis(session, QStringLiteral("dlgTestAnalysis"), QStringLiteral("Testanalyse"), parent)
{
    edReliabilityName = new QLineEdit(this);
    edReliabilityName->setObjectName(QStringLiteral("edReliabilityName"));
    edReliabilityName->setAccessibleName(QStringLiteral("Name der Reliabilitätsdatei"));
    edReliabilityName->setPlaceholderText(QStringLiteral("z. B. klinik2026: schreibt ta_klinik2026.cor"));
    btWriteReliabilities = new QPushButton(QStringLiteral("Reliabilitäten &schreiben"), this);
    btWriteReliabilities->setObjectName(QStringLiteral("btWriteReliabilities"));
    auto* row = new QHBoxLayout;
    row->addWidget(edReliabilityName, 1);
    row->addWidget(btWriteReliabilities);
    auto* label = new QLabel(QStringLiteral("&Reliabilitätsdatei:"), this);
    label->setBuddy(edReliabilityName);
    Choices->addRow(label, row);

    sgItems = new QTableWidget(this);
    sgItems->setObjectName(QStringLiteral("sgItems"));
    sgItems->setAccessibleName(QStringLiteral("Itemkennwerte"));
    sgItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgItems->verticalHeader()->hide();
    sgItems->setMinimumHeight(140);
    AddBelowTable(sgItems);

    connect(ResultGrid(), &QTableWidget::itemSelectionChanged, this,
            [this] { RunHandler([&] { sgAnalysisSelectionChanged(); }); });
    ConnectHandler(btWriteReliabilities, &QPushButton::clicked, this, &TdlgTestAnalysis::btWriteReliabilitiesClick);
}

TAnalysisTable TdlgTestAnalysis::Compute(TGroupRun& run, bool includeIncomplete)
{
    Analysis = AnalyseItems(Session.Options, run, includeIncomplete);
    run = Analysis->Run;
    return Analysis->Table();
}

void TdlgTestAnalysis::ChoicesChanged()
{
    TdlgGroupAnalysis::ChoicesChanged();
    Analysis.reset();
    sgItems->clear();
    sgItems->setRowCount(0);
    sgItems->setColumnCount(0);
}

int TdlgTestAnalysis::SelectedScale() const
{
    const QList<QTableWidgetItem*> selected = ResultGrid()->selectedItems();
    return Analysis && !selected.isEmpty() ? selected.first()->row() : -1;
}

void TdlgTestAnalysis::sgAnalysisSelectionChanged()
{
    const int scale = SelectedScale();
    if (scale >= 0)
        ShowTable(sgItems, Analysis->ItemTable(scale));
}

QList<TAnalysisTable> TdlgTestAnalysis::ReportTables() const
{
    QList<TAnalysisTable> tables = TdlgGroupAnalysis::ReportTables();
    if (const int scale = SelectedScale(); scale >= 0)
        tables << Analysis->ItemTable(scale);
    return tables;
}

void TdlgTestAnalysis::btWriteReliabilitiesClick()
{
    if (!Analysis) {
        Dialogs().Inform(QStringLiteral("Bitte berechnen Sie zuerst die Testanalyse."));
        return;
    }
    const QString name = edReliabilityName->text().trimmed();
    if (name.isEmpty()) {
        Dialogs().Inform(QStringLiteral("Bitte geben Sie einen Namen für die Reliabilitätsdatei an."));
        edReliabilityName->setFocus();
        return;
    }
    const TNormFile file = ReliabilityFile(Session.Options, *Analysis, name);
    const bool exists = !ExistingNormFiles(Session.Options.DataDir, {file}).isEmpty();
    if (exists
        && !Dialogs().AskYesNo(
            QStringLiteral("Die Datei %1 besteht bereits. Soll sie ersetzt werden?").arg(file.FileName)))
        return;
    WriteNormFiles(Session.Options.DataDir, {file}, true);
    Written = file.FileName;
    Dialogs().Inform(QStringLiteral("Die Reliabilitätsdatei %1 wurde in %2 geschrieben.")
                         .arg(file.FileName, Session.Options.DataDir));
}
