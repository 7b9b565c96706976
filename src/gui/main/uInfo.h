#pragma once

#include <QDialog>

// "Info zum Programm": what the program is, its version, where its data lives.
class TdlgInfo : public QDialog {
    Q_OBJECT
public:
    explicit TdlgInfo(QWidget* parent = nullptr);
};
