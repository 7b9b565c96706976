/*
 * Builds a report as an HTML page held in memory as a list of lines and writes the whole page
 * again after each addition. StartReport clears the state and writes the header block into memory
 * only. Each addition escapes outside text, appends its lines and calls SaveReport, which closes a
 * copy of the page and writes it as index.html. The report's directory is made on the first save
 * or picture, named after the person and today's date with the first number that has no files in
 * it. The log keeps the newest entry first, and opening a page and the clock go through injected
 * functions.
 */
#include "reports/ReportClass.h"

#include "settings/OptionsClass.h"
#include "settings/tools.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// A dimension line is cut so that short name, separator and text keep within this.
constexpr int DimensionLineLength = 107;
// AddLogEntry keeps only this many leading characters of each entry.
constexpr int MaxLogEntryLength = 255;

const QString LabelSeparator = QStringLiteral("  :  ");

// Every text that comes from the case or the settings enters the page escaped.
QString Html(const QString& text) { return text.toHtmlEscaped(); }

// Only wraps the text in double quotes and escapes nothing, so it is given fixed widths, colour
// strings and picture file names.
QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Date and time as the page header shows them; midnight shows the date alone.
QString DateTimeText(const QDateTime& moment)
{
    const QString date = FormatDate(moment.date());
    // Only a moment of exactly 00:00:00.000 counts as midnight; 09:05:03 is shown after the date
    // as "09:05:03".
    if (moment.time().msecsSinceStartOfDay() == 0)
        return date;
    return date + QLatin1Char(' ') + moment.time().toString(QStringLiteral("hh:mm:ss"));
}

QString PersonRow(const QString& label, const QString& value)
{
    return QStringLiteral("   <tr><td>") + label + QStringLiteral("</td><td>") + value + QStringLiteral("</td></tr>");
}

// The names come from the case: a path separator in them would nest the
// report directory, and a character Windows forbids in file names would make
// it impossible, so such characters become "_".
QString FileNamePart(const QString& text)
{
    // Both path separators are in the list, so "Müller/Meier" becomes "Müller_Meier".
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString part = text;
    // Control characters such as tab or newline are replaced as well.
    for (QChar& c : part)
        if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            c = u'_';
    return part;
}

// Pads to two digits with a leading zero, so 7 becomes "07".
QString TwoDigits(int number) { return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')); }

QByteArray BmpBytes(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The exception leaves the page lines unchanged, because no img line has been added yet.
    if (!picture.save(&buffer, "BMP"))
        throw EMerlaError(QStringLiteral("Das Bild kann nicht als BMP gespeichert werden."));
    return bytes;
}

}  // namespace

// ReportRoot is read from the settings again by MakeReportDirName and ListReports.
TReportClass::TReportClass(const TOptionsClass& options) : Options(options), ReportRoot(options.ReportDir) {}

void TReportClass::StartReport(const TDataClass& data)
{
    // The lines are cleared before the header is written, so the header always starts the page.
    ResetReport(data.PersData);
    tpDimensionLabels dimensionTexts;
    // The label arrays are indexed from 1, and index 0 is never filled.
    for (int dimension = 1; dimension <= MaxDimensions; ++dimension)
        dimensionTexts[dimension] = data.DimensionText(dimension);
    WriteHeader(data.SituationLetters, data.SituationShorts, data.DimensionShorts, dimensionTexts,
                data.GetSituationCount(), data.GetDimensionCount());
}

void TReportClass::ResetReport(const tpPersData& person)
{
    ReportPerson = person;
    ReportLines.clear();
    ReportLog.clear();
    DirCreated = false;
    // A false DirCreated makes the next save create a fresh directory, and pictures are numbered
    // from 1 again in it.
    ImageCounter = 1;
}

