/*
 * Turns a catalogue (a fingerprint plus one entry per case file) into a checksummed byte stream
 * and back, and builds the listing row of a case header. TWriter appends big-endian numbers and
 * length-prefixed UTF-8 texts, and TReader reads them back in the same order. Once a read would
 * run past the end, TReader keeps Ok false, so callers can check Ok once after a group of reads.
 * The stream holds the magic bytes, the format version, the program version, the fingerprint, the
 * entry count, the entries sorted by name, and then a SHA-1 digest of everything before it. Each
 * entry holds a name, size, time, four row texts, a flag byte and, if flagged, its content checks.
 */
#include "case/CatalogueFile.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <algorithm>

namespace {

// DecodeCatalogue rejects any stream that does not begin with these bytes.
const QByteArray Magic = QByteArrayLiteral("MERLA-KATALOG\r\n");
// Raise it whenever what an entry holds, or how a case is read into it,
// changes: a catalogue of the old rules must not be trusted.
constexpr quint32 FormatVersion = 2;
// Stored as text and compared byte for byte when reading, so a catalogue written by any other
// build reads as none.
const QByteArray ProgramVersion = QByteArrayLiteral(MERLA_VERSION);
constexpr QCryptographicHash::Algorithm ChecksumMethod = QCryptographicHash::Sha1;
// The length of a SHA-1 digest; decoding splits this many bytes off the end as the checksum.
constexpr qsizetype ChecksumSize = 20;
constexpr int RowTexts = 4;  // names and dates beside the file name
// The least an entry takes: name, size, time, the row's texts, flags.
constexpr qsizetype SmallestEntry = 4 + 8 + 8 + RowTexts * 4 + 1;
// Flag bits of an entry. HasContentRow is only valid together with HasContent, so the readable
// flag values are 0, 1 and 3.
constexpr quint8 HasContent = 1;
constexpr quint8 HasContentRow = 2;

// Numbers big-endian, texts as their UTF-8 length and bytes.
class TWriter {
public:
    QByteArray Bytes;

    template <typename T>
    void Number(T value)
    {
        char bytes[sizeof(T)];
        qToBigEndian(value, bytes);
        Bytes.append(bytes, sizeof(T));
    }
    void Text(const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        // The length prefix counts UTF-8 bytes, not characters.
        Number(quint32(utf8.size()));
        Bytes.append(utf8);
    }
};

// Reads what TWriter wrote; a read past the end leaves Ok false for good.
class TReader {
public:
    explicit TReader(QByteArrayView bytes) : Bytes(bytes) {}

    bool Ok = true;

    template <typename T>
    T Number()
    {
        // A refused read returns zero and leaves the position where it was.
        if (!Take(sizeof(T)))
            return T();
        // Take has already moved past the value, so the value starts sizeof(T) bytes back.
        return qFromBigEndian<T>(Bytes.data() + Position - qsizetype(sizeof(T)));
    }
    QString Text()
    {
        const quint32 size = Number<quint32>();
        // If the length read failed, Ok is already false, so Take refuses and an empty text comes
        // back.
        if (!Take(size))
            return QString();
        return QString::fromUtf8(Bytes.data() + Position - size, size);
    }
    qsizetype Left() const { return Bytes.size() - Position; }

private:
    QByteArrayView Bytes;
    qsizetype Position = 0;

