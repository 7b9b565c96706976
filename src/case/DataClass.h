#pragma once

#include "case/CriterionTable.h"
#include "case/FilterClass.h"
#include "evaluation/ComparisonFiles.h"
#include "evaluation/ResultMatrix.h"
#include "evaluation/Toolkit.h"
#include "extra/ZAClass.h"
#include "settings/OptionsClass.h"
#include "settings/defs.h"
#include "settings/tools.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class TCaseCatalogue;
class TZAZusatzClass;

// Additional questionnaire kinds 0..7 (0 = free criteria).
constexpr int QuestionnaireKinds = 8;

// Header record of a case: the first line of its file.
struct tpPersData {
    // Bit 1: date of birth unreadable, bit 0: interview date unreadable;
    // 3 also stands for a header line that could not be used at all.
    std::int32_t HeaderState = 0;
    QString FileName;        // without directory
    QString SourceFileName;  // the name under which the case was first created
    QString LastName;
    QString FirstName;
    std::uint8_t Gender = 0;  // 0 unknown, 1 male, 2 female
    double DoB = 0;           // date of birth, days since 30.12.1899
    double DoI = 0;           // date of the interview
};

template <typename T>
using tpCriterionArray = std::array<T, MaxCriteria + 1>;  // [1..32], index 0 unused

// The open case: header, answers, biographical criteria, the eight
// additional questionnaires and everything evaluated from them. The global
// instance lives for the whole run; short-lived private instances look into
// other case files.
class TDataClass : public TEvaluationToolkit {
public:
    explicit TDataClass(TOptionsClass& options);
    ~TDataClass() override;
    TDataClass(const TDataClass&) = delete;
    TDataClass& operator=(const TDataClass&) = delete;

    // --- case fields ----------------------------------------------------------
    // SituationCount, MissingMark, LastResultRow, LastResultColumn and
    // ItemIsResource are the toolkit's; the dimension and item counts are the
    // process-wide CurrentDimensionCount and CurrentItemCount.
    int CriteriaCount = MaxCriteria;
    float StrengthWeaknessFactor = 1.0f;
    QString DataDirectory;  // ends with a separator
    tpPersData PersData;
    bool HasCriteria = false;
    bool CriteriaFromPersDat = false;
    bool Bipolar = false;
    bool Criminal = false;
    tpAnswers Answers{};

    std::array<QString, MaxDimensions + 1> DimensionShorts;   // [1..17]
    std::array<QString, MaxSituations + 1> SituationTexts;    // [1..6]
    std::array<QString, MaxSituations + 1> SituationLetters;  // [1..6] "A".."F"
    std::array<QString, MaxSituations + 1> SituationShorts;   // [1..6]
    // [d][0] is the label of dimension d, [d][1..20] its item texts.
    std::array<std::array<QString, MaxItems + 1>, MaxDimensions + 1> ItemTexts;
    const QString& DimensionText(int dimension) const { return ItemTexts[dimension][0]; }

    // Takes over the settings again; answers and criteria stay.
    void ApplyOptions();
    // All answers unanswered, criteria and questionnaires emptied; the
    // header stays.
    void ClearCase();
    bool AnswersComplete() const;
    // Deficit answers negative with Bipolar, everything else absolute.
    void ApplySignConvention();
    // The answers as ApplySignConvention would leave them, the case untouched.
    tpAnswers AnswersAsStored() const;
    QString CaseSummary() const;
    int GetSituationCount() const { return SituationCount; }
    int GetDimensionCount() const { return CurrentDimensionCount; }
    int GetItemCount() const { return CurrentItemCount; }
    QString GetCaseDirectory() const { return DataDirectory; }
    // First three (case number) or four (person key) characters of the name,
    // or of the open case's file name when the name is empty.
    QString CaseNumberOf(const QString& fileName = QString()) const;
    QString PersonKeyOf(const QString& fileName = QString()) const;
    // 0 unknown, 1 male, 2 female, from the fourth character of the name.
    static std::uint8_t GenderOf(const QString& fileName);
    // Splits at every separator; returns the number of separators.
    static int SplitText(const QString& text, QChar separator, QStringList& parts);

