#include "gui/settings/uOptionsForm.h"

#include "gui/common/uDialogService.h"
#include "gui/settings/uTabletOptionsPage.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

const QString FreeSlotsRequest = QStringLiteral("Bitte geben Sie eine gültige Anzahl der freien Plätze an!");
// Names of free slots are entered with up to 58 characters; longer names
// read from a file stay as they are until the user edits them.
constexpr int FreeSlotInputLength = 58;
constexpr int MaxDimensionRows = 357;

QString Number(int value) { return QString::number(value); }

// Forces the two-letter code of a dimension to lower-case letters while it
// is typed, as the code column accepts nothing else.
class TShortCodeValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toLower();
        if (input.size() > ShortLabelLength)
            return Invalid;
        for (const QChar c : input)
            if (!c.isLetter())
                return Invalid;
        return input.size() == ShortLabelLength || input.isEmpty() ? Acceptable : Intermediate;
    }
};

// The editors of the grids: a line edit limited to the capacity of the
// column it edits.
class TGridDelegate : public QStyledItemDelegate {
public:
    // Returns the longest input of a cell and whether it is a dimension code.
    using TLimit = std::function<int(const QModelIndex&, bool& shortCode)>;
    TGridDelegate(TLimit limit, QObject* parent) : QStyledItemDelegate(parent), Limit(std::move(limit)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        bool shortCode = false;
        const int limit = Limit(index, shortCode);
        // Never cut a longer text just by opening it.
        editor->setMaxLength(std::max(limit, int(index.data(Qt::EditRole).toString().size())));
        if (shortCode)
            editor->setValidator(new TShortCodeValidator(editor));
        return editor;
    }

private:
    TLimit Limit;
};

}  // namespace

// --- grid models: they show the working copy and edit it in place ----------

class TCopyModel : public QAbstractTableModel {
public:
    TCopyModel(TOptionsClass& copy, std::function<void()> changed, QObject* parent)
        : QAbstractTableModel(parent), Copy(copy), Changed(std::move(changed))
    {
    }
    void Refill()
    {
        beginResetModel();
        endResetModel();
    }

protected:
    TOptionsClass& Copy;
    std::function<void()> Changed;

    // Stores text into target cut to capacity when it differs.
    bool Store(QString& target, const QString& text, int capacity, const QModelIndex& index)
    {
        const QString cut = text.left(capacity);
        if (cut == target)
            return false;
        target = cut;
        Q_EMIT dataChanged(index, index);
        Changed();
        return true;
    }
    static Qt::ItemFlags EditableFlags() { return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable; }
    static Qt::ItemFlags FixedFlags() { return Qt::ItemIsEnabled; }
};

class TSituationModel : public TCopyModel {
public:
    using TCopyModel::TCopyModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : std::clamp<int>(Copy.SituationCount, 0, MaxSituations);
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 3; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QVariant();
        static const QStringList headers{QString(), QStringLiteral("Situation"), QStringLiteral("kurz")};
        return headers.value(section);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int s = index.row() + 1;
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            switch (index.column()) {
            case 0: return Number(s);
            case 1: return Copy.SituationTexts[s];
            case 2: return Copy.SituationShorts[s];
            }
        }
        if (role == Qt::BackgroundRole && index.column() == 0)
            return QPalette().button();
        return QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.column() == 0 ? FixedFlags() : EditableFlags();
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || index.column() == 0)
            return false;
        const int s = index.row() + 1;
        QString& target = index.column() == 1 ? Copy.SituationTexts[s] : Copy.SituationShorts[s];
        Store(target, value.toString(), SituationTextLength, index);
        return true;
    }
};

class TDimensionModel : public TCopyModel {
public:
    using TCopyModel::TCopyModel;

