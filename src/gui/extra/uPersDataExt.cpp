#include "gui/extra/uPersDataExt.h"

#include "case/CriterionTable.h"
#include "gui/common/uDialogService.h"
#include "gui/case/uCopyBioDataDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace {

const QString NoAnswer = QStringLiteral("---------- keine Angabe ----------");
const QString NextPageCaption = QStringLiteral("Nächste Seite");
const QString SaveCaption = QStringLiteral("Speichern && Schließen");
constexpr int MinimumPageHeight = 441;

// The questions in the order they stand on their pages.
const std::vector<const TBioCriterion*>& Questions()
{
    static const std::vector<const TBioCriterion*> questions = [] {
        std::vector<const TBioCriterion*> asked;
        for (const TBioCriterion& criterion : BioCriteria())
            if (criterion.Page > 0)
                asked.push_back(&criterion);
        return asked;
    }();
    return questions;
}

void FitListHeight(QListWidget* list)
{
    const int rows = list->count();
    const int rowHeight = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : list->fontMetrics().height() + 2;
    list->setFixedHeight(rows * rowHeight + 2 * list->frameWidth() + 2);
    // Every entry readable in full, without a scroll bar of its own.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() + 8);
}

}  // namespace

TPersDataExt::TPersDataExt(TSession& session, QWidget* parent) : QDialog(parent), Session(session)
{
    setObjectName(QStringLiteral("PersDataExt"));
    setWindowTitle(QStringLiteral("MERLA für Windows - Biographische Angaben"));
    CopyDialog = new TdlgCopyBioData(this);

    memPersData = new QPlainTextEdit(this);
    memPersData->setObjectName(QStringLiteral("memPersData"));
    memPersData->setReadOnly(true);
    memPersData->setFocusPolicy(Qt::NoFocus);
    memPersData->setAccessibleName(QStringLiteral("Datensatz"));
    memPersData->setFixedHeight(memPersData->fontMetrics().lineSpacing() * 2 + 14);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setMinimumHeight(MinimumPageHeight);
    const QStringList titles = {QStringLiteral("Familie / Schule / Ausbildung"),
                                QStringLiteral("Hobbys / Freunde / Gewohnheiten"), QStringLiteral("Straftaten"),
                                QStringLiteral("Katamnesestatus")};
    std::array<QGridLayout*, 5> grids{};
    for (int page = 1; page <= 4; ++page) {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("ts%1").arg(page));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* content = new QWidget;
        grids[page] = new QGridLayout(content);
        grids[page]->setHorizontalSpacing(24);
        grids[page]->setVerticalSpacing(12);
        grids[page]->setContentsMargins(12, 12, 24, 12);
        scroll->setWidget(content);
        Pages[page] = scroll;
        PageControl->addTab(scroll, titles[page - 1]);
    }

    std::array<int, 5> placed{};
    for (const TBioCriterion* question : Questions()) {
        QGridLayout* grid = grids[question->Page];
        QWidget* content = grid->parentWidget();
        auto* cell = new QVBoxLayout;
        auto* label = new QLabel(question->Label, content);
        label->setWordWrap(true);
        cell->addWidget(label);
        QWidget* control = nullptr;
        if (question->IsNumber()) {
            auto* edit = new QLineEdit(content);
            edit->setMaximumWidth(160);
            control = edit;
        } else {
            auto* list = new QListWidget(content);
            if (question->Answer == TAnswerKind::Check) {
                for (const QString& entry : question->Entries) {
                    auto* item = new QListWidgetItem(entry, list);
                    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
                    item->setCheckState(Qt::Unchecked);
                }
            } else {
                list->addItem(NoAnswer);
                list->addItems(question->Entries);
            }
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            FitListHeight(list);
            control = list;
        }
        control->setObjectName(question->Control);
        label->setBuddy(control);
        // A list takes no name from its label; a screen reader needs the question.
        control->setAccessibleName(question->Label.trimmed());
        cell->addWidget(control);
        if (question->Number == 15) {
            lblFreundeHinweis = new QLabel(QStringLiteral("Gute Freunde würden Sie von Straftaten abhalten!"), content);
            lblFreundeHinweis->setObjectName(QStringLiteral("lblFreundeHinweis"));
            QFont bold = lblFreundeHinweis->font();
            bold.setBold(true);
            lblFreundeHinweis->setFont(bold);
            cell->addWidget(lblFreundeHinweis);
        }
        cell->addStretch();
        const int columns = question->Page == 4 ? 2 : 3;
        const int index = placed[question->Page]++;
        grid->addLayout(cell, index / columns, index % columns);
        Controls[question->Number] = control;
    }
    for (int page = 1; page <= 4; ++page) {
        grids[page]->setRowStretch(grids[page]->rowCount(), 1);
        for (int column = 0; column < 3; ++column)
            grids[page]->setColumnStretch(column, 1);
    }
    lbVerhaltenEltern = static_cast<QListWidget*>(Controls[5]);
    lbRueckfaelligEnde = static_cast<QListWidget*>(Controls[29]);
    lbRueckfaellig5Jahre = static_cast<QListWidget*>(Controls[30]);

    btOk = new QPushButton(NextPageCaption, this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setAutoDefault(false);
    // Wide enough for both captions, so the button does not jump.
    btOk->setMinimumWidth(btOk->fontMetrics().horizontalAdvance(QStringLiteral("Speichern & Schließen")) + 32);
    btCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setAutoDefault(false);
    ConnectHandler(btOk, &QPushButton::clicked, this, &TPersDataExt::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(PageControl, &QTabWidget::currentChanged, this,
            [this](int index) { RunHandler([&] { PageShown(index); }); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btCancel);
    buttons->addWidget(btOk);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memPersData);
    layout->addWidget(PageControl, 1);
    layout->addLayout(buttons);
    setWindowState(Qt::WindowMaximized);
    resize(1200, 800);
}

TPersDataExt::~TPersDataExt() = default;

int TPersDataExt::Execute() { return Dialogs().RunModal(*this); }

void TPersDataExt::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        RunHandler([&] { FormShow(); });
}

