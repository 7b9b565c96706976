#pragma once

// The answer tableau of the main window as texts and colours, so the window,
// the report and the tests draw the same grid.

#include "reports/ReportClass.h"
#include "results/ResultFormatClass.h"

class TDataClass;

// Situation rows 1..S under a header row; column 0 holds the situation
// letters, then every item of every dimension one column each.
tpReportGrid AnswerGridTexts(const TDataClass& data, bool withAnswers);

// Column 0 light grey; every second dimension group yellow, header included;
// otherwise a light grey header over white answer cells.
TColor AnswerCellColor(int column, int row, int itemCount);
