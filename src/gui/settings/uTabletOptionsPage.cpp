#include "gui/settings/uTabletOptionsPage.h"

#include "gui/common/uDialogService.h"
#include "tablet/CertificateAuthority.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString ExportCaption = QStringLiteral("Zertifikat der Zertifizierungsstelle exportieren");

}  // namespace

TTabletOptionsPage::TTabletOptionsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tsTablet"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    layout->addLayout(form);

    cbAddress = new QComboBox(this);
    cbAddress->setObjectName(QStringLiteral("cbAddress"));
    cbAddress->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* addressLabel = new QLabel(QStringLiteral("&Adresse:"), this);
    addressLabel->setBuddy(cbAddress);
    form->addRow(addressLabel, cbAddress);

    sePort = new QSpinBox(this);
    sePort->setObjectName(QStringLiteral("sePort"));
    sePort->setRange(0, 65535);
    sePort->setSpecialValueText(QStringLiteral("frei wählen"));
    auto* portLabel = new QLabel(QStringLiteral("&Port:"), this);
    portLabel->setBuddy(sePort);
    form->addRow(portLabel, sePort);

    cbHttp = new QCheckBox(QStringLiteral("Ohne Verschlüsselung anbieten (HTTP statt HTTPS)"), this);
    cbHttp->setObjectName(QStringLiteral("cbHttp"));
    layout->addWidget(cbHttp);
    lblHttpWarning = new QLabel(UnencryptedWarning, this);
    lblHttpWarning->setObjectName(QStringLiteral("lblHttpWarning"));
    lblHttpWarning->setWordWrap(true);
    QPalette warning = lblHttpWarning->palette();
    warning.setColor(QPalette::WindowText, QColor(160, 0, 0));
    lblHttpWarning->setPalette(warning);
    layout->addWidget(lblHttpWarning);

    auto* caText = new QLabel(QStringLiteral("Damit die Geräte der Praxis die Seite ohne Warnung über HTTPS öffnen, "
                                             "installieren Sie dort einmal das Zertifikat der Zertifizierungsstelle "
                                             "dieser Installation."),
                              this);
    caText->setWordWrap(true);
    layout->addWidget(caText);
    btExportCa = new QPushButton(QStringLiteral("Zertifikat &exportieren …"), this);
    btExportCa->setObjectName(QStringLiteral("btExportCa"));
    btExportCa->setAutoDefault(false);
    layout->addWidget(btExportCa, 0, Qt::AlignLeft);
    layout->addStretch(1);

    connect(cbAddress, &QComboBox::currentIndexChanged, this, &TTabletOptionsPage::MarkChanged);
    connect(sePort, &QSpinBox::valueChanged, this, &TTabletOptionsPage::MarkChanged);
    ConnectHandler(cbHttp, &QCheckBox::clicked, this, &TTabletOptionsPage::cbHttpClick);
    ConnectHandler(btExportCa, &QPushButton::clicked, this, &TTabletOptionsPage::btExportCaClick);
}

void TTabletOptionsPage::ShowSettings()
{
    const TTabletSettings settings = TTabletSettings::Load();
    Filling = true;
    cbAddress->clear();
    // The first entry follows the network the computer is in on the day of
    // the session; a fixed address is for computers that keep theirs.
    cbAddress->addItem(QStringLiteral("automatisch (%1)").arg(DefaultTabletAddress().toString()), QString());
    for (const QHostAddress& address : TabletAddresses())
        cbAddress->addItem(address.toString(), address.toString());
    cbAddress->setCurrentIndex(
        settings.Address.isNull() ? 0 : std::max(0, cbAddress->findData(settings.Address.toString())));
    sePort->setValue(settings.Port);
    cbHttp->setChecked(settings.Http);
    lblHttpWarning->setVisible(settings.Http);
    Filling = false;
    IsModified = false;
}

TTabletSettings TTabletOptionsPage::ShownSettings() const
{
    TTabletSettings settings;
    settings.Address = QHostAddress(cbAddress->currentData().toString());
    settings.Port = quint16(sePort->value());
    settings.Http = cbHttp->isChecked();
    return settings;
}

void TTabletOptionsPage::SaveSettings() const { ShownSettings().Save(); }

void TTabletOptionsPage::MarkChanged()
{
    if (Filling)
        return;
    IsModified = true;
    Q_EMIT Changed();
}

void TTabletOptionsPage::cbHttpClick()
{
    if (cbHttp->isChecked()
        && !Dialogs().AskYesNoDefaultNo(UnencryptedWarning
                                        + QStringLiteral(" Nur in einem Netz wählen, das nur die Praxis nutzt. "
                                                         "Trotzdem ohne Verschlüsselung anbieten?"))) {
        cbHttp->setChecked(false);
        return;
    }
    lblHttpWarning->setVisible(cbHttp->isChecked());
    MarkChanged();
}

void TTabletOptionsPage::btExportCaClick()
{
    const QString path = Dialogs().ChooseSaveFile(ExportCaption, QDir::home().filePath(QStringLiteral("merla-ca.pem")),
                                                  QStringLiteral("Zertifikate (*.pem *.crt)"));
    if (path.isEmpty())
        return;
    TCertificateAuthority::InFolder(TCertificateAuthority::DefaultFolder()).ExportCertificate(path);
    Dialogs().Inform(QStringLiteral("Das Zertifikat wurde nach %1 geschrieben.").arg(QDir::toNativeSeparators(path)));
}
