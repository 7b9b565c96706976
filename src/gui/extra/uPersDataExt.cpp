#include "gui/extra/uPersDataExt.h"

#include "gui/common/uDialogService.h"
#include "gui/case/uCopyBioDataDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <vector>

namespace {

const QString NoAnswer = QStringLiteral("---------- keine Angabe ----------");
const QString NextPageCaption = QStringLiteral("Nächste Seite");
const QString SaveCaption = QStringLiteral("Speichern && Schließen");
constexpr int MinimumPageHeight = 441;

// How the answer to a question becomes the criterion's text.
enum class TInput {
    List,    // the entry's code (position - 1)
    School,  // the entry's position itself
    Check,   // the digits of the ticked entries
    Whole,   // a whole number within Min..Max (Max < 0: no upper bound)
    Number,  // a decimal number >= 0
    Mark,    // a decimal number above 0 and below 7
};

struct TQuestion {
    int Number;
    int Page;
    QString Label;
    QString Control;
    TInput Input;
    QStringList Entries;
    int Min = 0;
    int Max = -1;
};

QStringList Numbered(std::initializer_list<const char*> texts)
{
    QStringList entries;
    int code = 0;
    for (const char* text : texts)
        entries << QStringLiteral("%1 - %2").arg(code++).arg(QString::fromUtf8(text));
    return entries;
}

const QStringList& SubstanceEntries()
{
    static const QStringList entries =
        Numbered({"gar nicht", "gelegentlich", "mehrmals in der Woche", "täglich", "täglich große Mengen"});
    return entries;
}

const QStringList& SentenceEntries()
{
    static const QStringList entries =
        Numbered({"Freispruch", "Geldstrafe", "Bewährung", "bis einem 1/2 Jahr Haft", "bis 1 Jahr Haft",
                  "bis 2 Jahre Haft", "bis 4 Jahre Haft", "bis 10 Jahre Haft", "bis 15 Jahre Haft", "lebenslänglich"});
    return entries;
}

QStringList RelapseEntries(bool criminal)
{
    return criminal ? Numbered({"kein Rückfall bekannt", "Verdacht auf Rückfall im Gespräch",
                                "erneute Haft (mit anderem Delikt)", "Haft mit einschlägigem Delikt"})
                    : Numbered({"kein Rückfall bekannt", "Verdacht auf Rückfall im Gespräch",
                                "Verlegung stationär (aus anderem Anlaß)",
                                "Verlegung stationär mit einschlägigem Rückfall"});
}

// The questions in the order they stand on their pages.
const std::vector<TQuestion>& Questions()
{
    static const std::vector<TQuestion> questions = {
        {1, 1, QStringLiteral("Ihr Familienstand:"), QStringLiteral("lbFamstand"), TInput::List,
         Numbered({"bisher keine Beziehung", "getrennt / geschieden / verwitwet", "Lebensgemeinschaft", "Ehe"})},
        {2, 1, QStringLiteral("Familienstand Ihrer Eltern: "), QStringLiteral("lbFamStandEltern"), TInput::List,
         Numbered({"schon immer getrennt", "getrennt / geschieden / verwitwet", "Lebensgemeinschaft", "Ehe"})},
        {3, 1, QStringLiteral("Hatten Sie Stiefeltern? "), QStringLiteral("lbStiefeltern"), TInput::List,
         Numbered({"nein", "Stiefvater / Stiefmutter", "Stiefeltern"})},
        {4, 1, QStringLiteral("Waren Sie im Heim / in einer WG?"), QStringLiteral("lbHeimWg"), TInput::List,
         Numbered({"nein", "Heim / WG", "Heim und WG"})},
        {5, 1, QStringLiteral("Ihre Eltern waren: (Bitte auch mehrere Möglichkeiten angeben!)"),
         QStringLiteral("lbVerhaltenEltern"), TInput::Check,
         Numbered(
             {"okay", "zu streng", "zu locker", "oft verstritten", "in Geldsorgen", "gewalttätig", "oft betrunken"})},
        {6, 1, QStringLiteral("Wieviele Geschwister haben Sie?"), QStringLiteral("eGeschwister"), TInput::Whole, {}},
        {7,
         1,
         QStringLiteral("Wieviele Schulklassen haben Sie geschafft?"),
         QStringLiteral("eSchulKlassen"),
         TInput::Whole,
         {},
         0,
         13},
        {8,
         1,
         QStringLiteral("Schulart: "),
         QStringLiteral("lbSchulart"),
         TInput::School,
         {QStringLiteral("1 - Förderschule"), QStringLiteral("2 - Hauptschule"),
          QStringLiteral("3 - Mittel-/Realschule"), QStringLiteral("4 - Gymnasium")}},
        {9, 1, QStringLiteral("Ihre Deutschnote:"), QStringLiteral("eDeutschnote"), TInput::Mark, {}},
        {10, 1, QStringLiteral("Ihre Mathematiknote:"), QStringLiteral("eMathematiknote"), TInput::Mark, {}},
        {11,
         1,
         QStringLiteral("Welche Note würden Sie sich für Konzentration geben?"),
         QStringLiteral("eKonzentration"),
         TInput::Mark,
         {}},
        {12, 1, QStringLiteral("Ihre Berufsausbildung: "), QStringLiteral("lbBerufsausbildung"), TInput::List,
         Numbered({"keine", "Berufsvorbereitendes Jahr: begonnen", "abgeschlossen", "Lehre: begonnen", "abgeschlossen",
                   "Meistertitel", "Studium: begonnen", "abgeschlossen", "Promotion abgeschlossen"})},

        {13,
         2,
         QStringLiteral("Wieviele Freizeitbeschäftigungen / Hobbys haben Sie?"),
         QStringLiteral("eHobbys"),
         TInput::Whole,
         {}},
        {14, 2, QStringLiteral("Wie oft beschäftigen Sie sich mit Ihren Hobbys?"), QStringLiteral("lbHobbysZeit"),
         TInput::List,
         Numbered({"nie / nicht mehr", "hin und wieder", "oft, aber unregelmäßig", "regelmäßig über längere Zeit"})},
        {15,
         2,
         QStringLiteral("Wieviele gute Freunde haben Sie?"),
         QStringLiteral("eAnzahlFreunde"),
         TInput::Whole,
         {}},
        {16,
         2,
         QStringLiteral("Wie lange haben Sie eine(n) feste(n) Partner(in)? (Jahre, mindestens länger als 3 Monate "
                        "(0.25 Jahre))"),
         QStringLiteral("ePartnerinDauer"),
         TInput::Number,
         {}},
        {17, 2, QStringLiteral("Wie oft trinken Sie Alkohol?"), QStringLiteral("lbAlkohol"), TInput::List,
         SubstanceEntries()},
        {18, 2, QStringLiteral("Wie oft nehmen Sie harte Drogen (Heroin, Kokain, LSD...)?"),
         QStringLiteral("lbHarteDrogen"), TInput::List, SubstanceEntries()},
        {19, 2, QStringLiteral("Waren Sie bereits in der Psychiatrie?"), QStringLiteral("lbPsych"), TInput::List,
         Numbered(
             {"nein", "weniger als 3 Monate", "bis zu einem halben Jahr", "bis zu einem Jahr", "länger als 1 Jahr"})},
        {24,
         2,
         QStringLiteral("Wieviel Geld brauchen Sie pro Monat (EUR) (In Freiheit)?"),
         QStringLiteral("eGeldbedarf"),
         TInput::Whole,
         {}},

        {20, 3, QStringLiteral("Welche Straftaten werden Ihnen vorgeworfen?"), QStringLiteral("lbStraftaten"),
         TInput::List,
         Numbered({"ohne Anklage", "Fahren ohne Führerschein / kein Unterhalt / Wehrdienstverweigerung",
                   "Diebstahl / Einbruch / Sachbeschädigung",
                   "Betrug / Steuerhinterziehung / Menschenhandel / Verstoß gegen BtmG", "1, 2 oder 3 zusammen",
                   "Raub / Erpressung / Nötigung", "Körperverletzung / Mißhandlung", "1, 2, 3 und 5 oder 6 zusammen",
                   "Landfriedensbruch", "Brandstiftung", "1, 2, 3, 4, 5, 6 und 8 oder 9 zusammen",
                   "Nutzen oder Verbreiten von Kinderpornographie (Internet)", "sexueller Mißbrauch", "Vergewaltigung",
                   "Mord / Totschlag", "12 oder 13 und 14 zusammen"})},
        {21, 3, QStringLiteral("Wie oft haben Sie Straftaten begangen?"), QStringLiteral("lbStraftatenHf"),
         TInput::List,
         Numbered({"gar nicht", "insgesamt nur einmal", "mehrmals im Jahr", "mehrmals im Monat",
                   "mehrmals in der Woche", "täglich"})},
        {22,
         3,
         QStringLiteral("Wieviel Gewinn haben Sie durch die Straftaten erzielt (EUR)?"),
         QStringLiteral("eStraftatenGewinn"),
         TInput::Whole,
         {}},
        {23,
         3,
         QStringLiteral("Wieviel Prozent Ihrer Straftaten wurden aufdeckt?"),
         QStringLiteral("eStraftatenAufdeckg"),
         TInput::Whole,
         {},
         0,
         100},
        {25,
         3,
         QStringLiteral("Wie oft standen Sie schon als Angeklagter vor Gericht?"),
         QStringLiteral("eAnklageHf"),
         TInput::Whole,
         {}},
        {26, 3, QStringLiteral("Mit welcher Strafe haben Sie vor der Verurteilung gerechnet?"),
         QStringLiteral("lbAnklageSchaetzung"), TInput::List, SentenceEntries()},
        {27, 3, QStringLiteral("Welche Strafe haben Sie erhalten?"), QStringLiteral("lbAnklageMass"), TInput::List,
         SentenceEntries()},
        {28, 3, QStringLiteral("Wie fanden Sie die Strafe?"), QStringLiteral("lbAnklageZufriedenh"), TInput::List,
         Numbered({"gerecht", "zu milde", "zu hoch"})},

        {29, 4, QStringLiteral("Rückfälligkeit im Laufe der Therapie"), QStringLiteral("lbRueckfaelligEnde"),
         TInput::List, RelapseEntries(false)},
        {30, 4, QStringLiteral("Rückfälligkeit fünf Jahre nach Ende der Therapie"),
         QStringLiteral("lbRueckfaellig5Jahre"), TInput::List, RelapseEntries(false)},
    };
    return questions;
}

const TQuestion* QuestionOf(int number)
{
    for (const TQuestion& question : Questions())
        if (question.Number == number)
            return &question;
    return nullptr;
}

// Only digits and at most one point: the form a criterion line of the case
// file can be read back from.
bool PlainDecimal(const QString& text, long double& value)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!pattern.match(text).hasMatch())
        return false;
    bool ok = false;
    value = text.toDouble(&ok);
    return ok;
}

