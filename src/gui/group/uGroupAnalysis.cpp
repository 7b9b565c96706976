#include "gui/group/uGroupAnalysis.h"

#include "gui/common/uDialogService.h"
#include "gui/group/uGroupSelection.h"
#include "reports/ReportClass.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TdlgGroupAnalysis::TdlgGroupAnalysis(TSession& session, const QString& name, const QString& caption, QWidget* parent)
    : QDialog(parent), Session(session)
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("MERLA für Windows - ") + caption);

    gbCases = new TGroupSelectionBox(session, this);
    Choices = new QFormLayout;
    cbIncludeIncomplete = new QCheckBox(QStringLiteral("&Unvollständige Fälle einbeziehen"), this);
    cbIncludeIncomplete->setObjectName(QStringLiteral("cbIncludeIncomplete"));
    btCompute = new QPushButton(QStringLiteral("&Berechnen"), this);
    btCompute->setObjectName(QStringLiteral("btCompute"));
    btCompute->setDefault(true);
    auto* computeRow = new QHBoxLayout;
    computeRow->addWidget(cbIncludeIncomplete, 1);
    computeRow->addWidget(btCompute);

    sgAnalysis = new QTableWidget(this);
    sgAnalysis->setObjectName(QStringLiteral("sgAnalysis"));
    sgAnalysis->setAccessibleName(caption);
    sgAnalysis->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgAnalysis->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgAnalysis->setSelectionMode(QAbstractItemView::SingleSelection);
    sgAnalysis->verticalHeader()->hide();
    sgAnalysis->setMinimumHeight(260);
    memNotes = new QPlainTextEdit(this);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    memNotes->setAccessibleName(QStringLiteral("Hinweise"));
    memNotes->setReadOnly(true);
    memNotes->setMaximumHeight(90);

    btReport = new QPushButton(QStringLiteral("In den &Report"), this);
    btReport->setObjectName(QStringLiteral("btReport"));
    btClose = new QPushButton(QStringLiteral("&Schließen"), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btReport);
    buttons->addWidget(btClose);

    Layout = new QVBoxLayout(this);
    Layout->addWidget(gbCases);
    Layout->addLayout(Choices);
    Layout->addLayout(computeRow);
    Layout->addWidget(sgAnalysis, 1);
    Layout->addWidget(memNotes);
    Layout->addLayout(buttons);
    setMinimumSize(760, 560);

    ConnectHandler(btCompute, &QPushButton::clicked, this, &TdlgGroupAnalysis::btComputeClick);
    ConnectHandler(btReport, &QPushButton::clicked, this, &TdlgGroupAnalysis::btReportClick);
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
    ConnectHandler(gbCases, &TGroupSelectionBox::SelectionChanged, this, &TdlgGroupAnalysis::ChoicesChanged);
    ConnectHandler(cbIncludeIncomplete, &QCheckBox::toggled, this, &TdlgGroupAnalysis::ChoicesChanged);
}

void TdlgGroupAnalysis::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RunHandler([&] { FormShow(); });
}

void TdlgGroupAnalysis::FormShow()
{
    gbCases->Refresh();
    RefreshChoices();
    ChoicesChanged();
    btCompute->setFocus();
}

QLineEdit* TdlgGroupAnalysis::NewMeasurementEdit(bool pre)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(pre ? QStringLiteral("edPre") : QStringLiteral("edPost"));
    edit->setAccessibleName(pre ? QStringLiteral("Prä-Messung") : QStringLiteral("Post-Messung"));
    edit->setPlaceholderText(pre ? QStringLiteral("Kennung wie pre oder Muster wie ???mt1*")
                                 : QStringLiteral("Kennung wie post oder Muster wie ???mt2*"));
    connect(edit, &QLineEdit::textChanged, this, [this] { ChoicesChanged(); });
    return edit;
}

void TdlgGroupAnalysis::ChoicesChanged()
{
    Table.reset();
    sgAnalysis->clear();
    sgAnalysis->setRowCount(0);
    sgAnalysis->setColumnCount(0);
    btReport->setEnabled(false);
    memNotes->setPlainText(QStringLiteral("Mit \"Berechnen\" werden die Fälle gelesen und ausgewertet."));
}

void TdlgGroupAnalysis::AddBelowTable(QWidget* widget) { Layout->insertWidget(Layout->indexOf(memNotes), widget, 1); }

void TdlgGroupAnalysis::ShowTable(QTableWidget* grid, const TAnalysisTable& table)
{
    grid->clear();
    grid->setColumnCount(int(table.Columns.size()));
    grid->setHorizontalHeaderLabels(table.Columns);
    grid->setRowCount(int(table.Rows.size()));
    for (int row = 0; row < table.Rows.size(); ++row)
        for (int column = 0; column < table.Rows[row].size(); ++column) {
            const TAnalysisCell& cell = table.Rows[row][column];
            auto* item = new QTableWidgetItem(cell.Text);
            item->setForeground(ToQColor(AnalysisCellColor(cell)));
            if (!cell.Note.isEmpty())
                item->setToolTip(cell.Note);
            if (column > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(row, column, item);
        }
    grid->resizeColumnsToContents();
}

void TdlgGroupAnalysis::btComputeClick()
{
    ChoicesChanged();
    TGroupRun run = gbCases->SelectRun();
    TAnalysisTable table = Compute(run, cbIncludeIncomplete->isChecked());
    ReportErrors(UnreadableErrors(run));
    ShowTable(sgAnalysis, table);
    memNotes->setPlainText((table.Notes + table.EmptyCellNotes()).join(QLatin1Char('\n')));
    Table = std::move(table);
    btReport->setEnabled(true);
}

QList<TAnalysisTable> TdlgGroupAnalysis::ReportTables() const
{
    return Table ? QList<TAnalysisTable>{*Table} : QList<TAnalysisTable>{};
}

void TdlgGroupAnalysis::btReportClick()
{
    const QList<TAnalysisTable> tables = ReportTables();
    if (tables.isEmpty())
        return;
    TReportClass& report = *Session.Report;
    for (const TAnalysisTable& table : tables)
        report.AddAnalysisTable(table, gbCases->SelectionText());
    report.AddLogEntry(tables.first().Title);
    Dialogs().Inform(QStringLiteral("Die Tabelle wurde dem Report hinzugefügt."));
}
