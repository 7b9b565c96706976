#pragma once

#include "cli/Json.h"

#include <QStringList>

// Thrown for wrong usage of the tool (exit status 2 with the usage text).
class EUsageError {
public:
    explicit EUsageError(QString reason) : Reason(std::move(reason)) {}
    QString Reason;
};

// Runs one call of the tool: arguments without the program name, the result
// document on success; EMerlaError for failures, EUsageError for wrong usage.
TJson RunCliCommand(const QStringList& arguments);

// What one call prints: a JSON document with its line break, or the exported
// table; Notice goes to standard error (the count of an exported table).
struct TCliOutput {
    QByteArray Bytes;
    QString Notice;
};
TCliOutput RunCliCommandOutput(const QStringList& arguments);

// "merla-cli tablet" runs a session that serves until it is over instead of
// printing one document; its exit status (see RunTabletSession).
bool IsTabletCommand(const QStringList& arguments);
int RunTabletCommand(const QStringList& arguments);

QString CliUsage();
