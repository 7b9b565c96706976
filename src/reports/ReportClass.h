#pragma once

// The report writer: collects what the user keeps while working with one case
// into one HTML page per report, each in a directory of its own below the
// reports directory. The page is never edited in place; every addition
// rewrites it whole from the lines held in memory.

#include "case/DataClass.h"
#include "group/AnalysisTable.h"
#include "results/ResultFormatClass.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <functional>

class TOptionsClass;

using tpSituationLabels = std::array<QString, MaxSituations + 1>;  // [1..6]
using tpDimensionLabels = std::array<QString, MaxDimensions + 1>;  // [1..17]
// A grid of texts, row by row.
using tpReportGrid = QList<QStringList>;
// The background colour of the grid cell in the given column and row.
using TCellColorRule = std::function<TColor(int column, int row)>;
// Opens a local page in the web browser; false when that did not work.
using TReportOpener = std::function<bool(const QUrl& url)>;
using TReportClock = std::function<QDateTime()>;

class TReportClass {
public:
    // The reports directory is the settings' ReportDir, taken again whenever
    // a report directory is made, so a changed data directory is followed.
    explicit TReportClass(const TOptionsClass& options);

    // A new report for the case: its header block, nothing saved yet. The
    // first addition makes the report's directory.
    void StartReport(const TDataClass& data);
    void ResetReport(const tpPersData& person);
    void WriteHeader(const tpSituationLabels& situationLetters, const tpSituationLabels& situationShorts,
                     const tpDimensionLabels& dimensionShorts, const tpDimensionLabels& dimensionTexts,
                     int situationCount, int dimensionCount);

    // The additions append to the page and save it. AddLine takes markup as
    // it stands: the caller escapes any outside text in it.
    void AddLine(const QString& text);
    void AddResultTable(const TResultFormatClass& format);
    void AddCriteriaTable(const TResultFormatClass& format, int kind);
    void AddGridTable(const tpReportGrid& grid, const TCellColorRule& cellColor);
    // A table of a group analysis: its title, the cells in their colours,
    // the notes and the reasons for empty cells under it.
    void AddAnalysisTable(const TAnalysisTable& table, const QString& selection);
    // Saves the picture of a grid as the report's next "grf_<n>.bmp".
    void AddGridImage(const QImage& picture);
    // Newest first, cut to 255 characters; does not save.
    void AddLogEntry(const QString& text);

    // The entries that the windows and merla-cli add: each begins with a
    // heading of its title (escaped), holds its table or picture and names
    // itself in the log.
    // The result table under the description of the evaluation, the
    // format's summary after it.
    void AddResultEntry(const QString& description, const TResultFormatClass& format);
    // A chart's picture, logged with the method and the chart's caption; it
    // has no heading of its own, it follows the table of its result.
    void AddChartEntry(const QImage& picture, const QString& methodCaption, const QString& chartCaption);
    // One group of external criteria of the result titled title.
    void AddCriteriaEntry(const QString& title, const QString& group, const TResultFormatClass& format, int kind);
    // A grid of texts under title, logged as logText.
    void AddGridEntry(const QString& title, const tpReportGrid& grid, const TCellColorRule& cellColor,
                      const QString& logText);

    // Writes index.html of the current report, making its directory first
    // when the report has none yet. A failed write raises EMerlaError; the
    // lines stay, so the next addition writes them again.
    void SaveReport();
    // The first "report_<name>_<first name>_<case>_<yymmdd>_<n>" directory
    // of today that holds no files, with a trailing separator.
    QString MakeReportDirName();

    // Opens the page of a report directory (ending with a separator) through
    // the opener; failure is told through the message service.
    void OpenReport(const QString& directory) const;
    void OpenCurrentReport() const;
    // The names in the reports directory that begin with "r" or "R".
    void ListReports(QStringList& names);

    void SetOpener(TReportOpener opener) { Opener = std::move(opener); }
    void SetClock(TReportClock clock) { Clock = std::move(clock); }

    const QStringList& GetReportLog() const { return ReportLog; }
    const QStringList& GetReportLines() const { return ReportLines; }
    const QString& GetCurrentReportDir() const { return CurrentReportDir; }

private:
    const TOptionsClass& Options;
    QString ReportRoot;
    QString CurrentReportDir;
    QString ReportFileName = QStringLiteral("index.html");
    bool DirCreated = false;
    int ImageCounter = 1;
    QStringList ReportLines;
    QStringList ReportLog;
    tpPersData ReportPerson;
    TReportOpener Opener;
    TReportClock Clock = [] { return QDateTime::currentDateTime(); };

    void MakeReportDir();
    // A heading after the given number of paragraph marks.
    void AddHeading(const QString& title, int paragraphs = 1);
    // Appends a table of the given width whose rows hold finished cell lines.
    void AppendTable(const QString& width, const QList<QStringList>& rows);
};
