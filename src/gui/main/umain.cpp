#include "gui/main/umain.h"

#include "gui/common/uCellDelegate.h"
#include "gui/common/uDialogParts.h"
#include "gui/common/uDialogService.h"
#include "gui/main/uInfo.h"
#include "case/CaseLock.h"
#include "gui/case/uFileGenderSelection.h"
#include "gui/case/uFileselection.h"
#include "gui/case/uFilter.h"
#include "gui/case/uPersData.h"
#include "gui/extra/uPersDataExt.h"
#include "gui/extra/uZusatzangaben.h"
#include "gui/group/uCorrelations.h"
#include "gui/group/uEffectSize.h"
#include "gui/group/uExport.h"
#include "gui/group/uIpsative.h"
#include "gui/group/uNormTables.h"
#include "gui/group/uPairComparison.h"
#include "gui/group/uSample.h"
#include "gui/group/uTestAnalysis.h"
#include "gui/group/uVarianceAnalysis.h"
#include "gui/reports/uReportselection.h"
#include "gui/results/uErgebnisse.h"
#include "gui/settings/uDataDirDialog.h"
#include "gui/settings/uOptionsForm.h"
#include "gui/tablet/uTablet.h"
#include "questionnaire/AnswerTableau.h"
#include "questionnaire/AnswerTableauModel.h"
#include "gui/questionnaire/uQuestions.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QMenuBar>
#include <QLabel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString NoCaseText = QStringLiteral("keine Falldaten gewählt!");

// The short selection's ten pictures; index 7 is never used.
QIcon ShortSelectionIcon(int index)
{
    static const QStyle::StandardPixmap pixmaps[] = {
        QStyle::SP_FileIcon,
        QStyle::SP_DialogOpenButton,
        QStyle::SP_FileDialogDetailedView,
        QStyle::SP_FileDialogContentsView,
        QStyle::SP_FileDialogListView,
        QStyle::SP_DialogSaveButton,
        QStyle::SP_DialogDiscardButton,
        QStyle::SP_FileIcon,
        QStyle::SP_DialogCloseButton,
        QStyle::SP_DriveNetIcon,
    };
    return QApplication::style()->standardIcon(pixmaps[index]);
}

}  // namespace

const QString TMain::CaptionPrefix = QStringLiteral("MERLA für Windows - Hauptfenster: ");

TMain::TMain(TSession& session, QWidget* parent) : QMainWindow(parent), Session(session)
{
    setObjectName(QStringLiteral("Main"));
    // What needs no font is made first, while the system's font
    // configuration is still being read (StartReadingSystemFonts); the
    // answer grid and the case box's height are what measure text.
    CreateMenus();
    CreatePanels();
    CreateShortSelection();
    ShowCaption();
    EnableQuestionnaireMenus();
    CaseState = 0;
    ShowCommands();
    RecentBase = Merla1->actions().size();
    UpdateRecentMenu(false);
    Tableau = new TAnswerTableauModel(this);
    FillAnswerGrid(false);
    CreateCaseBox();
    ShowCaseSummary();
    AwaitSystemFonts();
    CreateAnswerGrid();
    FitCaseBox();
}

TMain::~TMain() = default;

// --- building the window -------------------------------------------------------------

void TMain::CreatePanels()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    Panel1 = new QWidget(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(5);
    layout->addWidget(Panel1, 1);

    setCentralWidget(central);
}

void TMain::CreateShortSelection()
{
    lvShortSelection = new QListWidget(Panel1);
    lvShortSelection->setObjectName(QStringLiteral("lvShortSelection"));
    lvShortSelection->setAccessibleName(QStringLiteral("Kurzauswahl"));
    lvShortSelection->setViewMode(QListView::IconMode);
    lvShortSelection->setFlow(QListView::TopToBottom);
    lvShortSelection->setWrapping(false);
    lvShortSelection->setMovement(QListView::Static);
    lvShortSelection->setIconSize(QSize(32, 32));
    lvShortSelection->setGridSize(QSize(170, 64));
    lvShortSelection->setWordWrap(true);
    lvShortSelection->setFixedWidth(180);
    lvShortSelection->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(lvShortSelection, &QListWidget::itemActivated, this,
            [this] { RunHandler([this] { lvShortSelectionDblClick(); }); });
    Panel1->layout()->addWidget(lvShortSelection);
}