void TReportClass::WriteHeader(const tpSituationLabels& situationLetters, const tpSituationLabels& situationShorts,
                               const tpDimensionLabels& dimensionShorts, const tpDimensionLabels& dimensionTexts,
                               int situationCount, int dimensionCount)
{
    QStringList& lines = ReportLines;
    lines << QStringLiteral("<!DOCTYPE HTML PUBLIC \\\"-//W3C//DTD HTML 3.2 Final//EN\\\">")
          << QStringLiteral("<html>")
          // The page is written in Windows-1252; without saying so a browser
          // outside a German Windows guesses and garbles every umlaut.
          << QStringLiteral(
                 " <head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\"></head>")
          << QStringLiteral(" <body>")
          << QStringLiteral("  <h1>Merla Report vom ") + DateTimeText(Clock()) + QStringLiteral("</h1><hr>")
          << QStringLiteral("   <table width=\"60%\" align=\"center\"><tr><td><font size=\"-2\">");
    // Limiting the count to the array size keeps a larger count from indexing past the labels.
    for (int situation = 1; situation <= std::min(situationCount, MaxSituations); ++situation)
        lines << Html(situationLetters[situation] + LabelSeparator + situationShorts[situation])
                     + QStringLiteral("<br>");
    lines << QStringLiteral("   </font></td><td><font size=\"-2\">");
    // The line is cut before it is escaped, so no entity is split. With a two-character short name
    // and the five-character separator, 100 characters of the text remain.
    for (int dimension = 1; dimension <= std::min(dimensionCount, MaxDimensions); ++dimension)
        lines
            << Html((dimensionShorts[dimension] + LabelSeparator + dimensionTexts[dimension]).left(DimensionLineLength))
                   + QStringLiteral("<br>");
    lines << QStringLiteral("   </font></td></tr></table>")
          << QStringLiteral("   <hr><table width=\"60%\" align=\"center\">")
          << PersonRow(QStringLiteral("Name:"), Html(ReportPerson.LastName))
          << PersonRow(QStringLiteral("Vorname:"), Html(ReportPerson.FirstName))
          << PersonRow(QStringLiteral("Datei:"), Html(ReportPerson.FileName))
          << PersonRow(QStringLiteral("Geboren:"), FormatDate(DaysToDate(ReportPerson.DoB)))
          << PersonRow(QStringLiteral("Interview am:"), FormatDate(DaysToDate(ReportPerson.DoI)))
          << QStringLiteral("   </table><hr>");
}

void TReportClass::AddLine(const QString& text)
{
    // Each line added here rewrites the whole page, so a long report is written many times.
    ReportLines.append(text);
    SaveReport();
}

// prepend keeps the newest entry at index 0, and nothing is saved.
void TReportClass::AddLogEntry(const QString& text) { ReportLog.prepend(text.left(MaxLogEntryLength)); }

void TReportClass::AddHeading(const QString& title, int paragraphs)
{
    // A value of 2 gives "<p><p>" before the heading, and 0 gives none.
    AddLine(QStringLiteral("<p>").repeated(paragraphs) + QStringLiteral("<h3>") + Html(title) + QStringLiteral("</h3>"));
}

void TReportClass::AddResultEntry(const QString& description, const TResultFormatClass& format)
{
    // The heading, the table and the summary each save the page, so one entry writes it three
    // times.
    AddHeading(description);
    AddResultTable(format);
    AddLine(QStringLiteral("<p>") + Html(format.getSummary()));
    AddLogEntry(QStringLiteral("Ergebnisse : ") + description);
}

void TReportClass::AddChartEntry(const QImage& picture, const QString& methodCaption, const QString& chartCaption)
{
    // A chart has no heading and no save of its own, because AddLine in AddGridImage saves the
    // page.
    AddGridImage(picture);
    AddLogEntry(QStringLiteral("Grafik : ") + methodCaption + QLatin1Char('/') + chartCaption);
}

void TReportClass::AddCriteriaEntry(const QString& title, const QString& group, const TResultFormatClass& format,
                                    int kind)
{
    AddHeading(title + QStringLiteral(" - Außenkriterium"), 2);
    AddCriteriaTable(format, kind);
    AddLogEntry(QStringLiteral("Kriterien : ") + title + QStringLiteral(" : ") + group);
}

void TReportClass::AddGridEntry(const QString& title, const tpReportGrid& grid, const TCellColorRule& cellColor,
                                const QString& logText)
{
    AddHeading(title);
    AddGridTable(grid, cellColor);
    AddLogEntry(logText);
}

