/*
 * Runs the evaluations of the open case and shows their results. The user picks a method and,
 * where needed, a comparison file. The dispatcher created on each program-triggered show computes
 * a TEvaluationResult, which becomes Current. Current is shown either as a table in sgErgebnisse,
 * or as a chart: cell texts are written into the grid and lines are painted over them through the
 * grid's Overlay hook. External criteria fill the second tab. The table, the chart picture and the
 * criteria can be added to the session's report. PrePost drives the multi-step pre/post comparison
 * through TPrePostAction values that CarryOut executes. Every handler that touches Dispatcher
 * relies on showEvent having run first.
 */
#include "gui/results/uErgebnisse.h"

#include "gui/common/uDialogService.h"
#include "evaluation/EvaluationTable.h"
#include "evaluation/FloatGuard.h"
#include "results/ReportPictures.h"
#include "session/Session.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Used as the comparison list's title whenever the list is hidden because the current function
// needs no file.
const QString NoComparisonFileNeeded = QStringLiteral("Keine Vergleichsdatei notwendig.");
// Image of a comparison file: 0 plain, 1 the chosen one.
constexpr int ImageRole = Qt::UserRole + 1;
// The number of 16-pixel steps TIndentDelegate shifts a row to the right. It is set from each
// listing entry's Indent in FillComparisonList.
constexpr int IndentRole = Qt::UserRole + 2;

// Drawn for scaled screens too (1x to 3x of the list's 16 pixels): the icon
// takes the picture that fits the screen's pixels, so the mark stays sharp.
QIcon MarkIcon(bool marked)
{
    QIcon icon;
    for (int scale : {1, 2, 3}) {
        QPixmap pixmap(16 * scale, 16 * scale);
        pixmap.fill(Qt::transparent);
        // The unmarked icon is a transparent pixmap of the same size, so captions stay at the same
        // position whether a row is marked or not.
        if (marked) {
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            // With the painter scaled, the tick is drawn in 16-pixel coordinates at every size. At
            // scale 2, for example, the first stroke from (3,8) to (7,12) lands at (6,16) to
            // (14,24).
            painter.scale(scale, scale);
            painter.setPen(QPen(QColor(0, 128, 0), 2.5));
            painter.drawLine(QPointF(3, 8), QPointF(7, 12));
            painter.drawLine(QPointF(7, 12), QPointF(13, 3));
        }
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Indents the comparison files that do not belong to the case number.
class TIndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem shifted(option);
        // The whole item rectangle moves, so icon and text shift together. Indent 0 leaves the row
        // unchanged, and Indent 1 starts it 16 pixels further right.
        shifted.rect.setLeft(shifted.rect.left() + 16 * index.data(IndentRole).toInt());
        QStyledItemDelegate::paint(painter, shifted, index);
    }
};

// Requires the box to have a layout already: box->layout() is used without a check. That is why
// each group box gets a bare layout before its first AddRadio call.
QRadioButton* AddRadio(QGroupBox* box, const QString& name, const QString& caption)
{
    auto* button = new QRadioButton(caption, box);
    button->setObjectName(name);
    box->layout()->addWidget(button);
    return button;
}

}  // namespace

// The table is painted first, then the overlay on the same viewport, so chart lines appear on top
// of the cell texts. Overlay is set to PaintChart in BuildWidgets and is skipped while it is
// empty.
void TResultGrid::paintEvent(QPaintEvent* event)
{
    QTableWidget::paintEvent(event);
    if (Overlay) {
        QPainter painter(viewport());
        Overlay(painter);
    }
}