void TMain::CreateAnswerGrid()
{
    sgAnswers = new QTableView(Panel1);
    sgAnswers->setObjectName(QStringLiteral("sgAnswers"));
    sgAnswers->setAccessibleName(QStringLiteral("Itemantworten"));
    sgAnswers->horizontalHeader()->hide();
    sgAnswers->verticalHeader()->hide();
    sgAnswers->setShowGrid(true);
    sgAnswers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgAnswers->setSelectionMode(QAbstractItemView::NoSelection);
    sgAnswers->verticalHeader()->setDefaultSectionSize(30);
    sgAnswers->setItemDelegate(new TPlainCellDelegate(sgAnswers));
    sgAnswers->setModel(Tableau);
    sgAnswers->horizontalHeader()->setMinimumSectionSize(1);
    static_cast<QHBoxLayout*>(Panel1->layout())->addWidget(sgAnswers, 1);
}

void TMain::CreateCaseBox()
{
    memPersData = NewContentLabel(QStringLiteral("memPersData"), QStringLiteral("Geöffneter Fall"), centralWidget());
    memPersData->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    memPersData->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    memPersData->setMargin(4);
    memPersData->setAutoFillBackground(true);
    QPalette palette = memPersData->palette();
    palette.setColor(QPalette::WindowText, QColor(128, 0, 0));
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    memPersData->setPalette(palette);
    QFont font = memPersData->font();
    font.setPointSize(font.pointSize() + 2);
    memPersData->setFont(font);
    // Above the tableau.
    static_cast<QVBoxLayout*>(centralWidget()->layout())->insertWidget(0, memPersData);
}

void TMain::FitCaseBox()
{
    // Two lines high whatever it shows, so the tableau does not move when a
    // case is opened.
    memPersData->setFixedHeight(memPersData->fontMetrics().lineSpacing() * 2 + 16);
}

QAction* TMain::AddMenuAction(QMenu* menu, const QString& name, const QString& caption, void (TMain::*handler)())
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    if (handler)
        ConnectHandler(action, &QAction::triggered, this, handler);
    return action;
}

