#include "gui/questionnaire/uQuestions.h"

#include "gui/common/uDialogParts.h"
#include "gui/common/uDialogService.h"
#include "session/Session.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor Maroon(0x80, 0x00, 0x00);
const QColor Navy(0x00, 0x00, 0x80);
const QColor MarkRed(0xFF, 0x00, 0x00);

void SetTextColor(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

void SetPointSize(QWidget* widget, int points, bool bold)
{
    QFont font = widget->font();
    font.setPointSize(points);
    font.setBold(bold);
    widget->setFont(font);
}

}  // namespace

TdlgQuestions::TdlgQuestions(TSession& session, QWidget* parent) : QDialog(parent), Session(session)
{
    setObjectName(QStringLiteral("dlgQuestions"));
    setWindowTitle(QStringLiteral("MERLA für Windows - Fragebogen beantworten"));
    // The dialog is handed to the test person: it covers the screen, and
    // being modal it leaves no way into the rest of the program.
    setWindowState(Qt::WindowFullScreen);

    memPersData = new QPlainTextEdit(this);
    memPersData->setObjectName(QStringLiteral("memPersData"));
    memPersData->setAccessibleName(QStringLiteral("Falldaten"));
    memPersData->setReadOnly(true);
    memPersData->setFocusPolicy(Qt::NoFocus);
    memPersData->setLineWrapMode(QPlainTextEdit::NoWrap);
    memPersData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetTextColor(memPersData, QPalette::Text, Maroon);
    SetPointSize(memPersData, 11, false);
    memPersData->setTabStopDistance(memPersData->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 8);
    const int lineHeight = memPersData->fontMetrics().lineSpacing();
    memPersData->setFixedHeight(2 * lineHeight + 2 * memPersData->frameWidth()
                                + int(memPersData->document()->documentMargin() * 2) + 4);

    lblSituation = NewContentLabel(QStringLiteral("lblSituation"), QStringLiteral("Situation"), this);
    lblSituation->setWordWrap(true);
    lblSituation->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    SetTextColor(lblSituation, QPalette::WindowText, Qt::red);
    SetPointSize(lblSituation, 20, false);

    lblItem = NewContentLabel(QStringLiteral("lblItem"), QStringLiteral("Aussage"), this);
    lblItem->setWordWrap(true);
    lblItem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetTextColor(lblItem, QPalette::WindowText, Navy);
    SetPointSize(lblItem, 26, true);

    auto* answers = new QGridLayout;
    answers->setHorizontalSpacing(16);
    answers->setVerticalSpacing(2);
    for (int k = 0; k < 4; ++k) {
        lblMark[k] = new QLabel(this);
        lblMark[k]->setObjectName(QStringLiteral("lblMark%1").arg(k));
        lblMark[k]->setAccessibleName(QStringLiteral("Markierung der Antwort %1").arg(k + 1));
        lblMark[k]->setAutoFillBackground(true);
        lblMark[k]->setFixedHeight(10);
        answers->addWidget(lblMark[k], 0, k);

        btIdx[k] = new QPushButton(AnswerCaptions[k], this);
        btIdx[k]->setObjectName(QStringLiteral("btIdx_%1").arg(k));
        btIdx[k]->setAutoDefault(false);
        btIdx[k]->setMinimumHeight(80);
        btIdx[k]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        SetTextColor(btIdx[k], QPalette::ButtonText, Navy);
        SetPointSize(btIdx[k], 16, true);
        answers->addWidget(btIdx[k], 1, k);
        // Four equal buttons whatever their captions, so no answer looks preferred.
        answers->setColumnStretch(k, 1);
        connect(btIdx[k], &QPushButton::clicked, this, [this, k] { RunHandler([&] { btIdxClick(k); }); });
    }

    int widest = 0;
    for (QPushButton* button : btIdx)
        widest = std::max(widest, button->sizeHint().width());
    for (QPushButton* button : btIdx)
        button->setMinimumWidth(widest);

    btBack = new QPushButton(QStringLiteral("<-- &Zurück"), this);
    btBack->setObjectName(QStringLiteral("btBack"));
    btBack->setAutoDefault(false);
    btBack->setMinimumSize(180, 36);
    ConnectHandler(btBack, &QPushButton::clicked, this, &TdlgQuestions::btBackClick);
    btCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setAutoDefault(false);
    btCancel->setMinimumSize(180, 36);
    ConnectHandler(btCancel, &QPushButton::clicked, this, &TdlgQuestions::btCancelClick);

    auto* commands = new QVBoxLayout;
    commands->addWidget(btBack);
    commands->addWidget(btCancel);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addLayout(commands);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(memPersData);
    layout->addWidget(lblSituation, 2);
    layout->addWidget(lblItem, 3);
    layout->addLayout(answers);
    layout->addSpacing(24);
    layout->addLayout(bottom);

    setTabOrder(btIdx[0], btIdx[1]);
    setTabOrder(btIdx[1], btIdx[2]);
    setTabOrder(btIdx[2], btIdx[3]);
    setTabOrder(btIdx[3], btBack);
    setTabOrder(btBack, btCancel);
}