// Only builds and wires the widgets. No case data is read until showEvent.
TErgebnisse::TErgebnisse(TSession& session, QWidget* parent) : QDialog(parent), Session(session)
{
    setObjectName(QStringLiteral("Ergebnisse"));
    setWindowTitle(QStringLiteral("MERLA für Windows - Ergebnisse"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1200, 860);
    // The dialog opens maximized, and the 1200 by 860 size applies when the user restores it.
    setWindowState(Qt::WindowMaximized);
    BuildWidgets();
    ConnectEvents();
}

TErgebnisse::~TErgebnisse() = default;

void TErgebnisse::BuildWidgets()
{
    auto* root = new QVBoxLayout(this);

    // Case summary and function description.
    auto* header = new QHBoxLayout;
    memPersData = new QPlainTextEdit(this);
    memPersData->setObjectName(QStringLiteral("memPersData"));
    memPersData->setAccessibleName(QStringLiteral("Personendaten"));
    memFuncHeader = new QPlainTextEdit(QStringLiteral("Funktionsbeschreibung"), this);
    memFuncHeader->setObjectName(QStringLiteral("memFuncHeader"));
    memFuncHeader->setAccessibleName(QStringLiteral("Funktionsbeschreibung"));
    // Both memos only display text: read-only, capped at 72 pixels high, wrapped to their width
    // and written in maroon.
    for (QPlainTextEdit* memo : {memPersData, memFuncHeader}) {
        memo->setReadOnly(true);
        memo->setMaximumHeight(72);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        QPalette palette = memo->palette();
        palette.setColor(QPalette::Text, ToQColor(ColorMaroon));
        memo->setPalette(palette);
    }
    memPersData->setMaximumWidth(420);
    header->addWidget(memPersData);
    header->addWidget(memFuncHeader, 1);
    root->addLayout(header);

    // Method choice, comparison files and the pre/post panel.
    plTop = new QWidget(this);
    plTop->setObjectName(QStringLiteral("plTop"));
    auto* top = new QHBoxLayout(plTop);
    top->setContentsMargins(0, 0, 0, 0);
    plTopLeft = new QWidget(plTop);
    plTopLeft->setObjectName(QStringLiteral("plTopLeft"));
    auto* topLeft = new QHBoxLayout(plTopLeft);
    topLeft->setContentsMargins(0, 0, 0, 0);
    gbMethod = new QGroupBox(QStringLiteral("Auswertungsmethode"), plTopLeft);
    gbMethod->setObjectName(QStringLiteral("gbMethod"));
    auto* methodLayout = new QVBoxLayout(gbMethod);
    lbMethod = new QListWidget(gbMethod);
    lbMethod->setObjectName(QStringLiteral("lbMethod"));
    lbMethod->setAccessibleName(QStringLiteral("Auswertungsmethode"));
    // Row numbers equal method indices, so lbMethodClick can pass currentRow straight to MethodOf
    // and store it as MethodIndex.
    for (int index = 0; index < MethodCount; ++index)
        lbMethod->addItem(MethodOf(index).Caption);
    lbMethod->setMinimumWidth(330);
    methodLayout->addWidget(lbMethod);
    gbHelpFileList = new QGroupBox(QStringLiteral("Vergleichsdateien"), plTopLeft);
    gbHelpFileList->setObjectName(QStringLiteral("gbHelpFileList"));
    auto* fileLayout = new QVBoxLayout(gbHelpFileList);
    lvHelpFiles = new QTreeWidget(gbHelpFileList);
    lvHelpFiles->setObjectName(QStringLiteral("lvHelpFiles"));
    lvHelpFiles->setAccessibleName(QStringLiteral("Vergleichsdateien"));
    // Column 0 holds the caption the user sees. The hidden column 1 holds the file that
    // RunSelected passes to the evaluation.
    lvHelpFiles->setColumnCount(2);
    lvHelpFiles->setHeaderLabels({QStringLiteral("Beschreibung"), QStringLiteral("Datei")});
    lvHelpFiles->setHeaderHidden(true);
    lvHelpFiles->setColumnHidden(1, true);
    lvHelpFiles->setRootIsDecorated(false);
    lvHelpFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvHelpFiles->setItemDelegate(new TIndentDelegate(lvHelpFiles));
    fileLayout->addWidget(lvHelpFiles);
    topLeft->addWidget(gbMethod);
    topLeft->addWidget(gbHelpFileList, 1);
    top->addWidget(plTopLeft, 1);

    plPrePost = new QWidget(plTop);
    plPrePost->setObjectName(QStringLiteral("plPrePost"));
    auto* prePost = new QVBoxLayout(plPrePost);
    prePost->setContentsMargins(0, 0, 0, 0);
    btPrePost = new QPushButton(QStringLiteral("Datenvergleich"), plPrePost);
    btPrePost->setObjectName(QStringLiteral("btPrePost"));
    rgPrePost = new QGroupBox(QStringLiteral("Stellung der Vergleichsdatei"), plPrePost);
    rgPrePost->setObjectName(QStringLiteral("rgPrePost"));
    // The layout gets the group box as its parent, which installs it as the box's layout, so
    // AddRadio can reach it through box->layout().
    new QHBoxLayout(rgPrePost);
    rbPre = AddRadio(rgPrePost, QStringLiteral("rbPre"), QStringLiteral("Prä (-)"));
    rbPost = AddRadio(rgPrePost, QStringLiteral("rbPost"), QStringLiteral("Post (+)"));
    // Post is the starting position. EnablePrePost(true) sets it back to Post each time the
    // pre/post panel is switched on.
    rbPost->setChecked(true);
    lbPrePostFuncts = new QListWidget(plPrePost);
    lbPrePostFuncts->setObjectName(QStringLiteral("lbPrePostFuncts"));
    lbPrePostFuncts->setAccessibleName(QStringLiteral("Funktionen des Datenvergleichs"));
    lbPrePostFuncts->addItems(TPrePostSteps::FunctionCaptions());
    prePost->addWidget(btPrePost);
    prePost->addWidget(rgPrePost);
    prePost->addWidget(lbPrePostFuncts, 1);
    plPrePost->setFixedWidth(330);
    top->addWidget(plPrePost);
    plTop->setFixedHeight(260);
    root->addWidget(plTop);

    // The result grid, its chart controls, and the criteria tab.
    plCenter = new QWidget(this);
    plCenter->setObjectName(QStringLiteral("plCenter"));
    auto* center = new QVBoxLayout(plCenter);
    center->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(plCenter);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The tab pages are created without a parent. addTab reparents them into PageControl1.
    tsErgebnisse = new QWidget;
    tsErgebnisse->setObjectName(QStringLiteral("tsErgebnisse"));
    tsKriterien = new QWidget;
    tsKriterien->setObjectName(QStringLiteral("tsKriterien"));
    PageControl1->addTab(tsErgebnisse, QStringLiteral("Ergebnisse"));
    PageControl1->addTab(tsKriterien, QStringLiteral("Zusatzangaben"));
    center->addWidget(PageControl1);

    auto* results = new QHBoxLayout(tsErgebnisse);
    auto* gridColumn = new QVBoxLayout;
    sgErgebnisse = new TResultGrid(tsErgebnisse);
    sgErgebnisse->setObjectName(QStringLiteral("sgErgebnisse"));
    sgErgebnisse->setAccessibleName(QStringLiteral("Ergebnistabelle"));
    sgErgebnisse->horizontalHeader()->hide();
    sgErgebnisse->verticalHeader()->hide();
    sgErgebnisse->horizontalHeader()->setMinimumSectionSize(8);
    sgErgebnisse->verticalHeader()->setMinimumSectionSize(8);
    sgErgebnisse->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgErgebnisse->setSelectionMode(QAbstractItemView::NoSelection);
    // The grid calls back into the dialog on every paint, so PaintChart always works from the
    // current Current and ChartParams.
    sgErgebnisse->Overlay = [this](QPainter& painter) { PaintChart(painter); };
    lblRdqAnDif = new QLabel(tsErgebnisse);
    lblRdqAnDif->setObjectName(QStringLiteral("lblRdqAnDif"));
    QFont summaryFont = lblRdqAnDif->font();
    summaryFont.setPixelSize(16);
    lblRdqAnDif->setFont(summaryFont);
    gridColumn->addWidget(sgErgebnisse, 1);
    gridColumn->addWidget(lblRdqAnDif);
    results->addLayout(gridColumn, 1);

    auto* controls = new QVBoxLayout;
    cbShowGraphic = new QCheckBox(QStringLiteral("Diagramm"), tsErgebnisse);
    cbShowGraphic->setObjectName(QStringLiteral("cbShowGraphic"));
    rgShowSituations = new QGroupBox(QStringLiteral("Darstellung"), tsErgebnisse);
    rgShowSituations->setObjectName(QStringLiteral("rgShowSituations"));
    new QVBoxLayout(rgShowSituations);
    rbDimensionen = AddRadio(rgShowSituations, QStringLiteral("rbDimensionen"), QStringLiteral("Dimensionen"));
    rbSituationen = AddRadio(rgShowSituations, QStringLiteral("rbSituationen"), QStringLiteral("Situationen"));
    rgGraphMaximum = new QGroupBox(QStringLiteral("Maximum"), tsErgebnisse);
    rgGraphMaximum->setObjectName(QStringLiteral("rgGraphMaximum"));
    new QVBoxLayout(rgGraphMaximum);
    rbAbsolut = AddRadio(rgGraphMaximum, QStringLiteral("rbAbsolut"), QStringLiteral("absolut"));
    rbRelativ = AddRadio(rgGraphMaximum, QStringLiteral("rbRelativ"), QStringLiteral("relativ"));
    auto* report = new QGroupBox(QStringLiteral("Report"), tsErgebnisse);
    report->setObjectName(QStringLiteral("gbReport"));
    auto* reportLayout = new QHBoxLayout(report);
    // The report buttons show icons only. Their tooltip and accessible name carry the text.
    btwriteReport = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QString(), report);
    btwriteReport->setObjectName(QStringLiteral("btwriteReport"));
    btwriteReport->setToolTip(QStringLiteral("Ergebnisse zum Report hinzufügen"));
    btwriteReport->setAccessibleName(QStringLiteral("Ergebnisse zum Report hinzufügen"));
    btShowReport = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QString(), report);
    btShowReport->setObjectName(QStringLiteral("btShowReport"));
    btShowReport->setToolTip(QStringLiteral("Report anzeigen"));
    btShowReport->setAccessibleName(QStringLiteral("Report anzeigen"));
    reportLayout->addWidget(btwriteReport);
    reportLayout->addWidget(btShowReport);
    btEnlarge = new QPushButton(QStringLiteral("Z"), tsErgebnisse);
    btEnlarge->setObjectName(QStringLiteral("btEnlarge"));
    btEnlarge->setToolTip(QStringLiteral("Ergebnisse vergrößern / verkleinern"));
    btEnlarge->setAccessibleName(QStringLiteral("Ergebnisse vergrößern / verkleinern"));
    btEnlarge->setMaximumWidth(32);
    controls->addWidget(cbShowGraphic);
    controls->addWidget(rgShowSituations);
    controls->addWidget(rgGraphMaximum);
    controls->addWidget(report);
    controls->addWidget(btEnlarge);
    controls->addStretch(1);
    results->addLayout(controls);

    auto* criteria = new QHBoxLayout(tsKriterien);
    sgCriteria = new QTableWidget(tsKriterien);
    sgCriteria->setObjectName(QStringLiteral("sgCriteria"));
    sgCriteria->setAccessibleName(QStringLiteral("Außenkriterien"));
    sgCriteria->horizontalHeader()->hide();
    sgCriteria->verticalHeader()->hide();
    sgCriteria->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgCriteria->setSelectionMode(QAbstractItemView::NoSelection);
    sgCriteria->verticalHeader()->setDefaultSectionSize(22);
    auto* criteriaSide = new QVBoxLayout;
    lbCriteriaSelection = new QListWidget(tsKriterien);
    lbCriteriaSelection->setObjectName(QStringLiteral("lbCriteriaSelection"));
    lbCriteriaSelection->setAccessibleName(QStringLiteral("Gruppe der Außenkriterien"));
    lbCriteriaSelection->setMaximumWidth(220);
    btWriteCriteriaReport = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QString(), tsKriterien);
    btWriteCriteriaReport->setObjectName(QStringLiteral("btWriteCriteriaReport"));
    btWriteCriteriaReport->setToolTip(QStringLiteral("Außenkriterien zum Report hinzufügen"));
    btWriteCriteriaReport->setAccessibleName(QStringLiteral("Außenkriterien zum Report hinzufügen"));
    btShowCriteriaReport =
        new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QString(), tsKriterien);
    btShowCriteriaReport->setObjectName(QStringLiteral("btShowCriteriaReport"));
    btShowCriteriaReport->setToolTip(QStringLiteral("Report anzeigen"));
    btShowCriteriaReport->setAccessibleName(QStringLiteral("Report anzeigen"));
    auto* criteriaButtons = new QHBoxLayout;
    criteriaButtons->addWidget(btWriteCriteriaReport);
    criteriaButtons->addWidget(btShowCriteriaReport);
    criteriaSide->addWidget(lbCriteriaSelection, 1);
    criteriaSide->addLayout(criteriaButtons);
    criteria->addWidget(sgCriteria, 1);
    criteria->addLayout(criteriaSide);
    root->addWidget(plCenter, 1);

    // The report log and the end button.
    plBottom = new QWidget(this);
    plBottom->setObjectName(QStringLiteral("plBottom"));
    auto* bottom = new QHBoxLayout(plBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(QStringLiteral("Im Report enthalten: "), plBottom);
    Label1->setObjectName(QStringLiteral("Label1"));
    lbReportLog = new QListWidget(plBottom);
    lbReportLog->setObjectName(QStringLiteral("lbReportLog"));
    lbReportLog->setMaximumHeight(64);
    Label1->setBuddy(lbReportLog);
    lbReportLog->setAccessibleName(QStringLiteral("Im Report enthalten"));
    btOk = new QPushButton(QStringLiteral("Auswertung &beenden"), plBottom);
    btOk->setObjectName(QStringLiteral("btOk"));
    bottom->addWidget(Label1);
    bottom->addWidget(lbReportLog, 1);
    bottom->addWidget(btOk, 0, Qt::AlignBottom);
    root->addWidget(plBottom);

    // Sets the keyboard order across the upper panels. The chain ends at the tab widget.
    setTabOrder(lbMethod, lvHelpFiles);
    setTabOrder(lvHelpFiles, btPrePost);
    setTabOrder(btPrePost, rbPre);
    setTabOrder(rbPre, rbPost);
    setTabOrder(rbPost, lbPrePostFuncts);
    setTabOrder(lbPrePostFuncts, PageControl1);
}