    // --- case file ------------------------------------------------------------
    // Reads DataDirectory + name; without an error list the problems are
    // reported at the end.
    void LoadCase(const QString& name, TErrorListClass* errors = nullptr);
    // The same reading on the decoded lines or the raw bytes of a case file
    // (no disk access except for the person's legacy personal-data file).
    void LoadCaseFromLines(const QString& name, const QStringList& lines, TErrorListClass& errors);
    void LoadCaseFromBytes(const QString& name, const QByteArray& bytes, TErrorListClass& errors);
    // Header and answers only; hands back the decoded lines (empty when the
    // file could not be read) so the rest of a load reads the same text.
    QStringList LoadFile(const QString& name, TErrorListClass& errors);
    void ReadAnswerFile(const QString& name, const QStringList& lines, TErrorListClass& errors);
    tpPersData ReadCaseHeader(const QString& path, TErrorListClass& errors) const;
    // The header record from a decoded first line; a line of other than
    // seven "§" parts gives HeaderState 3 and "???" names.
    static tpPersData ParseCaseHeader(const QString& fileName, const QString& headerLine, TErrorListClass& errors);
    // The header as ReadCaseHeader reads it, from the bytes of the file.
    static tpPersData ReadCaseHeaderFromBytes(const QString& fileName, const QByteArray& bytes,
                                              TErrorListClass& errors);

    // Writes the whole case file in one atomic replacement; EMerlaError when
    // it cannot be written (the old file then stays as it was).
    void SaveCase();
    // Writes the case file exactly as ApplySignConvention followed by SaveCase
    // would, but applies the sign convention to the written copy only: the
    // answers in memory keep the signs they have (a questionnaire run saves
    // after every answer while it still works on the answers as given).
    void SaveCaseAsStored();
    // Header and answers only, replacing the file.
    void WriteAnswerFile();
    // Appends a text block (with its own line ends) to the case file by
    // rewriting the old content plus the block atomically.
    void AppendText(const QString& text);
    void AddQuestionnaire(TZAClass& table);
    void getZaData(TZAClass& table) const;
    void setZaData(const TZAClass& table);
    // The first two lines of the case file (header and age line), CR LF each.
    QString BuildHeaderText() const;
    QStringList AnswerLines() const;
    QStringList AnswerLines(const tpAnswers& answers) const;
    // The complete file content as SaveCase writes it (CP850, CR LF), from
    // the case's answers or from the given ones.
    QByteArray CaseFileBytes() const;
    QByteArray CaseFileBytes(const tpAnswers& answers) const;
    QString CaseFilePath() const { return DataDirectory + PersData.FileName; }

    // --- biographical record ------------------------------------------------
    tpCriterionArray<QString> CriterionTexts;
    tpCriterionArray<float> CriterionValues{};
    tpCriterionArray<bool> CriterionPresent{};
    tpCriterionArray<bool> CriterionInUse{};
    tpCriterionArray<QString> CriterionNames;
    tpCriterionArray<QString> CriterionShortNames;

    // Criteria of a personal-data file or case file in the data directory.
    bool ReadCriteria(const QString& name, TErrorListClass& errors);
    bool ReadCriteriaFromLines(const QStringList& lines);
    void AppendCriteriaSection();
    QByteArray CriteriaSectionBytes() const;
    // The whole criteria block (texts, values, present flags).
    void CopyCriteriaFrom(const TDataClass& source);
    // Hands the open case's criteria to the records prefix*.itm that have
    // none; returns their names. With countOnly nothing is written.
    QStringList CopyBioDataToCases(const QString& prefix, bool countOnly);

    // --- additional questionnaires ------------------------------------------
    TZAClass& Questionnaire(int kind) const;
    TZAZusatzClass& FreeCriteria() const;

    // --- catalogue ---------------------------------------------------------------
    // The filter of the case catalogue; follows the settings on every ApplyOptions.
    std::unique_ptr<TFilterClass> Filter;