void TPersDataExt::FormShow()
{
    const TDataClass& data = *Session.Data;
    Showing = true;
    const bool criminal = data.Criminal;
    const int offencePage = PageControl->indexOf(Pages[3]);
    if (criminal && offencePage < 0)
        PageControl->insertTab(2, Pages[3], QStringLiteral("Straftaten"));
    else if (!criminal && offencePage >= 0)
        PageControl->removeTab(offencePage);
    lblFreundeHinweis->setVisible(criminal);
    RequiredPages = criminal ? 15 : 11;
    for (const auto& [relapse, number] : {std::pair{lbRueckfaelligEnde, 29}, std::pair{lbRueckfaellig5Jahre, 30}}) {
        relapse->clear();
        relapse->addItem(NoAnswer);
        relapse->addItems(BioCriterion(number).EntriesFor(criminal));
    }
    PageControl->setCurrentIndex(0);
    Showing = false;

    VisitedPages = 1;
    btOk->setText(NextPageCaption);
    QString summary = data.CaseSummary();
    memPersData->setPlainText(summary.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    ClearControls();
    for (int n = 1; n <= StoredCriteria; ++n)
        if (data.CriterionPresent[n])
            ShowCriterion(n, data.CriterionTexts[n]);
    Controls[1]->setFocus();
}

void TPersDataExt::ClearControls()
{
    for (const TBioCriterion* question : Questions()) {
        QWidget* control = Controls[question->Number];
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->clear();
        } else if (question->Answer == TAnswerKind::Check) {
            auto* list = static_cast<QListWidget*>(control);
            for (int k = 0; k < list->count(); ++k)
                list->item(k)->setCheckState(Qt::Unchecked);
            list->setCurrentRow(-1);
        } else {
            static_cast<QListWidget*>(control)->setCurrentRow(0);
        }
    }
}