void TErgebnisse::ConnectEvents()
{
    connect(lbMethod, &QListWidget::currentRowChanged, this, [this] { RunHandler([this] { lbMethodClick(); }); });
    // Clicking the row that is already current emits no currentRowChanged, so itemClicked is
    // connected as well. lbMethodClick then only refreshes the pre/post enabling for the unchanged
    // index.
    connect(lbMethod, &QListWidget::itemClicked, this, [this] { RunHandler([this] { lbMethodClick(); }); });
    connect(lvHelpFiles, &QTreeWidget::itemClicked, this, [this] { RunHandler([this] { lvHelpFilesClick(); }); });
    connect(lvHelpFiles, &QTreeWidget::itemActivated, this, [this] { RunHandler([this] { lvHelpFilesClick(); }); });
    ConnectHandler(cbShowGraphic, &QCheckBox::clicked, this, &TErgebnisse::cbShowGraphicClick);
    for (QRadioButton* button : {rbDimensionen, rbSituationen})
        ConnectHandler(button, &QRadioButton::clicked, this, &TErgebnisse::rgShowSituationsClick);
    for (QRadioButton* button : {rbAbsolut, rbRelativ})
        ConnectHandler(button, &QRadioButton::clicked, this, &TErgebnisse::rgGraphMaximumClick);
    connect(sgErgebnisse, &QTableWidget::cellClicked, this,
            [this](int row, int column) { RunHandler([&] { sgErgebnisseSelectCell(row, column); }); });
    // The arrow keys reach the labels too; a repeated selection is refused.
    connect(sgErgebnisse, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // currentCellChanged reports -1 when the grid loses its current cell, for example when its
        // rows are reset. Such calls are skipped.
        if (row >= 0 && column >= 0)
            RunHandler([&] { sgErgebnisseSelectCell(row, column); });
    });
    ConnectHandler(PageControl1, &QTabWidget::currentChanged, this, &TErgebnisse::PageControl1Change);
    ConnectHandler(btwriteReport, &QPushButton::clicked, this, &TErgebnisse::btwriteReportClick);
    ConnectHandler(btShowReport, &QPushButton::clicked, this, &TErgebnisse::btShowReportClick);
    // Both "Report anzeigen" buttons, on the results tab and on the criteria tab, open the same
    // current report.
    ConnectHandler(btShowCriteriaReport, &QPushButton::clicked, this, &TErgebnisse::btShowReportClick);
    ConnectHandler(btEnlarge, &QPushButton::clicked, this, &TErgebnisse::btEnlargeClick);
    connect(lbCriteriaSelection, &QListWidget::currentRowChanged, this,
            [this] { RunHandler([this] { lbCriteriaSelectionClick(); }); });
    ConnectHandler(btWriteCriteriaReport, &QPushButton::clicked, this, &TErgebnisse::btWriteCriteriaReportClick);
    ConnectHandler(btPrePost, &QPushButton::clicked, this, &TErgebnisse::btPrePostClick);
    ConnectHandler(rbPre, &QRadioButton::clicked, this, &TErgebnisse::rbPreClick);
    ConnectHandler(rbPost, &QRadioButton::clicked, this, &TErgebnisse::rbPostClick);
    connect(lbPrePostFuncts, &QListWidget::itemClicked, this,
            [this] { RunHandler([this] { lbPrePostFunctsClick(); }); });
    connect(lbPrePostFuncts, &QListWidget::itemActivated, this,
            [this] { RunHandler([this] { lbPrePostFunctsClick(); }); });
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
}

