#include "gui/group/uExport.h"

#include "gui/common/uDialogService.h"
#include "gui/group/uGroupSelection.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TdlgExport::TdlgExport(TSession& session, QWidget* parent) : QDialog(parent), Session(session)
{
    setObjectName(QStringLiteral("dlgExport"));
    setWindowTitle(QStringLiteral("MERLA für Windows - Exportieren"));

    gbCases = new TGroupSelectionBox(session, this);

    auto* gbTable = new QGroupBox(QStringLiteral("Tabelle"), this);
    gbTable->setObjectName(QStringLiteral("gbTable"));
    rbWide = new QRadioButton(QStringLiteral("&Breit: eine Zeile je Fall"), gbTable);
    rbWide->setObjectName(QStringLiteral("rbWide"));
    rbLong = new QRadioButton(QStringLiteral("&Lang: eine Zeile je Fall, Situation und Dimension"), gbTable);
    rbLong->setObjectName(QStringLiteral("rbLong"));
    rbWide->setChecked(true);
    cbExcel = new QCheckBox(QStringLiteral("Für E&xcel (Semikolon, Dezimalkomma)"), gbTable);
    cbExcel->setObjectName(QStringLiteral("cbExcel"));
    cbWithNames = new QCheckBox(QStringLiteral("&Namen, Geburtsdatum und Freitexte exportieren"), gbTable);
    cbWithNames->setObjectName(QStringLiteral("cbWithNames"));
    auto* tableLayout = new QVBoxLayout(gbTable);
    for (QWidget* widget : std::initializer_list<QWidget*>{rbWide, rbLong, cbExcel, cbWithNames})
        tableLayout->addWidget(widget);

    edFile = new QLineEdit(this);
    edFile->setObjectName(QStringLiteral("edFile"));
    auto* lbFile = new QLabel(QStringLiteral("&Datei:"), this);
    lbFile->setBuddy(edFile);
    edFile->setAccessibleName(QStringLiteral("Datei"));
    btDirectory = new QPushButton(QStringLiteral("&Verzeichnis..."), this);
    btDirectory->setObjectName(QStringLiteral("btDirectory"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(lbFile);
    fileRow->addWidget(edFile, 1);
    fileRow->addWidget(btDirectory);

    btOk = new QPushButton(QStringLiteral("&Exportieren"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbCases);
    layout->addWidget(gbTable);
    layout->addLayout(fileRow);
    layout->addLayout(buttons);
    setMinimumWidth(560);

    ConnectHandler(btDirectory, &QPushButton::clicked, this, &TdlgExport::btDirectoryClick);
    ConnectHandler(btOk, &QPushButton::clicked, this, &TdlgExport::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TdlgExport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RunHandler([&] { FormShow(); });
}

void TdlgExport::FormShow()
{
    gbCases->Refresh();
    // A data directory may have changed since the last export.
    if (edFile->text().isEmpty() || Written.isEmpty())
        edFile->setText(QDir::toNativeSeparators(Session.Options.DataDir + QStringLiteral("export.csv")));
    rbWide->setFocus();
}

void TdlgExport::btDirectoryClick()
{
    const QFileInfo current(edFile->text().trimmed());
    const QString directory =
        Dialogs().ChooseDirectory(QStringLiteral("Verzeichnis für den Export"), current.absolutePath());
    if (directory.isEmpty())
        return;
    const QString name = current.fileName().isEmpty() ? QStringLiteral("export.csv") : current.fileName();
    edFile->setText(QDir::toNativeSeparators(WithSeparator(directory) + name));
}

void TdlgExport::btOkClick()
{
    // A bare name belongs in the data directory, not wherever the program
    // happened to be started.
    const QString typed = edFile->text().trimmed();
    const QString file =
        typed.isEmpty() ? typed : QDir::toNativeSeparators(QDir(Session.Options.DataDir).absoluteFilePath(typed));
    if (typed.isEmpty() || QFileInfo(file).fileName().isEmpty()) {
        Dialogs().Inform(QStringLiteral("Bitte geben Sie die Datei an, in die exportiert werden soll."));
        edFile->setFocus();
        return;
    }
    if (QFileInfo(file).isDir()) {
        Dialogs().Inform(QStringLiteral("%1 ist ein Verzeichnis. Bitte geben Sie einen Dateinamen an.").arg(file));
        return;
    }
    if (QFileInfo::exists(file)
        && !Dialogs().AskYesNo(QStringLiteral("Die Datei %1 besteht bereits. Soll sie ersetzt werden?").arg(file)))
        return;

    TExportChoices choices;
    choices.Long = rbLong->isChecked();
    choices.WithNames = cbWithNames->isChecked();
    choices.Dialect = cbExcel->isChecked() ? TCsvDialect::Excel : TCsvDialect::Standard;
    TGroupRun run = gbCases->SelectRun();
    const TExportResult result = BuildExport(Session.Options, run, choices);
    SaveFileAtomically(file, result.Bytes);
    Written = file;

    // The files left out are reported as the catalogue reports read problems.
    ReportErrors(UnreadableErrors(run));
    QString text =
        QStringLiteral("%1 nach %2 exportiert (%3).")
            .arg(result.Cases == 1 ? QStringLiteral("1 Fall wurde")
                                   : QStringLiteral("%1 Fälle wurden").arg(result.Cases),
                 file, result.Rows == 1 ? QStringLiteral("1 Zeile") : QStringLiteral("%1 Zeilen").arg(result.Rows));
    if (!run.Unreadable.isEmpty())
        text += QStringLiteral(" %1 nicht lesbare Dateien wurden ausgelassen.").arg(run.Unreadable.size());
    Dialogs().Inform(text);
    accept();
}