    int Items() const { return std::clamp(Copy.ItemCount, 1, MaxItems); }
    // Dimension and item of a row; item 0 is the dimension's own row.
    void Locate(int row, int& d, int& i) const
    {
        d = row / (Items() + 1) + 1;
        i = row % (Items() + 1);
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        if (parent.isValid())
            return 0;
        return std::min(MaxDimensionRows, std::clamp(Copy.DimensionCount, 0, MaxDimensions) * (Items() + 1));
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 5; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QVariant();
        static const QStringList headers{QStringLiteral("Dim"), QStringLiteral("Item"), QStringLiteral("Beschreibung"),
                                         QStringLiteral("Kürzel"), QStringLiteral("RD-Charakter")};
        return headers.value(section);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        int d = 0, i = 0;
        Locate(index.row(), d, i);
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            switch (index.column()) {
            case 0: return i == 0 ? Number(d) : QString();
            case 1: return i == 0 ? QString() : Number(i);
            case 2: return Copy.ItemTexts[d][i];
            case 3: return i == 0 ? Copy.DimensionShorts[d] : QString();
            case 4: return Copy.CharacterText(d, i);
            }
        }
        if (i == 0 && role == Qt::BackgroundRole)
            return QColor(Qt::yellow);
        if (i == 0 && role == Qt::ForegroundRole)
            return QColor(Qt::black);
        if (i == 0 && role == Qt::FontRole) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        int d = 0, i = 0;
        Locate(index.row(), d, i);
        const int column = index.column();
        if (column <= 1 || column == 4 || (i > 0 && column == 3))
            return FixedFlags();
        return EditableFlags();
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole)
            return false;
        int d = 0, i = 0;
        Locate(index.row(), d, i);
        const QString text = value.toString();
        if (index.column() == 2)
            Store(Copy.ItemTexts[d][i], text, ItemTextLength, index);
        else if (index.column() == 3 && i == 0)
            Store(Copy.DimensionShorts[d], text.toLower(), ShortLabelLength, index);
        else
            return false;
        return true;
    }
    // Turns an item's R/D character over; false for any other cell.
    bool Toggle(const QModelIndex& index)
    {
        int d = 0, i = 0;
        Locate(index.row(), d, i);
        if (!index.isValid() || index.column() != 4 || i == 0)
            return false;
        std::uint8_t& character = Copy.ItemIsResource[d][i];
        character = character == 1 ? 0 : 1;
        Q_EMIT dataChanged(index, index);
        Changed();
        return true;
    }
};

class TFreeSlotModel : public TCopyModel {
public:
    using TCopyModel::TCopyModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        if (parent.isValid() || !Copy.FreeSlotsEnabled)
            return 0;
        return std::clamp(Copy.FreeSlotCount, 0, MaxFreeSlots);
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 2; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QVariant();
        return section == 0 ? QStringLiteral("Nr:") : QStringLiteral("Name:");
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int k = index.row() + 1;
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return index.column() == 0 ? Number(k) : Copy.FreeSlotNames[k];
        if (role == Qt::BackgroundRole && index.column() == 0)
            return QPalette().button();
        return QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.column() == 0 ? FixedFlags() : EditableFlags();
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || index.column() != 1)
            return false;
        Store(Copy.FreeSlotNames[index.row() + 1], value.toString(), FreeSlotNameLength, index);
        return true;
    }
};

// --- the window --------------------------------------------------------------

TOptionsForm::TOptionsForm(TSession& session, QWidget* parent)
    : QDialog(parent), Session(session), Working(std::make_unique<TOptionsClass>())
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("MERLA für Windows - Optionen"));
    setWindowState(Qt::WindowMaximized);
    BuildControls();
}

TOptionsForm::~TOptionsForm() = default;

namespace {

QTableView* MakeGrid(const QString& name, const QString& accessibleName, QWidget* parent)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setAccessibleName(accessibleName);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked
                          | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grid->verticalHeader()->hide();
    // Fixed row heights: the view never measures 357 rows one by one.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setTabKeyNavigation(false);
    grid->setWordWrap(false);
    return grid;
}

QComboBox* MakeCountList(const QString& name, int count, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    for (int n = 1; n <= count; ++n)
        list->addItem(Number(n));
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return list;
}

QLabel* MakeLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    buddy->setAccessibleName(text);
    return label;
}

// A short number field behind its label, in a row of its own: characters
// beyond the pattern never reach the field, and it is as wide as widthSample.
QLineEdit* AddNumberRow(QBoxLayout* layout, const QString& name, const QString& label, const QString& pattern,
                        int maxLength, const QString& widthSample, QWidget* page)
{
    auto* row = new QHBoxLayout;
    auto* edit = new QLineEdit(page);
    edit->setObjectName(name);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    edit->setMaxLength(maxLength);
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(widthSample) + 16);
    row->addWidget(MakeLabel(label, edit, page));
    row->addWidget(edit);
    row->addStretch(1);
    layout->addLayout(row);
    return edit;
}

}  // namespace