// --- opening -----------------------------------------------------------------

void TErgebnisse::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as restoring a minimized window, keeps everything on screen. Only a
    // show the program asks for starts a fresh evaluation session.
    if (event->spontaneous())
        return;
    RunHandler([this] {
        TDataClass& data = *Session.Data;
        // A new dispatcher is created for each opening, bound to the current data and options.
        // This replaces any ready flags the previous one held.
        Dispatcher = std::make_unique<TEvaluationDispatcher>(data, Session.Options);
        Current = TEvaluationResult();
        // -1 marks that no evaluation has been shown yet.
        LastEvaluation = -1;
        // DimensionTexts is filled from index 1 to MaxDimensions. Index 0 is not written here.
        for (int d = 1; d <= MaxDimensions; ++d)
            DimensionTexts[d] = data.DimensionText(d);

        MethodIndex = 0;
        ShowReportLog();
        ReportState.Clear();
        {
            // The blocker keeps setCurrentRow from calling lbMethodClick. MethodIndex is already
            // 0, and RunSelected below runs method 0 directly.
            const QSignalBlocker blocker(lbMethod);
            lbMethod->setCurrentRow(0);
        }
        lvHelpFiles->clear();
        lvHelpFiles->hide();
        gbHelpFileList->setTitle(NoComparisonFileNeeded);
        memPersData->setPlainText(data.CaseSummary());
        // Switches the pre/post controls on, sets Post and clears the dispatcher's ready flags.
        // PrePost is then replaced by a fresh TPrePostSteps.
        EnablePrePost(true);
        PrePost = TPrePostSteps();
        ChartParams.Reset();
        LastChartParams.Reset();
        ShowTable = ShowChart = ChartAllowed = false;
        // With ChartAllowed false, this disables the chart controls and unticks the checkbox
        // before anything is computed.
        SetChartMode(false, false);
        ApplyLayout(Enlarged);
        // The comparison list is empty and PrePost is fresh, so this runs method 0 with an empty
        // file, through RunEvaluation and ShowResult.
        RunSelected();
        // Switches to chart mode after the first result is in and ticks the checkbox. DrawChart
        // draws only if ReportState reports a result shown.
        SetChartMode(true, false);
        // Stays off until something has been written to the report in this session of the dialog.
        btShowReport->setEnabled(false);
    });
}

void TErgebnisse::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Row heights and column widths are derived from the viewport size, so they are recomputed on
    // each resize.
    ApplyGridSizes();
}

// --- choosing and running ------------------------------------------------------

QString TErgebnisse::MethodCaption() const
{
    const QListWidgetItem* item = lbMethod->currentItem();
    // Empty when no method row is current.
    return item ? item->text() : QString();
}

void TErgebnisse::lbMethodClick()
{
    const int index = lbMethod->currentRow();
    // -1 when the list has no current row.
    if (index < 0)
        return;
    // Reselecting the method already in use does not run it again.
    if (index != MethodIndex) {
        // Choosing another method leaves pre/post mode, so RunSelected goes back to plain
        // evaluations.
        PrePost.PrePostMode = false;
        MethodIndex = index;
        const TEvaluationEntry& method = MethodOf(index);
        // A method that needs a comparison file only shows and fills the list. The evaluation
        // waits until the user picks a file in lvHelpFilesClick. Other methods run at once with no
        // file.
        if (method.NeedsComparisonFile()) {
            lvHelpFiles->show();
            FillComparisonList({method.Mask, QString(), false, method.ListTitle});
        } else {
            lvHelpFiles->hide();
            gbHelpFileList->setTitle(NoComparisonFileNeeded);
            RunSelected();
        }
    }
    // Runs even when the method is unchanged, so the pre/post panel always matches the current
    // method.
    EnablePrePost(MethodOf(index).Comparable());
}

