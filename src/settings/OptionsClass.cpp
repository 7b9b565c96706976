#include "settings/OptionsClass.h"

#include "settings/tools.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

const QString FileHeader = QStringLiteral("MERLA Optionen");

// The twelve colour keys, in the order of the file.
const char16_t* const ColourKeys[12] = {
    u"Textfarbe",     u"Texthintergrund",     u"Kopfzeilenfarbe",        u"Kopfzeilenhintergrund",
    u"Meldungsfarbe", u"Meldungshintergrund", u"Verzeichnishintergrund", u"Hinweisfarbe",
    u"Warnfarbe",     u"Balkenfarbe",         u"Menue_inaktiv_farbe",    u"Menue_aktiv_farbe",
};
constexpr std::int16_t DefaultColours[12] = {15, 1, 1, 7, 14, 2, 4, 7, 12, 6, 8, 4};

const QString DefaultGraphicsDriverPath = QStringLiteral("c:\\merla\\graph");

QString Cut(const QString& text, int capacity) { return text.left(capacity); }

// A value must stay on its line, whatever a window let the user type.
QString OneLine(const QString& text, int capacity)
{
    QString result = Cut(text, capacity);
    for (QChar& c : result)
        if (c == u'\r' || c == u'\n')
            c = u' ';
    return result;
}

QString YesNo(bool value) { return value ? QStringLiteral("j") : QStringLiteral("n"); }

QString Number(int value) { return TOptionsClass::FormatNumber(float(value), 0); }

QString ItemKey(const char* prefix, int dimension, int item)
{
    return QStringLiteral("%1[%2,%3]").arg(QLatin1String(prefix), Number(dimension), Number(item));
}

// The counts whose range the file limits. Reading refuses a value outside
// it, and Validate refuses settings that would be written outside it.
struct TCountRule {
    const char16_t* Key;
    int Minimum;
    int Maximum;

    QString KeyText() const { return QString::fromUtf16(Key); }
    bool Accepts(int value) const { return value >= Minimum && value <= Maximum; }
};
constexpr TCountRule SituationCountRule{u"Situationenzahl", 1, MaxSituations};
constexpr TCountRule DimensionCountRule{u"Dimensionenzahl", 1, MaxDimensions};
constexpr TCountRule ItemCountRule{u"Itemanzahl", 1, MaxItems};
constexpr TCountRule FreeSlotCountRule{u"Frei_Anzahl", 0, MaxFreeSlots};

const QString MissingMarkKey = QStringLiteral("Fehlzeichenzahl");
const QString FactorKey = QStringLiteral("Stärken-Schwächen-Faktor");

// A decimal of the file must be a finite single.
bool FitsSingle(double value)
{
    // Halfway between FLT_MAX and the next power of two: everything below
    // rounds to a finite float. The file writes FLT_MAX with 15 digits,
    // which lies just above it, and must read back.
    constexpr double FloatLimit = double(FLT_MAX) + 0x1p103;
    return std::isfinite(value) && std::fabs(value) < FloatLimit;
}

// The key lookup of the options file. Each lookup continues after the line
// the previous one matched; when it reaches the end it searches the whole file
// once more, so keys in any order are found, and a file in the written order
// costs a single pass.
class TOptionsReader {
public:
    TOptionsReader(const QStringList& lines, const QString& dataDir) : Lines(lines), DataDir(dataDir)
    {
        ValueStart.reserve(size_t(Lines.size()));
        for (qsizetype i = 0; i < Lines.size(); ++i) {
            const QString& line = Lines.at(i);
            qsizetype colon = line.indexOf(u':');
            // Without a colon the last character stands where the colon would be.
            if (colon < 0)
                colon = std::max<qsizetype>(line.size() - 1, 0);
            ValueStart.push_back(colon + 2);
            if (!line.isEmpty())
                LinesOfKey[line.left(colon)].push_back(i);
        }
    }

    // The header line has been read; lookups start behind it.
    void SkipHeader() { Position = std::min<qsizetype>(1, Lines.size()); }