void TOptionsForm::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    pcOptions = new QTabWidget(this);
    pcOptions->setObjectName(QStringLiteral("pcOptions"));
    tsBasicOptions = BuildBasicPage();
    tsSitOptions = BuildSituationPage();
    tsDimOptions = BuildDimensionPage();
    tsFreiePlaetze = BuildFreeSlotPage();
    pcOptions->addTab(tsBasicOptions, QStringLiteral("Allgemein"));
    pcOptions->addTab(tsSitOptions, QStringLiteral("Situationen"));
    pcOptions->addTab(tsDimOptions, QStringLiteral("Dimensionen"));
    pcOptions->addTab(tsFreiePlaetze, QStringLiteral("Freie Plätze"));
    TabletPage = new TTabletOptionsPage;
    pcOptions->addTab(TabletPage, QStringLiteral("Zweitgerät"));
    // The page's settings are the user's own: they enable saving beside the
    // options of the data directory, not as a change of them.
    connect(TabletPage, &TTabletOptionsPage::Changed, this, [this] { btSave->setEnabled(true); });
    layout->addWidget(pcOptions, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btSave = new QPushButton(QStringLiteral("&Sichern"), this);
    btSave->setObjectName(QStringLiteral("btSave"));
    btCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    // Enter inside a field or grid must not save or close the window.
    for (QPushButton* button : {btSave, btCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        bottom->addWidget(button);
    }
    layout->addLayout(bottom);

    ConnectHandler(btSave, &QPushButton::clicked, this, &TOptionsForm::btSaveClick);
    ConnectHandler(btCancel, &QPushButton::clicked, this, &TOptionsForm::btCancelClick);
}

QWidget* TOptionsForm::BuildBasicPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsBasicOptions"));
    auto* layout = new QVBoxLayout(page);
    cbBipolar = new QCheckBox(QStringLiteral("Defizite bipolar codieren?"), page);
    cbBipolar->setObjectName(QStringLiteral("cbBipolar"));
    cbKriminell = new QCheckBox(QStringLiteral("Angaben zur Kriminalität erheben?"), page);
    cbKriminell->setObjectName(QStringLiteral("cbKriminell"));
    // Left-aligned, so a check box only reacts where its box and text are.
    layout->addWidget(cbBipolar, 0, Qt::AlignLeft);
    layout->addWidget(cbKriminell, 0, Qt::AlignLeft);

    // Up to five digits; a decimal part is accepted too, since the factor is
    // kept with two decimals in the options file.
    meFaktor = AddNumberRow(layout, QStringLiteral("meFaktor"), QStringLiteral("Stärken-Schwächen-Faktor"),
                            QStringLiteral("\\d{0,5}([.,]\\d{0,2})?"), 8, QStringLiteral("000000000"), page);

    // The missing-value mark is carried but not offered for editing.
    meFehlzeichenzahl = new QLineEdit(page);
    meFehlzeichenzahl->setObjectName(QStringLiteral("meFehlzeichenzahl"));
    meFehlzeichenzahl->setAccessibleName(QStringLiteral("Fehlzeichenzahl"));
    meFehlzeichenzahl->setEnabled(false);
    meFehlzeichenzahl->hide();
    layout->addWidget(meFehlzeichenzahl);
    layout->addStretch(1);

    ConnectHandler(cbBipolar, &QCheckBox::clicked, this, &TOptionsForm::cbBipolarClick);
    ConnectHandler(cbKriminell, &QCheckBox::clicked, this, &TOptionsForm::cbKriminellClick);
    ConnectHandler(meFaktor, &QLineEdit::textEdited, this, &TOptionsForm::meFaktorChange);
    ConnectHandler(meFaktor, &QLineEdit::editingFinished, this, &TOptionsForm::meFaktorExit);
    return page;
}

QWidget* TOptionsForm::BuildSituationPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsSitOptions"));
    auto* layout = new QVBoxLayout(page);
    auto* countRow = new QHBoxLayout;
    cbSituationenzahl = MakeCountList(QStringLiteral("cbSituationenzahl"), MaxSituations, page);
    countRow->addWidget(MakeLabel(QStringLiteral("Anzahl der Situationen (1..6)"), cbSituationenzahl, page));
    countRow->addWidget(cbSituationenzahl);
    countRow->addStretch(1);
    layout->addLayout(countRow);

    sgSituationen = MakeGrid(QStringLiteral("sgSituationen"), QStringLiteral("Situationen"), page);
    SituationModel = new TSituationModel(
        *Working, [this] { SetModified(true); }, this);
    sgSituationen->setModel(SituationModel);
    sgSituationen->setItemDelegate(
        new TGridDelegate([](const QModelIndex&, bool&) { return SituationTextLength; }, sgSituationen));
    QHeaderView* header = sgSituationen->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->resizeSection(0, 37);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    layout->addWidget(sgSituationen, 1);

    connect(cbSituationenzahl, &QComboBox::currentIndexChanged, this, [this] {
        if (!Filling)
            RunHandler([this] { cbSituationenzahlChange(); });
    });
    return page;
}