void TMain::CreateMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    Merla1 = bar->addMenu(QStringLiteral("MERLA"));
    Merla1->setObjectName(QStringLiteral("Merla1"));
    Fragenbeantworten1 = AddMenuAction(Merla1, QStringLiteral("Fragenbeantworten1"),
                                       QStringLiteral("Neuen Datensatz anlegen"), &TMain::Fragenbeantworten1Click);
    OpenFile = AddMenuAction(Merla1, QStringLiteral("OpenFile"), QStringLiteral("Vorhandenen Datensatz öffnen"),
                             &TMain::OpenFileClick);
    completeQuestions = AddMenuAction(Merla1, QStringLiteral("completeQuestions"),
                                      QStringLiteral("Fragen vervollständigen"), &TMain::completeQuestionsClick);
    Zweitgeraet1 = AddMenuAction(Merla1, QStringLiteral("Zweitgeraet1"), QStringLiteral("Fragebogen am Zweitgerät"),
                                 &TMain::Zweitgeraet1Click);
    Grunddatenbearbeiten1 =
        AddMenuAction(Merla1, QStringLiteral("Grunddatenbearbeiten1"),
                      QStringLiteral("&Persönliche Angaben  bearbeiten"), &TMain::Grunddatenbearbeiten1Click);
    writeTableauToReport =
        AddMenuAction(Merla1, QStringLiteral("writeTableauToReport"),
                      QStringLiteral("Itemantworten im Report speichern"), &TMain::writeTableauToReportClick);
    Anonymisieren2 = AddMenuAction(Merla1, QStringLiteral("Anonymisieren2"), QStringLiteral("Anonymisieren"),
                                   &TMain::Anonymisieren2Click);
    Beenden1 = AddMenuAction(Merla1, QStringLiteral("Beenden1"), QStringLiteral("Beenden"), &TMain::Beenden1Click);

    Fragebogen1 = bar->addMenu(QStringLiteral("Zusatzangaben"));
    Fragebogen1->setObjectName(QStringLiteral("Fragebogen1"));
    AndereFragebgen1 = Fragebogen1->addMenu(QStringLiteral("Andere Fragebögen..."));
    AndereFragebgen1->setObjectName(QStringLiteral("AndereFragebgen1"));
    const struct {
        const char* Name;
        const char* Caption;
    } kinds[] = {
        {"PSSI", "Persönlichkeits-Stil-Störungs-Inventar (PSSI)"},
        {"STAXI", "Stait-Trait-Anger-Inventar (STAXI)"},
        {"FKK", "Kompetenz- / Kontrollüberzeugungen (FKK)"},
        {"IntelligenzTest", "Intelligenz-Test (nonverbal / verbal)"},
        {"LuegenSkalen", "Lügen-Skalen (Offenheit / Krankheitsleugung)"},
        {"Fremdeinschaetzung", "Fremdeinschätzung / Screening (IPDE)"},
        {"FAST", "Familiensystemtest (FAST)"},
    };
    for (int kind = 1; kind <= 7; ++kind) {
        QAction* entry = AddMenuAction(AndereFragebgen1, QString::fromUtf8(kinds[kind - 1].Name),
                                       QString::fromUtf8(kinds[kind - 1].Caption), nullptr);
        connect(entry, &QAction::triggered, this, [this, kind] { RunHandler([&] { QuestionnaireClick(kind); }); });
    }
    Zusatzkriterien1 =
        AddMenuAction(Fragebogen1, QStringLiteral("Zusatzkriterien1"), QStringLiteral("Zusatzkriterien"), nullptr);
    connect(Zusatzkriterien1, &QAction::triggered, this, [this] { RunHandler([&] { QuestionnaireClick(0); }); });
    PersnlicheAngaben1 = AddMenuAction(Fragebogen1, QStringLiteral("PersnlicheAngaben1"),
                                       QStringLiteral("&Biographische Angaben"), &TMain::PersnlicheAngaben1Click);

    Auswertung1 = bar->addAction(QStringLiteral("Einzelauswertung"));
    Auswertung1->setObjectName(QStringLiteral("Auswertung1"));
    ConnectHandler(Auswertung1, &QAction::triggered, this, &TMain::Auswertung1Click);

    Statistik1 = bar->addMenu(QStringLiteral("Gruppenauswertung"));
    Statistik1->setObjectName(QStringLiteral("Statistik1"));
    const struct {
        const char* Caption;
        void (TMain::*Handler)();
    } groupEntries[] = {
        {"Testanalyse", &TMain::TestAnalysisClick},         {"Mittelwerte, Normen", &TMain::NormTablesClick},
        {"Stichprobencharakteristik", &TMain::SampleClick}, {"Paarvergleiche", &TMain::PairComparisonClick},
        {"Varianzanalyse", &TMain::VarianceAnalysisClick},  {"...Korrelationsanalysen", &TMain::CorrelationsClick},
    };
    for (const auto& entry : groupEntries)
        AddMenuAction(Statistik1, QString(), QString::fromUtf8(entry.Caption), entry.Handler);
    Extras1 = bar->addMenu(QStringLiteral("Extras"));
    Extras1->setObjectName(QStringLiteral("Extras1"));
    const struct {
        const char* Caption;
        void (TMain::*Handler)();
    } extraEntries[] = {
        {"Effektstärke", &TMain::EffectSizeClick},
        {"Ipsative Messwerte", &TMain::IpsativeClick},
        {"Normtabellen erstellen", &TMain::NormTablesClick},
        {"Exportieren", &TMain::ExportClick},
    };
    for (const auto& entry : extraEntries)
        AddMenuAction(Extras1, QString(), QString::fromUtf8(entry.Caption), entry.Handler);

    Allgemein1 = bar->addMenu(QStringLiteral("Allgemein"));
    Allgemein1->setObjectName(QStringLiteral("Allgemein1"));
    Reporteanzeigen1 = AddMenuAction(Allgemein1, QStringLiteral("Reporteanzeigen1"), QStringLiteral("Reporte anzeigen"),
                                     &TMain::Reporteanzeigen1Click);
    Verzeichniswechseln1 = AddMenuAction(Allgemein1, QStringLiteral("Verzeichniswechseln1"),
                                         QStringLiteral("Verzeichnis wechseln"), &TMain::Verzeichniswechseln1Click);
    Anonymisieren1 = AddMenuAction(Allgemein1, QStringLiteral("Anonymisieren1"), QStringLiteral("Liste anonymisieren"),
                                   &TMain::Anonymisieren1Click);
    Optionen1 =
        AddMenuAction(Allgemein1, QStringLiteral("Optionen1"), QStringLiteral("Optionen"), &TMain::Optionen1Click);
    InfozumProgramm1 = AddMenuAction(Allgemein1, QStringLiteral("InfozumProgramm1"),
                                     QStringLiteral("Info zum Programm"), &TMain::InfozumProgramm1Click);
}

