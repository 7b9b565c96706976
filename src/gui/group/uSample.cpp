#include "gui/group/uSample.h"

#include "gui/common/uDialogService.h"
#include "gui/group/uGroupSelection.h"
#include "reports/ReportClass.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace

TdlgSample::TdlgSample(TSession& session, QWidget* parent) : QDialog(parent), Session(session)
{
    setObjectName(QStringLiteral("dlgSample"));
    setWindowTitle(QStringLiteral("MERLA für Windows - Stichprobencharakteristik"));

    gbCases = new TGroupSelectionBox(session, this);
    sgSample = new QTableWidget(0, 2, this);
    sgSample->setObjectName(QStringLiteral("sgSample"));
    sgSample->setAccessibleName(QStringLiteral("Stichprobencharakteristik"));
    sgSample->setHorizontalHeaderLabels({QStringLiteral("Merkmal"), QStringLiteral("Wert")});
    sgSample->verticalHeader()->hide();
    sgSample->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    sgSample->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    sgSample->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgSample->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgSample->setMinimumHeight(360);

    btReport = new QPushButton(QStringLiteral("In den &Report"), this);
    btReport->setObjectName(QStringLiteral("btReport"));
    btClose = new QPushButton(QStringLiteral("&Schließen"), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btReport);
    buttons->addWidget(btClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbCases);
    layout->addWidget(sgSample, 1);
    layout->addLayout(buttons);
    setMinimumWidth(560);

    ConnectHandler(btReport, &QPushButton::clicked, this, &TdlgSample::btReportClick);
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
    ConnectHandler(gbCases, &TGroupSelectionBox::SelectionChanged, this, &TdlgSample::FillTable);
}

void TdlgSample::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RunHandler([&] { FormShow(); });
}

void TdlgSample::FormShow()
{
    gbCases->Refresh();
    FillTable();
    sgSample->setFocus();
}

void TdlgSample::FillTable()
{
    Sample.reset();
    sgSample->setRowCount(0);
    btReport->setEnabled(false);
    TGroupRun run = gbCases->SelectRun();
    TSampleDescription sample = DescribeSample(Session.Options, run);
    ReportErrors(UnreadableErrors(run));
    QList<QPair<QString, QString>> rows = sample.TableRows();
    if (!run.Unreadable.isEmpty())
        rows << qMakePair(QStringLiteral("nicht lesbar, ausgelassen"), QString::number(run.Unreadable.size()));
    sgSample->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        sgSample->setItem(row, 0, new QTableWidgetItem(rows[row].first));
        auto* value = new QTableWidgetItem(rows[row].second);
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sgSample->setItem(row, 1, value);
    }
    Sample = std::move(sample);
    btReport->setEnabled(true);
}

void TdlgSample::btReportClick()
{
    if (!Sample)
        return;
    tpReportGrid grid;
    grid << QStringList{QStringLiteral("Merkmal"), QStringLiteral("Wert")};
    for (const auto& [label, value] : Sample->TableRows())
        grid << QStringList{label, value};
    TReportClass& report = *Session.Report;
    const QString title =
        QStringLiteral("Stichprobencharakteristik (") + gbCases->SelectionText() + QStringLiteral(")");
    report.AddLine(QStringLiteral("<p><h3>") + Escaped(title) + QStringLiteral("</h3>"));
    report.AddGridTable(grid, [](int, int) { return TColor(0xFFFFFF); });
    report.AddLogEntry(QStringLiteral("Stichprobencharakteristik"));
    Dialogs().Inform(QStringLiteral("Die Stichprobencharakteristik wurde dem Report hinzugefügt."));
}
