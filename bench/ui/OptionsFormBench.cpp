// The options window with the largest layout: 17 dimensions of 20 items,
// 357 rows in the dimension grid. Showing it, scrolling the grid from top
// to bottom and editing single cells must not keep the user waiting.

#include "session/Session.h"
#include "gui/settings/uOptionsForm.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A data directory of its own with the largest layout saved in it; the
// settings store points into the temporary folder, never at the user's.
struct TLargeLayout {
    QTemporaryDir Folder;
    std::unique_ptr<TSession> Session;

    TLargeLayout()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Folder.path() + QStringLiteral("/store"));
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, Folder.path() + QStringLiteral("/system"));
        SetDataDirectory(Folder.path());
        TOptionsClass options;
        options.ItemCount = MaxItems;
        options.WriteOptions();
        Session = std::make_unique<TSession>();
    }
};

TLargeLayout& Layout()
{
    static TLargeLayout layout;
    return layout;
}

QTableView* DimensionGrid(TOptionsForm& form)
{
    form.findChild<QTabWidget*>(QStringLiteral("pcOptions"))->setCurrentIndex(2);
    // The page gets its layout from the event queue.
    QCoreApplication::processEvents();
    return form.findChild<QTableView*>(QStringLiteral("sgDimensionen"));
}

void BM_OptionsFormShow357Rows(benchmark::State& state)
{
    TOptionsForm form(*Layout().Session);
    for (auto _ : state) {
        form.show();
        benchmark::DoNotOptimize(DimensionGrid(form)->model()->rowCount());
        form.hide();
    }
}
BENCHMARK(BM_OptionsFormShow357Rows)->Unit(benchmark::kMillisecond);

void BM_OptionsFormScrollDimensionGrid(benchmark::State& state)
{
    TOptionsForm form(*Layout().Session);
    form.resize(1280, 800);
    form.show();
    QTableView* grid = DimensionGrid(form);
    QScrollBar* bar = grid->verticalScrollBar();
    if (!grid->isVisible() || bar->maximum() <= 0) {
        state.SkipWithError("the dimension grid is not shown with a scroll range");
        return;
    }
    state.counters["pages"] = double(bar->maximum() / std::max(1, bar->pageStep()) + 1);
    for (auto _ : state) {
        // Page by page to the bottom, each page painted.
        for (int value = bar->minimum(); value <= bar->maximum(); value += std::max(1, bar->pageStep())) {
            bar->setValue(value);
            grid->viewport()->repaint();
        }
        bar->setValue(bar->minimum());
    }
}
BENCHMARK(BM_OptionsFormScrollDimensionGrid)->Unit(benchmark::kMillisecond);

void BM_OptionsFormEditOneCell(benchmark::State& state)
{
    TOptionsForm form(*Layout().Session);
    form.show();
    QAbstractItemModel* model = DimensionGrid(form)->model();
    const QModelIndex text = model->index(350, 2);
    int n = 0;
    for (auto _ : state) {
        model->setData(text, QStringLiteral("bin ich %1").arg(++n));
        benchmark::DoNotOptimize(model->index(350, 2).data());
    }
}
BENCHMARK(BM_OptionsFormEditOneCell)->Unit(benchmark::kMicrosecond);

}  // namespace
