#pragma once

// The results window: the evaluations of the open case as a coloured table or
// a bar chart over the same grid, the external criteria of the case, the
// comparison with another measurement, and the buttons that put what is shown
// into the report. The decisions live in core classes (the evaluation table,
// the dispatcher, the chart geometry, the pre/post steps); the window shows
// their results.

#include "evaluation/Dispatcher.h"
#include "results/ChartGeometry.h"
#include "results/CriteriaList.h"
#include "results/GraphParamClass.h"
#include "results/PrePostSteps.h"
#include "results/ReportPictures.h"
#include "results/ResultView.h"

#include <QDialog>
#include <QImage>
#include <QTableWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TSession;

// The result grid: a table whose viewport the chart is painted over after
// the cells have painted themselves.
class TResultGrid : public QTableWidget {
    Q_OBJECT
public:
    using QTableWidget::QTableWidget;
    std::function<void(QPainter&)> Overlay;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TErgebnisse : public QDialog {
    Q_OBJECT
public:
    explicit TErgebnisse(TSession& session, QWidget* parent = nullptr);
    ~TErgebnisse() override;

    // What the window shows, for the tests and the benchmark.
    int GetMethodIndex() const { return MethodIndex; }
    int GetLastEvaluation() const { return LastEvaluation; }
    const TResultFormatClass* GetResultFormat() const { return Current.Format.get(); }
    const QString& GetChartCaption() const { return ChartCaption; }
    bool IsChartOnScreen() const { return ChartOnScreen; }
    bool IsEnlarged() const { return Enlarged; }
    const TGraphParamClass& GetChartParams() const { return ChartParams; }
    const TPrePostSteps& GetPrePost() const { return PrePost; }
    int GetCriteriaKind() const { return CriteriaKind; }
    // The picture the report receives: the chart on the grid's visible
    // cells, drawn as the grid draws itself.
    QImage GridPicture() const;

    // The operations of the window.
    void RunSelected();
    void FillTable();
    void DrawChart();
    void SetChartMode(bool chart, bool fromCheckBox);
    bool FillComparisonList(const TComparisonListRequest& request);
    QString DescribeFunction() const;
    void EnablePrePost(bool on);
    void EnablePrePostPosition(bool on);
    void ApplyLayout(bool enlarged);
    void SetCriteriaTabVisible(bool visible);

    // Event handlers.
    void lbMethodClick();
    void lvHelpFilesClick();
    void cbShowGraphicClick();
    void rgShowSituationsClick();
    void rgGraphMaximumClick();
    void sgErgebnisseSelectCell(int row, int column);
    void PageControl1Change();
    void btwriteReportClick();
    void btShowReportClick();
    void btEnlargeClick();
    void lbCriteriaSelectionClick();
    void btWriteCriteriaReportClick();
    void btPrePostClick();
    void rbPreClick();
    void rbPostClick();
    void lbPrePostFunctsClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TSession& Session;
    std::unique_ptr<TEvaluationDispatcher> Dispatcher;
    TEvaluationResult Current;

    int MethodIndex = 0;
    int LastEvaluation = -1;
    bool ShowTable = false;
    bool ShowChart = false;
    bool ChartAllowed = false;
    TResultReportState ReportState;
    QString PreferPrefix;
    bool Enlarged = false;
    TPrePostSteps PrePost;
    TGraphParamClass ChartParams;
    TGraphParamClass LastChartParams;
    QString ChartCaption;
    bool ChartOnScreen = false;
    TCriteriaList CriteriaList;
    int CriteriaKind = 0;
    bool CriteriaShown = false;
    std::array<QString, MaxDimensions + 1> DimensionTexts;

    QPlainTextEdit* memPersData = nullptr;
    QPlainTextEdit* memFuncHeader = nullptr;
    QWidget* plTop = nullptr;
    QWidget* plTopLeft = nullptr;
    QGroupBox* gbMethod = nullptr;
    QListWidget* lbMethod = nullptr;
    QGroupBox* gbHelpFileList = nullptr;
    QTreeWidget* lvHelpFiles = nullptr;
    QWidget* plPrePost = nullptr;
    QPushButton* btPrePost = nullptr;
    QGroupBox* rgPrePost = nullptr;
    QRadioButton* rbPre = nullptr;
    QRadioButton* rbPost = nullptr;
    QListWidget* lbPrePostFuncts = nullptr;
    QWidget* plCenter = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tsErgebnisse = nullptr;
    QWidget* tsKriterien = nullptr;
    TResultGrid* sgErgebnisse = nullptr;
    QLabel* lblRdqAnDif = nullptr;
    QCheckBox* cbShowGraphic = nullptr;
    QGroupBox* rgShowSituations = nullptr;
    QRadioButton* rbDimensionen = nullptr;
    QRadioButton* rbSituationen = nullptr;
    QGroupBox* rgGraphMaximum = nullptr;
    QRadioButton* rbAbsolut = nullptr;
    QRadioButton* rbRelativ = nullptr;
    QPushButton* btwriteReport = nullptr;
    QPushButton* btShowReport = nullptr;
    QPushButton* btEnlarge = nullptr;
    QTableWidget* sgCriteria = nullptr;
    QListWidget* lbCriteriaSelection = nullptr;
    QPushButton* btWriteCriteriaReport = nullptr;
    QPushButton* btShowCriteriaReport = nullptr;
    QWidget* plBottom = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* lbReportLog = nullptr;
    QPushButton* btOk = nullptr;

    void BuildWidgets();
    void ConnectEvents();
    // Runs evaluation n; an invalid floating-point operation is told in its
    // own box, every other failure goes to the general error display. Either
    // way the previous result stays on screen.
    void RunEvaluation(int n, const QString& path);
    void ShowResult(TEvaluationResult result);
    void FillCriteria();
    void FillCriteriaTable(int kind);
    void CarryOut(const TPrePostAction& action);
    void ShowReportLog();
    void FormPaint();
    void PaintChart(QPainter& painter);
    void ApplyGridSizes();
    TChartInput ChartInput() const;
    TGridLook GridLook() const;
    void SetGridCell(int row, int column, const QString& text);
    void SetFixedHeadingRow(bool fixed);
    QTreeWidgetItem* SelectedFile() const;
    QString SelectedFileCaption() const;
    bool FileListShown() const;
    QString MethodCaption() const;
    void SyncChartControls();
};
