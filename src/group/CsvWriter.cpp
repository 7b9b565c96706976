#include "group/CsvWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

TCsvWriter::TCsvWriter(TCsvDialect dialect, bool withMark)
    : Mode(dialect), Separator(dialect == TCsvDialect::Excel ? ';' : ',')
{
    if (Mode == TCsvDialect::Excel && withMark)
        Content.append("\xEF\xBB\xBF");
}

void TCsvWriter::PutBeyondPending(const char* data, qsizetype size)
{
    Flush();
    if (size > qsizetype(Pending.size()))
        Content.append(data, size);
    else
        Put(data, size);
}

void TCsvWriter::Flush() const
{
    Content.append(Pending.data(), PendingSize);
    PendingSize = 0;
}

const QByteArray& TCsvWriter::Bytes() const
{
    Flush();
    return Content;
}

void TCsvWriter::Text(const QString& text)
{
    StartCell();
    QByteArray bytes = text.toUtf8();
    // Excel runs a cell that starts like a formula; a name such as
    // "=HYPERLINK(...)" in an exported table must stay a name.
    if (Mode == TCsvDialect::Excel && !bytes.isEmpty() && QByteArray("=+-@\t\r").contains(bytes[0]))
        bytes.prepend('\'');
    const bool quote = bytes.contains(Separator) || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r')
                       || bytes.startsWith(' ') || bytes.endsWith(' ');
    if (!quote) {
        Put(bytes.constData(), bytes.size());
        return;
    }
    bytes.replace("\"", "\"\"");
    Put('"');
    Put(bytes.constData(), bytes.size());
    Put('"');
}

namespace {

// The shortest text that reads back as the same float, as std::to_chars
// gives it. Most values of an export are whole numbers, whose text is their
// digits as long as the exponent form ("1e+05") is not shorter, that is
// below 100000; those are written without the general conversion.
char* ShortestText(float value, char* first, char* last)
{
    constexpr float DigitsOnlyBelow = 100000.0f;
    if (std::fabs(value) < DigitsOnlyBelow) {
        // The round trip through int tells a whole number without a call of
        // std::trunc per value.
        const int whole = int(value);
        if (float(whole) == value && !(whole == 0 && std::signbit(value)))
            return std::to_chars(first, last, whole).ptr;
    }
    return std::to_chars(first, last, value).ptr;
}

}  // namespace

QByteArray CsvNumberText(float value, char decimalMark)
{
    if (!std::isfinite(value))
        return QByteArray();
    char buffer[32];
    const char* end = ShortestText(value, buffer, buffer + sizeof buffer);
    QByteArray text(buffer, int(end - buffer));
    if (decimalMark != '.')
        text.replace('.', decimalMark);
    return text;
}

char* TCsvWriter::StartCellIn(char* buffer)
{
    if (RowStarted)
        *buffer++ = Separator;
    RowStarted = true;
    return buffer;
}

void TCsvWriter::Number(float value)
{
    // Straight into the table: an export writes millions of numbers.
    constexpr qsizetype Longest = 40;
    char* const start = Room(Longest);
    char* end = StartCellIn(start);
    if (std::isfinite(value)) {
        char* const digits = end;
        end = ShortestText(value, digits, start + Longest);
        if (Mode == TCsvDialect::Excel)
            std::replace(digits, end, '.', ',');
    }
    Taken(end);
}

void TCsvWriter::Integer(long long value)
{
    constexpr qsizetype Longest = 24;
    char* const start = Room(Longest);
    Taken(std::to_chars(StartCellIn(start), start + Longest, value).ptr);
}

void TCsvWriter::Date(const QDate& date)
{
    StartCell();
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return;
    char buffer[16];
    const int length =
        Mode == TCsvDialect::Excel
            ? std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", date.day(), date.month(), date.year())
            : std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year(), date.month(), date.day());
    Put(buffer, length);
}

void TCsvWriter::Empty() { Taken(StartCellIn(Room(1))); }

void TCsvWriter::Cells(const QByteArray& cells)
{
    StartCell();
    Put(cells.constData(), cells.size());
}

void TCsvWriter::EndRow()
{
    Put("\r\n", 2);
    RowStarted = false;
    ++RowCount;
}