template <typename T, typename Make>
T& TMain::Once(T*& window, Make make)
{
    if (!window)
        window = make();
    return *window;
}

TdlgInfo& TMain::InfoDialog()
{
    return Once(dlgInfo, [this] { return new TdlgInfo(this); });
}

TdlgPersData& TMain::PersDataDialog()
{
    if (!dlgPersData) {
        dlgPersData = new TdlgPersData(Session, this);
        dlgPersData->SetFileSelection(&FileSelectionWindow());
    }
    return *dlgPersData;
}

TdlgQuestions& TMain::QuestionsDialog()
{
    return Once(dlgQuestions, [this] { return new TdlgQuestions(Session, this); });
}

TFileselection& TMain::FileSelectionWindow()
{
    if (!Fileselection) {
        Fileselection = new TFileselection(Session, this);
        Fileselection->SetDialogs(&PersDataDialog(), &FilterDialog(), &GenderSelectionDialog());
    }
    return *Fileselection;
}

TdlgFilter& TMain::FilterDialog()
{
    return Once(dlgFilter, [this] { return new TdlgFilter(Session, this); });
}

TdlgFileGenderSelection& TMain::GenderSelectionDialog()
{
    return Once(dlgFileGenderSelection, [this] { return new TdlgFileGenderSelection(this); });
}

TPersDataExt& TMain::BiographicalDataWindow()
{
    return Once(PersDataExt, [this] { return new TPersDataExt(Session, this); });
}

TZusatzangaben& TMain::AdditionalDataWindow()
{
    return Once(Zusatzangaben, [this] { return new TZusatzangaben(Session, this); });
}

TReportselection& TMain::ReportSelectionWindow()
{
    return Once(Reportselection, [this] { return new TReportselection(Session, this); });
}

TErgebnisse& TMain::ResultsWindow()
{
    return Once(Ergebnisse, [this] { return new TErgebnisse(Session, this); });
}

TOptionsForm& TMain::OptionsWindow()
{
    return Once(OptionsForm, [this] { return new TOptionsForm(Session, this); });
}

TDataDirDialog& TMain::DataDirectoryDialog()
{
    return Once(DataDirDialog, [this] { return new TDataDirDialog(this); });
}

TdlgExport& TMain::ExportDialog()
{
    return Once(dlgExport, [this] { return new TdlgExport(Session, this); });
}

TdlgNormTables& TMain::NormTablesDialog()
{
    return Once(dlgNormTables, [this] { return new TdlgNormTables(Session, this); });
}

TdlgSample& TMain::SampleDialog()
{
    return Once(dlgSample, [this] { return new TdlgSample(Session, this); });
}

TdlgTablet& TMain::TabletWindow()
{
    if (!dlgTablet) {
        dlgTablet = new TdlgTablet(Session, this);
        connect(dlgTablet, &TdlgTablet::AnswersChanged, this, [this] { RunHandler([this] { FollowSecondDevice(); }); });
        connect(dlgTablet, &TdlgTablet::ContinueOnScreen, this, [this] { RunHandler([this] { ContinueOnScreen(); }); });
    }
    return *dlgTablet;
}

// --- state ---------------------------------------------------------------------------------

void TMain::ShowCaption() { setWindowTitle(CaptionPrefix + GetDataDirectory()); }

void TMain::SetCaseState(int state)
{
    CaseState = state;
    ShowCommands();
    FillAnswerGrid(state == 1);
    ShowCaseSummary();
}

void TMain::ShowCommands()
{
    FillShortSelection(CaseState);
    const bool open = CaseState == 1;
    for (QAction* action : {Fragebogen1->menuAction(), Auswertung1, Statistik1->menuAction(), Extras1->menuAction(),
                            Grunddatenbearbeiten1, writeTableauToReport, Anonymisieren2})
        action->setEnabled(open);
    const bool unanswered = open && !Session.Data->AnswersComplete();
    completeQuestions->setEnabled(unanswered);
    Zweitgeraet1->setEnabled(unanswered);
}

