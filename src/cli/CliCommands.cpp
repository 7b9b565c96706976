/*
 * Turns a raw argument list into a JSON result or raw bytes for the command-line tool.
 * ParseArguments sorts the words into option values, flags and positional words; the first
 * positional word picks a handler. Each handler then limits the accepted options with AllowOnly,
 * opens a TCliSession on the data directory and builds a TJson document from the session's
 * options, cases or group results. The command is found with CommandOf before parsing, because
 * whether --pre and --post take a value depends on it. "export" goes through RunCliCommandOutput,
 * since it may return CSV bytes and a notice instead of JSON, and "tablet" has its own entry
 * returning an int. Bad invocations raise EUsageError; refused states such as an existing output
 * file raise EMerlaError.
 */
#include "cli/CliCommands.h"

#include "case/CaseCatalogue.h"
#include "case/DataClass.h"
#include "cli/CliAnalyse.h"
#include "cli/CliEvaluate.h"
#include "cli/CliReport.h"
#include "cli/CliShared.h"
#include "cli/CliSession.h"
#include "cli/CliTablet.h"
#include "extra/ZAClass.h"
#include "group/ExportTable.h"
#include "group/NormBuilder.h"
#include "group/SampleDescription.h"
#include "settings/OptionsClass.h"
#include "settings/tools.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <map>

namespace {

// --- arguments ------------------------------------------------------------------

const QStringList ValueOptions = {QStringLiteral("--data-dir"),
                                  QStringLiteral("--case"),
                                  QStringLiteral("--compare-files"),
                                  QStringLiteral("--run"),
                                  QStringLiteral("--pattern"),
                                  QStringLiteral("--check-criteria"),
                                  QStringLiteral("--check-questionnaires"),
                                  QStringLiteral("--chart"),
                                  QStringLiteral("--output"),
                                  QStringLiteral("--name"),
                                  QStringLiteral("--description"),
                                  QStringLiteral("--address"),
                                  QStringLiteral("--port"),
                                  QStringLiteral("--export-ca"),
                                  QStringLiteral("--by"),
                                  QStringLiteral("--group"),
                                  QStringLiteral("--write-reliabilities"),
                                  QStringLiteral("--reliabilities")};
// Options that take no value. --pre and --post are listed here as switches, but for norms and
// analyse ParseArguments tests the value branch first, so there they consume the next word
// instead.
const QStringList FlagOptions = {
    QStringLiteral("--defaults"),      QStringLiteral("--post"),   QStringLiteral("--pre"),
    QStringLiteral("--check-answers"), QStringLiteral("--long"),   QStringLiteral("--excel"),
    QStringLiteral("--with-names"),    QStringLiteral("--force"),  QStringLiteral("--include-incomplete"),
    QStringLiteral("--spearman"),      QStringLiteral("--paired"), QStringLiteral("--standardise"),
    QStringLiteral("--ipsative"),      QStringLiteral("--http"),   QStringLiteral("--no-cache")};
// For norms and analyse, --pre and --post name the two measurements; for
// evaluate they are switches.
const QStringList NormValueOptions = {QStringLiteral("--pre"), QStringLiteral("--post")};

// The command is the first argument that is neither an option nor the value
// of one.
QString CommandOf(const QStringList& arguments)
{
    // Only names in ValueOptions make the loop skip the next word, since the command is not yet
    // known. For example, ["--data-dir", "x", "list"] skips "x" and returns "list".
    for (int i = 0; i < arguments.size(); ++i) {
        if (ValueOptions.contains(arguments[i]))
            ++i;
        else if (!arguments[i].startsWith(QLatin1String("--")))
            return arguments[i];
    }
    // Reached when every word is an option or an option value. The empty result matches neither
    // "export" nor "tablet", so RunCliCommand then reports the missing command.
    return QString();
}

// Splits the words into three groups. Anything starting with "--" that is not listed raises a
// usage error, so a misspelt option never passes silently as a positional word.
TArguments ParseArguments(const QStringList& arguments)
{
    TArguments parsed;
    const QString command = CommandOf(arguments);
    // Decides once, for the whole list, whether --pre and --post carry values. For example, "norms
    // --pre A --post B" stores A and B, while "evaluate --pre" stores a flag.
    const bool measurements = command == QLatin1String("norms") || command == QLatin1String("analyse");
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (ValueOptions.contains(argument) || (measurements && NormValueOptions.contains(argument))) {
            // An option that needs a value but is the last word is refused instead of reading past
            // the end of the list.
            if (i + 1 >= arguments.size())
                throw EUsageError(QStringLiteral("Option %1 braucht einen Wert.").arg(argument));
            // Repeated value options accumulate in order, so two --run words give two entries,
            // which the evaluate and report handlers read with All("--run").
            parsed.Values[argument].append(arguments[++i]);
        } else if (FlagOptions.contains(argument)) {
            // Flags are appended as they come, so a repeated flag appears twice; the handlers test
            // them only with Has.
            parsed.Flags.append(argument);
        } else if (argument.startsWith(QLatin1String("--"))) {
            throw EUsageError(QStringLiteral("Unbekannte Option %1.").arg(argument));
        } else {
            // The command word itself lands here as the first entry. Handlers therefore read their
            // action at Positional[1] and a file name at Positional[2].
            parsed.Positional.append(argument);
        }
    }
    return parsed;
}