    // The case files of the data directory that pass the filter, with their
    // header data; read problems of the filter are reported at the end.
    void ListCases(TCaseListItems& items);
    // The same listing with the read problems collected in errors, unreported.
    void ListCases(TCaseListItems& items, TErrorListClass& errors);
    // How many case files of the data directory hold exactly the counts in
    // force and would not hold the counts of next: the cases a change of the
    // questionnaire layout would leave unreadable.
    int CountCasesLeavingLayout(const TOptionsClass& next) const;
    // Whether listings keep a catalogue of the case files, so that listing
    // again reads only the files that changed (TCaseCatalogue); off, every
    // listing reads every file.
    bool UseCatalogue = true;
    // The catalogue of the last listing; nullptr before the first.
    const TCaseCatalogue* Catalogue() const { return CaseCatalogue.get(); }
    // The largest three-digit case number of the data directory, 0 for none.
    int HighestCaseNumber() const;
    // 0/1: no gender letter, without/with the case number's personal-data
    // file; 2/3: gender letter, without/with only that file; 4: gender letter
    // and the personal-data file of the person key.
    int GetFileState(const QString& fileName, tpPersData& header, QString& directory) const;
    // Gives a case of state 0..3 its new name and a personal-data file of the
    // case number the name of the person key; a refused rename raises.
    void genderFileRename(const QString& oldName, const QString& newName, int state);
    // Moves the case file to the recycle bin; false when it is not there.
    bool DeleteCaseFile(const QString& fileName) const;
    // Writes the case (the open one when no name is given) and its personal-data
    // files with an anonymised header into AnonymDir; without an error list
    // the problems are reported at the end.
    void AnonymiseCase(TErrorListClass* errors = nullptr, const QString& fileName = QString());
    // Copies optio.dll to AnonymDir (mode 1) or RewriteDir (mode 2).
    void CopyOptionsFile(int mode) const;
    void SaveCaseToRewriteDir();
    // The description of a comparison or case file; "???" for a header that
    // has too few fields. A file that cannot be opened raises.
    QString ReadFileCaption(const QString& path, TErrorListClass& errors) const;
    // Lists the files matching pattern in the directory (the data directory
    // when empty) and below it, one item (caption, full path) per caption.
    // A file that cannot be opened is an entry of the error list (reported
    // at the end without one); the others are listed all the same.
    int ListComparisonFiles(TCaseListItems& items, const QString& pattern, TSeenCaptions* seen = nullptr,
                            const QString& directory = QString(), bool clear = true,
                            const QString& excluded = QString(), TErrorListClass* errors = nullptr);
    // Indent 0 for the items of the case number, 1 for the others; returns
    // how many belong to the case number.
    static int MarkCaseItems(TCaseListItems& items, const QString& caseNumber);

    // --- scoring and result matrices -------------------------------------------
    // Scores the open case into RawScores (situation sums, RDQ, answer level,
    // differentiation, criteria and questionnaire rows).
    void ScoreCase();
    const tpResultMatrix& RawScores() const { return RawScoreMatrix; }
    void ParseCriteria();
    bool HasAdditionalData() const { return AdditionalDataFound; }

    // --- comparison files -------------------------------------------------------
    // A result file into m (MissingMark where it has no value). A file that
    // cannot be opened raises EMerlaError; a fault in its content is shown
    // through ShowMessage and ends the reading, keeping the cells read so far.
    void ReadResultFile(const QString& path, tpResultMatrix& m) const;
    void ReadResultFileFromLines(const QString& path, const QStringList& lines, tpResultMatrix& m) const;
    void ReadResultFileFromBytes(const QString& path, const QByteArray& bytes, tpResultMatrix& m) const;
    // A KLA difficulty file into k; every fault raises EMerlaError.
    void ReadKlaFile(const QString& path, tpKlaDifficulties& k) const;
    void ReadKlaFileFromLines(const QString& path, const QStringList& lines, tpKlaDifficulties& k) const;
    void ReadKlaFileFromBytes(const QString& path, const QByteArray& bytes, tpKlaDifficulties& k) const;

    // --- T-values and profiles ------------------------------------------------
    // T-values of source (RawScores when not given) against the norms path
    // with ".mea" (means) and ".dev" (standard deviations).
    void ComputeTValues(tpResultMatrix& out, const QString& path) const;
    void ComputeTValues(tpResultMatrix& out, const QString& path, const tpResultMatrix& source) const;
    // Correlates RawScores with the profile of a result file or of a case
    // file (".itm", loaded and scored in a private case object).
    void ComputeProfileComparison(tpResultMatrix& out, const QString& path) const;
    void ProfileCorrelation(tpResultMatrix& out, const tpResultMatrix& a, const tpResultMatrix& b) const;
    // The profile a case is compared with: the raw scores of a case file
    // (".itm") or the values of a result file.
    tpResultMatrix ReadProfile(const QString& path) const;