TdlgQuestions::~TdlgQuestions() = default;

void TdlgQuestions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window brought back from the task bar shows again; the run goes on.
    if (event->spontaneous() || Fragebogen)
        return;
    StartRun();
}

void TdlgQuestions::StartRun()
{
    TDataClass& data = *Session.Data;
    memPersData->setPlainText(data.CaseSummary().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    lblSituation->clear();
    lblItem->clear();
    try {
        Lock.Acquire(data.CaseFilePath());
    } catch (const EMerlaError& error) {
        // Another program writes this case: say who, write nothing, and
        // close once the dialog is up (closing inside the show would leave
        // a modal loop without a window).
        SetAnswerButtonsEnabled(false);
        Dialogs().ShowError(error.Message());
        ClosePending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (ClosePending && isVisible())
                    QDialog::done(Rejected);
            },
            Qt::QueuedConnection);
        return;
    }
    Fragebogen = std::make_unique<TFragebogen>(data);
    SetAnswerButtonsEnabled(true);
    ShowQuestion(Fragebogen->GetQuestion());
}

void TdlgQuestions::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    Fragebogen.reset();
    Lock.Release();
    ClosePending = false;
}

void TdlgQuestions::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        event->accept();
        return;
    }
    const bool answerKey = key >= Qt::Key_1 && key <= Qt::Key_4;
    if (modifiers != Qt::NoModifier || !(answerKey || key == Qt::Key_Z)) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    // A key held down must not answer the following items as well.
    if (event->isAutoRepeat())
        return;
    QPushButton* button = answerKey ? btIdx[key - Qt::Key_1] : btBack;
    if (button->isEnabled())
        button->click();
}

void TdlgQuestions::btIdxClick(int code)
{
    if (!Fragebogen)
        return;
    // Saved after every answer, as "Abbrechen" would save at this moment: a
    // crash or a lost connection never costs the answers given. An answer
    // that could not be saved stays on screen to be given again.
    const tpQuestion question = Fragebogen->Answer(std::uint8_t(code));
    if (question.AtEnd) {
        QDialog::done(Accepted);
        return;
    }
    ShowQuestion(question);
}

void TdlgQuestions::btBackClick()
{
    if (!Fragebogen)
        return;
    Fragebogen->MoveBack();
    ShowQuestion(Fragebogen->GetQuestion());
}

void TdlgQuestions::btCancelClick()
{
    if (Fragebogen)
        Fragebogen->Finish();
    QDialog::done(Rejected);
}

void TdlgQuestions::reject()
{
    // A failed save keeps the dialog open, so the answers can still be saved
    // with "Abbrechen" once the file can be written again.
    RunHandler([&] { btCancelClick(); });
}

void TdlgQuestions::ShowQuestion(const tpQuestion& question)
{
    lblSituation->setText(question.SituationText);
    lblItem->setText(question.ItemText);
    const QColor face = palette().color(QPalette::Button);
    for (int k = 0; k < 4; ++k) {
        const bool marked = question.Answer == k;
        QPalette palette = lblMark[k]->palette();
        palette.setColor(QPalette::Window, marked ? MarkRed : face);
        lblMark[k]->setPalette(palette);
        lblMark[k]->setAccessibleDescription(marked ? QStringLiteral("gespeicherte Antwort") : QString());
    }
    // The keyboard stays with the answers, whatever was clicked last.
    QWidget* focus = focusWidget();
    if (std::find(btIdx.begin(), btIdx.end(), focus) == btIdx.end())
        btIdx[0]->setFocus();
}

void TdlgQuestions::SetAnswerButtonsEnabled(bool enabled)
{
    for (QPushButton* button : btIdx)
        button->setEnabled(enabled);
    btBack->setEnabled(enabled);
}
