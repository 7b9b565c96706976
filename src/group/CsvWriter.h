#pragma once

// A CSV table in one of two dialects (RFC 4180 quoting in both):
// - Standard: UTF-8, comma, decimal point, ISO dates; what R and pandas read.
// - Excel: UTF-8 with byte-order mark, semicolon, decimal comma, dates
//   dd.mm.yyyy; what a German Excel opens right by double-click.
// Lines end in CR LF. The whole table is built in memory and written once.

#include <QByteArray>
#include <QDate>
#include <QString>

#include <algorithm>
#include <array>

enum class TCsvDialect { Standard, Excel };

class TCsvWriter {
public:
    // withMark: the byte-order mark of the Excel dialect opens the table;
    // off for a piece of a row that is copied into a table.
    explicit TCsvWriter(TCsvDialect dialect, bool withMark = true);

    void Text(const QString& text);
    void Number(float value);
    void Integer(long long value);
    // An invalid date gives an empty cell.
    void Date(const QDate& date);
    void Empty();
    // Cells already written by a writer of the same dialect (without mark).
    void Cells(const QByteArray& cells);
    void EndRow();

    // The table so far, byte-order mark included for Excel.
    const QByteArray& Bytes() const;
    int Rows() const { return RowCount; }
    TCsvDialect Dialect() const { return Mode; }

private:
    TCsvDialect Mode;
    char Separator;
    // Cells gather in Pending and go into Content a few rows at a time: an
    // append to the table per cell cost more than making the cell.
    mutable QByteArray Content;
    mutable std::array<char, 1024> Pending;
    mutable qsizetype PendingSize = 0;
    bool RowStarted = false;
    int RowCount = 0;

    // Inline, as a table of 10,000 cases takes millions of pieces.
    void Put(const char* data, qsizetype size)
    {
        if (PendingSize + size > qsizetype(Pending.size()))
            return PutBeyondPending(data, size);
        std::copy(data, data + size, Pending.data() + PendingSize);
        PendingSize += size;
    }
    void Put(char c) { Put(&c, 1); }
    // Room for size bytes after the pending cells, for a cell to be made in
    // place; Taken then says where it ends. Saves a copy per number.
    char* Room(qsizetype size)
    {
        if (PendingSize + size > qsizetype(Pending.size()))
            Flush();
        return Pending.data() + PendingSize;
    }
    void Taken(const char* end) { PendingSize = end - Pending.data(); }
    void PutBeyondPending(const char* data, qsizetype size);
    void Flush() const;
    void StartCell()
    {
        if (RowStarted)
            Put(Separator);
        RowStarted = true;
    }
    // Writes the separator the next cell needs into buffer; returns where
    // the cell's text goes. Cell and separator then go in with one append.
    char* StartCellIn(char* buffer);
};

// The shortest text that reads back as the same single-precision value, with
// the given decimal mark.
QByteArray CsvNumberText(float value, char decimalMark);
