#pragma once

// The window tests of the group evaluation work on a copy of the small
// data directory of the command-line tests: 007mpre.itm (with unanswered
// items), 007mpost.itm and 012wpre.itm, two situations, three dimensions.

#include "support/ui/WindowTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTableWidget>

class GroupWindowTest : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        for (const QString& name : {"007mpre.itm", "007mpost.itm", "012wpre.itm", "optio.dll"})
            CopyFixture(name, name);
    }

    void CopyFixture(const QString& name, const QString& as)
    {
        QFile fixture(FixturePath(QStringLiteral("cli/") + name));
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        DataDir.Write(as, fixture.readAll());
    }

    QStringList FilesLike(const QString& pattern) const
    {
        return QDir(DataDir.Path()).entryList({pattern}, QDir::Files, QDir::Name);
    }

    // The analysis windows' result grid: a cell, and the row whose first
    // cell reads label (-1 when none does).
    static QTableWidgetItem* Cell(QDialog& d, int row, int column, const QString& grid = QStringLiteral("sgAnalysis"))
    {
        QTableWidgetItem* item = Find<QTableWidget>(&d, grid)->item(row, column);
        EXPECT_NE(item, nullptr) << row << "," << column;
        return item;
    }
    static int RowOf(QDialog& d, const QString& label, const QString& grid = QStringLiteral("sgAnalysis"))
    {
        auto* table = Find<QTableWidget>(&d, grid);
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 0) && table->item(row, 0)->text() == label)
                return row;
        return -1;
    }
    static QString Heading(QDialog& d, int column)
    {
        return Find<QTableWidget>(&d, QStringLiteral("sgAnalysis"))->horizontalHeaderItem(column)->text();
    }
};
