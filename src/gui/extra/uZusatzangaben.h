#pragma once

#include "extra/ZAClass.h"
#include "session/Session.h"

#include <QDialog>
#include <QTableWidget>

#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The grid of the additional-data window: a cell the table does not let the
// user edit cannot become the current cell, by mouse or by keyboard.
class TAngabenGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TAngabenGrid(QWidget* parent = nullptr);
    std::function<bool(int row, int column)> CanSelect;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool Selectable(const QModelIndex& index) const;
};

// The results of one additional questionnaire, or the free criteria, of the
// open case. The window edits a working copy; only "Übernehmen" hands it to
// the case, which appends its block to the case file.
class TZusatzangaben : public QDialog {
    Q_OBJECT
public:
    explicit TZusatzangaben(TSession& session, QWidget* parent = nullptr);
    ~TZusatzangaben() override;

    // Sets the kind (0..7), shows the window modally and returns its result.
    int Execute(int kind);

    int Kind = 0;
    bool Loading = false;
    // The working copy of the shown showing; null before the first one.
    TZAClass* GetWorkTable() const { return WorkTable.get(); }

    void ShowWorkTable();
    // One change of a cell's editor text (grid row and column, label column 0).
    void sgAngabenSetEditText(int column, int row, const QString& value);
    bool sgAngabenSelectCell(int column, int row) const;
    void btOkClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TSession& Session;
    std::unique_ptr<TZAClass> WorkTable;

    QPlainTextEdit* memPersData;
    QLabel* lblHeader1;
    QLabel* lblHeader2;
    TAngabenGrid* sgAngaben;
    QPushButton* btOk;
    QPushButton* btCancel;

    void FormShow();
};