// --- JSON pieces --------------------------------------------------------------------

TJson ErrorArray(const TErrorListClass& errors) { return JsonTextArray(errors); }

// Converts a stored day count to a date and formats it, for the header's birth and interview
// dates.
QString DateText(double days) { return FormatDate(DaysToDate(days)); }

// --- options --------------------------------------------------------------------------

TJson OptionsDocument(const TOptionsClass& options)
{
    // Every slot from 1 up to MaxSituations is written, not only the first SituationCount. The
    // JSON array index 0 therefore holds slot 1.
    TJson situationTexts = TJson::EmptyArray(), situationShorts = TJson::EmptyArray();
    for (int s = 1; s <= MaxSituations; ++s) {
        situationTexts.Append(options.SituationTexts[s]);
        situationShorts.Append(options.SituationShorts[s]);
    }
    TJson dimensionTexts = TJson::EmptyArray(), dimensionShorts = TJson::EmptyArray();
    TJson itemTexts = TJson::EmptyArray(), itemIsResource = TJson::EmptyArray(), balance = TJson::EmptyArray();
    for (int d = 1; d <= MaxDimensions; ++d) {
        dimensionTexts.Append(options.DimensionText(d));
        dimensionShorts.Append(options.DimensionShorts[d]);
        TJson texts = TJson::EmptyArray(), characters = TJson::EmptyArray();
        // Item texts and resource marks also cover all MaxItems slots per dimension, whatever
        // ItemCount says. The marks are written as integers.
        for (int i = 1; i <= MaxItems; ++i) {
            texts.Append(options.ItemTexts[d][i]);
            characters.Append(int(options.ItemIsResource[d][i]));
        }
        itemTexts.Append(std::move(texts));
        itemIsResource.Append(std::move(characters));
        balance.Append(int(options.DimensionBalance[d]));
    }
    TJson freeSlotNames = TJson::EmptyArray();
    // The name count is clamped to the range from 0 to MaxFreeSlots. A negative count lists no
    // names, and a count above the maximum lists only MaxFreeSlots names. The raw FreeSlotCount is
    // still written unchanged further down.
    for (int k = 1; k <= std::clamp(options.FreeSlotCount, 0, MaxFreeSlots); ++k)
        freeSlotNames.Append(options.FreeSlotNames[k]);
    TJson colours = TJson::EmptyArray();
    // The 16-bit colour values are widened to int for the JSON array.
    for (const std::int16_t colour : options.DisplayColours)
        colours.Append(int(colour));

    TJson document;
    document.Set("SituationCount", int(options.SituationCount));
    document.Set("DimensionCount", options.DimensionCount);
    document.Set("ItemCount", options.ItemCount);
    document.Set("MissingMark", options.MissingMark);
    document.Set("StrengthWeaknessFactor", options.StrengthWeaknessFactor);
    document.Set("Bipolar", options.Bipolar);
    document.Set("Criminal", options.Criminal);
    document.Set("WaitTime", options.WaitTime);
    document.Set("GraphicsDriverPath", options.GraphicsDriverPath);
    document.Set("SituationTexts", std::move(situationTexts));
    document.Set("SituationShorts", std::move(situationShorts));
    document.Set("DimensionTexts", std::move(dimensionTexts));
    document.Set("DimensionShorts", std::move(dimensionShorts));
    document.Set("ItemTexts", std::move(itemTexts));
    document.Set("ItemIsResource", std::move(itemIsResource));
    document.Set("DimensionBalance", std::move(balance));
    document.Set("FreeSlotsEnabled", options.FreeSlotsEnabled);
    document.Set("FreeSlotCount", options.FreeSlotCount);
    document.Set("FreeSlotNames", std::move(freeSlotNames));
    document.Set("DisplayColours", std::move(colours));
    return document;
}