QWidget* TOptionsForm::BuildDimensionPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsDimOptions"));
    auto* layout = new QVBoxLayout(page);
    auto* counts = new QGridLayout;
    cbDimensionenzahl = MakeCountList(QStringLiteral("cbDimensionenzahl"), MaxDimensions, page);
    cbItemanzahl = MakeCountList(QStringLiteral("cbItemanzahl"), MaxItems, page);
    counts->addWidget(MakeLabel(QStringLiteral("Anzahl der Dimensionen (01..17)"), cbDimensionenzahl, page), 0, 0);
    counts->addWidget(cbDimensionenzahl, 0, 1);
    counts->addWidget(MakeLabel(QStringLiteral("Anzahl der Items (01..20)"), cbItemanzahl, page), 1, 0);
    counts->addWidget(cbItemanzahl, 1, 1);
    counts->setColumnStretch(2, 1);
    layout->addLayout(counts);

    auto* hint = new QLabel(
        QStringLiteral("Sie können die Beschreibungen / Kürzel durch wiederholtes Klicken auf die entsprechende "
                       "Zelle editieren. Die R/D-Charakteristik der einzelnen Items ändern Sie bitte durch "
                       "einfaches Klicken auf das entsprechende Feld. "),
        page);
    hint->setObjectName(QStringLiteral("lblHinweis"));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #800000;"));
    layout->addWidget(hint);

    sgDimensionen = MakeGrid(QStringLiteral("sgDimensionen"), QStringLiteral("Dimensionen"), page);
    DimensionModel = new TDimensionModel(
        *Working, [this] { SetModified(true); }, this);
    sgDimensionen->setModel(DimensionModel);
    sgDimensionen->setItemDelegate(new TGridDelegate(
        [](const QModelIndex& index, bool& shortCode) {
            shortCode = index.column() == 3;
            return shortCode ? ShortLabelLength : ItemTextLength;
        },
        sgDimensionen));
    QHeaderView* header = sgDimensionen->horizontalHeader();
    for (int column = 0; column < 5; ++column)
        header->setSectionResizeMode(column, column == 2 ? QHeaderView::Stretch : QHeaderView::Fixed);
    sgDimensionen->installEventFilter(this);
    layout->addWidget(sgDimensionen, 1);

    connect(cbDimensionenzahl, &QComboBox::currentIndexChanged, this, [this] {
        if (!Filling)
            RunHandler([this] { cbDimensionenzahlChange(); });
    });
    connect(cbItemanzahl, &QComboBox::currentIndexChanged, this, [this] {
        if (!Filling)
            RunHandler([this] { cbItemanzahlChange(); });
    });
    connect(sgDimensionen, &QTableView::clicked, this,
            [this](const QModelIndex& index) { RunHandler([&] { sgDimensionenClick(index); }); });
    return page;
}

QWidget* TOptionsForm::BuildFreeSlotPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsFreiePlaetze"));
    auto* layout = new QVBoxLayout(page);
    cbfreie_Plaetze = new QCheckBox(QStringLiteral("Freie Plätze"), page);
    cbfreie_Plaetze->setObjectName(QStringLiteral("cbfreie_Plaetze"));
    layout->addWidget(cbfreie_Plaetze, 0, Qt::AlignLeft);

    meFrei_Anzahl = AddNumberRow(layout, QStringLiteral("meFrei_Anzahl"), QStringLiteral("Anzahl der freien Plätze"),
                                 QStringLiteral("\\d{0,3}"), 3, QStringLiteral("00000"), page);

    sgFreiPlaetze = MakeGrid(QStringLiteral("sgFreiPlaetze"), QStringLiteral("Freie Plätze"), page);
    FreeSlotModel = new TFreeSlotModel(
        *Working, [this] { SetModified(true); }, this);
    sgFreiPlaetze->setModel(FreeSlotModel);
    sgFreiPlaetze->setItemDelegate(
        new TGridDelegate([](const QModelIndex&, bool&) { return FreeSlotInputLength; }, sgFreiPlaetze));
    QHeaderView* header = sgFreiPlaetze->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->resizeSection(0, 50);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(sgFreiPlaetze, 1);

    ConnectHandler(cbfreie_Plaetze, &QCheckBox::clicked, this, &TOptionsForm::cbfreie_PlaetzeClick);
    ConnectHandler(meFrei_Anzahl, &QLineEdit::textEdited, this, &TOptionsForm::meFrei_AnzahlChange);
    connect(meFrei_Anzahl, &QLineEdit::editingFinished, this, [this] { RunHandler([this] { meFrei_AnzahlExit(); }); });
    return page;
}

