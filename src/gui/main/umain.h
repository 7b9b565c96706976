#pragma once

#include "session/Session.h"
#include "session/ShortSelection.h"

#include <QMainWindow>

#include <functional>

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QTableView;
class QWidget;
class TAnswerTableauModel;
class TDataDirDialog;
class TErgebnisse;
class TFileselection;
class TOptionsForm;
class TPersDataExt;
class TReportselection;
class TZusatzangaben;
class TdlgCorrelations;
class TdlgEffectSize;
class TdlgExport;
class TdlgFileGenderSelection;
class TdlgFilter;
class TdlgInfo;
class TdlgIpsative;
class TdlgNormTables;
class TdlgPairComparison;
class TdlgPersData;
class TdlgQuestions;
class TdlgSample;
class TdlgTablet;
class TdlgTestAnalysis;
class TdlgVarianceAnalysis;

// The main window: which case is open, its answers as a tableau, the short
// selection of the most used commands, and the menus that reach every other
// window. It creates those windows once and shows them modally as often as
// needed. Closing it ends the program.
class TMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TMain(TSession& session, QWidget* parent = nullptr);
    ~TMain() override;

    static const QString CaptionPrefix;

    int CaseState = 0;
    // The fixed entries of the first menu; the recent files follow them.
    int RecentBase = 0;

    void SetCaseState(int state);
    void FillAnswerGrid(bool withAnswers);
    void FillShortSelection(int state);
    void ApplyOptionsToMenus();
    void UpdateRecentMenu(bool addCurrent);

protected:
    // Ends a session on the second device first; a session whose answers
    // cannot be saved keeps the program open.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TSession& Session;

    QLabel* memPersData = nullptr;
    QWidget* Panel1 = nullptr;
    QListWidget* lvShortSelection = nullptr;
    QTableView* sgAnswers = nullptr;
    TAnswerTableauModel* Tableau = nullptr;
    QMenu* Merla1 = nullptr;
    QMenu* Fragebogen1 = nullptr;
    QMenu* AndereFragebgen1 = nullptr;
    QMenu* Statistik1 = nullptr;
    QMenu* Extras1 = nullptr;
    QMenu* Allgemein1 = nullptr;
    QAction* Fragenbeantworten1 = nullptr;
    QAction* OpenFile = nullptr;
    QAction* completeQuestions = nullptr;
    QAction* Zweitgeraet1 = nullptr;
    QAction* Grunddatenbearbeiten1 = nullptr;
    QAction* writeTableauToReport = nullptr;
    QAction* Anonymisieren2 = nullptr;
    QAction* Beenden1 = nullptr;
    QAction* Auswertung1 = nullptr;
    QAction* Zusatzkriterien1 = nullptr;
    QAction* PersnlicheAngaben1 = nullptr;
    QAction* Reporteanzeigen1 = nullptr;
    QAction* Verzeichniswechseln1 = nullptr;
    QAction* Anonymisieren1 = nullptr;
    QAction* Optionen1 = nullptr;
    QAction* InfozumProgramm1 = nullptr;

    TdlgInfo* dlgInfo = nullptr;
    TdlgPersData* dlgPersData = nullptr;
    TdlgQuestions* dlgQuestions = nullptr;
    TFileselection* Fileselection = nullptr;
    TdlgFilter* dlgFilter = nullptr;
    TdlgFileGenderSelection* dlgFileGenderSelection = nullptr;
    TPersDataExt* PersDataExt = nullptr;
    TZusatzangaben* Zusatzangaben = nullptr;
    TReportselection* Reportselection = nullptr;
    TErgebnisse* Ergebnisse = nullptr;
    TOptionsForm* OptionsForm = nullptr;
    TDataDirDialog* DataDirDialog = nullptr;
    TdlgExport* dlgExport = nullptr;
    TdlgNormTables* dlgNormTables = nullptr;
    TdlgSample* dlgSample = nullptr;
    TdlgTestAnalysis* dlgTestAnalysis = nullptr;
    TdlgPairComparison* dlgPairComparison = nullptr;
    TdlgVarianceAnalysis* dlgVarianceAnalysis = nullptr;
    TdlgCorrelations* dlgCorrelations = nullptr;
    TdlgEffectSize* dlgEffectSize = nullptr;
    TdlgIpsative* dlgIpsative = nullptr;
    TdlgTablet* dlgTablet = nullptr;

    void CreatePanels();
    void CreateShortSelection();
    void CreateAnswerGrid();
    void CreateCaseBox();
    void FitCaseBox();
    void CreateMenus();
    // The other windows are made on their first use and kept for the rest
    // of the run, so the program starts without building windows the user
    // may never open.
    template <typename T, typename Make>
    T& Once(T*& window, Make make);
    TdlgInfo& InfoDialog();
    TdlgPersData& PersDataDialog();
    TdlgQuestions& QuestionsDialog();
    TFileselection& FileSelectionWindow();
    TdlgFilter& FilterDialog();
    TdlgFileGenderSelection& GenderSelectionDialog();
    TPersDataExt& BiographicalDataWindow();
    TZusatzangaben& AdditionalDataWindow();
    TReportselection& ReportSelectionWindow();
    TErgebnisse& ResultsWindow();
    TOptionsForm& OptionsWindow();
    TDataDirDialog& DataDirectoryDialog();
    TdlgExport& ExportDialog();
    TdlgNormTables& NormTablesDialog();
    TdlgSample& SampleDialog();
    TdlgTablet& TabletWindow();
    QAction* AddMenuAction(QMenu* menu, const QString& name, const QString& caption, void (TMain::*handler)());
    void EnableQuestionnaireMenus();
    // The short selection and the menu entries the case state allows.
    void ShowCommands();
    // The open case's summary above the tableau.
    void ShowCaseSummary();
    void SetCaseBoxText(QString text);
    void ApplyLayout();
    void ShowCaption();
    void RunQuestionnaire();
    // Runs a window that writes the open case while no other program may
    // write it; a case held elsewhere is refused with its holder's name.
    void WithCaseLocked(const std::function<void()>& edit);
    // While the second device answers a case, nothing else writes it, and
    // the options and the data directory stay as the session found them.
    bool SecondDeviceRunning() const;
    void RefuseCaseOnSecondDevice() const;
    void RefuseWhileSecondDeviceRuns() const;
    void StartSecondDevice();
    // The open case takes over the answers the second device saved.
    void FollowSecondDevice();
    void ContinueOnScreen();

    void Fragenbeantworten1Click();
    void OpenFileClick();
    void completeQuestionsClick();
    void Zweitgeraet1Click();
    void Grunddatenbearbeiten1Click();
    void writeTableauToReportClick();
    void Anonymisieren2Click();
    void Beenden1Click();
    void RecentFileClick(const QString& path);
    void Auswertung1Click();
    void Anonymisieren1Click();
    void QuestionnaireClick(int kind);
    void PersnlicheAngaben1Click();
    void Reporteanzeigen1Click();
    void Optionen1Click();
    void Verzeichniswechseln1Click();
    void InfozumProgramm1Click();
    // The group evaluations over the whole data directory.
    void ExportClick();
    void NormTablesClick();
    void SampleClick();
    template <typename TWindow>
    void ShowAnalysisWindow(TWindow*& window);
    void TestAnalysisClick();
    void PairComparisonClick();
    void VarianceAnalysisClick();
    void CorrelationsClick();
    void EffectSizeClick();
    void IpsativeClick();
    void lvShortSelectionDblClick();
    void RunShortCommand(TShortCommand command);
};