TJson OptionsCommand(const TArguments& arguments)
{
    // Accepts exactly "options show" or "options write"; any other length or action ends in the
    // same usage message.
    if (arguments.Positional.size() != 2)
        throw EUsageError(QStringLiteral("options braucht show oder write."));
    const QString action = arguments.Positional[1];
    if (action == QLatin1String("show")) {
        // The number passed to AllowOnly matches the positional count just checked.
        AllowOnly(arguments, {"--data-dir"}, 2);
        TCliSession session(arguments.Value("--data-dir"));
        return OptionsDocument(session.Options);
    }
    if (action == QLatin1String("write")) {
        AllowOnly(arguments, {"--data-dir", "--defaults"}, 2);
        // With --defaults, false is passed as the session's second argument. WriteOptions then
        // saves whatever options the session holds.
        TCliSession session(arguments.Value("--data-dir"), !arguments.Has("--defaults"));
        session.Options.WriteOptions();
        TJson document;
        // Returns the written path in native separators, the same form the other handlers use for
        // file names.
        document.Set("written", QDir::toNativeSeparators(session.Options.OptionsFileName()));
        return document;
    }
    throw EUsageError(QStringLiteral("options braucht show oder write."));
}

// --- case show ------------------------------------------------------------------------------

TJson HeaderDocument(const tpPersData& header)
{
    // Gender is written as its integer code, and both dates go through DateText.
    TJson document;
    document.Set("HeaderState", header.HeaderState);
    document.Set("FileName", header.FileName);
    document.Set("SourceFileName", header.SourceFileName);
    document.Set("LastName", header.LastName);
    document.Set("FirstName", header.FirstName);
    document.Set("Gender", int(header.Gender));
    document.Set("DoB", DateText(header.DoB));
    document.Set("DoI", DateText(header.DoI));
    return document;
}

TJson AnswersDocument(const TDataClass& data)
{
    TJson situations = TJson::EmptyArray();
    // Unlike OptionsDocument, the nesting uses the case's own situation, dimension and item
    // counts. It yields situations, then dimensions, then items, each starting from index 1 in the
    // data.
    for (int s = 1; s <= data.GetSituationCount(); ++s) {
        TJson dimensions = TJson::EmptyArray();
        for (int d = 1; d <= data.GetDimensionCount(); ++d) {
            TJson items = TJson::EmptyArray();
            for (int i = 1; i <= data.GetItemCount(); ++i)
                items.Append(int(data.Answers[s][d][i]));
            dimensions.Append(std::move(items));
        }
        situations.Append(std::move(dimensions));
    }
    return situations;
}

TJson CriteriaDocument(const TDataClass& data)
{
    TJson criteria = TJson::EmptyObject();
    // Only present criteria are written, keyed by their number as text, for example "3". A case
    // without criteria gives an empty object, not null.
    for (int n = 1; n <= MaxCriteria; ++n)
        if (data.CriterionPresent[n])
            criteria.Set(QString::number(n), data.CriterionTexts[n]);
    return criteria;
}

TJson QuestionnairesDocument(const TDataClass& data)
{
    TJson questionnaires = TJson::EmptyObject();
    // Questionnaire kinds count from 0, so the keys run from "0" to one below QuestionnaireKinds.
    // Each table becomes rows of text cells.
    for (int kind = 0; kind < QuestionnaireKinds; ++kind) {
        const TZAClass& table = data.Questionnaire(kind);
        TJson rows = TJson::EmptyArray();
        for (const auto& row : table.Texts) {
            TJson cells = TJson::EmptyArray();
            for (const QString& cell : row)
                cells.Append(cell);
            rows.Append(std::move(cells));
        }
        questionnaires.Set(QString::number(kind), std::move(rows));
    }
    return questionnaires;
}

TJson CaseCommand(const TArguments& arguments)
{
    // Needs exactly "case show FILE". "case show" alone or with two files is refused before any
    // session is opened.
    if (arguments.Positional.size() != 3 || arguments.Positional[1] != QLatin1String("show"))
        throw EUsageError(QStringLiteral("case braucht show und einen Dateinamen."));
    AllowOnly(arguments, {"--data-dir"}, 3);
    TCliSession session(arguments.Value("--data-dir"));
    TErrorListClass errors;
    // Load problems are gathered in errors rather than thrown. The document is then built from
    // session.Data whatever was collected.
    session.LoadCase(arguments.Positional[2], errors);
    const TDataClass& data = *session.Data;

    TJson document;
    document.Set("header", HeaderDocument(data.PersData));
    document.Set("answers", AnswersDocument(data));
    document.Set("criteria", CriteriaDocument(data));
    document.Set("HasCriteria", data.HasCriteria);
    document.Set("CriteriaFromPersDat", data.CriteriaFromPersDat);
    document.Set("questionnaires", QuestionnairesDocument(data));
    document.Set("AnswersComplete", data.AnswersComplete());
    // The errors go both into the document and to session.Report, which runs only after the
    // document is complete.
    document.Set("errors", ErrorArray(errors));
    session.Report(errors);
    return document;
}

