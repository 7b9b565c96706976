#include "gui/extra/uZusatzangaben.h"

#include "gui/common/uDialogService.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int ValueColumnWidth = 130;
constexpr int MinimumGridHeight = 220;

QString UnknownKindMessage(int kind) { return QStringLiteral("Zusatzangaben der Art %1 gibt es nicht.").arg(kind); }

// The cell editor reports every change of its text at once, as the user
// types, so that computed cells follow each key stroke.
class TEditTextDelegate : public QStyledItemDelegate {
public:
    TEditTextDelegate(QTableWidget* grid, std::function<void(int row, int column, const QString&)> changed)
        : QStyledItemDelegate(grid), Grid(grid), Changed(std::move(changed))
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        // Every table reads its values back as numbers only: a text with
        // letters would be saved, read back as empty and dropped with the
        // next save of the case, together with the value it replaced.
        static const QRegularExpression number(QStringLiteral("-?\\d*[.,]?\\d*"));
        editor->setValidator(new QRegularExpressionValidator(number, editor));
        const int row = index.row();
        const int column = index.column();
        QObject::connect(editor, &QLineEdit::textEdited, editor, [this, row, column](const QString& text) {
            // The grid keeps the text as typed, the table gets it with points.
            if (QTableWidgetItem* item = Grid->item(row, column))
                item->setText(text);
            Changed(row, column, text);
        });
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The grid item follows the editor while typing; writing the same
        // text back would only move the cursor to the end.
        auto* line = static_cast<QLineEdit*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        if (line->text() != text)
            line->setText(text);
    }

private:
    QTableWidget* Grid;
    std::function<void(int, int, const QString&)> Changed;
};

}  // namespace

// --- grid ---------------------------------------------------------------------------

TAngabenGrid::TAngabenGrid(QWidget* parent) : QTableWidget(parent) {}

bool TAngabenGrid::Selectable(const QModelIndex& index) const
{
    return index.isValid() && (!CanSelect || CanSelect(index.row(), index.column()));
}

QModelIndex TAngabenGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    int rowStep = 0;
    int columnStep = 0;
    switch (cursorAction) {
    case MoveUp: rowStep = -1; break;
    case MoveDown: rowStep = 1; break;
    case MoveLeft:
    case MovePrevious: columnStep = -1; break;
    case MoveRight:
    case MoveNext: columnStep = 1; break;
    default: {
        const QModelIndex target = QTableWidget::moveCursor(cursorAction, modifiers);
        return Selectable(target) ? target : current;
    }
    }
    if (!current.isValid())
        return QTableWidget::moveCursor(cursorAction, modifiers);
    // Step over the cells that cannot be selected; at the border arrows stay put.
    int row = current.row();
    int column = current.column();
    const bool wraps = cursorAction == MoveNext || cursorAction == MovePrevious;
    for (;;) {
        row += rowStep;
        column += columnStep;
        if (wraps && column >= columnCount()) {
            column = 0;
            ++row;
        } else if (wraps && column < 0) {
            column = columnCount() - 1;
            --row;
        }
        // Tab at the last cell ends the editing instead of starting it again
        // in the same cell, so the keyboard can leave the grid.
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
            return wraps ? QModelIndex() : current;
        const QModelIndex target = model()->index(row, column);
        if (Selectable(target))
            return target;
    }
}

void TAngabenGrid::mousePressEvent(QMouseEvent* event)
{
    if (!Selectable(indexAt(event->position().toPoint()))) {
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

void TAngabenGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!Selectable(indexAt(event->position().toPoint()))) {
        event->accept();
        return;
    }
    QTableWidget::mouseDoubleClickEvent(event);
}

// --- window -------------------------------------------------------------------------