// The criterion text of an edit field, or an empty text when the input fails
// the question's test.
QString CheckedNumber(const TQuestion& question, const QString& typed)
{
    QString text = typed.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    long double value = 0;
    if (!PlainDecimal(text, value))
        return QString();
    switch (question.Input) {
    case TInput::Whole:
        if (text.contains(QLatin1Char('.')) || value < question.Min || (question.Max >= 0 && value > question.Max))
            return QString();
        return text;
    case TInput::Number: return text;
    case TInput::Mark: return value > 0 && value < 7 ? text : QString();
    default: return QString();
    }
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
    for (const TQuestion& question : Questions()) {
        QGridLayout* grid = grids[question.Page];
        QWidget* content = grid->parentWidget();
        auto* cell = new QVBoxLayout;
        auto* label = new QLabel(question.Label, content);
        label->setWordWrap(true);
        cell->addWidget(label);
        QWidget* control = nullptr;
        if (question.Input == TInput::Whole || question.Input == TInput::Number || question.Input == TInput::Mark) {
            auto* edit = new QLineEdit(content);
            edit->setMaximumWidth(160);
            control = edit;
        } else {
            auto* list = new QListWidget(content);
            if (question.Input == TInput::Check) {
                for (const QString& entry : question.Entries) {
                    auto* item = new QListWidgetItem(entry, list);
                    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
                    item->setCheckState(Qt::Unchecked);
                }
            } else {
                list->addItem(NoAnswer);
                list->addItems(question.Entries);
            }
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            FitListHeight(list);
            control = list;
        }
        control->setObjectName(question.Control);
        label->setBuddy(control);
        // A list takes no name from its label; a screen reader needs the question.
        control->setAccessibleName(question.Label.trimmed());
        cell->addWidget(control);
        if (question.Number == 15) {
            lblFreundeHinweis = new QLabel(QStringLiteral("Gute Freunde würden Sie von Straftaten abhalten!"), content);
            lblFreundeHinweis->setObjectName(QStringLiteral("lblFreundeHinweis"));
            QFont bold = lblFreundeHinweis->font();
            bold.setBold(true);
            lblFreundeHinweis->setFont(bold);
            cell->addWidget(lblFreundeHinweis);
        }
        cell->addStretch();
        const int columns = question.Page == 4 ? 2 : 3;
        const int index = placed[question.Page]++;
        grid->addLayout(cell, index / columns, index % columns);
        Controls[question.Number] = control;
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
    for (QListWidget* relapse : {lbRueckfaelligEnde, lbRueckfaellig5Jahre}) {
        relapse->clear();
        relapse->addItem(NoAnswer);
        relapse->addItems(RelapseEntries(criminal));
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
    for (const TQuestion& question : Questions()) {
        QWidget* control = Controls[question.Number];
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->clear();
        } else if (question.Input == TInput::Check) {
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
    const TQuestion* question = QuestionOf(number);
    if (!question)
        return;
    QWidget* control = Controls[number];
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
        return;
    }
    auto* list = static_cast<QListWidget*>(control);
    if (question->Input == TInput::Check) {
        for (int k = 0; k < list->count(); ++k)
            list->item(k)->setCheckState(text.contains(QChar(char16_t(u'0' + k))) ? Qt::Checked : Qt::Unchecked);
        return;
    }
    // A code the list does not offer (a hand-edited file) is not shown.
    bool ok = false;
    const int code = text.trimmed().toInt(&ok);
    const int position = question->Input == TInput::School ? code : code + 1;
    if (ok && position >= 1 && position < list->count())
        list->setCurrentRow(position);
}

void TPersDataExt::BuildCriteria(std::array<QString, StoredCriteria + 1>& texts,
                                 std::array<bool, StoredCriteria + 1>& present) const
{
    texts.fill(QString());
    present.fill(false);
    for (const TQuestion& question : Questions()) {
        QWidget* control = Controls[question.Number];
        QString text;
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            text = CheckedNumber(question, edit->text());
        } else if (question.Input == TInput::Check) {
            auto* list = static_cast<QListWidget*>(control);
            for (int k = 0; k < list->count(); ++k)
                if (list->item(k)->checkState() == Qt::Checked)
                    text += QChar(char16_t(u'0' + k));
        } else {
            const int position = static_cast<QListWidget*>(control)->currentRow();
            if (position >= 1)
                text = QString::number(question.Input == TInput::School ? position : position - 1);
        }
        if (!text.isEmpty()) {
            texts[question.Number] = text.left(CriterionTextLength);
            present[question.Number] = true;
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
