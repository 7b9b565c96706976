#include "settings/tools.h"

#include "settings/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QDateTime>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTextCodec>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <future>
#include <system_error>
#include <vector>

#ifdef MERLA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#include <lmcons.h>
#else
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

EMerlaError::EMerlaError(QString message) : MessageText(std::move(message)), Utf8(MessageText.toUtf8()) {}

// --- message service --------------------------------------------------------

namespace {

TMessageHandler& CurrentMessageHandler()
{
    static TMessageHandler handler = [](const QString& text) {
        std::fputs(text.toLocal8Bit().constData(), stderr);
        std::fputs("\n", stderr);
    };
    return handler;
}

QString& DataDirectoryOverride()
{
    static QString directory;
    return directory;
}

const QString OrganisationName = QStringLiteral("MERLA");
const QString StoreName = QStringLiteral("Merla_Data");
const QString DirKey = QStringLiteral("Dir");
constexpr int RecentFileCount = 5;

QString RecentKey(int n) { return QStringLiteral("Recent_%1").arg(n); }

QSettings UserStore() { return QSettings(QSettings::IniFormat, QSettings::UserScope, OrganisationName, StoreName); }

QTextCodec* OemCodec()
{
    static QTextCodec* codec = QTextCodec::codecForName("IBM 850");
    return codec;
}

QTextCodec* AnsiCodec()
{
    static QTextCodec* codec = QTextCodec::codecForName("windows-1252");
    return codec;
}

bool IsNumber(const QString& text, int& value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

// A date part: digits only, blanks around them allowed.
bool IsDatePart(const QString& text, int& value)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 9)
        return false;
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return false;
    value = digits.toInt();
    return true;
}

}  // namespace

TMessageHandler SetMessageHandler(TMessageHandler handler)
{
    TMessageHandler previous = std::move(CurrentMessageHandler());
    CurrentMessageHandler() = std::move(handler);
    return previous;
}

void ShowMessage(const QString& text)
{
    if (CurrentMessageHandler())
        CurrentMessageHandler()(text);
}

// --- data directory and recent files ----------------------------------------

QString GetDataDirectory()
{
    if (!DataDirectoryOverride().isEmpty())
        return WithoutSeparator(DataDirectoryOverride());

    QString directory = UserStore().value(DirKey).toString();
    if (directory.isEmpty()) {
        QSettings machine(QSettings::IniFormat, QSettings::SystemScope, OrganisationName, StoreName);
        if (machine.contains(DirKey)) {
            directory = machine.value(DirKey).toString();
            SetDataDirectory(directory);
        }
    }
    if (directory.isEmpty() || !QFileInfo(directory).isDir()) {
        directory.clear();
        SetDataDirectory(directory);
    }
    return WithoutSeparator(directory);
}

void SetDataDirectory(const QString& directory)
{
    QSettings store = UserStore();
    store.setValue(DirKey, directory);
    store.sync();
    if (store.status() != QSettings::NoError)
        ShowMessage(QStringLiteral("Fehler beim Öffnen der Registry!"));
}

void OverrideDataDirectory(const QString& directory) { DataDirectoryOverride() = directory; }

QString DefaultDataDirectory()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    return QDir::toNativeSeparators(documents + QStringLiteral("/MERLA-Daten"));
}

