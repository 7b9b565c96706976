#pragma once

#include "cli/CliSession.h"
#include "cli/Json.h"

#include <QStringList>

// The chart a batch report draws beside each table.
struct TReportChartChoice {
    bool Draw = true;
    bool Situations = false;  // the situation view instead of the dimension view
    bool Relative = false;    // the relative maximum instead of the absolute one
};

// Parses the value of --chart: "dimensionen" or "situationen", optionally
// followed by ",relativ"; "keine" leaves the pictures out. EUsageError else.
TReportChartChoice ParseChartChoice(const QString& value);

// merla-cli report: one report for the case with the chosen evaluations,
// taken step by step as a user clicks through the results window (method,
// comparison files, pre/post panel, chart, report buttons) and written with
// the window's report entries and pictures, so the report is the one the
// program writes for the same clicks. Draws its pictures with fonts: needs a
// QGuiApplication.
TJson ReportCommand(TCliSession& session, const QString& caseFile, bool otherIsPost, const QStringList& compareFiles,
                    const QStringList& runs, const TReportChartChoice& chart);