bool TErgebnisse::FillComparisonList(const TComparisonListRequest& request)
{
    // The title is set even for an empty listing. In that case the user gets the listing's
    // message, the list stays empty, and false tells CarryOut not to advance the pre/post step.
    const TComparisonListing listing = ListComparisonFiles(*Session.Data, request);
    lvHelpFiles->clear();
    gbHelpFileList->setTitle(listing.Title);
    if (listing.Items.isEmpty()) {
        Dialogs().Inform(listing.EmptyMessage);
        return false;
    }
    // An empty prefix keeps the previously stored PreferPrefix.
    if (!request.Prefix.isEmpty())
        PreferPrefix = request.Prefix;
    const QIcon plain = MarkIcon(false);
    for (const TCaseListItem& entry : listing.Items) {
        auto* item = new QTreeWidgetItem(lvHelpFiles, {entry.Caption, entry.SubItems.value(0)});
        item->setIcon(0, plain);
        // Every row starts unmarked. lvHelpFilesClick moves the mark once a file is run.
        item->setData(0, ImageRole, 0);
        item->setData(0, IndentRole, entry.Indent);
    }
    return true;
}

QTreeWidgetItem* TErgebnisse::SelectedFile() const
{
    const QList<QTreeWidgetItem*> selected = lvHelpFiles->selectedItems();
    // Null unless exactly one row is selected.
    return selected.size() == 1 ? selected.first() : nullptr;
}

QString TErgebnisse::SelectedFileCaption() const
{
    const QTreeWidgetItem* item = SelectedFile();
    return item ? item->text(0) : QString();
}

// isHidden reflects only the list's own show/hide calls, so the answer is right even while the
// dialog itself is not visible.
bool TErgebnisse::FileListShown() const { return !lvHelpFiles->isHidden(); }

void TErgebnisse::lvHelpFilesClick()
{
    // A click that leaves no single selection, for example on empty space, runs nothing.
    if (!SelectedFile())
        return;
    // The evaluation runs first. Then only the current item gets the tick and ImageRole 1, and
    // every other row is reset to plain and 0, so at most one row is marked.
    RunSelected();
    const QTreeWidgetItem* focused = lvHelpFiles->currentItem();
    const QIcon plain = MarkIcon(false);
    const QIcon marked = MarkIcon(true);
    for (int i = 0; i < lvHelpFiles->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvHelpFiles->topLevelItem(i);
        const bool chosen = item == focused;
        item->setIcon(0, chosen ? marked : plain);
        item->setData(0, ImageRole, chosen ? 1 : 0);
    }
}

void TErgebnisse::RunSelected()
{
    // With an empty list no item is consulted, and the file stays empty.
    const QTreeWidgetItem* item = lvHelpFiles->topLevelItemCount() > 0 ? SelectedFile() : nullptr;
    const QString file = item ? item->text(1) : QString();
    // Outside pre/post mode the stored method runs with the selected file's hidden path, or with
    // an empty path when no file applies.
    if (!PrePost.PrePostMode) {
        lbPrePostFuncts->clearSelection();
        RunEvaluation(MethodIndex, file);
        return;
    }
    // At step 0 of a pre/post run any earlier function choice is cleared.
    if (PrePost.PrePostStep == 0)
        lbPrePostFuncts->clearSelection();
    // PickFile gets the file's path and caption plus the dispatcher's ready flags, and returns the
    // action that CarryOut performs.
    CarryOut(PrePost.PickFile(file, item ? item->text(0) : QString(), Dispatcher->CorrectionReady,
                              Dispatcher->EffectSizesReady));
}

void TErgebnisse::RunEvaluation(int n, const QString& path)
{
    // The dispatcher reads the position and the compare files on each run, so both are set from
    // the current controls just before running.
    Dispatcher->OtherIsPost = rbPost->isChecked();
    Dispatcher->CompareFiles = PrePost.CompareFiles;
    TEvaluationResult result;
    try {
        result = Dispatcher->RunEvaluation(n, path);
    } catch (const EInvalidFloatOperation& error) {
        Dialogs().AskOkCancel(error.Message());
        return;
    }
    // After a pre/post difference evaluation the follow-up functions become selectable.
    // EnablePrePost had disabled them.
    if (IsPrePostDifference(n))
        lbPrePostFuncts->setEnabled(true);
    ShowResult(std::move(result));
}

void TErgebnisse::ShowResult(TEvaluationResult result)
{
    const int n = result.Evaluation;
    // LastEvaluation and Current are set first, because FillCriteria, the summary and
    // SyncChartControls all read them.
    LastEvaluation = n;
    Current = std::move(result);

    FillCriteria();
    lblRdqAnDif->setText(Current.Format->getSummary());
    // Marks a new result in ReportState, which the report buttons consult before adding anything.
    ReportState.NewResult();
    SyncChartControls();

    // A square result never allows a chart and opens as a table. A profile comparison forces the
    // chart. Any other result keeps the ShowChart of the previous result, so the user's choice of
    // table or chart carries over.
    ChartAllowed = true;
    if (Current.Square) {
        ShowTable = ShowChart = ChartAllowed = false;
        SetChartMode(false, false);
    } else if (IsProfileEvaluation(n)) {
        // Profile comparisons always open as a chart.
        ShowChart = true;
        ShowTable = false;
    }
    // ShowChart decides the view. The table is filled explicitly because SetChartMode only refills
    // it for checkbox clicks.
    if (ShowChart) {
        SetChartMode(true, false);
    } else {
        SetChartMode(false, false);
        FillTable();
    }
    SetCriteriaTabVisible(ShowsCriteria(n));
    // Written last, because the description depends on the mode, the method and the selected file
    // as they now stand.
    memFuncHeader->setPlainText(DescribeFunction());
}

QString TErgebnisse::DescribeFunction() const
{
    if (PrePost.PrePostMode)
        return PrePost.Describe(SelectedFileCaption(), rbPost->isChecked());
    return DescribeMethod(MethodCaption(), FileListShown(), SelectedFileCaption());
}

// --- the table and the chart -------------------------------------------------------