void TPersDataExt::ShowCriterion(int number, const QString& text)
{
    if (number < 1 || number > StoredCriteria)
        return;
    const TBioCriterion& question = BioCriterion(number);
    QWidget* control = Controls[number];
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
        return;
    }
    auto* list = static_cast<QListWidget*>(control);
    if (question.Answer == TAnswerKind::Check) {
        for (int k = 0; k < list->count(); ++k)
            list->item(k)->setCheckState(question.IsTicked(text, k) ? Qt::Checked : Qt::Unchecked);
        return;
    }
    // Row 0 is "keine Angabe".
    const int index = question.EntryIndex(text);
    if (index >= 0)
        list->setCurrentRow(index + 1);
}

void TPersDataExt::BuildCriteria(std::array<QString, StoredCriteria + 1>& texts,
                                 std::array<bool, StoredCriteria + 1>& present) const
{
    texts.fill(QString());
    present.fill(false);
    for (const TBioCriterion* question : Questions()) {
        QWidget* control = Controls[question->Number];
        QString text;
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            text = question->NumberText(edit->text());
        } else if (question->Answer == TAnswerKind::Check) {
            auto* list = static_cast<QListWidget*>(control);
            QList<bool> ticked;
            for (int k = 0; k < list->count(); ++k)
                ticked << (list->item(k)->checkState() == Qt::Checked);
            text = question->TickedText(ticked);
        } else {
            const int row = static_cast<QListWidget*>(control)->currentRow();
            if (row >= 1)
                text = question->EntryText(row - 1);
        }
        if (!text.isEmpty()) {
            texts[question->Number] = text;
            present[question->Number] = true;
        }
    }
}

void TPersDataExt::PageShown(int index)
{
    if (Showing)
        return;
    QWidget* shown = PageControl->widget(index);
    for (int page = 1; page <= 4; ++page)
        if (Pages[page] == shown)
            MarkPageVisited(1 << (page - 1));
}

void TPersDataExt::MarkPageVisited(int bit)
{
    VisitedPages |= bit;
    if (VisitedPages == RequiredPages)
        btOk->setText(SaveCaption);
}

void TPersDataExt::ShowPage(int page) { PageControl->setCurrentWidget(Pages[page]); }

void TPersDataExt::btOkClick()
{
    if (VisitedPages < RequiredPages) {
        const bool criminal = RequiredPages == 15;
        if ((VisitedPages & 3) == 3)
            ShowPage(criminal && !(VisitedPages & 4) ? 3 : 4);
        else
            ShowPage(VisitedPages & 1 ? 2 : 1);
        return;
    }
    SaveCriteria();
    OfferCopy();
    accept();
}

void TPersDataExt::SaveCriteria()
{
    std::array<QString, StoredCriteria + 1> texts;
    std::array<bool, StoredCriteria + 1> present;
    BuildCriteria(texts, present);

    // When the file cannot be written the case keeps its former criteria and
    // the window stays open with what was entered.
    TDataClass& data = *Session.Data;
    const tpCriterionArray<QString> formerTexts = data.CriterionTexts;
    const tpCriterionArray<bool> formerPresent = data.CriterionPresent;
    for (int n = 1; n <= StoredCriteria; ++n) {
        data.CriterionTexts[n] = texts[n];
        data.CriterionPresent[n] = present[n];
    }
    try {
        data.SaveCase();
    } catch (...) {
        data.CriterionTexts = formerTexts;
        data.CriterionPresent = formerPresent;
        throw;
    }
}

void TPersDataExt::OfferCopy()
{
    TDataClass& data = *Session.Data;
    if (data.CriteriaFromPersDat)
        return;
    const QString key = data.PersonKeyOf();
    QStringList receivers = data.CopyBioDataToCases(key, true);
    // The open record itself is never one of the others.
    receivers.removeAll(data.PersData.FileName);
    if (receivers.isEmpty())
        return;
    if (CopyDialog->Execute(key, receivers) != QDialog::Accepted || !CopyDialog->CopyChosen())
        return;
    try {
        data.CopyBioDataToCases(key, false);
    } catch (const EMerlaError& error) {
        // The open case is saved; the window closes and says which record failed.
        Dialogs().ShowError(error.Message());
    }
}