// --- showing -------------------------------------------------------------------

void TOptionsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        RunHandler([this] { FormShow(); });
}

void TOptionsForm::FormShow()
{
    // Every showing starts from the global settings: a full copy first, so
    // nothing of a cancelled edit survives, even beyond the counts.
    Working->CopyEverything(Session.Options);
    Working->Assign(Session.Options);
    TabletPage->ShowSettings();
    SetModified(false);
    ShowCopy();
    pcOptions->setCurrentWidget(tsBasicOptions);

    const int v = std::max(sgDimensionen->viewport()->width() / 20 - 1,
                           fontMetrics().horizontalAdvance(QStringLiteral("Kürzel")) + 12);
    QHeaderView* header = sgDimensionen->horizontalHeader();
    header->resizeSection(0, v);
    header->resizeSection(1, v);
    header->resizeSection(3, v);
    header->resizeSection(4, std::max(2 * v, fontMetrics().horizontalAdvance(QStringLiteral("RD-Charakter")) + 16));
    btCancel->setFocus();
}

void TOptionsForm::ShowCopy()
{
    Filling = true;
    cbBipolar->setChecked(Working->Bipolar);
    cbKriminell->setChecked(Working->Criminal);
    cbfreie_Plaetze->setChecked(Working->FreeSlotsEnabled);
    meFaktor->setText(FloatToStrGeneral(Working->StrengthWeaknessFactor, 7));
    meFehlzeichenzahl->setText(FloatToStrGeneral(Working->MissingMark, 7));
    cbSituationenzahl->setCurrentIndex(Working->SituationCount - 1);
    cbDimensionenzahl->setCurrentIndex(Working->DimensionCount - 1);
    cbItemanzahl->setCurrentIndex(Working->ItemCount - 1);
    meFrei_Anzahl->setText(Number(Working->FreeSlotCount));
    SituationModel->Refill();
    DimensionModel->Refill();
    FreeSlotModel->Refill();
    Filling = false;
}

void TOptionsForm::SetModified(bool flag)
{
    IsModified = flag;
    btSave->setEnabled(flag || TabletPage->Modified());
}

// --- edits ---------------------------------------------------------------------

void TOptionsForm::cbBipolarClick()
{
    if (cbBipolar->isChecked() != Working->Bipolar) {
        Working->Bipolar = cbBipolar->isChecked();
        SetModified(true);
    }
}

void TOptionsForm::cbKriminellClick()
{
    if (cbKriminell->isChecked() != Working->Criminal) {
        Working->Criminal = cbKriminell->isChecked();
        SetModified(true);
    }
}

namespace {

// The factor as the user typed it; a comma counts as the decimal point.
bool ParseFactor(const QString& text, float& value)
{
    bool ok = false;
    value = QString(text).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toFloat(&ok);
    return ok;
}

}  // namespace

void TOptionsForm::meFaktorChange()
{
    // Half-typed entries ("", "1.") wait for the end of the entry.
    float value = 0;
    if (!ParseFactor(meFaktor->text(), value))
        return;
    if (value != Working->StrengthWeaknessFactor) {
        Working->StrengthWeaknessFactor = value;
        SetModified(true);
    }
}

void TOptionsForm::meFaktorExit()
{
    float value = 0;
    const QString text = meFaktor->text();
    if (ParseFactor(text, value))
        return;
    // The setting keeps its value, and the field shows it again.
    meFaktor->setText(FloatToStrGeneral(Working->StrengthWeaknessFactor, 7));
    throw EMerlaError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text.trimmed()));
}

void TOptionsForm::cbSituationenzahlChange()
{
    const int count = cbSituationenzahl->currentIndex() + 1;
    if (count != Working->SituationCount) {
        Working->SituationCount = static_cast<std::int8_t>(count);
        SetModified(true);
    }
    SituationModel->Refill();
}