void TErgebnisse::SetGridCell(int row, int column, const QString& text)
{
    // Existing items are reused, so refilling the same grid allocates items only for new cells.
    QTableWidgetItem* item = sgErgebnisse->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        item->setFlags(Qt::ItemIsEnabled);
        sgErgebnisse->setItem(row, column, item);
    }
    item->setText(text);
    const TResultFormatClass& format = *Current.Format;
    // The text colour depends on the chart parameters and on whether the chart is shown, not only
    // on the format.
    item->setForeground(ToQColor(DisplayCellColor(format, ChartParams, LastEvaluation, ShowChart, row, column)));
    QFont font = sgErgebnisse->font();
    font.setBold(format.isSumCell(row, column));
    item->setFont(font);
    // Row 0 and column 0 are headings and get the button colour. Other cells get an empty brush,
    // which clears any heading colour left on a reused item.
    if (row == 0 || column == 0)
        item->setBackground(palette().button());
    else
        item->setBackground(QBrush());
    item->setToolTip(ResultCellHint(row, column, Current.Square, format.getRowCount(), format.getColCount(),
                                    Session.Data->SituationShorts, DimensionTexts));
}

void TErgebnisse::ApplyGridSizes()
{
    // With no widgets yet or an empty grid there is nothing to size.
    if (!sgErgebnisse || sgErgebnisse->rowCount() == 0)
        return;
    const QSize area = sgErgebnisse->viewport()->size();
    sgErgebnisse->verticalHeader()->setDefaultSectionSize(DefaultRowHeight(area.height(), sgErgebnisse->rowCount()));
    // Widths never drop below 8 pixels, which matches the minimum section size set on the headers.
    sgErgebnisse->horizontalHeader()->setDefaultSectionSize(
        std::max(8, DefaultColumnWidth(area.width(), sgErgebnisse->columnCount())));
    // The criteria table is only sized while it has columns.
    if (sgCriteria->columnCount() > 0)
        sgCriteria->horizontalHeader()->setDefaultSectionSize(
            std::max(8, DefaultCriteriaColumnWidth(sgCriteria->viewport()->width(), sgCriteria->columnCount())));
}

void TErgebnisse::FillTable()
{
    // Without a result the grid is left as it is.
    if (!Current.Format)
        return;
    const TResultFormatClass& format = *Current.Format;
    // Refilling moves no selection: only the user's clicks and keys do.
    const QSignalBlocker blocker(sgErgebnisse);
    // Updates are paused while every cell is written, then switched back on with a single repaint.
    sgErgebnisse->setUpdatesEnabled(false);
    sgErgebnisse->setRowCount(format.getRowCount());
    sgErgebnisse->setColumnCount(format.getColCount());
    // Sizes are applied after the counts are set, because they are derived from those counts.
    ApplyGridSizes();
    for (int row = 0; row < format.getRowCount(); ++row)
        for (int column = 0; column < format.getColCount(); ++column)
            SetGridCell(row, column, format.getCell(row, column));
    // Only square results pin their heading row. Other results show the header hidden and row 0 as
    // a normal row.
    SetFixedHeadingRow(Current.Square);
    sgErgebnisse->setUpdatesEnabled(true);
    // The table replaces the chart, so the overlay stops painting and FormPaint stops redrawing.
    ChartOnScreen = false;
    sgErgebnisse->viewport()->update();
}

void TErgebnisse::SetFixedHeadingRow(bool fixed)
{
    // A square table is long: its heading row stays in view as the grid's
    // column header while the rows scroll. The row itself keeps its cells
    // (hidden), so grid coordinates stay the same.
    QHeaderView* header = sgErgebnisse->horizontalHeader();
    if (fixed) {
        for (int column = 0; column < sgErgebnisse->columnCount(); ++column) {
            const QTableWidgetItem* heading = sgErgebnisse->item(0, column);
            // Each header item is a copy of the hidden heading cell, keeping its text, colour and
            // font. A missing cell gives an empty header item.
            auto* item = heading ? heading->clone() : new QTableWidgetItem;
            sgErgebnisse->setHorizontalHeaderItem(column, item);
        }
    }
    header->setVisible(fixed);
    sgErgebnisse->setRowHidden(0, fixed);
}

TChartInput TErgebnisse::ChartInput() const
{
    TChartInput input;
    // The input holds raw pointers into Current and the dialog's own members. It is only valid
    // while they stay unchanged, so each caller builds a fresh one.
    input.Format = Current.Format.get();
    input.Params = &ChartParams;
    input.Evaluation = LastEvaluation;
    input.SituationCount = Session.Data->GetSituationCount();
    input.DimensionCount = Session.Data->GetDimensionCount();
    input.GridRowCount = sgErgebnisse->rowCount();
    // Rectangles are taken when the plan asks for them, in viewport coordinates. Scrolling changes
    // them, which is why PaintChart plans again on every paint.
    input.CellRect = [this](int row, int column) {
        const QRect rect = sgErgebnisse->visualRect(sgErgebnisse->model()->index(row, column));
        return TCellRect{rect.left(), rect.top(), rect.right(), rect.bottom()};
    };
    input.SituationShorts = &Session.Data->SituationShorts;
    input.DimensionTexts = &DimensionTexts;
    return input;
}

void TErgebnisse::DrawChart()
{
    // Nothing is drawn until a result has been shown.
    if (!ReportState.ResultShown() || !Current.Format)
        return;
    const TResultFormatClass& format = *Current.Format;
    // Refilling moves no selection: only the user's clicks and keys do.
    const QSignalBlocker blocker(sgErgebnisse);
    sgErgebnisse->setUpdatesEnabled(false);
    sgErgebnisse->setRowCount(format.getRowCount());
    sgErgebnisse->setColumnCount(format.getColCount());
    ApplyGridSizes();
    // The chart uses all rows, so a fixed heading row from a square table is released.
    SetFixedHeadingRow(false);
    const TChartPlan plan = PlanChart(ChartInput());
    // The chart's texts replace the result values in the grid. SetChartMode therefore rewrites the
    // table from Current when the user switches back.
    const QList<QStringList> texts = ChartGridTexts(format, plan);
    for (int row = 0; row < format.getRowCount(); ++row)
        for (int column = 0; column < format.getColCount(); ++column)
            SetGridCell(row, column, texts[row][column]);
    sgErgebnisse->setUpdatesEnabled(true);
    // Kept for the chart entry btwriteReportClick adds to the report.
    ChartCaption = plan.Caption;
    ReportState.ChartDrawn();
    // From here on the grid's overlay paints the chart lines over the cells.
    ChartOnScreen = true;
    sgErgebnisse->viewport()->update();
}