    bool Find(const QString& key, QString& value)
    {
        // The first line with the key at or after the position, else the
        // first one in the whole file; the line numbers per key give the
        // answer of the two passes without reading the lines again.
        const auto lines = LinesOfKey.constFind(key);
        if (lines == LinesOfKey.cend()) {
            Position = Lines.size();
            return false;
        }
        const std::vector<qsizetype>& numbers = lines.value();
        const auto next = std::lower_bound(numbers.begin(), numbers.end(), Position);
        const qsizetype found = next != numbers.end() ? *next : numbers.front();
        Position = found + 1;
        value = Lines.at(found).mid(ValueStart[size_t(found)]);
        return true;
    }

    QString Text(const QString& key, int capacity)
    {
        QString value;
        if (!Find(key, value))
            throw EMerlaError(QStringLiteral("MERLA Fehlermeldung: %1 fehlt in %2optio.dll; Bitte "
                                             "korrigieren Sie die Datei!")
                                  .arg(key, DataDir));
        return Cut(value, capacity);
    }

    bool Flag(const QString& key) { return Text(key, PathLength) == QLatin1String("j"); }

    int Integer(const TCountRule& rule) { return Integer(rule.KeyText(), rule.Minimum, rule.Maximum); }

    int Integer(const QString& key, int minimum, int maximum)
    {
        bool ok = false;
        const int value = Text(key, std::numeric_limits<int>::max()).trimmed().toInt(&ok, 10);
        if (!ok || value < minimum || value > maximum)
            throw Invalid(key);
        return value;
    }

    float Decimal(const QString& key)
    {
        bool ok = false;
        const double value = Text(key, std::numeric_limits<int>::max()).trimmed().toDouble(&ok);
        if (!ok || !FitsSingle(value))
            throw Invalid(key);
        return float(value);
    }

private:
    EMerlaError Invalid(const QString& key) const
    {
        return EMerlaError(QStringLiteral("MERLA Fehlermeldung: Ungültiger Wert für %1 in "
                                          "%2optio.dll; Bitte korrigieren Sie die Datei!")
                               .arg(key, DataDir));
    }

    const QStringList& Lines;
    const QString& DataDir;
    QHash<QString, std::vector<qsizetype>> LinesOfKey;  // ascending line numbers
    std::vector<qsizetype> ValueStart;
    qsizetype Position = 0;
};

}  // namespace

TOptionsClass::TOptionsClass()
{
    DeriveDirectories();
    LoadDefaults();
}

void TOptionsClass::DeriveDirectories()
{
    const bool firstStart = GetDataDirectory().isEmpty();
    const QString directory = EnsureDataDirectory();
    // A first start must find a working directory: the default layout is
    // written out, so the options window and every other program that opens
    // the directory read the same settings. The object written is a fresh
    // one, because this one may still hold another directory's; it finds the
    // directory registered and so does not come back here.
    if (firstStart && !QFileInfo::exists(WithSeparator(directory) + QStringLiteral("optio.dll"))) {
        TOptionsClass defaults;
        defaults.WriteOptions();
    }
    const QString base = WithoutSeparator(Cut(directory, PathLength));
    const QString separator = QDir::separator();
    DataDir = WithSeparator(base);
    ReportDir = DataDir + QStringLiteral("reports") + separator;
    AnonymDir = base + QStringLiteral("_anonym") + separator;
    RewriteDir = base + QStringLiteral("_rewrite") + separator;
}

void TOptionsClass::LoadDefaults()
{
    CriteriaCount = 32;
    LastResultRow = 17;
    LastResultColumn = 17;
    SituationCount = 6;
    DimensionCount = 17;
    ItemCount = 4;
    MissingMark = 56789.0f;
    StrengthWeaknessFactor = 1.0f;
    Bipolar = false;
    Criminal = false;
    WaitTime = 500;
    GraphicsDriverPath = DefaultGraphicsDriverPath;
    for (int s = 1; s <= MaxSituations; ++s) {
        SituationTexts[s] = DefaultSituationText(s);
        SituationShorts[s] = DefaultSituationShort(s);
    }
    for (int d = 1; d <= MaxDimensions; ++d) {
        ItemTexts[d][0] = DefaultDimensionText(d);
        DimensionShorts[d] = DefaultDimensionShort(d);
        for (int i = 1; i <= MaxItems; ++i)
            ItemTexts[d][i] = DefaultItemText(d, i);
    }
    SetDefaultCharacters(ItemIsResource);
    FreeSlotsEnabled = false;
    FreeSlotCount = 0;  // the names stay for a later switch back on
    std::copy(std::begin(DefaultColours), std::end(DefaultColours), DisplayColours.begin());
    ComputeDimensionCharacters();
}