// --- list, anonymise, numbers ------------------------------------------------------------

TJson ListCommand(const TArguments& arguments)
{
    // The listing filter options from the shared helpers are accepted in addition to --data-dir.
    // ApplyListingOptions sets them on the session before ListCases reads the directory.
    AllowOnly(arguments, QStringList{"--data-dir"} + ListingOptions, 1);
    TCliSession session(arguments.Value("--data-dir"));
    ApplyListingOptions(session, arguments);

    TErrorListClass errors;
    TCaseListItems items;
    session.Data->ListCases(items, errors);
    session.Report(errors);
    TJson cases = TJson::EmptyArray();
    for (const TCaseListItem& item : items) {
        TJson entry;
        entry.Set("file", item.Caption);
        // QList::value returns an empty string for a missing index, so a case with fewer sub-items
        // still gets all four fields.
        entry.Set("LastName", item.SubItems.value(0));
        entry.Set("FirstName", item.SubItems.value(1));
        entry.Set("DoB", item.SubItems.value(2));
        entry.Set("DoI", item.SubItems.value(3));
        cases.Append(std::move(entry));
    }
    TJson document;
    document.Set("cases", std::move(cases));
    document.Set("errors", ErrorArray(errors));
    return document;
}

// --- group evaluation ------------------------------------------------------------

TCliOutput ExportCommand(const TArguments& arguments)
{
    AllowOnly(arguments,
              QStringList{"--data-dir", "--long", "--excel", "--with-names", "--output", "--force", "--ipsative",
                          "--standardise"}
                  + ListingOptions,
              1);
    // Option combinations that only make sense together are refused before the session is opened.
    // --force needs --output, --standardise needs --ipsative, and --ipsative excludes --long.
    if (arguments.Has("--force") && !arguments.Has("--output"))
        throw EUsageError(QStringLiteral("--force gilt nur mit --output."));
    if (arguments.Has("--standardise") && !arguments.Has("--ipsative"))
        throw EUsageError(QStringLiteral("--standardise gilt nur mit --ipsative."));
    if (arguments.Has("--ipsative") && arguments.Has("--long"))
        throw EUsageError(QStringLiteral("--ipsative gilt nur für die breite Tabelle, nicht mit --long."));
    TCliSession session(arguments.Value("--data-dir"));
    QString output;
    if (arguments.Has("--output")) {
        // Made absolute once, so the existence check and SaveFileAtomically later refer to the
        // same file.
        output = QFileInfo(arguments.Value("--output")).absoluteFilePath();
        // Checked before the cases are read: a long export is not thrown away.
        if (QFileInfo::exists(output) && !arguments.Has("--force"))
            throw EMerlaError(QStringLiteral("Die Datei %1 besteht bereits. Mit --force wird sie ersetzt.")
                                  .arg(QDir::toNativeSeparators(output)));
    }
    TGroupRun run = SelectGroupCases(session, arguments);
    TExportChoices choices;
    choices.Long = arguments.Has("--long");
    choices.WithNames = arguments.Has("--with-names");
    choices.Dialect = arguments.Has("--excel") ? TCsvDialect::Excel : TCsvDialect::Standard;
    // Ipsative is set only with --ipsative. Otherwise it keeps the default from TExportChoices.
    if (arguments.Has("--ipsative"))
        choices.Ipsative =
            arguments.Has("--standardise") ? TIpsativeColumns::Standardised : TIpsativeColumns::Deviations;
    const TExportResult result = BuildExport(session.Options, run, choices);

    TCliOutput out;
    // Without --output, the CSV bytes go back unchanged and the summary goes to Notice, kept apart
    // from the data. Here the run errors go to session.Report, while with --output they go through
    // SetRunReport.
    if (output.isEmpty()) {
        session.Report(run.Errors);
        out.Bytes = result.Bytes;
        out.Notice =
            QStringLiteral("%1 exportiert (%2).")
                .arg(result.Cases == 1 ? QStringLiteral("1 Fall") : QStringLiteral("%1 Fälle").arg(result.Cases),
                     result.Rows == 1 ? QStringLiteral("1 Zeile") : QStringLiteral("%1 Zeilen").arg(result.Rows));
        // Each unreadable case file adds one line to the notice, so the caller sees which files
        // are missing from the export.
        for (const QString& name : run.Unreadable)
            out.Notice += QStringLiteral("\nNicht lesbar, ausgelassen: ") + name;
        return out;
    }
    SaveFileAtomically(output, result.Bytes);
    TJson document;
    document.Set("written", QDir::toNativeSeparators(output));
    document.Set("cases", result.Cases);
    document.Set("rows", result.Rows);
    SetRunReport(document, session, run);
    // With --output, only a short JSON document with the path and counts is returned. It ends in a
    // newline like every other command's output.
    out.Bytes = document.Serialize() + '\n';
    return out;
}