void TMain::SetCaseBoxText(QString text)
{
    memPersData->setText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TMain::ShowCaseSummary()
{
    const bool open = CaseState == 1;
    SetCaseBoxText(open ? Session.Data->CaseSummary() : NoCaseText);
    if (open)
        Session.Report->StartReport(*Session.Data);
}

void TMain::FillAnswerGrid(bool withAnswers)
{
    Tableau->SetTableau(AnswerGridTexts(*Session.Data, withAnswers), Session.Data->GetItemCount());
    ApplyLayout();
}

void TMain::FillShortSelection(int state)
{
    lvShortSelection->clear();
    const bool unanswered = state == 1 && !Session.Data->AnswersComplete();
    for (const TShortSelectionEntry& entry :
         ShortSelectionEntries(state, Session.Options.FreeSlotsEnabled, unanswered)) {
        auto* item = new QListWidgetItem(ShortSelectionIcon(entry.Icon), entry.Caption, lvShortSelection);
        item->setData(Qt::UserRole, int(entry.Command));
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
}

void TMain::ApplyOptionsToMenus()
{
    const bool freeSlotsChanged = Zusatzkriterien1->isEnabled() != Session.Options.FreeSlotsEnabled;
    EnableQuestionnaireMenus();
    if (freeSlotsChanged)
        FillShortSelection(CaseState);
    FillAnswerGrid(CaseState == 1);
}

void TMain::EnableQuestionnaireMenus()
{
    Zusatzkriterien1->setEnabled(Session.Options.FreeSlotsEnabled);
    AndereFragebgen1->menuAction()->setEnabled(!Session.Options.FreeSlotsEnabled);
}

void TMain::ApplyLayout()
{
    // A hidden window is laid out when it is shown.
    const int columns = Tableau->columnCount();
    if (columns == 0 || !isVisible())
        return;
    const int available = sgAnswers->viewport()->width();
    const int width =
        std::max(sgAnswers->fontMetrics().horizontalAdvance(QStringLiteral("-9")) + 4, available / columns - 1);
    // All columns at once: one by one, each resize lays the header out anew.
    sgAnswers->horizontalHeader()->setDefaultSectionSize(width);
    // Column 0 takes what is left, so the tableau fills the grid exactly.
    sgAnswers->setColumnWidth(0, std::max(width, available - width * (columns - 1)));
}

void TMain::closeEvent(QCloseEvent* event)
{
    if (dlgTablet)
        dlgTablet->close();
    if (SecondDeviceRunning())
        event->ignore();
    else
        QMainWindow::closeEvent(event);
}

void TMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    ApplyLayout();
}

void TMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    ApplyLayout();
}

void TMain::UpdateRecentMenu(bool addCurrent)
{
    if (addCurrent)
        AddRecentFile((Session.Data->GetCaseDirectory() + Session.Data->PersData.FileName).left(255));
    const QList<QAction*> entries = Merla1->actions();
    for (int n = RecentBase; n < entries.size(); ++n) {
        Merla1->removeAction(entries[n]);
        entries[n]->deleteLater();
    }
    QStringList recent;
    ReadRecentFiles(recent);
    for (const QString& path : recent) {
        QAction* entry = Merla1->addAction(path);
        entry->setObjectName(QStringLiteral("RecentFile"));
        connect(entry, &QAction::triggered, this, [this, path] { RunHandler([&] { RecentFileClick(path); }); });
    }
}

// --- commands -----------------------------------------------------------------------------

void TMain::Fragenbeantworten1Click()
{
    PersDataDialog().OpenCaseFileName = CaseState == 1 ? Session.Data->PersData.FileName : QString();
    if (PersDataDialog().Execute(*Session.Data) != QDialog::Accepted)
        return;
    SetCaseBoxText(Session.Data->CaseSummary());
    if (PersDataDialog().OnSecondDevice())
        StartSecondDevice();
    else
        RunQuestionnaire();
}

void TMain::OpenFileClick()
{
    FileSelectionWindow().Mode = 0;
    if (Dialogs().RunModal(FileSelectionWindow()) != QDialog::Accepted)
        return;
    SetCaseState(1);
    UpdateRecentMenu(true);
}

void TMain::completeQuestionsClick()
{
    RefuseCaseOnSecondDevice();
    RunQuestionnaire();
}

void TMain::Zweitgeraet1Click()
{
    if (SecondDeviceRunning() && dlgTablet->CasePath() == Session.Data->CaseFilePath()) {
        dlgTablet->show();
        dlgTablet->raise();
        dlgTablet->activateWindow();
        return;
    }
    StartSecondDevice();
}