void TReportClass::AppendTable(const QString& width, const QList<QStringList>& rows)
{
    // Rows are added without a save in between, and the single SaveReport comes after the closing
    // tag.
    ReportLines.append(QStringLiteral("  <table width=") + Quoted(width) + QLatin1Char('>'));
    for (const QStringList& cells : rows) {
        ReportLines.append(QStringLiteral("    <tr>"));
        // Each cell becomes its own line of the page.
        ReportLines.append(cells);
        ReportLines.append(QStringLiteral("    </tr>"));
    }
    ReportLines.append(QStringLiteral("  </table>"));
    SaveReport();
}

void TReportClass::AddResultTable(const TResultFormatClass& format)
{
    QList<QStringList> rows;
    for (int row = 0; row < format.getRowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < format.getColCount(); ++column) {
            // The first row and the first column are headings and get a light grey background.
            const bool heading = row == 0 || column == 0;
            // The strong tags from the format enter as markup around the escaped cell text.
            cells << QStringLiteral("      <td")
                         + (heading ? QStringLiteral(" bgcolor=") + Quoted(QStringLiteral("lightgrey")) : QString())
                         + QStringLiteral("><font color = ") + Quoted(format.getCellColorHtml(row, column))
                         + QLatin1Char('>') + format.getStrongTag(row, column, 1) + Html(format.getCell(row, column))
                         + format.getStrongTag(row, column, 2) + QStringLiteral(" </td>");
        }
        rows << cells;
    }
    AppendTable(QStringLiteral("80%"), rows);
}

void TReportClass::AddCriteriaTable(const TResultFormatClass& format, int kind)
{
    QList<QStringList> rows;
    for (int row = 0; row < format.getCriteriaRows(kind); ++row) {
        QStringList cells;
        for (int column = 0; column < format.getCriteriaCols(kind); ++column)
            cells << QStringLiteral("      <td><font color = ") + Quoted(format.getCriteriaColorHtml(row, column, kind))
                         + QLatin1Char('>') + Html(format.getCriteria(row, column, kind)) + QStringLiteral(" </td>");
        rows << cells;
    }
    AppendTable(QStringLiteral("80%"), rows);
}

void TReportClass::AddGridTable(const tpReportGrid& grid, const TCellColorRule& cellColor)
{
    QList<QStringList> rows;
    for (int row = 0; row < grid.size(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid[row].size(); ++column)
            cells << QStringLiteral("      <td bgcolor = ") + Quoted(ColorToHtml(cellColor(column, row)))
                         + QLatin1Char('>') + Html(grid[row][column]) + QStringLiteral(" </td>");
        rows << cells;
    }
    AppendTable(QStringLiteral("100%"), rows);
}

void TReportClass::AddAnalysisTable(const TAnalysisTable& table, const QString& selection)
{
    // Title and selection are only appended here; the save in AppendTable writes them.
    ReportLines.append(QStringLiteral("<p><h3>") + Html(table.Title) + QStringLiteral("</h3>"));
    if (!selection.isEmpty())
        ReportLines.append(QStringLiteral("<p>") + Html(selection) + QStringLiteral("</p>"));
    QList<QStringList> rows;
    QStringList headings;
    for (const QString& column : table.Columns)
        headings << QStringLiteral("      <td bgcolor=") + Quoted(QStringLiteral("lightgrey")) + QLatin1Char('>')
                        + Html(column) + QStringLiteral(" </td>");
    rows << headings;
    for (const QList<TAnalysisCell>& row : table.Rows) {
        QStringList cells;
        for (const TAnalysisCell& cell : row)
            cells << QStringLiteral("      <td><font color = ") + Quoted(ColorToHtml(AnalysisCellColor(cell)))
                         + QLatin1Char('>') + Html(cell.Text) + QStringLiteral(" </td>");
        rows << cells;
    }
    AppendTable(QStringLiteral("100%"), rows);
    // Notes come after the table's save, so they need a save of their own, and it is skipped when
    // there are none.
    const QStringList notes = table.Notes + table.EmptyCellNotes();
    for (const QString& note : notes)
        ReportLines.append(QStringLiteral("<br>") + Html(note));
    if (!notes.isEmpty())
        SaveReport();
}