TJson NormsCommand(const TArguments& arguments)
{
    AllowOnly(arguments,
              QStringList{"--data-dir", "--name", "--description", "--pre", "--post", "--include-incomplete", "--force"}
                  + ListingOptions,
              1);
    if (!arguments.Has("--name"))
        throw EUsageError(QStringLiteral("norms braucht --name."));
    // --pre and --post must come as a pair. Giving only --pre is refused, because a pre/post norm
    // needs both measurement names.
    if (arguments.Has("--pre") != arguments.Has("--post"))
        throw EUsageError(QStringLiteral("--pre und --post gehören zusammen."));
    TNormRequest request;
    request.Name = arguments.Value("--name");
    request.Description = arguments.Value("--description");
    request.IncludeIncomplete = arguments.Has("--include-incomplete");
    request.Pre = arguments.Value("--pre");
    request.Post = arguments.Value("--post");
    // A name refused by CheckNormName is rethrown as a usage error. It is checked before the
    // session is opened, so a bad name fails without reading any case.
    try {
        CheckNormName(request.Name);
    } catch (const EMerlaError& refused) {
        throw EUsageError(refused.Message());
    }
    TCliSession session(arguments.Value("--data-dir"));
    // The cases are chosen, then planned, and only then written. WriteNorms receives --force, and
    // plan.Files afterwards gives each file's size and warning flags.
    TNormPlan plan = PlanNorms(session.Options, SelectGroupCases(session, arguments), request);
    WriteNorms(session.Options.DataDir, plan, arguments.Has("--force"));

    TJson files = TJson::EmptyArray();
    for (const TNormFile& file : plan.Files) {
        TJson entry;
        entry.Set("file", file.FileName);
        entry.Set("n", file.N);
        entry.Set("fewValues", file.FewValues);
        entry.Set("noSpread", file.NoSpread);
        files.Append(std::move(entry));
    }
    TJson document;
    document.Set("directory", session.Options.DataDir);
    document.Set("prePost", request.PrePost());
    document.Set("cases", plan.Cases);
    document.Set("incompleteLeftOut", plan.IncompleteLeftOut);
    // The list of unpaired cases is written only for pre/post norms. For single-measurement norms
    // the key is absent.
    if (request.PrePost())
        document.Set("unpaired", JsonTextArray(plan.Unpaired));
    document.Set("emptyCells", plan.EmptyCells());
    document.Set("files", std::move(files));
    SetRunReport(document, session, plan.Run);
    return document;
}

TJson SampleCommand(const TArguments& arguments)
{
    AllowOnly(arguments, QStringList{"--data-dir"} + ListingOptions, 1);
    TCliSession session(arguments.Value("--data-dir"));
    TGroupRun run = SelectGroupCases(session, arguments);
    const TSampleDescription sample = DescribeSample(session.Options, run);

    TJson document;
    document.Set("n", sample.N);
    TJson gender;
    gender.Set("m", sample.Male);
    gender.Set("w", sample.Female);
    gender.Set("unknown", sample.GenderUnknown);
    document.Set("gender", std::move(gender));
    // The age summary is optional and becomes null when there is none. Within it, sd may also be
    // null while mean, min and max are present.
    if (const std::optional<TAgeSummary> age = sample.Age()) {
        TJson ages;
        ages.Set("n", age->N);
        // Values are narrowed to float before they go into the document.
        ages.Set("mean", float(age->Mean));
        ages.Set("sd", age->Sd ? TJson(float(*age->Sd)) : TJson());
        ages.Set("min", float(age->Min));
        ages.Set("max", float(age->Max));
        document.Set("age", std::move(ages));
    } else {
        document.Set("age", TJson());
    }
    // An invalid FirstTest date makes testDates null instead of an object with empty dates.
    if (sample.FirstTest.isValid()) {
        TJson dates;
        dates.Set("first", FormatDate(sample.FirstTest));
        dates.Set("last", FormatDate(sample.LastTest));
        document.Set("testDates", std::move(dates));
    } else {
        document.Set("testDates", TJson());
    }
    document.Set("complete", sample.Complete);
    document.Set("incomplete", sample.Incomplete);
    document.Set("biographicalData", sample.WithBiographicalData);
    TJson questionnaires = TJson::EmptyObject();
    // Each questionnaire kind becomes one key, its code, whose value is that kind's case count.
    for (const auto& kind : sample.Questionnaires)
        questionnaires.Set(kind.Code, kind.Cases);
    document.Set("questionnaires", std::move(questionnaires));
    SetRunReport(document, session, run);
    return document;
}

