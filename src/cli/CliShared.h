#pragma once

// What the commands of the tool share: the parsed arguments, and the frame of
// the group commands (the cases a filter selects, what could not be read).

#include "cli/CliCommands.h"
#include "cli/CliSession.h"
#include "group/GroupCases.h"

#include <QStringList>

#include <map>

struct TArguments {
    QStringList Positional;
    std::map<QString, QStringList> Values;
    QStringList Flags;

    bool Has(const QString& option) const { return Values.count(option) > 0 || Flags.contains(option); }
    QString Value(const QString& option) const
    {
        const auto found = Values.find(option);
        return found == Values.end() ? QString() : found->second.last();
    }
    QStringList All(const QString& option) const
    {
        const auto found = Values.find(option);
        return found == Values.end() ? QStringList() : found->second;
    }
};

// Wrong usage unless every option is one of allowed and there are
// positionalCount positional arguments (any number for -1).
void AllowOnly(const TArguments& arguments, const QStringList& allowed, int positionalCount);
QList<int> ParseNumberList(const QString& text, const QString& option);

// The options of the catalogue filter, as list takes them.
extern const QStringList FilterOptions;
void ApplyFilterOptions(TCliSession& session, const TArguments& arguments);
// What every command that lists the cases takes: the filter and --no-cache.
extern const QStringList ListingOptions;
// The filter of the call, and whether the listing keeps the catalogue of the
// data directory; without it every case file is read, as before there was one.
void ApplyListingOptions(TCliSession& session, const TArguments& arguments);
// The case files the listing options select.
TGroupRun SelectGroupCases(TCliSession& session, const TArguments& arguments);
// What every group command adds: which cases could not be read, and every
// read problem (also written to the error file).
void SetRunReport(TJson& document, TCliSession& session, const TGroupRun& run);