    // The size is taken as quint64 so that a 32-bit length read from the file compares against
    // what is left without overflow.
    bool Take(quint64 size)
    {
        if (!Ok || size > quint64(Left()))
            return Ok = false;
        Position += qsizetype(size);
        return true;
    }
};

void WriteRow(TWriter& out, const TCaseListItem& row)
{
    // value(n) gives an empty text for a missing sub-item, so exactly RowTexts texts are always
    // written, which is what ReadRow expects.
    for (int n = 0; n < RowTexts; ++n)
        out.Text(row.SubItems.value(n));
}

// The caption is not among the stored texts; the caller passes the entry name or the caption
// stored with the checks.
TCaseListItem ReadRow(TReader& in, const QString& caption)
{
    TCaseListItem row;
    row.Caption = caption;
    row.SubItems.reserve(RowTexts);
    for (int n = 0; n < RowTexts; ++n)
        row.SubItems.append(in.Text());
    return row;
}

template <std::size_t N>
quint32 Bits(const std::array<bool, N>& flags)
{
    static_assert(N <= 32);
    quint32 bits = 0;
    for (std::size_t n = 0; n < N; ++n)
        if (flags[n])
            bits |= quint32(1) << n;
    return bits;
}

// False for bits beyond the flags or the unused flag 0.
template <std::size_t N>
bool SetFlags(std::array<bool, N>& flags, quint32 bits)
{
    // Flag 0 must be clear. The N < 32 guard avoids shifting a quint32 by 32. For example, with N
    // = 8 and bits 0x102, bits >> 8 is 1, so the function returns false.
    if ((bits & 1) != 0 || (N < 32 && (bits >> N) != 0))
        return false;
    for (std::size_t n = 0; n < N; ++n)
        flags[n] = (bits >> n) & 1;
    return true;
}

void WriteChecks(TWriter& out, const TCatalogueChecks& checks)
{
    // The caption and row are written only when present; the flag byte written before this call
    // tells the reader whether to expect them.
    if (checks.Row) {
        out.Text(checks.Row->Caption);
        WriteRow(out, *checks.Row);
    }
    const TCaseContent& content = checks.Content;
    out.Number(quint8(content.AnswersComplete));
    out.Number(Bits(content.CriteriaPresent));
    // Written as one byte; the reader passes that byte back to SetFlags.
    out.Number(quint8(Bits(content.QuestionnairesValid)));
    const std::vector<bool>& slots = content.FreeSlotsMissing;
    // The slot count, then the slots packed eight to a byte with the lowest bit first. For
    // example, 10 slots take 2 bytes, and the second byte uses only bits 0 and 1.
    out.Number(quint16(slots.size()));
    for (std::size_t start = 0; start < slots.size(); start += 8) {
        quint8 byte = 0;
        for (std::size_t bit = 0; bit < 8 && start + bit < slots.size(); ++bit)
            if (slots[start + bit])
                byte |= quint8(1u << bit);
        out.Number(byte);
    }
    out.Number(quint32(content.Errors.size()));
    for (const QString& error : content.Errors)
        out.Text(error);
}

bool ReadChecks(TReader& in, TCatalogueEntry& entry, bool ownRow)
{
    // Filled separately and stored in the entry only after the reads before it succeeded.
    auto checks = std::make_shared<TCatalogueChecks>();
    if (ownRow) {
        const QString caption = in.Text();
        checks->Row = ReadRow(in, caption);
    }
    TCaseContent& content = checks->Content;
    const quint8 complete = in.Number<quint8>();
    const quint32 criteria = in.Number<quint32>();
    const quint8 questionnaires = in.Number<quint8>();
    const quint16 slotCount = in.Number<quint16>();
    // One Ok check covers the four reads above. The slot count is bounded by MaxFreeSlots before
    // the vector is sized.
    if (!in.Ok || complete > 1 || !SetFlags(content.CriteriaPresent, criteria)
        || !SetFlags(content.QuestionnairesValid, questionnaires) || slotCount > MaxFreeSlots)
        return false;
    content.AnswersComplete = complete == 1;
    content.FreeSlotsMissing.assign(slotCount, false);
    // A byte read past the end here leaves Ok false, which the check below catches.
    for (std::size_t start = 0; start < slotCount; start += 8) {
        const quint8 byte = in.Number<quint8>();
        for (std::size_t bit = 0; bit < 8 && start + bit < slotCount; ++bit)
            content.FreeSlotsMissing[start + bit] = (byte >> bit) & 1;
    }
    const quint32 errorCount = in.Number<quint32>();
    // Every text takes at least its length.
    if (!in.Ok || errorCount > quint64(in.Left()) / 4)
        return false;
    for (quint32 n = 0; n < errorCount; ++n)
        content.Errors.append(in.Text());
    entry.Checks = std::move(checks);
    return in.Ok;
}

std::optional<TCatalogueEntry> ReadEntry(TReader& in)
{
    TCatalogueEntry entry;
    entry.Stamp.Name = in.Text();
    entry.Stamp.Size = in.Number<qint64>();
    entry.Stamp.ModifiedNs = in.Number<qint64>();
    entry.Row = ReadRow(in, entry.Stamp.Name);
    const quint8 flags = in.Number<quint8>();
    // Rejects a failed read, an empty name, a negative size, flag values above 3, and flag 2 (a
    // content row without content).
    if (!in.Ok || entry.Stamp.Name.isEmpty() || entry.Stamp.Size < 0 || flags > (HasContent | HasContentRow)
        || flags == HasContentRow)
        return std::nullopt;
    if ((flags & HasContent) != 0 && !ReadChecks(in, entry, (flags & HasContentRow) != 0))
        return std::nullopt;
    return entry;
}

}  // namespace