QString EnsureDataDirectory()
{
    QString directory = GetDataDirectory();
    if (!directory.isEmpty())
        return directory;
    // Nothing (or nothing that still exists) is registered: work in the
    // user's own default directory rather than in the file-system root.
    directory = DefaultDataDirectory();
    if (!QFileInfo(directory).isDir()) {
        if (!QDir().mkpath(directory))
            throw EMerlaError(QStringLiteral("%1 kann nicht erstellt werden").arg(directory));
        // Case files hold health data: nobody but their owner may look in.
        QFile::setPermissions(directory, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    SetDataDirectory(directory);
    return directory;
}

QString UserSettingsFolder() { return QFileInfo(UserStore().fileName()).absolutePath(); }

QVariant UserSetting(const QString& key, const QVariant& fallback) { return UserStore().value(key, fallback); }

void SetUserSetting(const QString& key, const QVariant& value)
{
    QSettings store = UserStore();
    store.setValue(key, value);
    store.sync();
}

void ReadRecentFiles(QStringList& list)
{
    list.clear();
    QSettings store = UserStore();
    for (int n = 1; n <= RecentFileCount; ++n) {
        const QString value = store.value(RecentKey(n)).toString();
        if (!value.isEmpty())
            list.append(value);
    }
}

void AddRecentFile(const QString& path)
{
    const QString entry = path.left(255);
    QStringList list;
    ReadRecentFiles(list);
    qsizetype found = -1;
    for (qsizetype i = 0; i < list.size() && found < 0; ++i)
        if (list.at(i).compare(entry, Qt::CaseInsensitive) == 0)
            found = i;
    if (found == 0)
        return;
    // A path already in the list moves up as it stands there.
    if (found > 0)
        list.move(found, 0);
    else
        list.prepend(entry);
    QSettings store = UserStore();
    for (int n = 1; n <= std::min<int>(list.size(), RecentFileCount); ++n)
        store.setValue(RecentKey(n), list.at(n - 1));
    store.sync();
}

// --- error list ---------------------------------------------------------------

int AddError(TErrorListClass& list, const QString& fileName, const QString& message)
{
    list.append(QStringLiteral("%1 -> %2").arg(fileName, message));
    return int(list.size()) - 1;
}

QString ErrorFileName()
{
    // Without a registered directory the file goes to the default one, never
    // to the file-system root.
    QString directory = GetDataDirectory();
    if (directory.isEmpty())
        directory = DefaultDataDirectory();
    return QDir::toNativeSeparators(QStringLiteral("%1/fehler-%2.txt").arg(directory, GetWindowsUserName()));
}

namespace {

const QString EventTimeFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

// An entry of an error list begins with a file name, never with a date and
// a time. The lines are kept as their bytes, in the file's code page.
QByteArray LoggedEvents(const QString& path)
{
    static const QRegularExpression stamp(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d "));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray events;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QByteArray bare = line.endsWith('\r') ? line.chopped(1) : line;
        if (stamp.match(QString::fromLatin1(bare)).hasMatch())
            events += bare + "\r\n";
    }
    return events;
}

}  // namespace

QString LoggedEventLine(const QString& text)
{
    return QDateTime::currentDateTime().toString(EventTimeFormat) + QLatin1Char(' ') + text;
}

QString WriteErrorFile(const TErrorListClass& list)
{
    try {
        const QString path = ErrorFileName();
        SaveFileAtomically(path, LoggedEvents(path) + JoinAnsiLines(list));
    } catch (const EMerlaError& failure) {
        return failure.Message();
    }
    return QString();
}

int ReportErrors(const TErrorListClass& list)
{
    if (list.isEmpty())
        return 0;
    const QString failure = WriteErrorFile(list);
    // The problems reach the user even when the file could not take them,
    // together with the reason why they are not in it.
    QString message = failure.isEmpty()
                          ? QStringLiteral("Folgende Fehler sind beim Einlesen der Falldaten aufgetreten\r\n"
                                           "(Die Fehlermeldung wurde in %1 gespeichert):\r\n\r\n")
                                .arg(ErrorFileName())
                          : QStringLiteral("Folgende Fehler sind beim Einlesen der Falldaten aufgetreten\r\n"
                                           "(Die Fehlermeldung konnte nicht gespeichert werden: %1):\r\n\r\n")
                                .arg(failure);
    for (const QString& entry : list)
        message += entry + QStringLiteral("\r\n");
    ShowMessage(message);
    return int(list.size());
}

QString GetWindowsUserName()
{
#ifdef Q_OS_WIN
    wchar_t name[UNLEN + 1];
    DWORD size = UNLEN + 1;
    if (GetUserNameW(name, &size))
        return QString::fromWCharArray(name, int(size) - 1);
    return QString();
#else
    if (const passwd* entry = getpwuid(geteuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return QString();
#endif
}

// --- dates ----------------------------------------------------------------------

namespace {
const QDate DayZero(1899, 12, 30);
}

double DateToDays(const QDate& date) { return date.isValid() ? double(DayZero.daysTo(date)) : 0.0; }

QDate DaysToDate(double days) { return DayZero.addDays(qint64(std::floor(days))); }

QString FormatDate(const QDate& date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

QDate StrictDate(const QString& text)
{
    // The short date format of the process: day, month and year separated by
    // points; blanks around the numbers and one-digit parts are accepted.
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return QDate();
    int day = 0, month = 0, year = 0;
    if (!IsDatePart(parts[0], day) || !IsDatePart(parts[1], month) || !IsDatePart(parts[2], year))
        return QDate();
    if (parts[2].trimmed().size() <= 2) {
        // Two-digit years fall into the window of fifty years around today.
        const int thisYear = QDate::currentDate().year();
        year += thisYear - thisYear % 100;
        if (year > thisYear + 50)
            year -= 100;
    }
    // The calendar of the stored files knows the years 1 to 9999 only.
    if (year < 1 || year > 9999)
        return QDate();
    return QDate(year, month, day);
}

QDate ParseDate(const QString& text, const QDate& fallback, bool& ok)
{
    QString repaired = text;
    if (repaired.mid(0, 3) == QLatin1String("00."))
        repaired.replace(0, 2, QStringLiteral("01"));
    if (repaired.mid(3, 3) == QLatin1String("00."))
        repaired.replace(3, 2, QStringLiteral("01"));

    // Case dates start with the day count in 1900; anything earlier is as
    // useless as garbage and falls back like it.
    QDate date = StrictDate(repaired);
    if (date.isValid() && date.year() >= 1900) {
        ok = true;
        return date;
    }
    int year = 0, month = 0;
    if (!IsNumber(text.mid(6, 4), year) || year < 1900) {
        ok = false;
        return fallback;
    }
    const QString monthPart = IsNumber(text.mid(3, 2), month) && month >= 1 && month <= 12
                                  ? QString::asprintf("%2d.", month)
                                  : QStringLiteral("01.");
    const QString firstOfMonth = QStringLiteral("01.") + monthPart + QString::number(year);
    date = StrictDate(firstOfMonth);
    if (!date.isValid())
        throw EMerlaError(QStringLiteral("'%1' ist kein gültiges Datum").arg(firstOfMonth));
    ok = true;
    return date;
}

float DateToDecimalYear(const QDate& date)
{
    const long double value = date.year() + ((date.month() - 1) * 30.5L + date.day()) / 365.0L;
    return float(value);
}

void ApplyProcessConventions()
{
    // German for the language of the process. Dates are always dd.mm.yyyy
    // through FormatDate/StrictDate, and numbers always use the point: the
    // program formats them with QString::number, FormatNumber and
    // FloatToStrGeneral, never through QLocale, and the C library's number
    // conversions are pinned to the point here (QCoreApplication took the
    // user's locale for them).
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_NUMERIC, "C");
}

namespace {

std::future<void>& SystemFontsReading()
{
    static std::future<void> reading;
    return reading;
}

}  // namespace

void StartReadingSystemFonts()
{
#ifdef MERLA_HAVE_FONTCONFIG
    std::future<void>& reading = SystemFontsReading();
    if (reading.valid())
        return;
    try {
        // Later callers of FcInit, Qt's font database among them, find the
        // configuration loaded.
        reading = std::async(std::launch::async, [] { FcInit(); });
    } catch (const std::system_error&) {
        // Without a second thread the first text reads the configuration.
    }
#endif
}

void AwaitSystemFonts()
{
    if (const std::future<void>& reading = SystemFontsReading(); reading.valid())
        reading.wait();
}

// --- files and texts -------------------------------------------------------------

void EnsureDirectory(const QString& directory)
{
    const QString path = WithoutSeparator(directory);
    if (path.isEmpty() || QFileInfo(path).isDir())
        return;
    if (!QDir().mkdir(path))
        throw EMerlaError(QStringLiteral("%1 kann nicht erstellt werden").arg(directory));
}

QString ReplaceChars(const QString& text, const QString& characters, QChar replacement)
{
    QString result = text;
    for (QChar& c : result)
        if (characters.contains(c))
            c = replacement;
    return result;
}

void CopyIntoText(QString& target, QStringView text)
{
    target.resize(text.size());
    std::copy(text.begin(), text.end(), target.begin());
}

namespace {

// The code page maps every byte to one character of its own, so the codec's
// answer for the 256 bytes, taken once, decodes any text by lookup; a
// converter per call cost as much as splitting the lines of a case.
const QString& OemCharacters()
{
    static const QString characters = [] {
        QByteArray bytes(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            bytes[b] = char(b);
        return OemCodec()->toUnicode(bytes);
    }();
    return characters;
}

// Decodes the bytes of the code page by lookup, into text's own buffer
// where it is large enough.
void DecodeOem(QByteArrayView oemBytes, QString& text)
{
    const QChar* characters = OemCharacters().constData();
    text.resize(oemBytes.size());
    QChar* out = text.data();
    for (const char byte : oemBytes)
        *out++ = characters[static_cast<unsigned char>(byte)];
}

QString OemText(QByteArrayView oemBytes)
{
    QString text;
    DecodeOem(oemBytes, text);
    return text;
}

}  // namespace

QString OemToAnsi(const QByteArray& oemBytes) { return OemText(oemBytes); }

QByteArray AnsiToOem(const QString& text) { return OemCodec()->fromUnicode(text); }

QString AnsiDecode(const QByteArray& ansiBytes) { return AnsiCodec()->toUnicode(ansiBytes); }

QByteArray AnsiEncode(const QString& text) { return AnsiCodec()->fromUnicode(text); }

QStringList SplitLines(const QByteArray& bytes)
{
    QStringList lines;
    SplitLinesInto(bytes, lines);
    return lines;
}

void SplitLinesInto(const QByteArray& bytes, QStringList& lines)
{
    // Each line is decoded straight from the bytes (the code page has one
    // byte per character), without a decoded copy of the whole text first.
    qsizetype count = 0;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const qsizetype next = end + 1;
        if (end > start && bytes[end - 1] == '\r')
            --end;
        const QByteArrayView line = QByteArrayView(bytes).sliced(start, end - start);
        if (count < lines.size())
            DecodeOem(line, lines[count]);
        else
            lines.append(OemText(line));
        ++count;
        start = next;
    }
    lines.resize(count);
}

QStringList ReadOemLines(const QString& path)
{
    QFile file(path);
    OpenForReading(file);
    return SplitLines(file.readAll());
}

QByteArray JoinOemLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += AnsiToOem(line) + "\r\n";
    return bytes;
}

QByteArray JoinAnsiLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += AnsiEncode(line) + "\r\n";
    return bytes;
}

QString FileFailureReason(TFileAccess access, TSystemError error, const QString& systemText)
{
    const bool reading = access == TFileAccess::Read;
    const QString noPermission =
        reading ? QStringLiteral("keine Leseberechtigung") : QStringLiteral("keine Schreibberechtigung");
    const QString locked = QStringLiteral("die Datei ist von einem anderen Programm gesperrt");
    const QString noDirectory = QStringLiteral("das Verzeichnis ist nicht vorhanden");
    // A file that is not there is the usual failure of a read; a write makes
    // its file, so there only the directory can be missing.
    const QString noFile = reading ? QStringLiteral("die Datei ist nicht vorhanden") : noDirectory;
#ifdef Q_OS_WIN
    switch (error) {
    case ERROR_ACCESS_DENIED: return noPermission;
    case ERROR_WRITE_PROTECT: return QStringLiteral("keine Schreibberechtigung");
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return QStringLiteral("der Datenträger ist voll");
    case ERROR_FILE_NOT_FOUND: return noFile;
    case ERROR_PATH_NOT_FOUND: return noDirectory;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return locked;
    default: break;
    }
#else
    switch (error) {
    case EACCES:
    case EPERM: return noPermission;
    case EROFS: return QStringLiteral("keine Schreibberechtigung");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("der Datenträger ist voll");
    case EFBIG: return QStringLiteral("die zulässige Dateigröße ist überschritten");
    case ENOENT: return noFile;
    case ENOTDIR: return noDirectory;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN: return locked;
    case EISDIR: return QStringLiteral("unter diesem Namen besteht ein Verzeichnis");
    default: break;
    }
#endif
    return (reading ? QStringLiteral("Lesefehler, Meldung des Systems: %1")
                    : QStringLiteral("Schreibfehler, Meldung des Systems: %1"))
        .arg(systemText);
}

namespace {

TSystemError LastSystemError()
{
#ifdef Q_OS_WIN
    return TSystemError(GetLastError());
#else
    return errno;
#endif
}

void ClearSystemError()
{
#ifdef Q_OS_WIN
    SetLastError(0);
#else
    errno = 0;
#endif
}

// The cause of the failure just reported by file. Some refusals come from Qt
// without a system error; the situation on the disk then says what is wrong,
// so it is looked at first.
QString FailureCause(TFileAccess access, const QString& path, const QString& systemText)
{
    const TSystemError error = LastSystemError();
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("unter diesem Namen besteht ein Verzeichnis");
    if (!QFileInfo(info.absolutePath()).isDir())
        return QStringLiteral("das Verzeichnis ist nicht vorhanden");
    if (access == TFileAccess::Read && !info.exists())
        return QStringLiteral("die Datei ist nicht vorhanden");
    return FileFailureReason(access, error, systemText);
}

}  // namespace

void OpenForReading(QFile& file, QIODevice::OpenMode extraMode)
{
    ClearSystemError();
    if (!file.open(QIODevice::ReadOnly | extraMode))
        throw EMerlaError(QStringLiteral("Die Datei %1 kann nicht gelesen werden (%2).")
                              .arg(QDir::toNativeSeparators(file.fileName()),
                                   FailureCause(TFileAccess::Read, file.fileName(), file.errorString())));
}

void SaveFileAtomically(const QString& path, const QByteArray& content)
{
    const QString folder = QFileInfo(path).absolutePath();
    EnsureDirectory(folder);
    QSaveFile file(path);
    // The system's error code says what went wrong in words a user knows;
    // Qt's own text is English and only stands in for rare causes.
    auto fail = [&] {
        const QString reason = FailureCause(TFileAccess::Write, path, file.errorString());
        file.cancelWriting();
        throw EMerlaError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden (%2).")
                              .arg(QDir::toNativeSeparators(path), reason));
    };
    ClearSystemError();
    if (!file.open(QIODevice::WriteOnly))
        fail();
    if (file.write(content) != content.size())
        fail();
    // QSaveFile buffers the content and writes it out while committing, but
    // takes a failure of that last write (disk full, file-size limit) for
    // success and renames the cut temporary file over the old one. Flushing
    // here first lets the failure surface while the old file is still whole.
    if (!file.flush())
        fail();
    if (!file.commit())
        fail();
}

bool DeleteToRecycleBin(const QString& path)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Qt creates the trash below the user's data folder only when that folder
    // exists; without it the file would land in a "files" folder of the
    // current directory. A fresh account may not have it yet.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
#endif
    return QFile::moveToTrash(path);
}

