/*
 * Puts the data-directory override in place for the lifetime of a TCliSession and gives the
 * session case loading and error reporting for one call. The override base is built before
 * TSession, hands over an absolute native path or an empty string, and clears the override on
 * destruction. Case names must be bare file names before OpenCase sees them.
 */
#include "cli/CliSession.h"

#include <QDir>
#include <QFileInfo>

TDirectoryOverride::TDirectoryOverride(const QString& dataDir)
{
    // A relative --data-dir is made absolute against the current working directory.
    OverrideDataDirectory(dataDir.isEmpty() ? QString()
                                            : QDir::toNativeSeparators(QFileInfo(dataDir).absoluteFilePath()));
}

TDirectoryOverride::~TDirectoryOverride() { OverrideDataDirectory(QString()); }

TCliSession::TCliSession(const QString& dataDir, bool readOptions) : TDirectoryOverride(dataDir), TSession(readOptions)
{
}

void TCliSession::LoadCase(const QString& fileName, TErrorListClass& errors)
{
    OpenCase(CheckedFileName(fileName), &errors);
}

void TCliSession::Report(const TErrorListClass& errors)
{
    if (errors.isEmpty())
        return;
    // The list is in the printed document; a file that could not take it is
    // said on standard error, as every other message of the tool.
    const QString failure = WriteErrorFile(errors);
    if (!failure.isEmpty())
        ShowMessage(QStringLiteral("Die Fehlermeldung konnte nicht gespeichert werden: ") + failure);
}

QString TCliSession::CheckedFileName(const QString& fileName)
{
    // "sub/a.dat", "sub\a.dat", "." and ".." are refused; "a.dat" passes unchanged.
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\'))
        || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        throw EMerlaError(QStringLiteral("Ungültiger Dateiname: %1 (erwartet wird der Name einer Datei im "
                                         "Datenverzeichnis)")
                              .arg(fileName));
    return fileName;
}
