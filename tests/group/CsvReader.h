/*
 * Splits UTF-8 CSV bytes into rows of field strings, after dropping a leading UTF-8 byte order
 * mark. A single pass tracks the current field, the current row and whether it is inside quotes. A
 * separator closes a field. An unquoted CR LF, lone CR or LF closes a row.
 */
#pragma once

// A careful RFC 4180 reader for the tests: quoted fields with doubled quotes,
// separators and line breaks inside quotes, CR LF or LF row ends.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

inline QList<QStringList> ReadCsv(QByteArray bytes, char separator)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false, fieldStarted = false;
    for (qsizetype n = 0; n < text.size(); ++n) {
        const QChar c = text[n];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (n + 1 < text.size() && text[n + 1] == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    ++n;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only when the field holds no text yet. In a field that
        // already has text, a quote is kept as a plain character.
        if (c == QLatin1Char('"') && field.isEmpty()) {
            quoted = fieldStarted = true;
        } else if (c == QLatin1Char(separator)) {
            row << field;
            field.clear();
            fieldStarted = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && n + 1 < text.size() && text[n + 1] == QLatin1Char('\n'))
                ++n;
            row << field;
            rows << row;
            row.clear();
            field.clear();
            fieldStarted = false;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // Keeps a last row that has no row end. After a final row end nothing is pending, so no empty
    // extra row is added.
    if (fieldStarted || !field.isEmpty())
        rows << (row << field);
    return rows;
}