void TErgebnisse::PaintChart(QPainter& painter)
{
    if (!ChartOnScreen || !Current.Format)
        return;
    // The caption sits in the lower right corner of the visible cells.
    const int lastColumn = sgErgebnisse->columnCount() - 1;
    const int lastRow = sgErgebnisse->rowCount() - 1;
    // The corner is the end of the last column or the viewport's edge, whichever is smaller. For
    // example, a last column at 700 that is 40 wide in a 720-wide viewport gives min(740, 720) - 1
    // = 719.
    const int right = std::min(sgErgebnisse->columnViewportPosition(lastColumn) + sgErgebnisse->columnWidth(lastColumn),
                               sgErgebnisse->viewport()->width())
                      - 1;
    const int bottom = std::min(sgErgebnisse->rowViewportPosition(lastRow) + sgErgebnisse->rowHeight(lastRow),
                                sgErgebnisse->viewport()->height())
                       - 1;
    ::PaintChart(painter, PlanChart(ChartInput()), QPoint(right, bottom), sgErgebnisse->font());
}

void TErgebnisse::SetChartMode(bool chart, bool fromCheckBox)
{
    // In both modes the chart controls follow ChartAllowed, so a square result disables them.
    cbShowGraphic->setEnabled(ChartAllowed);
    rgShowSituations->setEnabled(ChartAllowed);
    rgGraphMaximum->setEnabled(ChartAllowed);
    if (chart) {
        ShowChart = true;
        ShowTable = false;
        DrawChart();
        // A checkbox click has already set the box. Other callers set it to match. setChecked
        // emits no clicked signal, so this does not call cbShowGraphicClick again.
        if (!fromCheckBox)
            cbShowGraphic->setChecked(true);
    } else {
        ShowChart = false;
        ShowTable = true;
        // The chart emptied the value cells: the table is written again from
        // the result on screen.
        if (fromCheckBox)
            FillTable();
        else
            cbShowGraphic->setChecked(false);
    }
}

void TErgebnisse::SyncChartControls()
{
    (ChartParams.ShowSituations ? rbSituationen : rbDimensionen)->setChecked(true);
    (ChartParams.Relative ? rbRelativ : rbAbsolut)->setChecked(true);
}

void TErgebnisse::FormPaint()
{
    // Table mode is left alone. Only a chart already on screen is drawn again with the new
    // parameters.
    if (ChartOnScreen)
        DrawChart();
}

void TErgebnisse::cbShowGraphicClick() { SetChartMode(cbShowGraphic->isChecked(), true); }

void TErgebnisse::rgShowSituationsClick()
{
    // Clicking the radio that is already checked changes nothing and does not redraw.
    if (ChartParams.ShowSituations != rbSituationen->isChecked()) {
        ChartParams.ShowSituations = !ChartParams.ShowSituations;
        FormPaint();
    }
}

void TErgebnisse::rgGraphMaximumClick()
{
    if (ChartParams.Relative != rbRelativ->isChecked()) {
        ChartParams.Relative = !ChartParams.Relative;
        FormPaint();
    }
}

void TErgebnisse::sgErgebnisseSelectCell(int row, int column)
{
    // SelectChartLine updates the chart parameters from the cell, and the chart is redrawn only
    // when it reports a change.
    if (SelectChartLine(ChartParams, LastChartParams, row, column))
        FormPaint();
}

void TErgebnisse::PageControl1Change()
{
    // Switching to the criteria tab does nothing.
    if (PageControl1->currentWidget() != tsErgebnisse)
        return;
    // Filling the criteria clears ChartOnScreen. Coming back with the checkbox ticked and charts
    // allowed brings the chart back.
    if (cbShowGraphic->isChecked() && ChartAllowed)
        ChartOnScreen = true;
    FormPaint();
}

void TErgebnisse::btEnlargeClick()
{
    // Enlarged hides the top and bottom panels so the grid gets the freed space.
    Enlarged = !Enlarged;
    ApplyLayout(Enlarged);
    FormPaint();
}

void TErgebnisse::ApplyLayout(bool enlarged)
{
    plTop->setVisible(!enlarged);
    plBottom->setVisible(!enlarged);
    // The layout is activated at once, so the viewport has its new size before ApplyGridSizes
    // reads it.
    if (QLayout* layout = this->layout())
        layout->activate();
    ApplyGridSizes();
}

TGridLook TErgebnisse::GridLook() const
{
    QStyleOptionViewItem option;
    option.initFrom(sgErgebnisse);
    TGridLook look;
    look.Area = sgErgebnisse->viewport()->size();
    look.Font = sgErgebnisse->font();
    look.Base = sgErgebnisse->viewport()->palette().color(QPalette::Base);
    look.Heading = palette().button().color();
    // The style returns the grid line colour as a QRgb in an int, which is converted to a QColor
    // here.
    look.GridLine =
        QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, sgErgebnisse)));
    return look;
}

// The report picture is drawn off-screen from the same chart input, coloured by GridLook.
QImage TErgebnisse::GridPicture() const { return DrawChartPicture(ChartInput(), GridLook()); }

// --- the external criteria ---------------------------------------------------------

void TErgebnisse::SetCriteriaTabVisible(bool visible)
{
    const int index = PageControl1->indexOf(tsKriterien);
    // If the criteria tab is current when it is hidden, the results tab is selected first so a
    // visible page stays current.
    if (!visible && PageControl1->currentIndex() == index)
        PageControl1->setCurrentWidget(tsErgebnisse);
    PageControl1->setTabVisible(index, visible);
}

void TErgebnisse::FillCriteria()
{
    QStringList selection;
    // The group list is built from the result's matrix, the free-slots option and the data's
    // missing mark.
    CriteriaList.FillCriteriaSelection(selection, *Current.Matrix, Session.Options.FreeSlotsEnabled,
                                       Session.Data->MissingMark);
    {
        // The blocker keeps setCurrentRow from calling lbCriteriaSelectionClick. The first group's
        // table is filled directly below.
        const QSignalBlocker blocker(lbCriteriaSelection);
        lbCriteriaSelection->clear();
        lbCriteriaSelection->addItems(selection);
        if (!selection.isEmpty())
            lbCriteriaSelection->setCurrentRow(0);
    }
    // The group list is disabled for a t-value evaluation when the data has no additional data.
    lbCriteriaSelection->setEnabled(!(IsTValueEvaluation(LastEvaluation) && !Session.Data->HasAdditionalData()));
    CriteriaShown = !selection.isEmpty();
    if (!CriteriaShown) {
        // No group holds data: an empty table, nothing to write.
        sgCriteria->setRowCount(0);
        sgCriteria->setColumnCount(0);
        ChartOnScreen = false;
        return;
    }
    // The first group is shown by default, and its kind is remembered for the criteria report.
    CriteriaKind = CriteriaList.KindOfListIndex(0);
    FillCriteriaTable(CriteriaKind);
}