void TOptionsClass::ReadOptions()
{
    const QString fileName = OptionsFileName();
    if (!QFileInfo(fileName).isFile())
        return;
    QFile file(fileName);
    OpenForReading(file);
    ReadOptionsFrom(file.readAll());
}

void TOptionsClass::ReadOptionsFrom(const QByteArray& fileBytes)
{
    const QStringList lines = SplitLines(fileBytes);
    if (lines.isEmpty() || lines.first() != FileHeader) {
        ComputeDimensionCharacters();
        return;
    }
    TOptionsReader reader(lines, DataDir);
    reader.SkipHeader();

    // Every value is checked before it is stored, so a count never reaches
    // beyond the tables; what was read before a bad key keeps its new value.
    SituationCount = std::int8_t(reader.Integer(SituationCountRule));
    DimensionCount = reader.Integer(DimensionCountRule);
    ItemCount = reader.Integer(ItemCountRule);
    MissingMark = reader.Decimal(MissingMarkKey);
    QString value;
    Bipolar = reader.Find(QStringLiteral("Bipolar"), value) && value == QLatin1String("j");
    Criminal = reader.Flag(QStringLiteral("Kriminell"));
    StrengthWeaknessFactor = reader.Decimal(FactorKey);
    WaitTime =
        reader.Integer(QStringLiteral("Wartezeit"), std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    GraphicsDriverPath = reader.Text(QStringLiteral("Grafiktreiberpfad"), PathLength);

    for (int s = 1; s <= SituationCount; ++s) {
        SituationTexts[s] = reader.Text(QStringLiteral("Sit") + Number(s), SituationTextLength);
        SituationShorts[s] = reader.Text(QStringLiteral("Sit_kurz") + Number(s), SituationTextLength);
    }

    for (int d = 1; d <= DimensionCount; ++d) {
        ItemTexts[d][0] = reader.Text(QStringLiteral("Dim") + Number(d), ItemTextLength);
        DimensionShorts[d] = reader.Text(QStringLiteral("Dim_kurz") + Number(d), ShortLabelLength);
        const QString character = reader.Text(QStringLiteral("RD_Charakter") + Number(d), 1);
        SetDimensionCharacter(ItemIsResource, d, character == QLatin1String("r"));
        for (int i = 1; i <= ItemCount; ++i) {
            ItemTexts[d][i] = reader.Text(ItemKey("Item", d, i), ItemTextLength);
            if (reader.Find(ItemKey("RD_Item", d, i), value))
                ItemIsResource[d][i] = value.startsWith(u'r') ? 1 : 0;
        }
    }

    FreeSlotsEnabled = reader.Flag(QStringLiteral("freie Plaetze"));
    if (FreeSlotsEnabled) {
        FreeSlotCount = reader.Integer(FreeSlotCountRule);
        for (int k = 1; k <= FreeSlotCount; ++k)
            FreeSlotNames[k] = reader.Text(QStringLiteral("Frei") + Number(k), FreeSlotNameLength);
    }

    for (int c = 0; c < 12; ++c)
        DisplayColours[c] =
            std::int16_t(reader.Integer(QString::fromUtf16(ColourKeys[c]), std::numeric_limits<std::int16_t>::min(),
                                        std::numeric_limits<std::int16_t>::max()));

    ComputeDimensionCharacters();
}

QString TOptionsClass::InvalidKey() const
{
    const std::pair<TCountRule, int> counts[] = {
        {SituationCountRule, SituationCount}, {DimensionCountRule, DimensionCount}, {ItemCountRule, ItemCount}};
    for (const auto& [rule, value] : counts)
        if (!rule.Accepts(value))
            return rule.KeyText();
    if (!FitsSingle(MissingMark))
        return MissingMarkKey;
    if (!FitsSingle(StrengthWeaknessFactor))
        return FactorKey;
    // The count is written only while the free slots are switched on.
    if (FreeSlotsEnabled && !FreeSlotCountRule.Accepts(FreeSlotCount))
        return FreeSlotCountRule.KeyText();
    return QString();
}

bool TOptionsClass::Validate() const { return InvalidKey().isEmpty(); }

void TOptionsClass::WriteOptions()
{
    // A file the reader would refuse would leave the directory without settings.
    if (const QString key = InvalidKey(); !key.isEmpty())
        throw EMerlaError(QStringLiteral("Ungültiger Wert für %1: Die Optionen werden nicht gespeichert.").arg(key));
    EnsureDirectory(DataDir);
    const QString fileName = OptionsFileName();
    if (QFileInfo(fileName).isFile()) {
        // One backup generation; optio.dll itself is never missing or half
        // written, and the backup is replaced in one step as well.
        QFile old(fileName);
        OpenForReading(old);
        SaveFileAtomically(BackupFileName(), old.readAll());
    }
    SaveFileAtomically(fileName, JoinOemLines(OptionsText()));
}

QStringList TOptionsClass::OptionsText() const { return OptionsText(QDate::currentDate()); }

QStringList TOptionsClass::OptionsText(const QDate& date) const
{
    QStringList lines;
    auto add = [&lines](const QString& key, const QString& value) { lines.append(key + QStringLiteral(": ") + value); };
    lines.append(FileHeader);
    lines.append(QStringLiteral("vom %1.%2.%3:").arg(Number(date.day()), Number(date.month()), Number(date.year())));
    add(SituationCountRule.KeyText(), Number(SituationCount));
    add(DimensionCountRule.KeyText(), Number(DimensionCount));
    add(ItemCountRule.KeyText(), Number(ItemCount));
    add(MissingMarkKey, FormatNumber(MissingMark, 0));
    add(QStringLiteral("Bipolar"), YesNo(Bipolar));
    add(QStringLiteral("Kriminell"), YesNo(Criminal));
    add(FactorKey, FormatNumber(StrengthWeaknessFactor, 2));
    // Written exactly; a single float would change large values.
    add(QStringLiteral("Wartezeit"), QString::number(WaitTime));
    add(QStringLiteral("Grafiktreiberpfad"), OneLine(GraphicsDriverPath, PathLength));

    const int situations = std::clamp<int>(SituationCount, 0, MaxSituations);
    for (int s = 1; s <= situations; ++s) {
        add(QStringLiteral("Sit") + Number(s), OneLine(SituationTexts[s], SituationTextLength));
        add(QStringLiteral("Sit_kurz") + Number(s), OneLine(SituationShorts[s], SituationTextLength));
    }
    const int dimensions = std::clamp(DimensionCount, 0, MaxDimensions);
    const int items = std::clamp(ItemCount, 0, MaxItems);
    for (int d = 1; d <= dimensions; ++d) {
        add(QStringLiteral("Dim") + Number(d), OneLine(ItemTexts[d][0], ItemTextLength));
        add(QStringLiteral("Dim_kurz") + Number(d), OneLine(DimensionShorts[d], ShortLabelLength));
        add(QStringLiteral("RD_Charakter") + Number(d),
            DimensionBalance[d] == 2 ? QStringLiteral("r") : QStringLiteral("d"));
        for (int i = 1; i <= items; ++i) {
            add(ItemKey("Item", d, i), OneLine(ItemTexts[d][i], ItemTextLength));
            add(ItemKey("RD_Item", d, i), ItemIsResource[d][i] == 1 ? QStringLiteral("r") : QStringLiteral("d"));
        }
    }

    add(QStringLiteral("freie Plaetze"), YesNo(FreeSlotsEnabled));
    if (FreeSlotsEnabled) {
        const int slots = std::clamp(FreeSlotCount, 0, MaxFreeSlots);
        add(FreeSlotCountRule.KeyText(), Number(slots));
        for (int k = 1; k <= slots; ++k)
            add(QStringLiteral("Frei") + Number(k), OneLine(FreeSlotNames[k], FreeSlotNameLength));
    }
    for (int c = 0; c < 12; ++c)
        add(QString::fromUtf16(ColourKeys[c]), Number(DisplayColours[c]));
    return lines;
}

void TOptionsClass::CopyEverything(const TOptionsClass& source) { *this = source; }

void TOptionsClass::Assign(const TOptionsClass& source)
{
    if (&source == this) {
        ComputeDimensionCharacters();
        return;
    }
    CriteriaCount = source.CriteriaCount;
    LastResultRow = source.LastResultRow;
    LastResultColumn = source.LastResultColumn;
    SituationCount = source.SituationCount;
    DimensionCount = source.DimensionCount;
    ItemCount = source.ItemCount;
    MissingMark = source.MissingMark;
    Bipolar = source.Bipolar;
    Criminal = source.Criminal;
    StrengthWeaknessFactor = source.StrengthWeaknessFactor;
    FreeSlotsEnabled = source.FreeSlotsEnabled;
    FreeSlotCount = source.FreeSlotCount;
    GraphicsDriverPath = source.GraphicsDriverPath;
    WaitTime = source.WaitTime;
    DisplayColours = source.DisplayColours;

    // Only the places in use are copied; the others keep what they hold.
    const int situations = std::clamp<int>(SituationCount, 0, MaxSituations);
    for (int s = 1; s <= situations; ++s) {
        SituationTexts[s] = source.SituationTexts[s];
        SituationShorts[s] = source.SituationShorts[s];
    }
    const int dimensions = std::clamp(DimensionCount, 0, MaxDimensions);
    const int items = std::clamp(ItemCount, 0, MaxItems);
    for (int d = 1; d <= dimensions; ++d) {
        DimensionShorts[d] = source.DimensionShorts[d];
        ItemTexts[d][0] = source.ItemTexts[d][0];
        for (int i = 1; i <= items; ++i) {
            ItemTexts[d][i] = source.ItemTexts[d][i];
            ItemIsResource[d][i] = source.ItemIsResource[d][i];
        }
    }
    const int slots = std::clamp(FreeSlotCount, 0, MaxFreeSlots);
    for (int k = 1; k <= slots; ++k)
        FreeSlotNames[k] = source.FreeSlotNames[k];

    DataDir = source.DataDir;
    ReportDir = source.ReportDir;
    AnonymDir = source.AnonymDir;
    RewriteDir = source.RewriteDir;
    ComputeDimensionCharacters();
}

void TOptionsClass::ComputeDimensionCharacters() { DimensionBalanceCodes(DimensionBalance, ItemIsResource); }

QString TOptionsClass::CharacterText(int dimension, int item) const
{
    if (dimension < 1 || dimension > MaxDimensions || item < 0 || item > MaxItems)
        return QString();
    if (item > 0)
        return ItemIsResource[dimension][item] == 1 ? QStringLiteral("r") : QStringLiteral("d");
    switch (DimensionBalance[dimension]) {
    case 1: return QStringLiteral("D");
    case 2: return QStringLiteral("R");
    default: return QStringLiteral("N");
    }
}

QString TOptionsClass::FormatNumber(float value, int decimals)
{
    const long double x = value;
    if (!std::isfinite(value))
        return FloatToStrGeneral(x);
    if (decimals <= 0) {
        if (std::fabs(x) < 2147483647.0L)
            return QString::number(RoundHalfEven(x));
        return FloatToStrGeneral(x);
    }
    const long double integerPart = std::trunc(x);
    const long double fraction = x - integerPart;
    if (fraction == 0)
        return QString::number(double(integerPart), 'f', 0);

    // A float with a fractional part is below 2^23, so every integer below fits.
    const int n = std::min(decimals, 15);
    const float scale = std::pow(10.0f, float(n));
    const int width = int(QString::number(static_cast<long long>(integerPart)).size());
    long long digits = static_cast<long long>(std::trunc(fraction * 10.0L * scale));
    digits = RoundHalfEven(digits / 10.0L);
    const long double rounded = integerPart + digits / static_cast<long double>(scale);
    QString text = QString::number(double(rounded), 'f', n).rightJustified(width, u' ');
    if (x > -1 && x < 1) {
        if (text.startsWith(u'0'))
            text.remove(0, 1);
        else if (text.startsWith(QLatin1String("-0")))
            text.remove(1, 1);
    }
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text.isEmpty() || text == QLatin1String("-"))
        return QStringLiteral("0");
    return text;
}
