#pragma once

// The case catalogue's filter and the items the catalogue lists are built of.

#include "settings/OptionsClass.h"
#include "settings/tools.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

struct tpPersData;
struct TCaseContent;
class TFilterScan;

// One row of a catalogue or comparison-file listing, independent of any
// widget so that list views and the command-line tool show the same rows.
struct TCaseListItem {
    QString Caption;
    // Case listings: LastName, FirstName, DoB, DoI (dates dd.mm.yyyy);
    // comparison-file listings: the full path.
    QStringList SubItems;
    int Indent = 0;
};
using TCaseListItems = QList<TCaseListItem>;
// Captions a comparison-file listing has already shown, letter case folded.
using TSeenCaptions = QSet<QString>;

// Selects the cases of the catalogue that lack something: unanswered items,
// chosen biographical criteria, chosen additional questionnaires or free
// slots. Without a content check only the file-name pattern applies.
class TFilterClass {
public:
    // Entries 1..30 of CriteriaSelection are the entered biographical criteria.
    static constexpr int SelectableCriteria = 30;

    explicit TFilterClass(TOptionsClass& options);
    virtual ~TFilterClass() = default;
    TFilterClass(const TFilterClass&) = delete;
    TFilterClass& operator=(const TFilterClass&) = delete;

    bool Active = false;
    // Name pattern without extension: three characters for the case number,
    // then the pattern of the rest of the name.
    QString Pattern;
    bool CheckAnswers = false;
    bool CheckCriteria = false;
    bool CheckQuestionnaires = false;
    bool FreeSlotMode = false;
    // Entry 0 stands for "Alle" in the filter dialog.
    std::array<bool, SelectableCriteria + 1> CriteriaSelection{};
    // Entry 0 "Alle"; then the free slots 1..FreeSlotCount in free-slot mode,
    // otherwise the questionnaire kinds 1..7.
    std::vector<bool> QuestionnaireSelection;

    // Resizes the questionnaire selection to the settings and clears it.
    void AdjustToOptions();
    void Assign(const TFilterClass& source);
    // Whether the filter looks into the cases at all; without a content check
    // only the file-name pattern applies.
    bool HasContentChecks() const { return Active && (CheckAnswers || CheckCriteria || CheckQuestionnaires); }
    // Whether the case file at path is listed. A content check loads the case
    // once; its read problems go to errors, and its header record to
    // loadedHeader when given, so that the listing need not read it again.
    // With a scan (see PrepareScan) a well-formed file is only scanned, not
    // loaded; the answer and the read problems are the same either way.
    bool Matches(const QString& path, TErrorListClass& errors, tpPersData* loadedHeader = nullptr,
                 const TFilterScan* scan = nullptr) const;
    // What any content check asks of the case file at path, read once from
    // the file, or from its bytes when the caller has read them already.
    TCaseContent ReadContent(const QString& path, const TFilterScan* scan) const;
    TCaseContent ReadContent(const QString& path, const QByteArray& bytes, const TFilterScan* scan) const;
    // The decision of the content checks on what ReadContent found.
    bool Selects(const TCaseContent& content) const;
    // What the quick scan of a listing of directory needs of the settings,
    // taken once per listing; nullptr when the quick scan is switched off.
    std::shared_ptr<const TFilterScan> PrepareScan(const QString& directory) const;
    // The catalogue scans its files instead of loading each completely; off
    // only to compare both ways.
    bool QuickScan = true;

private:
    TOptionsClass& Options;

    // The content from the file's bytes, or nothing when the file needs the
    // full load: the load would report a problem, or the file holds a part
    // the scan does not read itself.
    std::optional<TCaseContent> ScanContent(const QString& path, const QByteArray& bytes,
                                            const TFilterScan& scan) const;
    // The content as a private case object loads it, from the bytes when given.
    TCaseContent LoadContent(const QString& path, const QByteArray* bytes) const;
};
