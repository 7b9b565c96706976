#pragma once

// Building blocks of the questionnaire-table tests.

#include <QString>
#include <QStringList>

#include <initializer_list>

inline const QString CRLF = QStringLiteral("\r\n");

// Lines as the case reader hands them over: already decoded, without line ends.
inline QStringList Lines(std::initializer_list<const char*> lines)
{
    QStringList result;
    for (const char* line : lines)
        result.append(QString::fromUtf8(line));
    return result;
}
