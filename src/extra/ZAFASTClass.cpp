/*
 * Keeps a family-system test as three stored representations of 14 measures each and shows them
 * one at a time, starting with the typical one. ResetView and NextView move ViewOffset through the
 * stored table, and StoredRow turns a view row into a stored row by that offset. Editing a
 * distance or hierarchy makes ComputeDependent rewrite the flexibilities of representations 2 and
 * 3 from the stored texts; FinishReading does the same for all three families after a file is
 * read. Lines are written and read in the form Y<representation>_<measure> <value>.
 */
#include "extra/ZAFASTClass.h"

#include <cmath>

namespace {

// The stored row of measure m of representation r (both 1-based).
int StoredCell(int representation, int measure)
{
    // Representations take consecutive blocks of MeasureCount rows; for example representation 2,
    // measure 12 gives 14 + 11 = 25.
    return (representation - 1) * TZAFASTClass::MeasureCount + (measure - 1);
}

// Measures 1..3 are the distances, 5..7 the hierarchies and 12..14 the
// flexibilities of family, parents and siblings.
constexpr int FirstDistance = 1;
constexpr int FirstHierarchy = 5;
constexpr int FirstFlexibility = 12;

}  // namespace

TZAFASTClass::TZAFASTClass(const TOptionsClass& options) : TZAClass(options)
{
    Describe(7, QStringLiteral("Familiensystemtest (FAST):"), QStringLiteral("Familiensystem"), QString(),
             {QStringLiteral("Familienabstand"), QStringLiteral("Elternabstand"), QStringLiteral("Geschwisterabstand"),
              QStringLiteral("Intergenerationelle Koalition"), QStringLiteral("Familienhierarchie"),
              QStringLiteral("Elternhierarchie"), QStringLiteral("Geschwisterhierarchie"),
              QStringLiteral("Hierarchie-Umkehr"), QStringLiteral("Einfluß des Vaters"),
              QStringLiteral("Einfluß der Mutter"), QStringLiteral("Einfluß des Klienten"),
              QStringLiteral("Flexibilität der Familie"), QStringLiteral("Flexibilität der Eltern"),
              QStringLiteral("Flexibilität der Geschwister")},
             {QString(), QString()});
    RepresentationNames = {QStringLiteral("Typische Repräsentation"), QStringLiteral("Ideale Repräsentation"),
                           QStringLiteral("Konfliktrepräsentation")};
    ReadErrorFormat = QStringLiteral("Zusatzangaben %1, Zeile %2: %3");
    // One stored row per measure of every representation, 3 × 14 = 42 rows, while a view shows at
    // most 14 of them.
    ResizeTables(RepresentationCount * MeasureCount, ColCount);
    ResetView();
}

int TZAFASTClass::StoredRow(int row) const
{
    // A view row never reaches into another representation.
    return row >= 0 && row < MeasureCount ? ViewOffset + row : -1;
}

// Only the first 11 view rows take input, so the computed flexibility rows stay read-only in every
// view.
bool TZAFASTClass::IsEditable(int row, int) const { return row >= 0 && row < EnteredMeasures; }

void TZAFASTClass::ResetView()
{
    // The typical representation shows only its 11 entered measures, since it has no
    // flexibilities.
    SetRowCount(EnteredMeasures);
    CurrentRepresentation = 1;
    ViewOffset = 0;
    Subtitle = RepresentationNames[0];
}

bool TZAFASTClass::NextView()
{
    if (CurrentRepresentation >= RepresentationCount)
        return false;
    SetRowCount(MeasureCount);
    ++CurrentRepresentation;
    // Each step moves the view one block of 14 stored rows on, giving offsets 0, 14 and 28.
    ViewOffset += MeasureCount;
    Subtitle = RepresentationNames[CurrentRepresentation - 1];
    return true;
}