void TReportClass::AddGridImage(const QImage& picture)
{
    // The picture belongs beside the page it is shown on, so a report that
    // has no directory yet gets it now.
    if (!DirCreated)
        MakeReportDir();
    // The counter rises before the picture is written, so a picture that fails to save still uses
    // up its number.
    const QString name = QStringLiteral("grf_%1.bmp").arg(ImageCounter);
    ++ImageCounter;
    SaveFileAtomically(CurrentReportDir + name, BmpBytes(picture));
    // The relative name works because the picture lies in the same directory as index.html.
    AddLine(QStringLiteral("   <img src=") + Quoted(name) + QLatin1Char('>'));
}

void TReportClass::SaveReport()
{
    // The closing part goes onto a copy, so ReportLines never holds it and later additions land
    // before "</body>".
    QStringList page = ReportLines;
    page << QStringLiteral("<!--MERLA_POS-->") << QStringLiteral(" </body>") << QStringLiteral("</html>");
    if (!DirCreated)
        MakeReportDir();
    SaveFileAtomically(CurrentReportDir + ReportFileName, JoinAnsiLines(page));
}

// A directory that cannot be made is passed over here: writing into it then
// fails with a message that names it, and the next addition tries again.
void TReportClass::MakeReportDir()
{
    CurrentReportDir = MakeReportDirName();
    // mkdir makes one level only, so the root is made first. Errors from both calls are ignored,
    // and the isDir check alone decides.
    QDir().mkdir(WithoutSeparator(ReportRoot));
    QDir().mkdir(WithoutSeparator(CurrentReportDir));
    // This is also true when the directory already existed.
    DirCreated = QFileInfo(CurrentReportDir).isDir();
}

QString TReportClass::MakeReportDirName()
{
    ReportRoot = Options.ReportDir;
    // Drops the last four characters of the case's file name, and a shorter name becomes empty
    // instead of negative chopping.
    const QString base = ReportPerson.FileName.chopped(std::min<qsizetype>(4, ReportPerson.FileName.size()));
    const QDate today = Clock().date();
    // The year is padded to four digits so that mid(2, 2) always gives its last two.
    const QString year = QStringLiteral("%1").arg(today.year(), 4, 10, QLatin1Char('0'));
    const QString prefix =
        QStringLiteral("report_%1_%2_%3_%4%5%6_")
            .arg(FileNamePart(ReportPerson.LastName), FileNamePart(ReportPerson.FirstName), FileNamePart(base),
                 year.mid(2, 2), TwoDigits(today.month()), TwoDigits(today.day()));
    // A directory without files is free: it was made for a report that never
    // received an addition.
    for (int number = 1;; ++number) {
        // The candidate ends with a native separator, which SaveReport relies on when it appends
        // ReportFileName.
        const QString candidate = WithSeparator(ReportRoot) + prefix + QString::number(number) + QDir::separator();
        if (ListFiles(candidate, {QStringLiteral("*")}).isEmpty())
            return candidate;
    }
}

void TReportClass::OpenReport(const QString& directory) const
{
    // The directory must end with a separator, because the file name is appended directly.
    const QString page = directory + ReportFileName;
    // Backslashes become slashes before the path is turned into a file URL.
    const QUrl url = QUrl::fromLocalFile(QDir::fromNativeSeparators(page));
    // The browser would be started for a page that is not there, so the
    // missing page is found here.
    if (!QFileInfo(page).isFile() || !Opener || !Opener(url))
        ShowMessage(QStringLiteral("Die Datei kann nicht geöffnet werden: ") + url.toString());
}

void TReportClass::OpenCurrentReport() const { OpenReport(CurrentReportDir); }

void TReportClass::ListReports(QStringList& names)
{
    // The reports of the current data directory, also after it changed.
    ReportRoot = Options.ReportDir;
    // Files and directories are listed together without "." and "..", sorted by name regardless of
    // case.
    names = QDir(ReportRoot)
                .entryList({QStringLiteral("r*")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                           QDir::Name | QDir::IgnoreCase);
}