QStringList ListFiles(const QString& directory, const QStringList& patterns)
{
    QDir dir(directory);
    return dir.entryList(patterns, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

namespace {

TFileStamp StampOf(const QString& path, const QString& name)
{
    TFileStamp stamp;
    stamp.Name = name;
#ifdef Q_OS_LINUX
    // Qt tells the time in milliseconds only; two writes within one would
    // look alike.
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return stamp;
    stamp.Size = status.st_size;
    stamp.ModifiedNs = qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
#else
    const QFileInfo info(path);
    if (!info.isFile())
        return stamp;
    stamp.Size = info.size();
    stamp.ModifiedNs = info.lastModified().toMSecsSinceEpoch() * 1'000'000;
#endif
    return stamp;
}

}  // namespace

TFileStamp FileStampOf(const QString& path) { return StampOf(path, QFileInfo(path).fileName()); }

QList<TFileStamp> ListFileStamps(const QString& directory, const QStringList& patterns)
{
#ifdef Q_OS_LINUX
    // One pass over the directory with one status call per matching file,
    // where QDir makes its own and a second would follow: listing again from
    // the catalogue costs little more than this. Names and order as ListFiles.
    QList<QRegularExpression> filters;
    if (!patterns.contains(QStringLiteral("*")))
        for (const QString& pattern : patterns)
            filters.append(QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive));
    DIR* dir = ::opendir(QFile::encodeName(directory).constData());
    if (!dir)
        return {};
    struct TFound {
        QString SortKey;
        TFileStamp Stamp;
    };
    std::vector<TFound> found;
    while (const dirent* entry = ::readdir(dir)) {
        TFileStamp stamp;
        stamp.Name = QFile::decodeName(entry->d_name);
        const auto matches = [&](const QRegularExpression& filter) {
            return filter.isValid() && filter.match(stamp.Name).hasMatch();
        };
        if (!filters.isEmpty() && std::none_of(filters.begin(), filters.end(), matches))
            continue;
        struct stat status;
        if (::fstatat(::dirfd(dir), entry->d_name, &status, 0) != 0 || !S_ISREG(status.st_mode))
            continue;
        stamp.Size = status.st_size;
        stamp.ModifiedNs = qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
        found.push_back({stamp.Name.toLower(), std::move(stamp)});
    }
    ::closedir(dir);
    std::stable_sort(found.begin(), found.end(),
                     [](const TFound& a, const TFound& b) { return a.SortKey < b.SortKey; });
    QList<TFileStamp> stamps;
    stamps.reserve(qsizetype(found.size()));
    for (TFound& file : found)
        stamps.append(std::move(file.Stamp));
    return stamps;
#else
    QList<TFileStamp> stamps;
    const QDir dir(directory);
    for (const QFileInfo& info :
         dir.entryInfoList(patterns, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase))
        stamps.append({info.fileName(), info.size(), info.lastModified().toMSecsSinceEpoch() * 1'000'000});
    return stamps;
#endif
}

QStringList ListSubdirectories(const QString& directory)
{
    // Linked folders are left out: a link back up the tree would make every
    // recursive search run forever.
    QDir dir(directory);
    return dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
}

bool CreateSubdirectory(const QString& parent, const QString& name)
{
    if (name.isEmpty() || QDir::isAbsolutePath(name) || parent.isEmpty() || !QFileInfo(parent).isDir())
        return false;
    // A backslash separates folders here too, as it does in data directories
    // that come from Windows.
    const QString relative = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const QString& part : relative.split(QLatin1Char('/')))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return QDir(parent).mkdir(relative);
}