bool TMain::SecondDeviceRunning() const { return dlgTablet && dlgTablet->IsRunning(); }

void TMain::RefuseCaseOnSecondDevice() const
{
    if (SecondDeviceRunning() && dlgTablet->CasePath() == Session.Data->CaseFilePath())
        throw EMerlaError(QStringLiteral("Der Fall wird gerade am Zweitgerät beantwortet. Bitte beenden Sie zuerst "
                                         "den Fragebogen am Zweitgerät."));
}

void TMain::RefuseWhileSecondDeviceRuns() const
{
    if (SecondDeviceRunning())
        throw EMerlaError(QStringLiteral("Solange der Fragebogen am Zweitgerät läuft, bleiben Optionen, "
                                         "Datenverzeichnis und Datensätze unverändert. Bitte beenden Sie zuerst den "
                                         "Fragebogen am Zweitgerät."));
}

void TMain::StartSecondDevice()
{
    // The main window shows the case to be answered also when no session
    // can be opened for it: a new case then stays to be answered here.
    try {
        if (SecondDeviceRunning())
            throw EMerlaError(QStringLiteral("Am Zweitgerät wird gerade der Fall %1 beantwortet. Bitte beenden Sie "
                                             "zuerst diese Sitzung.")
                                  .arg(QFileInfo(dlgTablet->CasePath()).completeBaseName()));
        TabletWindow().Start();
    } catch (...) {
        SetCaseState(1);
        throw;
    }
    SetCaseState(1);
}

void TMain::FollowSecondDevice()
{
    if (CaseState != 1 || Session.Data->CaseFilePath() != dlgTablet->CasePath())
        return;
    Session.Data->Answers = dlgTablet->Answers();
    FillAnswerGrid(true);
    ShowCommands();
}

// The session's answers are saved; the dialog goes on at the next item of
// that case, whichever case the main window showed meanwhile.
void TMain::ContinueOnScreen()
{
    const QString path = dlgTablet->CasePath();
    if (CaseState != 1 || Session.Data->CaseFilePath() != path) {
        Session.OpenCase(QFileInfo(path).fileName());
        SetCaseState(1);
    }
    RunQuestionnaire();
}

// Whether the run was completed or stopped, the case file holds what was
// answered, and the window shows it.
void TMain::RunQuestionnaire()
{
    Dialogs().RunModal(QuestionsDialog());
    SetCaseState(1);
}

void TMain::Grunddatenbearbeiten1Click()
{
    // The dialog goes back to creating cases, and a new report starts, on
    // every way out, a refused lock or a failed save included.
    struct TRestore {
        TMain& Main;
        ~TRestore()
        {
            Main.PersDataDialog().Mode = 0;
            Main.Session.Report->StartReport(*Main.Session.Data);
        }
    } restore{*this};
    WithCaseLocked([this] {
        PersDataDialog().Mode = 1;
        if (PersDataDialog().Execute(*Session.Data) != QDialog::Accepted)
            return;
        Session.Data->SaveCase();
        SetCaseBoxText(Session.Data->CaseSummary());
    });
}

void TMain::WithCaseLocked(const std::function<void()>& edit)
{
    RefuseCaseOnSecondDevice();
    TCaseLock lock;
    lock.Acquire(Session.Data->CaseFilePath());
    edit();
}

void TMain::writeTableauToReportClick()
{
    TReportClass& report = *Session.Report;
    const int items = Session.Data->GetItemCount();
    report.AddGridEntry(QStringLiteral("Itemantworten"), AnswerGridTexts(*Session.Data, CaseState == 1),
                        [items](int column, int row) { return AnswerCellColor(column, row, items); },
                        QStringLiteral("Itemantworten"));
    Dialogs().Inform(QStringLiteral("Die Itemantworten wurden in den Report geschrieben"));
}

void TMain::Anonymisieren2Click()
{
    WithCaseLocked([this] {
        Session.Data->AnonymiseCase();
        Session.Data->CopyOptionsFile(1);
    });
    Dialogs().Inform(QStringLiteral("Die Daten wurden anonymisiert"));
}

void TMain::Beenden1Click() { close(); }

