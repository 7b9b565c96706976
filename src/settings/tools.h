#pragma once

// The platform layer: everything the program needs from the operating system
// (settings store, code pages, trash, account name, atomic files) and the small
// shared helpers (error list, dates, colours).

#include <QByteArray>
#include <QDate>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class QFile;

// The one exception class of the program. Its text is shown to the user exactly
// as it stands, so it always carries the program's own (German) message.
class EMerlaError : public std::exception {
public:
    explicit EMerlaError(QString message);
    const QString& Message() const { return MessageText; }
    const char* what() const noexcept override { return Utf8.constData(); }

private:
    QString MessageText;
    QByteArray Utf8;
};

// Caption of every message box of the program.
inline const QString MessageCaption = QStringLiteral("MERLA für Windows");

// --- message service ------------------------------------------------------
// The core never opens a window. Whatever it has to tell the user goes through
// this handler; the desktop program installs a message box, tests a recorder,
// the command-line tool a collector.
using TMessageHandler = std::function<void(const QString& text)>;
TMessageHandler SetMessageHandler(TMessageHandler handler);
void ShowMessage(const QString& text);

// --- data directory and recent files ------------------------------------
QString GetDataDirectory();
void SetDataDirectory(const QString& directory);
// For one run of the command-line tool: the given directory stands for the
// registered one without touching the registration. Empty text ends it.
void OverrideDataDirectory(const QString& directory);
// The per-user directory used when none is registered (never the root).
QString DefaultDataDirectory();
// The registered data directory; when none is registered (or it is gone),
// the per-user default, created for its owner only and registered.
QString EnsureDataDirectory();
void ReadRecentFiles(QStringList& list);
void AddRecentFile(const QString& path);

// --- error list -----------------------------------------------------------
class TErrorListClass : public QStringList {};
int AddError(TErrorListClass& list, const QString& fileName, const QString& message);
QString ErrorFileName();
// Writes the list into the error file, in place of the entries of the
// report before; logged events stay. The message of the failure, or the
// empty text when the file was written.
QString WriteErrorFile(const TErrorListClass& list);
// A logged event (a pairing of the second device, a refused request) as a
// line of the error file: its date and time, then the text. Such lines
// outlive the reports of read errors.
QString LoggedEventLine(const QString& text);
// Writes the error file and shows the summary, which says so when the file
// could not be written; returns the number of entries.
int ReportErrors(const TErrorListClass& list);

QString GetWindowsUserName();

// --- dates ------------------------------------------------------------------
// Case dates are day numbers counted from 30.12.1899, as the stored files and
// the sorting of the catalogue expect.
double DateToDays(const QDate& date);
QDate DaysToDate(double days);
QString FormatDate(const QDate& date);  // dd.mm.yyyy
QDate StrictDate(const QString& text);  // dd.mm.yyyy or invalid
QDate ParseDate(const QString& text, const QDate& fallback, bool& ok);
float DateToDecimalYear(const QDate& date);
// Fixes date format, separators and locale for the whole process: German as
// the language, dates dd.mm.yyyy (FormatDate, StrictDate), and the point as
// decimal separator also for the C library. Numbers are never formatted
// through QLocale (its German default would write a comma).
void ApplyProcessConventions();
// Where the desktop keeps a font configuration (fontconfig), reads it on a
// second thread: it is the larger part of a start, and nothing needs it
// before the first text is measured. AwaitSystemFonts waits for that
// reading, so that the first text does not read it a second time. Both do
// nothing where there is no such configuration or the thread cannot start.
void StartReadingSystemFonts();
void AwaitSystemFonts();

// --- files and texts ----------------------------------------------------------
void EnsureDirectory(const QString& directory);
QString ReplaceChars(const QString& text, const QString& characters, QChar replacement);
// Makes target a copy of text in target's own buffer, kept from the text
// before: reading a data directory stores millions of short texts.
void CopyIntoText(QString& target, QStringView text);
QString OemToAnsi(const QByteArray& oemBytes);    // CP850 bytes -> text
QByteArray AnsiToOem(const QString& text);        // text -> CP850 bytes
QString AnsiDecode(const QByteArray& ansiBytes);  // CP1252 bytes -> text
QByteArray AnsiEncode(const QString& text);       // text -> CP1252 bytes
// Lines of a data file: CP850, CR LF or LF, a last line without end kept.
QStringList ReadOemLines(const QString& path);
QStringList SplitLines(const QByteArray& bytes);
// The same into lines, whose strings keep their buffers where they can:
// a reader of thousands of files splits into the same list each time.
void SplitLinesInto(const QByteArray& bytes, QStringList& lines);
// Every line followed by CR LF.
QByteArray JoinOemLines(const QStringList& lines);
QByteArray JoinAnsiLines(const QStringList& lines);
// The one way the program writes a file: folder made sure, whole content
// written to a temporary file and renamed over the old one. On failure the
// old file stays as it was and an EMerlaError names the file.
void SaveFileAtomically(const QString& path, const QByteArray& content);
// The system's error code of a failed read or write (errno, on Windows
// GetLastError).
using TSystemError = int;
enum class TFileAccess { Read, Write };
// The cause of a failed read or write in German: no permission, disk full,
// file or directory missing, file locked; the system's (English) text only
// for other causes.
QString FileFailureReason(TFileAccess access, TSystemError error, const QString& systemText);
// Opens the file for reading; on failure an EMerlaError names the file and
// the cause in German.
void OpenForReading(QFile& file, QIODevice::OpenMode extraMode = {});
bool DeleteToRecycleBin(const QString& path);
// Directory entries matching the patterns, letter case ignored, sorted by name.
QStringList ListFiles(const QString& directory, const QStringList& patterns);
// What tells a changed file from an unchanged one without reading it.
struct TFileStamp {
    QString Name;           // without directory
    qint64 Size = -1;       // -1: no regular file of that name
    qint64 ModifiedNs = 0;  // nanoseconds since 1970; whole milliseconds where
                            // the platform tells no more
    bool operator==(const TFileStamp&) const = default;
};
TFileStamp FileStampOf(const QString& path);
// The stamps of the files ListFiles gives, in its order.
QList<TFileStamp> ListFileStamps(const QString& directory, const QStringList& patterns);
QStringList ListSubdirectories(const QString& directory);
// Creates name as a new subdirectory of parent. One level only: the folders
// on the way must exist. False when it cannot be made, already exists or
// would lie outside parent.
bool CreateSubdirectory(const QString& parent, const QString& name);
// Where a data directory is picked from: the file-system roots, then the
// user's home folder; native separators, no trailing one but on a root.
QStringList DirectoryRoots();
// A directory path with exactly one trailing separator.
QString WithSeparator(const QString& directory);
QString WithoutSeparator(const QString& directory);

// --- numbers and colours --------------------------------------------------
// The general floating-point text (up to 15 significant digits, exponent form
// for very large or small values), as numbers are shown throughout.
QString FloatToStrGeneral(long double value, int precision = 15);
// Rounding of the program: halves go to the even neighbour.
long long RoundHalfEven(long double value);
QString ColorToHtml(unsigned int color);
