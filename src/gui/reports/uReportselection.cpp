/*
 * Shows the reports the session's report object lists and opens the one the user picks. Each
 * program-triggered show rebuilds the list and disables "Anzeigen". A selection, made by mouse or
 * keys, enables the button only when exactly one row is chosen. "Anzeigen" and a double-click go
 * through the same check: they join the report directory option and the row's text into a
 * directory, hand it to OpenReport and close the dialog as accepted.
 */
#include "gui/reports/uReportselection.h"

#include "gui/common/uDialogService.h"

#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

void UseDesktopBrowser(TReportClass& report)
{
    // The opener passes each URL to the desktop's default handler and returns whether it could be
    // opened.
    report.SetOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); });
}

TReportselection::TReportselection(TSession& session, QWidget* parent) : QDialog(parent), Session(session)
{
    setObjectName(QStringLiteral("Reportselection"));
    setWindowTitle(QStringLiteral("MERLA für Windows - Report auswählen"));

    lvFiles = new QTreeWidget(this);
    lvFiles->setObjectName(QStringLiteral("lvFiles"));
    lvFiles->setAccessibleName(QStringLiteral("Report"));
    lvFiles->setHeaderLabels({QStringLiteral("Report")});
    lvFiles->header()->setStretchLastSection(true);
    lvFiles->header()->setSectionsClickable(false);
    lvFiles->setRootIsDecorated(false);
    lvFiles->setSortingEnabled(false);
    lvFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvFiles->setSelectionMode(QAbstractItemView::SingleSelection);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel2 = new QWidget(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    btOk = new QPushButton(QStringLiteral("Anzeigen"), Panel2);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Abbrechen"), Panel2);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    auto* panel2Layout = new QHBoxLayout(Panel2);
    panel2Layout->setContentsMargins(0, 0, 0, 0);
    panel2Layout->addWidget(btOk);
    panel2Layout->addWidget(btCancel);
    auto* panel1Layout = new QHBoxLayout(Panel1);
    panel1Layout->setContentsMargins(0, 0, 0, 0);
    panel1Layout->addStretch();
    panel1Layout->addWidget(Panel2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvFiles, 1);
    layout->addWidget(Panel1);

    // itemSelectionChanged, rather than a click signal, also catches selections made with the
    // keyboard, so the button's state always follows the current selection.
    connect(lvFiles, &QTreeWidget::itemSelectionChanged, this, [this] { RunHandler([&] { lvFilesClick(); }); });
    connect(lvFiles, &QTreeWidget::itemDoubleClicked, this, [this] { RunHandler([&] { lvFilesDblClick(); }); });
    ConnectHandler(btOk, &QPushButton::clicked, this, &TReportselection::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 420);
}

void TReportselection::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Only a show the program asks for rebuilds the list, so restoring the window keeps
    // the user's selection.
    if (!event->spontaneous())
        RunHandler([&] { FormActivate(); });
}

void TReportselection::FormActivate()
{
    lvFiles->clear();
    // After clearing nothing is selected, so "Anzeigen" stays off until lvFilesClick sees a single
    // selected row.
    btOk->setEnabled(false);
    QStringList names;
    Session.Report->ListReports(names);
    for (const QString& name : names)
        new QTreeWidgetItem(lvFiles, {name});
    lvFiles->setFocus();
}

void TReportselection::lvFilesClick() { btOk->setEnabled(lvFiles->selectedItems().size() == 1); }

void TReportselection::lvFilesDblClick()
{
    if (lvFiles->selectedItems().size() == 1)
        btOkClick();
}

void TReportselection::btOkClick()
{
    const QList<QTreeWidgetItem*> selected = lvFiles->selectedItems();
    // btOkClick is public and is also reached by double-click, so it checks the selection again on
    // its own.
    if (selected.size() != 1)
        return;
    // The row text is appended straight to ReportDir, with no separator in between, and the result
    // goes through WithSeparator.
    const QString directory = WithSeparator(Session.Options.ReportDir + selected.first()->text(0));
    Session.Report->OpenReport(directory);
    accept();
}