TZusatzangaben::TZusatzangaben(TSession& session, QWidget* parent) : QDialog(parent), Session(session)
{
    setObjectName(QStringLiteral("Zusatzangaben"));
    setWindowTitle(QStringLiteral("MERLA für Windows - Andere Fragebögen / Zusatzangaben"));

    memPersData = new QPlainTextEdit(this);
    memPersData->setObjectName(QStringLiteral("memPersData"));
    memPersData->setReadOnly(true);
    memPersData->setAccessibleName(QStringLiteral("Datensatz"));
    memPersData->setFocusPolicy(Qt::NoFocus);
    QPalette maroon = memPersData->palette();
    maroon.setColor(QPalette::Text, QColor(0x80, 0, 0));
    memPersData->setPalette(maroon);
    memPersData->setFixedHeight(memPersData->fontMetrics().lineSpacing() * 2 + 14);

    lblHeader1 = new QLabel(this);
    lblHeader1->setObjectName(QStringLiteral("lblHeader1"));
    QFont large = lblHeader1->font();
    large.setPointSizeF(large.pointSizeF() * 1.5);
    large.setBold(true);
    lblHeader1->setFont(large);
    lblHeader2 = new QLabel(this);
    lblHeader2->setObjectName(QStringLiteral("lblHeader2"));

    sgAngaben = new TAngabenGrid(this);
    sgAngaben->setObjectName(QStringLiteral("sgAngaben"));
    sgAngaben->setAccessibleName(QStringLiteral("Angaben"));
    sgAngaben->setMinimumHeight(MinimumGridHeight);
    sgAngaben->setShowGrid(true);
    sgAngaben->setWordWrap(false);
    sgAngaben->setSelectionMode(QAbstractItemView::SingleSelection);
    sgAngaben->setEditTriggers(QAbstractItemView::AllEditTriggers);
    sgAngaben->setTabKeyNavigation(false);
    sgAngaben->verticalHeader()->hide();
    sgAngaben->verticalHeader()->setDefaultSectionSize(sgAngaben->fontMetrics().height() + 8);
    sgAngaben->horizontalHeader()->setSectionsClickable(false);
    sgAngaben->horizontalHeader()->setDefaultSectionSize(ValueColumnWidth);
    sgAngaben->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    sgAngaben->CanSelect = [this](int row, int column) { return sgAngabenSelectCell(column, row + 1); };
    sgAngaben->setItemDelegate(new TEditTextDelegate(sgAngaben, [this](int row, int column, const QString& text) {
        RunHandler([&] { sgAngabenSetEditText(column, row + 1, text); });
    }));

    btOk = new QPushButton(QStringLiteral("Übernehmen"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(false);
    btOk->setAutoDefault(false);
    btCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setAutoDefault(false);
    ConnectHandler(btOk, &QPushButton::clicked, this, &TZusatzangaben::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memPersData);
    layout->addWidget(lblHeader1);
    layout->addWidget(lblHeader2);
    layout->addWidget(sgAngaben, 1);
    layout->addLayout(buttons);

    setTabOrder(sgAngaben, btOk);
    setTabOrder(btOk, btCancel);
    resize(720, 640);
}

TZusatzangaben::~TZusatzangaben() = default;

int TZusatzangaben::Execute(int kind)
{
    if (kind < 0 || kind >= ZAKindCount)
        throw EMerlaError(UnknownKindMessage(kind));
    Kind = kind;
    return Dialogs().RunModal(*this);
}

void TZusatzangaben::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        RunHandler([&] { FormShow(); });
}

void TZusatzangaben::FormShow()
{
    QString summary = Session.Data->CaseSummary();
    memPersData->setPlainText(summary.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    WorkTable = CreateZA(Kind, Session.Options);
    if (!WorkTable)
        throw EMerlaError(UnknownKindMessage(Kind));
    // The free criteria follow the settings the case works with.
    Session.Data->getZaData(*WorkTable);
    btOk->setEnabled(false);
    ShowWorkTable();
    sgAngaben->setFocus();
}

void TZusatzangaben::ShowWorkTable()
{
    Loading = true;
    // An open cell editor belongs to the view shown so far.
    sgAngaben->setCurrentItem(nullptr);
    lblHeader1->setText(WorkTable->Title);
    lblHeader2->setText(WorkTable->Subtitle);
    lblHeader2->setVisible(!WorkTable->Subtitle.isEmpty());
    sgAngaben->setAccessibleName((WorkTable->Title + QLatin1Char(' ') + WorkTable->Subtitle).trimmed());

    sgAngaben->clear();
    sgAngaben->setRowCount(WorkTable->RowCount);
    sgAngaben->setColumnCount(WorkTable->ColCount + 1);
    sgAngaben->setHorizontalHeaderLabels(WorkTable->ColumnNames);
    const QBrush fixed = sgAngaben->palette().button();
    const QBrush computed(QColor(0xE4, 0xE4, 0xE4));
    for (int row = 0; row < WorkTable->RowCount; ++row) {
        auto* label = new QTableWidgetItem(WorkTable->RowNames.value(row));
        label->setFlags(Qt::ItemIsEnabled);
        label->setBackground(fixed);
        sgAngaben->setItem(row, 0, label);
        for (int col = 0; col < WorkTable->ColCount; ++col) {
            auto* cell = new QTableWidgetItem(WorkTable->GetText(row, col));
            if (WorkTable->IsEditable(row, col)) {
                cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            } else {
                cell->setFlags(Qt::ItemIsEnabled);
                cell->setBackground(computed);
            }
            sgAngaben->setItem(row, col + 1, cell);
        }
    }
    // The label column takes what the value columns leave; a value column
    // shows a computed number of 15 digits in full.
    const int valueWidth = std::max(
        ValueColumnWidth, sgAngaben->fontMetrics().horizontalAdvance(QStringLiteral("-0.123456789012345")) + 12);
    for (int col = 1; col <= WorkTable->ColCount; ++col)
        sgAngaben->setColumnWidth(col, valueWidth);
    sgAngaben->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    if (WorkTable->RowCount > 0 && WorkTable->ColCount > 0) {
        sgAngaben->setCurrentCell(0, 1);
        if (!sgAngabenSelectCell(1, 1))
            sgAngaben->setCurrentCell(-1, -1);
    }
    Loading = false;
}

bool TZusatzangaben::sgAngabenSelectCell(int column, int row) const
{
    return WorkTable && column >= 1 && row >= 1 && WorkTable->IsEditable(row - 1, column - 1);
}

void TZusatzangaben::sgAngabenSetEditText(int column, int row, const QString& value)
{
    if (Loading || !WorkTable)
        return;
    QString text = value;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    tpComputedItems items;
    if (WorkTable->SetValue(row - 1, column - 1, items, text)) {
        for (const tpComputedItem& computed : items)
            if (QTableWidgetItem* cell = sgAngaben->item(computed.Row, computed.Col + 1))
                cell->setText(computed.Text);
    }
    btOk->setEnabled(true);
}

void TZusatzangaben::btOkClick()
{
    if (!WorkTable)
        return;
    if (WorkTable->NextView()) {
        ShowWorkTable();
        return;
    }
    // The case takes the table before its block is appended; when the file
    // cannot be written the case keeps what it had, and the window stays open
    // with what was typed.
    std::unique_ptr<TZAClass> previous = CreateZA(WorkTable->Kind, Session.Options);
    Session.Data->getZaData(*previous);
    try {
        Session.Data->AddQuestionnaire(*WorkTable);
    } catch (...) {
        Session.Data->setZaData(*previous);
        throw;
    }
    accept();
}