QStringList DirectoryRoots()
{
    QStringList roots;
    for (const QFileInfo& drive : QDir::drives())
        roots.append(QDir::toNativeSeparators(drive.absoluteFilePath()));
    const QString home = QDir::toNativeSeparators(QDir::homePath());
    if (!roots.contains(home))
        roots.append(home);
    return roots;
}

QString WithSeparator(const QString& directory)
{
    if (directory.endsWith(QLatin1Char('/')) || directory.endsWith(QLatin1Char('\\')))
        return directory;
    return directory + QDir::separator();
}

QString WithoutSeparator(const QString& directory)
{
    QString result = directory;
    while (result.size() > 1 && (result.endsWith(QLatin1Char('/')) || result.endsWith(QLatin1Char('\\'))))
        result.chop(1);
    return result;
}

// --- numbers and colours ------------------------------------------------------

QString FloatToStrGeneral(long double value, int precision)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");

    // Significant digits and decimal exponent of the value, rounded to precision.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*Le", precision - 1, value);
    const QString scientific = QString::fromLatin1(buffer);
    const qsizetype ePos = scientific.indexOf(QLatin1Char('e'));
    const int exponent = scientific.mid(ePos + 1).toInt();
    QString digits = scientific.left(ePos);
    const bool negative = digits.startsWith(QLatin1Char('-'));
    // Keep the digits only, whatever decimal point the C library used.
    digits.removeIf([](QChar c) { return !c.isDigit(); });
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    QString text;
    if (exponent >= precision || std::fabs(value) < 0.00001L) {
        text = digits.left(1);
        if (digits.size() > 1)
            text += QLatin1Char('.') + digits.mid(1);
        text += QStringLiteral("E%1").arg(exponent);
    } else if (exponent < 0) {
        text = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else {
        const int integerDigits = exponent + 1;
        if (digits.size() <= integerDigits)
            text = digits + QString(integerDigits - digits.size(), QLatin1Char('0'));
        else
            text = digits.left(integerDigits) + QLatin1Char('.') + digits.mid(integerDigits);
    }
    return negative ? QLatin1Char('-') + text : text;
}

long long RoundHalfEven(long double value) { return static_cast<long long>(std::nearbyintl(value)); }

QString ColorToHtml(unsigned int color)
{
    const unsigned int red = color & 0xFF;
    const unsigned int green = (color >> 8) & 0xFF;
    const unsigned int blue = (color >> 16) & 0xFF;
    return QStringLiteral("#%1%2%3")
        .arg(red, 2, 16, QLatin1Char('0'))
        .arg(green, 2, 16, QLatin1Char('0'))
        .arg(blue, 2, 16, QLatin1Char('0'))
        .toUpper();
}