TJson AnonymiseCommand(const TArguments& arguments)
{
    // Passing -1 lets any number of file names through. The emptiness check below then requires at
    // least one.
    AllowOnly(arguments, {"--data-dir"}, -1);
    const QStringList files = arguments.Positional.mid(1);
    if (files.isEmpty())
        throw EUsageError(QStringLiteral("anonymise braucht mindestens einen Dateinamen."));
    // Every name is checked before the first copy is written, so a refused
    // name does not leave the call half done.
    for (const QString& file : files)
        TCliSession::CheckedFileName(file);
    // The session opens only after all names have been checked, so a refused name stops the call
    // before anything is read.
    TCliSession session(arguments.Value("--data-dir"));
    TErrorListClass errors;
    TJson anonymised = TJson::EmptyArray();
    for (const QString& file : files) {
        // A file counts as anonymised only if its call added no error. For example, two errors
        // before and still two after puts the file in the list.
        const int before = int(errors.size());
        session.Data->AnonymiseCase(&errors, file);
        if (errors.size() == before)
            anonymised.Append(file);
    }
    // Runs once after the loop, even when every file failed.
    session.Data->CopyOptionsFile(1);
    session.Report(errors);
    TJson document;
    document.Set("anonymised", std::move(anonymised));
    document.Set("errors", ErrorArray(errors));
    return document;
}

TJson CacheCommand(const TArguments& arguments)
{
    // "cache clear" is the only form. The reported file name and the removal both use
    // session.Options.DataDir, and removed holds the result of TCaseCatalogue::Remove.
    if (arguments.Positional.size() != 2 || arguments.Positional[1] != QLatin1String("clear"))
        throw EUsageError(QStringLiteral("cache kennt nur clear."));
    AllowOnly(arguments, {"--data-dir"}, 2);
    TCliSession session(arguments.Value("--data-dir"));
    TJson document;
    document.Set("file", QDir::toNativeSeparators(session.Options.DataDir + TCaseCatalogue::FileName));
    document.Set("removed", TCaseCatalogue::Remove(session.Options.DataDir));
    return document;
}

TJson NextCaseNumberCommand(const TArguments& arguments)
{
    AllowOnly(arguments, {"--data-dir"}, 1);
    TCliSession session(arguments.Value("--data-dir"));
    TJson document;
    // Reports both the case number found in the directory and the session's proposal for the next
    // one.
    document.Set("highest", session.Data->HighestCaseNumber());
    document.Set("proposal", session.ProposeCaseNumber());
    return document;
}

TJson DataDirCommand(const TArguments& arguments)
{
    // An empty list means no options at all, not even --data-dir. The -1 leaves the positional
    // count to the checks below.
    AllowOnly(arguments, {}, -1);
    // "data-dir set DIR" needs an existing directory and stores its absolute path in native form.
    // A bare "data-dir" only shows the current setting, and any other form is refused.
    if (arguments.Positional.size() == 3 && arguments.Positional[1] == QLatin1String("set")) {
        const QFileInfo directory(arguments.Positional[2]);
        if (!directory.isDir())
            throw EMerlaError(QStringLiteral("Das Verzeichnis %1 existiert nicht.").arg(arguments.Positional[2]));
        SetDataDirectory(QDir::toNativeSeparators(directory.absoluteFilePath()));
    } else if (arguments.Positional.size() != 1) {
        throw EUsageError(QStringLiteral("data-dir kennt nur \"set DIR\"."));
    }
    TJson document;
    // The first call registers the per-user default and shows it.
    document.Set("dataDir", EnsureDataDirectory());
    return document;
}