void TErgebnisse::FillCriteriaTable(int kind)
{
    const TResultFormatClass& format = *Current.Format;
    const int rows = format.getCriteriaRows(kind);
    const int columns = format.getCriteriaCols(kind);
    sgCriteria->setUpdatesEnabled(false);
    // clearContents deletes the previous items. Cells with empty text get no item and stay blank.
    sgCriteria->clearContents();
    sgCriteria->setRowCount(rows);
    sgCriteria->setColumnCount(columns);
    sgCriteria->horizontalHeader()->setDefaultSectionSize(
        std::max(8, DefaultCriteriaColumnWidth(sgCriteria->viewport()->width(), columns)));
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const QString text = format.getCriteria(row, column, kind);
            if (text.isEmpty())
                continue;
            auto* item = new QTableWidgetItem(text);
            item->setFlags(Qt::ItemIsEnabled);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setForeground(ToQColor(format.getCriteriaColor(row, column, kind)));
            sgCriteria->setItem(row, column, item);
        }
    sgCriteria->setUpdatesEnabled(true);
    // Filling the criteria marks the chart as not on screen. PageControl1Change turns it back on
    // when the results tab returns with the checkbox ticked.
    ChartOnScreen = false;
}

void TErgebnisse::lbCriteriaSelectionClick()
{
    const int position = lbCriteriaSelection->currentRow();
    // Also ignored before any result exists, since FillCriteriaTable reads Current.Format.
    if (position < 0 || !Current.Format)
        return;
    CriteriaKind = CriteriaList.KindOfListIndex(position);
    CriteriaShown = true;
    FillCriteriaTable(CriteriaKind);
}

// --- the report ------------------------------------------------------------------

void TErgebnisse::ShowReportLog()
{
    lbReportLog->clear();
    // The log is rebuilt whole from the report after each addition.
    lbReportLog->addItems(Session.Report->GetReportLog());
}

void TErgebnisse::btwriteReportClick()
{
    if (!ReportState.ResultShown())
        return;
    TReportClass& report = *Session.Report;
    // The table and the chart are offered separately. ReportState decides whether each is added,
    // and the log is refreshed after each addition.
    if (ReportState.TakeTable()) {
        report.AddResultEntry(DescribeFunction(), *Current.Format);
        ShowReportLog();
    }
    if (ReportState.TakeChart()) {
        report.AddChartEntry(GridPicture(), MethodCaption(), ChartCaption);
        ShowReportLog();
    }
    // Once anything may have been written, the report can be opened.
    btShowReport->setEnabled(true);
}

void TErgebnisse::btShowReportClick() { Session.Report->OpenCurrentReport(); }

void TErgebnisse::btWriteCriteriaReportClick()
{
    // TakeCriteria is only asked after the other checks pass, because of the short-circuit.
    if (!ReportState.ResultShown() || !CriteriaShown || !ReportState.TakeCriteria(CriteriaKind))
        return;
    QString title = MethodCaption();
    // With a file list shown, the entry title becomes the method caption, " bzgl. ", and the file
    // caption.
    if (FileListShown())
        title += QStringLiteral(" bzgl. ") + SelectedFileCaption();
    const QListWidgetItem* group = lbCriteriaSelection->currentItem();
    Session.Report->AddCriteriaEntry(title, group ? group->text() : QString(), *Current.Format, CriteriaKind);
    ShowReportLog();
    btShowReport->setEnabled(true);
}

// --- the pre/post panel ------------------------------------------------------------

void TErgebnisse::EnablePrePostPosition(bool on)
{
    rgPrePost->setEnabled(on);
    rbPre->setEnabled(on);
    rbPost->setEnabled(on);
}

void TErgebnisse::EnablePrePost(bool on)
{
    btPrePost->setEnabled(on);
    EnablePrePostPosition(on);
    // The function list is always disabled here. RunEvaluation enables it again after a pre/post
    // difference evaluation.
    lbPrePostFuncts->setEnabled(false);
    if (!on)
        return;
    // Switching on also sets the position back to Post, resets PrePost, and clears the
    // dispatcher's correction and effect-size ready flags once a dispatcher exists.
    rbPost->setChecked(true);
    PrePost.Reset();
    if (Dispatcher) {
        Dispatcher->CorrectionReady = false;
        Dispatcher->EffectSizesReady = false;
    }
}

void TErgebnisse::btPrePostClick()
{
    lvHelpFiles->show();
    // The listing request comes from PrePost.Start for the current method and the case's number.
    // EnablePrePost(true) then runs after the list is filled.
    const TComparisonListRequest request = PrePost.Start(MethodIndex, Session.Data->CaseNumberOf());
    FillComparisonList(request);
    EnablePrePost(true);
}

void TErgebnisse::rbPreClick()
{
    // A new position only takes effect when the run is repeated, because RunEvaluation copies
    // rbPost into the dispatcher. That happens only in pre/post mode with a file selected.
    if (PrePost.PrePostMode && SelectedFile())
        RunSelected();
}

void TErgebnisse::rbPostClick() { rbPreClick(); }

void TErgebnisse::lbPrePostFunctsClick()
{
    const int function = lbPrePostFuncts->currentRow();
    if (function < 0)
        return;
    // Once a function is chosen, the position is locked and the file list is hidden before the
    // step's action runs.
    EnablePrePostPosition(false);
    gbHelpFileList->setTitle(NoComparisonFileNeeded);
    lvHelpFiles->hide();
    CarryOut(PrePost.ChooseFunction(function, Dispatcher->CorrectionReady, Dispatcher->EffectSizesReady));
}

void TErgebnisse::CarryOut(const TPrePostAction& action)
{
    switch (action.Kind) {
    case TPrePostAction::TKind::Run: RunEvaluation(action.Evaluation, action.File); break;
    case TPrePostAction::TKind::ShowList:
        lvHelpFiles->show();
        // The step advances only when the list could be filled. After an empty listing the user
        // was informed, and the step stays where it was.
        if (FillComparisonList(action.List))
            PrePost.AdvanceTo(action.NextStep);
        break;
    case TPrePostAction::TKind::Message: Dialogs().Inform(action.Message); break;
    case TPrePostAction::TKind::None: break;
    }
}
