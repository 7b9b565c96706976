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

// merla-cli report: one report for the case with the chosen evaluations. The
// results window itself does the work (offscreen): it runs each evaluation,
// draws table and chart and hands them to the report writer, exactly as when
// a user clicks through it, so the report pages and pictures of the tool and
// of the program come from one code path. Needs a QApplication.
TJson ReportCommand(TCliSession& session, const QString& caseFile, bool otherIsPost, const QStringList& compareFiles,
                    const QStringList& runs, const TReportChartChoice& chart);
