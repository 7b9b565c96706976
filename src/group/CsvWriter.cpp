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

void TCsvWriter::StartCell()
{
    if (RowStarted)
        Put(Separator);
    RowStarted = true;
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
    const bool negativeZero = value == 0.0f && std::signbit(value);
    if (std::fabs(value) < DigitsOnlyBelow && value == std::trunc(value) && !negativeZero)
        return std::to_chars(first, last, int(value)).ptr;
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
    char buffer[40];
    char* end = StartCellIn(buffer);
    if (std::isfinite(value)) {
        char* const digits = end;
        end = ShortestText(value, digits, buffer + sizeof buffer);
        if (Mode == TCsvDialect::Excel)
            std::replace(digits, end, '.', ',');
    }
    Put(buffer, qsizetype(end - buffer));
}

void TCsvWriter::Integer(long long value)
{
    char buffer[24];
    Put(buffer, qsizetype(std::to_chars(StartCellIn(buffer), buffer + sizeof buffer, value).ptr - buffer));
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

void TCsvWriter::Empty()
{
    char buffer[1];
    Put(buffer, qsizetype(StartCellIn(buffer) - buffer));
}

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