TJson EvaluateCommandFromArguments(const TArguments& arguments)
{
    // Both --case and at least one --run are required. --post and --pre exclude each other, and
    // since the flag passed on is !Has("--pre"), giving neither means post.
    AllowOnly(arguments, {"--data-dir", "--case", "--post", "--pre", "--compare-files", "--run"}, 1);
    if (!arguments.Has("--case") || !arguments.Has("--run"))
        throw EUsageError(QStringLiteral("evaluate braucht --case und mindestens ein --run."));
    if (arguments.Has("--post") && arguments.Has("--pre"))
        throw EUsageError(QStringLiteral("--post und --pre schließen einander aus."));
    // The comparison list is split at each comma exactly as given, without trimming.
    const QStringList compareFiles =
        arguments.Has("--compare-files") ? arguments.Value("--compare-files").split(QLatin1Char(',')) : QStringList();
    // The --run values are checked before the session is opened, so a malformed run fails without
    // touching the data directory.
    CheckRunArguments(arguments.All("--run"));
    TCliSession session(arguments.Value("--data-dir"));
    return EvaluateCommand(session, arguments.Value("--case"), !arguments.Has("--pre"), compareFiles,
                           arguments.All("--run"));
}

TJson ReportCommandFromArguments(const TArguments& arguments)
{
    AllowOnly(arguments, {"--data-dir", "--case", "--post", "--pre", "--compare-files", "--run", "--chart"}, 1);
    if (!arguments.Has("--case") || !arguments.Has("--run"))
        throw EUsageError(QStringLiteral("report braucht --case und mindestens ein --run."));
    if (arguments.Has("--post") && arguments.Has("--pre"))
        throw EUsageError(QStringLiteral("--post und --pre schließen einander aus."));
    // Without --chart, a default TReportChartChoice is used. Otherwise ParseChartChoice decides,
    // and may refuse, the given text.
    const TReportChartChoice chart =
        arguments.Has("--chart") ? ParseChartChoice(arguments.Value("--chart")) : TReportChartChoice();
    const QStringList compareFiles =
        arguments.Has("--compare-files") ? arguments.Value("--compare-files").split(QLatin1Char(',')) : QStringList();
    CheckRunArguments(arguments.All("--run"));
    TCliSession session(arguments.Value("--data-dir"));
    return ReportCommand(session, arguments.Value("--case"), !arguments.Has("--pre"), compareFiles,
                         arguments.All("--run"), chart);
}

}  // namespace

// Export alone may return raw bytes and a notice, so it is sent here before RunCliCommand. All
// other commands are serialised JSON followed by a newline.
TCliOutput RunCliCommandOutput(const QStringList& rawArguments)
{
    if (CommandOf(rawArguments) == QLatin1String("export"))
        return ExportCommand(ParseArguments(rawArguments));
    TCliOutput out;
    out.Bytes = RunCliCommand(rawArguments).Serialize() + '\n';
    return out;
}

TJson RunCliCommand(const QStringList& rawArguments)
{
    // The list is parsed again here, because RunCliCommandOutput reaches this function with the
    // raw words.
    const TArguments arguments = ParseArguments(rawArguments);
    if (arguments.Positional.isEmpty())
        throw EUsageError(QStringLiteral("Kein Befehl angegeben."));
    // Built once on first use. "export" and "tablet" are not in it, so reaching this table with
    // either gives the unknown-command error.
    static const std::map<QString, std::function<TJson(const TArguments&)>> commands = {
        {"options", OptionsCommand},
        {"case", CaseCommand},
        {"evaluate", EvaluateCommandFromArguments},
        {"report", ReportCommandFromArguments},
        {"list", ListCommand},
        {"anonymise", AnonymiseCommand},
        {"next-case-number", NextCaseNumberCommand},
        {"data-dir", DataDirCommand},
        {"norms", NormsCommand},
        {"sample", SampleCommand},
        {"cache", CacheCommand},
        {"analyse", AnalyseCommand},
    };
    // The lookup uses the first positional word; a name that is not in the map ends in a usage
    // error naming that word.
    const auto command = commands.find(arguments.Positional.first());
    if (command == commands.end())
        throw EUsageError(QStringLiteral("Unbekannter Befehl %1.").arg(arguments.Positional.first()));
    return command->second(arguments);
}

// Lets the caller spot a tablet call before RunCliCommand, since a tablet session returns an exit
// code instead of a document.
bool IsTabletCommand(const QStringList& arguments) { return CommandOf(arguments) == QLatin1String("tablet"); }

