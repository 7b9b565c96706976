/*
 * Parses the evaluate command's --run values into evaluation numbers with optional paths, loads
 * and scores the case, and runs each request in order through one TEvaluationDispatcher. Each
 * result becomes one JSON document with a "matrix", "grid" and "colors" array. Relative run paths
 * and comparison files are joined to the session's data directory. Every --run value is parsed
 * before the case is loaded, so a malformed one raises EUsageError before any file is opened.
 */
#include "cli/CliEvaluate.h"

#include "cli/CliCommands.h"
#include "evaluation/Dispatcher.h"

#include <QDir>
#include <QFileInfo>

namespace {

struct TRunRequest {
    int Evaluation = 0;
    QString Path;
};

// Empty and absolute paths pass unchanged. Anything else is appended to dataDir by plain
// concatenation, with no separator inserted.
QString ResolvePath(const QString& path, const QString& dataDir)
{
    if (path.isEmpty() || QFileInfo(path).isAbsolute())
        return path;
    return QDir::toNativeSeparators(dataDir + path);
}

// The number is the text before the first colon, or the whole text if there is none. "3" gives
// Evaluation 3 with an empty Path. "3:C:\a.dat" gives 3 and "C:\a.dat", which is absolute and
// stays as it is.
TRunRequest ParseRun(const QString& run, const QString& dataDir)
{
    const qsizetype colon = run.indexOf(QLatin1Char(':'));
    bool ok = false;
    TRunRequest request;
    request.Evaluation = run.left(colon < 0 ? run.size() : colon).toInt(&ok);
    // An empty number part, as in ":a.dat", also fails toInt and is refused.
    if (!ok)
        throw EUsageError(QStringLiteral("--run erwartet N oder N:PFAD, nicht \"%1\".").arg(run));
    if (colon >= 0)
        request.Path = ResolvePath(run.mid(colon + 1), dataDir);
    return request;
}

// One JSON array of floats for each row, in the matrix's own row and cell order.
TJson MatrixDocument(const tpResultMatrix& matrix)
{
    TJson rows = TJson::EmptyArray();
    for (const tpResultRow& row : matrix) {
        TJson cells = TJson::EmptyArray();
        for (const float cell : row)
            cells.Append(cell);
        rows.Append(std::move(cells));
    }
    return rows;
}

// Both documents share the format's row and column shape. colours only decides whether each cell
// holds its HTML colour or its text.
TJson GridDocument(const TResultFormatClass& format, bool colours)
{
    TJson rows = TJson::EmptyArray();
    for (int row = 0; row < format.getRowCount(); ++row) {
        TJson cells = TJson::EmptyArray();
        for (int column = 0; column < format.getColCount(); ++column)
            cells.Append(colours ? format.getCellColorHtml(row, column) : format.getCell(row, column));
        rows.Append(std::move(cells));
    }
    return rows;
}

// hasAdditionalData comes from the case data, not from the result, so every result of one call
// carries the same value.
TJson ResultDocument(const TEvaluationResult& result, bool hasAdditionalData)
{
    TJson document;
    document.Set("evaluation", result.Evaluation);
    document.Set("format", result.FormatClassName());
    document.Set("decimals", result.Decimals);
    document.Set("square", result.Square);
    document.Set("matrix", MatrixDocument(*result.Matrix));
    document.Set("grid", GridDocument(*result.Format, false));
    document.Set("colors", GridDocument(*result.Format, true));
    document.Set("summary", result.Format->getSummary());
    document.Set("hasAdditionalData", hasAdditionalData);
    return document;
}

}  // namespace

// Resolves against an empty data directory and throws the result away; only the exception matters
// here.
void CheckRunArguments(const QStringList& runs)
{
    for (const QString& run : runs)
        ParseRun(run, QString());
}

TJson EvaluateCommand(TCliSession& session, const QString& caseFile, bool otherIsPost, const QStringList& compareFiles,
                      const QStringList& runs)
{
    // All runs are parsed before LoadCase, so a usage error never follows a partial load.
    const QString dataDir = session.Options.DataDir;
    QList<TRunRequest> requests;
    for (const QString& run : runs)
        requests.append(ParseRun(run, dataDir));

    TErrorListClass errors;
    session.LoadCase(caseFile, errors);
    session.Report(errors);
    TDataClass& data = *session.Data;
    data.ScoreCase();

    TEvaluationDispatcher dispatcher(data, session.Options);
    dispatcher.OtherIsPost = otherIsPost;
    // Names are trimmed before resolving, so " b.dat" and "b.dat" give the same path.
    for (const QString& file : compareFiles)
        dispatcher.CompareFiles.append(ResolvePath(file.trimmed(), dataDir));

    TJson results = TJson::EmptyArray();
    for (const TRunRequest& request : requests) {
        // Runs before each evaluation on the shared dispatcher. If this or the run throws, no
        // partial results document is returned.
        dispatcher.CheckPrePostStep(request.Evaluation);
        const TEvaluationResult result = dispatcher.RunEvaluation(request.Evaluation, request.Path);
        results.Append(ResultDocument(result, data.HasAdditionalData()));
    }
    TJson document;
    document.Set("errors", JsonTextArray(errors));
    document.Set("results", std::move(results));
    return document;
}