void TMain::RecentFileClick(const QString& path)
{
    const QFileInfo file(path);
    const QString directory = path.left(path.length() - file.fileName().length());
    if (directory != Session.Data->GetCaseDirectory()) {
        Dialogs().Inform(QStringLiteral("Bitte wechseln Sie zuerst das Datenverzeichnis!"));
        return;
    }
    if (!QFileInfo::exists(Session.Data->GetCaseDirectory() + file.fileName())) {
        Dialogs().Inform(QStringLiteral("Die gewählte Datei ist nicht vorhanden!"));
        return;
    }
    Session.OpenCase(file.fileName());
    SetCaseState(1);
    UpdateRecentMenu(true);
}

void TMain::Auswertung1Click()
{
    Session.Data->ScoreCase();
    Dialogs().RunModal(ResultsWindow());
}

void TMain::Anonymisieren1Click()
{
    RefuseWhileSecondDeviceRuns();
    FileSelectionWindow().Mode = 1;
    Dialogs().RunModal(FileSelectionWindow());
}

void TMain::QuestionnaireClick(int kind)
{
    WithCaseLocked([&] { AdditionalDataWindow().Execute(kind); });
}

void TMain::PersnlicheAngaben1Click()
{
    WithCaseLocked([&] { BiographicalDataWindow().Execute(); });
}

void TMain::Reporteanzeigen1Click() { Dialogs().RunModal(ReportSelectionWindow()); }

void TMain::Optionen1Click()
{
    RefuseWhileSecondDeviceRuns();
    if (Dialogs().RunModal(OptionsWindow()) != QDialog::Accepted)
        return;
    Session.Data->ApplyOptions();
    ApplyOptionsToMenus();
}

void TMain::Verzeichniswechseln1Click()
{
    RefuseWhileSecondDeviceRuns();
    DataDirectoryDialog().SetDirectory(GetDataDirectory());
    if (Dialogs().RunModal(DataDirectoryDialog()) != QDialog::Accepted)
        return;
    if (Session.ChangeDataDirectory(DataDirectoryDialog().Directory())) {
        ShowCaption();
        SetCaseState(0);
    }
    if (DataDirectoryDialog().ReloadOptions()) {
        Session.ReloadOptions();
        ApplyOptionsToMenus();
    }
}

void TMain::InfozumProgramm1Click() { Dialogs().RunModal(InfoDialog()); }

void TMain::ExportClick() { Dialogs().RunModal(ExportDialog()); }

void TMain::NormTablesClick() { Dialogs().RunModal(NormTablesDialog()); }

void TMain::SampleClick() { Dialogs().RunModal(SampleDialog()); }

template <typename TWindow>
void TMain::ShowAnalysisWindow(TWindow*& window)
{
    Dialogs().RunModal(Once(window, [this] { return new TWindow(Session, this); }));
}

void TMain::TestAnalysisClick() { ShowAnalysisWindow(dlgTestAnalysis); }

void TMain::PairComparisonClick() { ShowAnalysisWindow(dlgPairComparison); }

void TMain::VarianceAnalysisClick() { ShowAnalysisWindow(dlgVarianceAnalysis); }

void TMain::CorrelationsClick() { ShowAnalysisWindow(dlgCorrelations); }

void TMain::EffectSizeClick() { ShowAnalysisWindow(dlgEffectSize); }

void TMain::IpsativeClick() { ShowAnalysisWindow(dlgIpsative); }

void TMain::lvShortSelectionDblClick()
{
    const QListWidgetItem* selected = lvShortSelection->currentItem();
    if (!selected)
        return;
    RunShortCommand(TShortCommand(selected->data(Qt::UserRole).toInt()));
}

void TMain::RunShortCommand(TShortCommand command)
{
    switch (command) {
    case TShortCommand::NewCase: Fragenbeantworten1->trigger(); break;
    case TShortCommand::OpenCase: OpenFile->trigger(); break;
    case TShortCommand::BiographicalData: PersnlicheAngaben1->trigger(); break;
    case TShortCommand::Evaluation: Auswertung1->trigger(); break;
    case TShortCommand::FreeCriteria: Zusatzkriterien1->trigger(); break;
    case TShortCommand::Anonymise: Anonymisieren2->trigger(); break;
    case TShortCommand::AnswersToReport: writeTableauToReport->trigger(); break;
    case TShortCommand::Quit: Beenden1->trigger(); break;
    case TShortCommand::SecondDevice: Zweitgeraet1->trigger(); break;
    }
}