int RunTabletCommand(const QStringList& arguments)
{
    const TArguments parsed = ParseArguments(arguments);
    TTabletCliChoices choices;
    choices.DataDir = parsed.Value("--data-dir");
    // --export-ca is tested first. In that mode only --data-dir is allowed besides it, so adding
    // --case is refused by AllowOnly.
    if (parsed.Has("--export-ca")) {
        AllowOnly(parsed, {"--data-dir", "--export-ca"}, 1);
        choices.ExportCa = parsed.Value("--export-ca");
        return RunTabletSession(choices);
    }
    AllowOnly(parsed, {"--data-dir", "--case", "--address", "--port", "--http"}, 1);
    if (!parsed.Has("--case"))
        throw EUsageError(QStringLiteral("tablet braucht --case oder --export-ca."));
    choices.CaseFile = parsed.Value("--case");
    choices.Address = parsed.Value("--address");
    choices.Http = parsed.Has("--http");
    if (parsed.Has("--port")) {
        bool ok = false;
        // toUInt fails on text and negative numbers, and anything above 65535 is refused too. For
        // example, "70000" ends in the same usage error as "abc".
        const uint port = parsed.Value("--port").toUInt(&ok);
        if (!ok || port > 65535)
            throw EUsageError(QStringLiteral("--port erwartet eine Zahl von 0 bis 65535."));
        // The value is narrowed to 16 bits only after the range check, so it cannot wrap.
        choices.Port = quint16(port);
    }
    return RunTabletSession(choices);
}

// The German help text, returned as one string. FILTER, ANALYSE and GRUPPIERUNG name shared groups
// of options that are spelled out once at the end instead of in each line.
QString CliUsage()
{
    return QStringLiteral(
        "Aufruf:\n"
        "  merla-cli options show [--data-dir DIR]\n"
        "  merla-cli options write [--data-dir DIR] [--defaults]\n"
        "  merla-cli case show FILE [--data-dir DIR]\n"
        "  merla-cli evaluate --case FILE [--data-dir DIR] [--post|--pre] [--compare-files A,B,...]\n"
        "                     --run N[:PATH] [--run N[:PATH] ...]\n"
        "  merla-cli report --case FILE [--data-dir DIR] [--post|--pre] [--compare-files A,B,...]\n"
        "                   --run N[:PATH] [--run N[:PATH] ...] [--chart dimensionen|situationen[,relativ]|keine]\n"
        "  merla-cli list [--data-dir DIR] [--pattern P] [--check-answers] [--check-criteria n,n,...]\n"
        "                 [--check-questionnaires k,k,...] [--no-cache]\n"
        "  merla-cli export [--data-dir DIR] [FILTER] [--long] [--excel] [--with-names] [--ipsative [--standardise]]\n"
        "                   [--output FILE [--force]]\n"
        "  merla-cli norms --name NAME [--description TEXT] [--data-dir DIR] [FILTER] [--pre P --post Q]\n"
        "                  [--include-incomplete] [--force]\n"
        "  merla-cli sample [--data-dir DIR] [FILTER]\n"
        "  merla-cli analyse items [ANALYSE] [--write-reliabilities NAME [--force]]\n"
        "  merla-cli analyse correlations [ANALYSE] [--spearman]\n"
        "  merla-cli analyse compare [ANALYSE] --by GRUPPIERUNG [--group MUSTER ...]\n"
        "  merla-cli analyse compare [ANALYSE] --paired --pre P --post Q\n"
        "  merla-cli analyse anova [ANALYSE] --by GRUPPIERUNG [--group MUSTER ...]\n"
        "  merla-cli analyse effect [ANALYSE] --pre P --post Q [--reliabilities DATEI]\n"
        "  merla-cli analyse ipsative [ANALYSE] [--standardise]\n"
        "  merla-cli anonymise FILE... [--data-dir DIR]\n"
        "  merla-cli next-case-number [--data-dir DIR]\n"
        "  merla-cli data-dir [set DIR]\n"
        "  merla-cli tablet --case FILE [--data-dir DIR] [--address A] [--port P] [--http]\n"
        "  merla-cli tablet --export-ca FILE [--data-dir DIR]\n"
        "  merla-cli cache clear [--data-dir DIR]\n"
        "FILTER: [--pattern P] [--check-answers] [--check-criteria n,n,...] [--check-questionnaires k,k,...]\n"
        "ANALYSE: [--data-dir DIR] [FILTER] [--include-incomplete] [--no-cache]\n"
        "GRUPPIERUNG: gender | criterion:N[=WERT|>=SCHWELLE] | age:GRENZEN (z. B. age:18,30,50) | filters\n"
        "--no-cache (list, export, norms, sample, analyse): jede Falldatei lesen, ohne den Katalog");
}
