#include "group/CsvWriter.h"

#include <charconv>
#include <cmath>

TCsvWriter::TCsvWriter(TCsvDialect dialect)
    : Mode(dialect), Separator(dialect == TCsvDialect::Excel ? ';' : ',')
{
    if (Mode == TCsvDialect::Excel)
        Content.append("\xEF\xBB\xBF");
}

void TCsvWriter::StartCell()
{
    if (RowStarted)
        Content.append(Separator);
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
    const bool quote = bytes.contains(Separator) || bytes.contains('"') || bytes.contains('\n') ||
                       bytes.contains('\r') || bytes.startsWith(' ') || bytes.endsWith(' ');
    if (!quote) {
        Content.append(bytes);
        return;
    }
    Content.append('"');
    Content.append(bytes.replace("\"", "\"\""));
    Content.append('"');
}

QByteArray CsvNumberText(float value, char decimalMark)
{
    if (!std::isfinite(value))
        return QByteArray();
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QByteArray text(buffer, int(result.ptr - buffer));
    if (decimalMark != '.')
        text.replace('.', decimalMark);
    return text;
}

void TCsvWriter::Number(float value)
{
    StartCell();
    Content.append(CsvNumberText(value, Mode == TCsvDialect::Excel ? ',' : '.'));
}

void TCsvWriter::Integer(long long value)
{
    StartCell();
    Content.append(QByteArray::number(value));
}

void TCsvWriter::Date(const QDate& date)
{
    StartCell();
    if (!date.isValid())
        return;
    Content.append(date.toString(Mode == TCsvDialect::Excel ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("yyyy-MM-dd"))
                       .toLatin1());
}

void TCsvWriter::Empty() { StartCell(); }

void TCsvWriter::EndRow()
{
    Content.append("\r\n");
    RowStarted = false;
    ++RowCount;
}