TCaseListItem ListingRow(const tpPersData& header)
{
    const auto date = [](double days) { return FormatDate(DaysToDate(days)); };
    // The four sub-items follow the order WriteRow stores: last name, first name, then the two
    // formatted dates.
    return {header.FileName, {header.LastName, header.FirstName, date(header.DoB), date(header.DoI)}, 0};
}

QByteArray EncodeCatalogue(const TCatalogueData& catalogue)
{
    TWriter out;
    // 96 bytes per entry is only a size estimate; the array grows past it when needed.
    out.Bytes.reserve(Magic.size() + catalogue.Entries.size() * 96 + ChecksumSize);
    out.Bytes.append(Magic);
    out.Number(FormatVersion);
    out.Text(QString::fromUtf8(ProgramVersion));
    // The fingerprint bytes pass through Latin-1, which maps each byte to one character, so
    // decoding with toLatin1 restores them exactly.
    out.Text(QString::fromLatin1(catalogue.Fingerprint));
    out.Number(quint32(catalogue.Entries.size()));
    // Sorted by name, so that the reader sees a repeated name at once and
    // the same catalogue always gives the same bytes.
    QStringList names = catalogue.Entries.keys();
    std::sort(names.begin(), names.end());
    for (const QString& name : names) {
        // The name comes from keys(), so constFind always finds it.
        const TCatalogueEntry& entry = *catalogue.Entries.constFind(name);
        out.Text(entry.Stamp.Name);
        out.Number(entry.Stamp.Size);
        out.Number(entry.Stamp.ModifiedNs);
        WriteRow(out, entry.Row);
        const bool ownRow = entry.Checks && entry.Checks->Row;
        out.Number(quint8((entry.Checks ? HasContent : 0) | (ownRow ? HasContentRow : 0)));
        if (entry.Checks)
            WriteChecks(out, *entry.Checks);
    }
    // The digest covers everything from the magic bytes to the last entry.
    out.Bytes += QCryptographicHash::hash(out.Bytes, ChecksumMethod);
    return out.Bytes;
}

std::optional<TCatalogueData> DecodeCatalogue(const QByteArray& bytes)
{
    // The shortest stream that can be accepted is the magic bytes plus the checksum.
    if (bytes.size() < Magic.size() + ChecksumSize || !bytes.startsWith(Magic))
        return std::nullopt;
    const QByteArrayView body = QByteArrayView(bytes).chopped(ChecksumSize);
    // The checksum is verified before any field is parsed.
    if (QCryptographicHash::hash(body, ChecksumMethod) != bytes.right(ChecksumSize))
        return std::nullopt;

    TReader in(body.sliced(Magic.size()));
    if (in.Number<quint32>() != FormatVersion || in.Text().toUtf8() != ProgramVersion)
        return std::nullopt;
    TCatalogueData catalogue;
    catalogue.Fingerprint = in.Text().toLatin1();
    const quint32 count = in.Number<quint32>();
    // The count is bounded before reserving: for example, 370 bytes left allow at most 10 entries.
    if (!in.Ok || count > quint64(in.Left()) / SmallestEntry)
        return std::nullopt;

    catalogue.Entries.reserve(count);
    QString previous;
    for (quint32 n = 0; n < count; ++n) {
        std::optional<TCatalogueEntry> entry = ReadEntry(in);
        // Names come sorted, each once.
        if (!entry || (n > 0 && !(previous < entry->Stamp.Name)))
            return std::nullopt;
        previous = entry->Stamp.Name;
        catalogue.Entries.insert(previous, std::move(*entry));
    }
    // Bytes left over after the last entry also reject the file.
    if (!in.Ok || in.Left() != 0)
        return std::nullopt;
    return catalogue;
}