void TOptionsForm::cbDimensionenzahlChange()
{
    const int count = cbDimensionenzahl->currentIndex() + 1;
    if (count != Working->DimensionCount) {
        Working->DimensionCount = count;
        SetModified(true);
    }
    DimensionModel->Refill();
}

void TOptionsForm::cbItemanzahlChange()
{
    const int count = cbItemanzahl->currentIndex() + 1;
    if (count != Working->ItemCount) {
        Working->ItemCount = count;
        SetModified(true);
    }
    DimensionModel->Refill();
}

void TOptionsForm::sgDimensionenClick(const QModelIndex& index) { DimensionModel->Toggle(index); }

bool TOptionsForm::eventFilter(QObject* watched, QEvent* event)
{
    // The R/D character of an item also turns over with the space bar, so
    // the grid works without a mouse.
    if (watched == sgDimensionen && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        bool toggled = false;
        RunHandler([&] { toggled = DimensionModel->Toggle(sgDimensionen->currentIndex()); });
        if (toggled)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TOptionsForm::cbfreie_PlaetzeClick()
{
    if (cbfreie_Plaetze->isChecked() != Working->FreeSlotsEnabled) {
        Working->FreeSlotsEnabled = cbfreie_Plaetze->isChecked();
        SetModified(true);
    }
    FreeSlotModel->Refill();
}

void TOptionsForm::meFrei_AnzahlChange()
{
    // Every entry counts at once; an emptied field waits for the end of the
    // entry, which asks for a number.
    const QString text = meFrei_Anzahl->text().trimmed();
    if (text.isEmpty())
        return;
    bool ok = false;
    const int count = text.toInt(&ok);
    if (!ok)
        throw EMerlaError(QStringLiteral("'%1' ist kein gültiger ganzzahliger Wert").arg(text));
    if (count > MaxFreeSlots) {
        meFrei_Anzahl->setText(Number(Working->FreeSlotCount));
        Dialogs().Inform(QStringLiteral("Maximal %1 Freie Plätze!").arg(MaxFreeSlots));
        return;
    }
    if (count != Working->FreeSlotCount) {
        Working->FreeSlotCount = count;
        SetModified(true);
    }
    FreeSlotModel->Refill();
}

bool TOptionsForm::meFrei_AnzahlExit()
{
    if (!meFrei_Anzahl->text().trimmed().isEmpty() || !cbfreie_Plaetze->isChecked())
        return true;
    Dialogs().Inform(FreeSlotsRequest);
    return false;
}

// --- closing -------------------------------------------------------------------

bool TOptionsForm::CommitPendingEdits()
{
    // A cell still being edited counts, as does a field whose entry the
    // keyboard shortcut of the save button did not finish.
    for (QTableView* grid : {sgSituationen, sgDimensionen, sgFreiPlaetze}) {
        if (QWidget* editor = grid->indexWidget(grid->currentIndex())) {
            Q_EMIT grid->itemDelegate()->commitData(editor);
            Q_EMIT grid->itemDelegate()->closeEditor(editor);
        }
    }
    float factor = 0;
    if (!ParseFactor(meFaktor->text(), factor)) {
        meFaktorExit();
        return false;
    }
    meFaktorChange();
    return meFrei_AnzahlExit();
}

void TOptionsForm::btSaveClick()
{
    if (!CommitPendingEdits())
        return;
    if (!IsModified && !TabletPage->Modified())
        return;
    if (IsModified) {
        if (!Working->Validate() || !ConfirmLayoutChange())
            return;
        // The file first: if it cannot be written, the window stays open
        // with every edit, and the global settings are not touched.
        Working->WriteOptions();
        Session.Options.Assign(*Working);
    }
    if (TabletPage->Modified())
        TabletPage->SaveSettings();
    accept();
}

bool TOptionsForm::ConfirmLayoutChange()
{
    // Case files record no counts: under other counts the directory's cases
    // read with gaps or not at all.
    const int leaving = Session.Data->CountCasesLeavingLayout(*Working);
    return leaving == 0
           || Dialogs().AskYesNoDefaultNo(QStringLiteral("%1 Datensätze dieses Verzeichnisses passen danach nicht mehr "
                                                         "zu den Optionen. Trotzdem speichern?")
                                              .arg(leaving));
}

void TOptionsForm::btCancelClick() { reject(); }
