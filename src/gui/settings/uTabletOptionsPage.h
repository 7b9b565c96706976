#pragma once

#include "tablet/TabletSettings.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The options window's page of the second device: the address and port a
// session is offered on, plain HTTP only after a warning, and the export of
// the certificate the practice's tablets trust. What it shows is saved with
// the options window's "Sichern", into the per-user settings.
class TTabletOptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit TTabletOptionsPage(QWidget* parent = nullptr);

    // Shows the saved settings; the page is unchanged then.
    void ShowSettings();
    bool Modified() const { return IsModified; }
    // Saves what the page shows.
    void SaveSettings() const;

Q_SIGNALS:
    void Changed();

private:
    bool IsModified = false;
    bool Filling = false;

    QComboBox* cbAddress = nullptr;
    QSpinBox* sePort = nullptr;
    QCheckBox* cbHttp = nullptr;
    QLabel* lblHttpWarning = nullptr;
    QPushButton* btExportCa = nullptr;

    TTabletSettings ShownSettings() const;
    void MarkChanged();
    void cbHttpClick();
    void btExportCaClick();
};