    // --- strengths and weaknesses ---------------------------------------------
    void ComputeStrengthsWeaknesses(tpResultMatrix& out) const;
    void ComputeStrengthWeaknessDistribution(tpResultMatrix& out) const;
    void ComputeOnesMatrixDifferences(tpResultMatrix& out) const;
    void ComputeFloorCeilingEffects(tpResultMatrix& out) const;
    // The RDQ cell and the criteria rows 7..LastResultRow of source, which
    // these methods hand through unchanged.
    void CopyRdqAndCriteriaRows(const tpResultMatrix& source, tpResultMatrix& out) const;

    // --- KLA person parameters and person discrimination ----------------------
    void ComputePersonParameters(tpResultMatrix& out) const;
    void ComputePersonDiscrimination(tpResultMatrix& out, const QString& path) const;

    // --- intercorrelations and situation-boundness ----------------------------
    // Row i, column j: the correlation of dimensions i and j over the
    // situations; row 0 and column 0 stay empty.
    void ComputeIntercorrelations(tpResultMatrix& out) const;
    // Significance levels of the intercorrelations against zero (needs at
    // least four situations).
    void ComputeIntercorrelationTest(tpResultMatrix& out) const;
    // Mean absolute differences of the dimension sums between the situations.
    void ComputeSituationBoundness(tpResultMatrix& out) const;
    void ComputeSituationBoundnessTest(tpResultMatrix& out) const;

    // --- pre/post comparison ----------------------------------------------------
    // Every step reads the other measurement into a private case object, by
    // its file name in the data directory; all differences are post − pre.
    // kind is the letter of the main evaluation: 't', 'k', 's', 'i' or 'g';
    // files holds the other case first, then the step's comparison files.
    // The differences of the main evaluation method (0, 2, 3, 9 or 13).
    void ComputePrePostDifference(tpResultMatrix& out, const QString& path, bool otherIsPost, int method) const;
    // Cronbach & Furby's regression correction of the differences; files:
    // other case, pre means (only their ".dev" is read), post means, reliabilities.
    void ComputeResidualCorrection(tpResultMatrix& out, const tpResultMatrix& difference, bool otherIsPost, QChar kind,
                                   const QStringList& files) const;
    // Levels of paired t tests of the item answers, post against pre.
    void ComputePseudoT(tpResultMatrix& out, const QStringList& files, bool otherIsPost) const;
    // Steyer's individual effect size; files: other case, pre means, reliabilities.
    void ComputeSteyerEffectSize(tpResultMatrix& out, const QStringList& files, bool otherIsPost, QChar kind) const;
    // Profile correlations of the differences with a result file or a case file.
    void ComputePrePostProfile(tpResultMatrix& out, const tpResultMatrix& difference, const QString& path) const;

protected:
    TOptionsClass& Options;

private:
    std::array<std::unique_ptr<TZAClass>, QuestionnaireKinds> Questionnaires;
    tpResultMatrix RawScoreMatrix{};
    bool AdditionalDataFound = false;
    // The lines of the last file read, kept so the next file's lines reuse
    // their buffers.
    QStringList Lines;
    // Made by the first listing; kept for the run, as the case object is.
    std::unique_ptr<TCaseCatalogue> CaseCatalogue;

    void FillCriterionTables();
    // The sign convention applied to answers of this case's layout.
    void SignAsStored(tpAnswers& answers) const;
    void RunCaseLoad(const QString& name, TErrorListClass& errors, const std::function<QStringList()>& readAnswerFile);
    bool ReadSituationLine(const QString& name, int situation, const QString& line, TErrorListClass& errors);
    void ReadBiographicalData(const QString& name, const QStringList& lines, TErrorListClass& errors);
    void ReadQuestionnaires(const QString& name, const QStringList& lines, TErrorListClass& errors);
    QString FindLegacyPersDat(const QString& personKey) const;
    // Lists one case file without the catalogue: filter, then header.
    void ListCaseFile(TCaseListItems& items, TErrorListClass& errors, const QString& name,
                      const TFilterScan* scan) const;
    // The catalogue of the data directory under the settings in force, or
    // nullptr without one.
    TCaseCatalogue* CatalogueForListing();
    void CheckKind(int kind, const char* operation) const;

    void SumAnswers(tpResultMatrix& scores) const;
    void ComputeAnswerLevel(tpResultMatrix& scores) const;
    void FillCriteriaRows(tpResultMatrix& scores);
    void FillQuestionnaireRows(tpResultMatrix& scores);
    void FillFreeCriteriaRows(tpResultMatrix& scores);
    bool AnyAdditionalCell(const tpResultMatrix& scores) const;
};
