#include "gui/tablet/uTablet.h"

#include "gui/common/uDialogParts.h"
#include "gui/common/uDialogService.h"
#include "session/Session.h"
#include "tablet/QrCode.h"
#include "tablet/TabletServer.h"
#include "tablet/TabletSettings.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int QuietZone = 4;  // modules of white around the code, as scanners expect
constexpr int ModulePixels = 6;

// The code drawn black on white at a size a phone's camera reads from an
// arm's length off the screen.
QPixmap QrPicture(const QUrl& url)
{
    const TQrCode code = EncodeQrCode(url.toString().toUtf8());
    const int side = (code.Size + 2 * QuietZone) * ModulePixels;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < code.Size; ++y)
        for (int x = 0; x < code.Size; ++x)
            if (code.IsDark(x, y))
                painter.fillRect((x + QuietZone) * ModulePixels, (y + QuietZone) * ModulePixels, ModulePixels,
                                 ModulePixels, Qt::black);
    return QPixmap::fromImage(image);
}

QPushButton* AddButton(QWidget* parent, QLayout* layout, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

}  // namespace

TdlgTablet::TdlgTablet(TSession& session, QWidget* parent) : QDialog(parent), Session(session)
{
    setObjectName(QStringLiteral("dlgTablet"));
    setWindowTitle(QStringLiteral("MERLA für Windows - Fragebogen am Zweitgerät"));
    // A window of its own beside the main window, which stays usable.
    setWindowModality(Qt::NonModal);

    auto* top = new QVBoxLayout(this);
    lblHint = new QLabel(QStringLiteral("Bitte lassen Sie die Testperson diesen Code mit der Kamera des Tablets "
                                        "scannen oder die Adresse im Browser eingeben."),
                         this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setWordWrap(true);
    top->addWidget(lblHint);

    imgQrCode = new QLabel(this);
    imgQrCode->setObjectName(QStringLiteral("imgQrCode"));
    imgQrCode->setAlignment(Qt::AlignCenter);
    imgQrCode->setMinimumSize(300, 300);
    top->addWidget(imgQrCode, 1);

    lblAddress = NewContentLabel(QStringLiteral("lblAddress"), QStringLiteral("Adresse für das Zweitgerät"), this);
    lblAddress->setAlignment(Qt::AlignCenter);
    lblAddress->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lblAddress->setWordWrap(true);
    top->addWidget(lblAddress);

    lblWarning = NewContentLabel(QStringLiteral("lblWarning"), QStringLiteral("Warnung"), this);
    lblWarning->setText(UnencryptedWarning);
    lblWarning->setWordWrap(true);
    QPalette warning = lblWarning->palette();
    warning.setColor(QPalette::WindowText, QColor(160, 0, 0));
    lblWarning->setPalette(warning);
    top->addWidget(lblWarning);

    lblState = NewContentLabel(QStringLiteral("lblState"), QStringLiteral("Zustand"), this);
    QFont bold = lblState->font();
    bold.setBold(true);
    lblState->setFont(bold);
    top->addWidget(lblState);
    lblProgress = NewContentLabel(QStringLiteral("lblProgress"), QStringLiteral("Fortschritt"), this);
    top->addWidget(lblProgress);
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setAccessibleName(QStringLiteral("Beantwortete Items"));
    top->addWidget(pbProgress);
    lblMessage = NewContentLabel(QStringLiteral("lblMessage"), QStringLiteral("Meldung"), this);
    lblMessage->setWordWrap(true);
    top->addWidget(lblMessage);

    auto* buttons = new QHBoxLayout;
    btPause = AddButton(this, buttons, QStringLiteral("btPause"), QStringLiteral("&Pausieren"));
    btNewCode = AddButton(this, buttons, QStringLiteral("btNewCode"), QStringLiteral("&Neuer Code"));
    btOnScreen = AddButton(this, buttons, QStringLiteral("btOnScreen"), QStringLiteral("Am &Bildschirm fortsetzen"));
    buttons->addStretch(1);
    btEnd = AddButton(this, buttons, QStringLiteral("btEnd"), QStringLiteral("B&eenden"));
    top->addLayout(buttons);

    ConnectHandler(btPause, &QPushButton::clicked, this, &TdlgTablet::btPauseClick);
    ConnectHandler(btNewCode, &QPushButton::clicked, this, &TdlgTablet::btNewCodeClick);
    ConnectHandler(btOnScreen, &QPushButton::clicked, this, &TdlgTablet::btOnScreenClick);
    ConnectHandler(btEnd, &QPushButton::clicked, this, &TdlgTablet::btEndClick);
}

TdlgTablet::~TdlgTablet()
{
    // The server still ends the session (and saves it) as it goes, but tells
    // nobody: the main window may be going too.
    if (Server)
        Server->disconnect();
}

void TdlgTablet::Start()
{
    if (IsRunning())
        return;
    Server.reset();
    CopyOpenCase();
    const TTabletSettings settings = TTabletSettings::Load();
    auto server = std::make_unique<TTabletServer>(*Case, settings.ServerOptions());
    // A new case is written at once, under the session's lock, so that its
    // name is taken before anybody else creates a case.
    if (!QFileInfo::exists(Case->CaseFilePath()))
        Case->SaveCaseAsStored();
    server->Start();
    Server = std::move(server);
    SessionCase = Case->CaseFilePath();
    ConnectServer();
    lblWarning->setVisible(settings.Http);
    lblMessage->clear();
    ShowState();
    show();
    raise();
    activateWindow();
}

void TdlgTablet::CopyOpenCase()
{
    // What the main window holds, a new case not yet written included.
    const TDataClass& open = *Session.Data;
    Case = std::make_unique<TDataClass>(Session.Options);
    Case->DataDirectory = open.DataDirectory;
    // What the copy would report (no biographical data yet, say) was
    // reported when the case was opened.
    TErrorListClass ignored;
    Case->LoadCaseFromBytes(open.PersData.FileName, open.CaseFileBytes(), ignored);
}

void TdlgTablet::ConnectServer()
{
    TTabletServer* server = Server.get();
    connect(server, &TTabletServer::Changed, this, &TdlgTablet::ShowState);
    connect(server, &TTabletServer::Answered, this, [this] {
        lblMessage->clear();
        Q_EMIT AnswersChanged();
    });
    connect(server, &TTabletServer::PairingRefused, this, [this](const QHostAddress& peer) {
        Tell(QStringLiteral("Der Code wurde ein zweites Mal geöffnet (von %1) und abgewiesen.").arg(peer.toString()));
    });
    connect(server, &TTabletServer::PairingExpired, this, [this] {
        Tell(QStringLiteral("Der Code ist abgelaufen, ohne dass ein Gerät ihn geöffnet hat. Mit „Neuer Code“ "
                            "erhalten Sie einen neuen."));
    });
    connect(server, &TTabletServer::Over, this, [this, server](TOverReason reason) {
        if (reason == TOverReason::TimedOut)
            Tell(QStringLiteral("Die Sitzung wurde nach drei Stunden beendet; die Antworten sind gespeichert."));
        Q_EMIT AnswersChanged();
        // The answer that completed the questionnaire is still on its way
        // to the device: the server (and with it the case's lock) goes once
        // it is out.
        QTimer::singleShot(1500, this, [this, server] {
            if (Server.get() == server)
                Server.reset();
        });
    });
}

bool TdlgTablet::IsRunning() const { return Server && Server->OverReason() == TOverReason::None; }

void TdlgTablet::Tell(const QString& text) { lblMessage->setText(text); }

void TdlgTablet::ShowState()
{
    if (!Server)
        return;
    const TTabletProgress progress = Server->Session().Progress();
    lblState->setText(TabletStateText(*Server));
    lblProgress->setText(TabletProgressText(progress));
    pbProgress->setRange(0, progress.Total);
    pbProgress->setValue(progress.Answered);
    const QString failure = Server->SaveFailure();
    if (!failure.isEmpty())
        Tell(QStringLiteral("Antwort nicht gespeichert: %1").arg(failure));
    ShowCode();

    const bool running = IsRunning();
    const bool paused = Server->State() == TDeviceState::Paused;
    btPause->setText(paused ? QStringLiteral("&Fortsetzen") : QStringLiteral("&Pausieren"));
    btPause->setEnabled(running);
    btNewCode->setEnabled(running && !Server->IsPaired());
    btOnScreen->setEnabled(running);
    btEnd->setText(running ? QStringLiteral("B&eenden") : QStringLiteral("&Schließen"));
}

void TdlgTablet::ShowCode()
{
    const QUrl url = Server->PairingUrl();
    lblHint->setVisible(!url.isEmpty());
    // The picture is named; a text in its place is read as it is.
    imgQrCode->setAccessibleName(url.isEmpty() ? QString() : QStringLiteral("QR-Code der Adresse"));
    if (url.isEmpty()) {
        imgQrCode->setPixmap(QPixmap());
        imgQrCode->setText(!IsRunning()         ? QStringLiteral("Die Sitzung ist beendet.")
                           : Server->IsPaired() ? QStringLiteral("Das Gerät ist verbunden.")
                                                : QStringLiteral("Kein gültiger Code."));
        lblAddress->setText(Server->Origin());
        return;
    }
    imgQrCode->setPixmap(QrPicture(url));
    lblAddress->setText(url.toString());
}

void TdlgTablet::btPauseClick()
{
    if (Server->State() == TDeviceState::Paused)
        Server->Resume();
    else
        Server->Pause();
}

void TdlgTablet::btNewCodeClick()
{
    Server->NewPairing();
    lblMessage->clear();
}

void TdlgTablet::EndSession()
{
    if (!Server)
        return;
    // Ending saves what was answered; if that fails the session stays open
    // and the window says why.
    Server->End();
    Server.reset();
    Q_EMIT AnswersChanged();
}

void TdlgTablet::btOnScreenClick()
{
    EndSession();
    hide();
    Q_EMIT ContinueOnScreen();
}

void TdlgTablet::btEndClick()
{
    EndSession();
    hide();
}

void TdlgTablet::reject() { RunHandler([this] { btEndClick(); }); }

void TdlgTablet::closeEvent(QCloseEvent* event)
{
    RunHandler([this] { EndSession(); });
    if (IsRunning())
        event->ignore();
    else
        QDialog::closeEvent(event);
}
