#include "gui/group/uNormTables.h"

#include "gui/common/uDialogService.h"
#include "gui/group/uGroupSelection.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* AddEdit(QWidget* parent, QFormLayout* form, const QString& name, const QString& caption,
                   const QString& accessibleName)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(accessibleName);
    auto* label = new QLabel(caption, parent);
    label->setBuddy(edit);
    form->addRow(label, edit);
    return edit;
}

QString Decimal(double value) { return QString::number(value, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')); }

}  // namespace

TdlgNormTables::TdlgNormTables(TSession& session, QWidget* parent) : QDialog(parent), Session(session)
{
    setObjectName(QStringLiteral("dlgNormTables"));
    setWindowTitle(QStringLiteral("MERLA für Windows - Normtabellen erstellen"));

    gbCases = new TGroupSelectionBox(session, this);
    auto* form = new QFormLayout;
    edName = AddEdit(this, form, QStringLiteral("edName"), QStringLiteral("&Name der Normdateien:"),
                     QStringLiteral("Name der Normdateien"));
    edName->setPlaceholderText(QStringLiteral("z. B. klinik2026 (Buchstaben, Ziffern, _ und -)"));
    edDescription =
        AddEdit(this, form, QStringLiteral("edDescription"), QStringLiteral("&Beschreibung der Stichprobe:"),
                QStringLiteral("Beschreibung der Stichprobe"));
    cbPrePost = new QCheckBox(QStringLiteral("&Prä-Post-Normen aus Messpaaren derselben Person"), this);
    cbPrePost->setObjectName(QStringLiteral("cbPrePost"));
    form->addRow(cbPrePost);
    edPre = AddEdit(this, form, QStringLiteral("edPre"), QStringLiteral("Prä-&Messung (Kennung oder Muster):"),
                    QStringLiteral("Prä-Messung"));
    edPost = AddEdit(this, form, QStringLiteral("edPost"), QStringLiteral("P&ost-Messung (Kennung oder Muster):"),
                     QStringLiteral("Post-Messung"));
    cbIncludeIncomplete = new QCheckBox(QStringLiteral("&Unvollständige Fälle einbeziehen"), this);
    cbIncludeIncomplete->setObjectName(QStringLiteral("cbIncludeIncomplete"));
    form->addRow(cbIncludeIncomplete);

    memPreview = new QPlainTextEdit(this);
    memPreview->setObjectName(QStringLiteral("memPreview"));
    memPreview->setReadOnly(true);
    memPreview->setAccessibleName(QStringLiteral("Vorschau"));
    memPreview->setMinimumHeight(200);

    btPreview = new QPushButton(QStringLiteral("&Vorschau"), this);
    btPreview->setObjectName(QStringLiteral("btPreview"));
    btOk = new QPushButton(QStringLiteral("Normen &schreiben"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btCancel = new QPushButton(QStringLiteral("Schließen"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btPreview);
    buttons->addStretch(1);
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbCases);
    layout->addLayout(form);
    layout->addWidget(memPreview, 1);
    layout->addLayout(buttons);
    setMinimumWidth(620);

    ConnectHandler(btPreview, &QPushButton::clicked, this, &TdlgNormTables::btPreviewClick);
    ConnectHandler(btOk, &QPushButton::clicked, this, &TdlgNormTables::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QLineEdit* edit : {edName, edDescription, edPre, edPost})
        ConnectHandler(edit, &QLineEdit::textChanged, this, &TdlgNormTables::InputChanged);
    for (QCheckBox* check : {cbPrePost, cbIncludeIncomplete})
        ConnectHandler(check, &QCheckBox::toggled, this, &TdlgNormTables::InputChanged);
    ConnectHandler(gbCases, &TGroupSelectionBox::SelectionChanged, this, &TdlgNormTables::InputChanged);
}

void TdlgNormTables::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RunHandler([&] { FormShow(); });
}

void TdlgNormTables::FormShow()
{
    gbCases->Refresh();
    InputChanged();
    edName->setFocus();
}

TNormRequest TdlgNormTables::Request() const
{
    TNormRequest request;
    request.Name = edName->text().trimmed();
    request.Description = edDescription->text().trimmed();
    request.IncludeIncomplete = cbIncludeIncomplete->isChecked();
    if (cbPrePost->isChecked()) {
        request.Pre = edPre->text().trimmed();
        request.Post = edPost->text().trimmed();
    }
    return request;
}

void TdlgNormTables::InputChanged()
{
    Plan.reset();
    edPre->setEnabled(cbPrePost->isChecked());
    edPost->setEnabled(cbPrePost->isChecked());
    btOk->setEnabled(false);
    memPreview->setPlainText(QStringLiteral("Mit \"Vorschau\" werden die Fälle gelesen; danach zeigt dieses Feld die "
                                            "Stichprobe und die Dateien, die geschrieben werden."));
}

QString TdlgNormTables::PreviewText(const TNormPlan& plan, const TNormRequest& request) const
{
    const TSampleDescription& sample = *plan.Sample;
    QStringList lines;
    lines << (request.PrePost() ? QStringLiteral("Stichprobe: n = %1 Messpaare").arg(plan.Cases)
                                : QStringLiteral("Stichprobe: n = %1 Fälle").arg(plan.Cases));
    lines << QStringLiteral("Geschlecht: %1 männlich, %2 weiblich%3")
                 .arg(sample.Male)
                 .arg(sample.Female)
                 .arg(sample.GenderUnknown ? QStringLiteral(", %1 unbekannt").arg(sample.GenderUnknown) : QString());
    if (const auto age = sample.Age())
        lines << QStringLiteral("Alter bei der Testung: %1 bis %2 Jahre (Mittelwert %3)")
                     .arg(Decimal(age->Min), Decimal(age->Max), Decimal(age->Mean));
    else
        lines << QStringLiteral("Alter bei der Testung: unbekannt");
    if (plan.IncompleteLeftOut > 0)
        lines << QStringLiteral("Wegen fehlender Antworten ausgelassen: %1").arg(plan.IncompleteLeftOut);
    if (!plan.Unpaired.isEmpty())
        lines << QStringLiteral("Ohne passende zweite Messung: ") + plan.Unpaired.join(QStringLiteral(", "));
    if (!plan.Run.Unreadable.isEmpty())
        lines << QStringLiteral("Nicht lesbar, ausgelassen: ") + plan.Run.Unreadable.join(QStringLiteral(", "));
    lines << QString() << QStringLiteral("Dateien im Datenverzeichnis %1:").arg(Session.Options.DataDir);
    const QStringList existing = ExistingNormFiles(Session.Options.DataDir, plan);
    for (const TNormFile& file : plan.Files)
        lines << QStringLiteral("  %1 (n = %2)%3")
                     .arg(file.FileName)
                     .arg(file.N)
                     .arg(existing.contains(file.FileName) ? QStringLiteral(" - besteht bereits") : QString());
    lines << QString()
          << QStringLiteral("Zellen ohne Wert (weniger als zwei Werte oder keine Streuung): %1").arg(plan.EmptyCells());
    return lines.join(QLatin1Char('\n'));
}

void TdlgNormTables::btPreviewClick()
{
    const TNormRequest request = Request();
    if (request.Name.isEmpty()) {
        Dialogs().Inform(QStringLiteral("Bitte geben Sie einen Namen für die Normdateien an."));
        edName->setFocus();
        return;
    }
    if (cbPrePost->isChecked() && (request.Pre.isEmpty() || request.Post.isEmpty())) {
        Dialogs().Inform(QStringLiteral("Bitte geben Sie die Prä- und die Post-Messung an (Kennung wie \"pre\" oder "
                                        "ein Muster wie \"???mt1*\")."));
        return;
    }
    CheckNormName(request.Name);
    TNormPlan plan = PlanNorms(Session.Options, gbCases->SelectRun(), request);
    ReportErrors(UnreadableErrors(plan.Run));
    memPreview->setPlainText(PreviewText(plan, request));
    Plan = std::move(plan);
    btOk->setEnabled(true);
    btOk->setFocus();
}

void TdlgNormTables::btOkClick()
{
    if (!Plan)
        return;
    const QStringList existing = ExistingNormFiles(Session.Options.DataDir, *Plan);
    if (!existing.isEmpty()
        && !Dialogs().AskYesNo(QStringLiteral("Die Dateien %1 bestehen bereits. Sollen sie ersetzt werden?")
                                   .arg(existing.join(QStringLiteral(", ")))))
        return;
    WriteNorms(Session.Options.DataDir, *Plan, true);
    Written = Plan->FileNames();
    Dialogs().Inform(
        QStringLiteral("%1 Normdateien wurden in %2 geschrieben.").arg(Written.size()).arg(Session.Options.DataDir));
    accept();
}
