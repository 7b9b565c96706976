#pragma once

#include "cli/CliSession.h"
#include "cli/Json.h"

#include <QStringList>

// merla-cli evaluate: loads and scores the case, then runs each "N[:PATH]"
// through one dispatcher, so the pre/post steps share their kept results.
TJson EvaluateCommand(TCliSession& session, const QString& caseFile, bool otherIsPost, const QStringList& compareFiles,
                      const QStringList& runs);

// Raises EUsageError for a --run value that is not N or N:PATH, so wrong usage
// is refused before the call touches a data directory.
void CheckRunArguments(const QStringList& runs);