bool TZAFASTClass::ComputeDependent(int row, int col, tpComputedItems& items, const QString& text)
{
    // Only view rows 0..2 (distances) and 4..6 (hierarchies) feed a flexibility; row 3 and rows
    // from 7 on go to the base class. For example row 5 gives k = 1, the parents.
    int k = 0;  // 0 family, 1 parents, 2 siblings
    if (row >= 0 && row <= 2)
        k = row;
    else if (row >= 4 && row <= 6)
        k = row - 4;
    else
        return TZAClass::ComputeDependent(row, col, items, text);

    // Reads stored texts directly, so the values of each representation are used whatever view is
    // shown.
    const auto measure = [&](int representation, int first, long double& value) {
        return ParseDecimal(Texts[StoredCell(representation, first + k)][0], value);
    };
    long double d1 = 0;
    long double h1 = 0;
    // The typical values are read once; if either is not a number, the flexibilities of both later
    // representations become empty.
    const bool typicalKnown = measure(1, FirstDistance, d1) && measure(1, FirstHierarchy, h1);
    // The flexibility of a representation is how far it moves away from the
    // typical one in distance and hierarchy together.
    for (int representation = 2; representation <= RepresentationCount; ++representation) {
        long double d = 0;
        long double h = 0;
        QString flexibility;
        // Example: typical distance 3 and hierarchy 2, ideal distance 1 and hierarchy 5 give |3 −
        // 1| + |2 − 5| = 5. If any of the four texts is not a number the flexibility becomes
        // empty, so no outdated value is left.
        if (typicalKnown && measure(representation, FirstDistance, d) && measure(representation, FirstHierarchy, h))
            flexibility = QString::asprintf("%.3g", double(std::fabs(d1 - d) + std::fabs(h1 - h)));
        Texts[StoredCell(representation, FirstFlexibility + k)][0] = flexibility;
    }
    // The view shows flexibilities only for representations 2 and 3, at view row 11 + k.
    if (CurrentRepresentation >= 2)
        items.append({FirstFlexibility - 1 + k, 0, Texts[StoredCell(CurrentRepresentation, FirstFlexibility + k)][0]});
    return true;
}

QString TZAFASTClass::WriteText() const
{
    QString lines;
    for (int representation = 1; representation <= RepresentationCount; ++representation) {
        // Measures 12 to 14 of the typical representation are never written; each text is cut to
        // four characters.
        const int measures = representation == 1 ? EnteredMeasures : MeasureCount;
        for (int measure = 1; measure <= measures; ++measure) {
            const QString& text = Texts[StoredCell(representation, measure)][0];
            if (!text.isEmpty())
                lines += QStringLiteral("Y%1_%2 %3\r\n").arg(representation).arg(measure).arg(text.left(4));
        }
    }
    // Nothing is written when every cell is empty; otherwise the block starts with an empty line
    // and the name.
    return lines.isEmpty() ? QString() : QStringLiteral("\r\n") + Name + QStringLiteral(":\r\n") + lines;
}

void TZAFASTClass::CopyFrom(const TZAClass& source)
{
    CheckSameKind(source);
    // The cells the views show: measures 1..11 of the typical representation,
    // all 14 of the other two; the source's view is left as it is.
    for (int representation = 1; representation <= RepresentationCount; ++representation) {
        const int measures = representation == 1 ? EnteredMeasures : MeasureCount;
        for (int measure = 1; measure <= measures; ++measure) {
            const int stored = StoredCell(representation, measure);
            Texts[stored][0] = source.Texts[stored][0];
            Values[stored][0] = source.Values[stored][0];
        }
    }
    // The copy starts again at the typical representation, whatever view was shown before.
    ResetView();
}

bool TZAFASTClass::ParseRow(QStringView line, TRowFields& fields) const
{
    // "Y<representation>_<measure> <value>" up to the end of the line,
    // wherever in the line it starts first.
    for (qsizetype start = line.indexOf(QLatin1Char('Y')); start >= 0;
         start = line.indexOf(QLatin1Char('Y'), start + 1)) {
        // Each 'Y' in the line is tried in turn; a candidate that fails at any step falls through
        // to the next 'Y', and fields keep whatever the last attempt set.
        TRowReader reader(line, start + 1);
        fields.Key = reader.Digit();
        if (fields.Key.isEmpty() || !reader.Skip(QLatin1Char('_')))
            continue;
        fields.SubKey = reader.Digits();
        if (fields.SubKey.isEmpty() || !reader.Skip(QLatin1Char(' ')))
            continue;
        fields.Values = {reader.Value()};
        // A match counts only if the value reaches the end of the line; otherwise the search goes
        // on.
        if (reader.AtEnd())
            return true;
    }
    return false;
}

bool TZAFASTClass::AcceptsRow(const TRowFields& fields) const
{
    bool representationOk = false;
    bool measureOk = false;
    const int representation = fields.Key.toInt(&representationOk);
    const int measure = fields.SubKey.toInt(&measureOk);
    // Any representation 1..3 with any measure 1..14 is accepted, including measures 12..14 of the
    // typical one.
    return representationOk && measureOk && representation >= 1 && representation <= RepresentationCount && measure >= 1
           && measure <= MeasureCount;
}

void TZAFASTClass::StoreRow(const TRowFields& fields)
{
    Texts[StoredCell(fields.Key.toInt(), fields.SubKey.toInt())][0] = fields.Values[0].toString();
}

void TZAFASTClass::FinishReading()
{
    tpComputedItems discarded;
    // Rows 0..2 cover k = 0, 1 and 2, so every flexibility is recomputed from the read distances
    // and hierarchies, replacing any flexibility read from the file; the items are not used.
    for (int row = 0; row <= 2; ++row)
        ComputeDependent(row, 0, discarded, QString());
}
