#pragma once

// Helpers of the window tests that work on an open case: a saved case in the
// test's data directory, typing into a grid cell like a user, and pictures
// of windows for a look by eye.

#include "support/ui/WindowTestSupport.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

// Makes the session's case a fresh, saved case of the given file name.
inline void MakeOpenCase(TSession& session, const QString& fileName, const QString& lastName = QStringLiteral("Muster"),
                         const QString& firstName = QStringLiteral("Erika"))
{
    TDataClass& data = *session.Data;
    data.ClearCase();
    data.PersData = tpPersData{};
    data.PersData.FileName = fileName;
    data.PersData.SourceFileName = fileName;
    data.PersData.LastName = lastName;
    data.PersData.FirstName = firstName;
    data.PersData.Gender = TDataClass::GenderOf(fileName);
    data.PersData.DoB = DateToDays(QDate(1980, 6, 15));
    data.PersData.DoI = DateToDays(QDate(2024, 3, 1));
    data.SaveCase();
}

// The open cell editor of a grid (the one not being released).
inline QLineEdit* OpenCellEditor(QTableWidget* grid)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QLineEdit* editor : grid->viewport()->findChildren<QLineEdit*>())
        if (!editor->isHidden())
            return editor;
    return nullptr;
}

// Moves to the cell and types the text into its editor, replacing what it held.
inline void TypeIntoCell(QTableWidget* grid, int row, int column, const QString& text)
{
    grid->setCurrentCell(row, column);
    grid->edit(grid->model()->index(row, column));
    QLineEdit* editor = OpenCellEditor(grid);
    if (!editor)
        throw std::runtime_error("no cell editor open");
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, text);
}

// With MERLA_LOOK_DIR set, saves a picture of the widget there for a look.
inline void SavePicture(QWidget& widget, const QString& name)
{
    const QString directory = qEnvironmentVariable("MERLA_LOOK_DIR");
    if (directory.isEmpty())
        return;
    QDir().mkpath(directory);
    widget.grab().save(directory + QLatin1Char('/') + name + QStringLiteral(".png"));
}
