#include "case/CatalogueFile.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>
#include <QSet>

namespace {

const QByteArray Magic = QByteArrayLiteral("MERLA-KATALOG\r\n");
// Raise it whenever what an entry holds, or how a case is read into it,
// changes: a catalogue of the old rules must not be trusted.
constexpr quint32 FormatVersion = 1;
const QByteArray ProgramVersion = QByteArrayLiteral(MERLA_VERSION);
constexpr QCryptographicHash::Algorithm ChecksumMethod = QCryptographicHash::Sha1;
constexpr qsizetype ChecksumSize = 20;
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_0;
// The least an entry takes: name, size, time, two names, two dates, flag.
constexpr qsizetype SmallestEntry = 4 + 8 + 8 + 4 + 4 + 8 + 8 + 1;

// Where the header of a content comes from.
enum TContentHeader : quint8 {
    ContentHeaderNone = 0,       // reading found none; the listing takes the row
    ContentHeaderSameAsRow = 1,  // the same fields as the entry's row
    ContentHeaderOwn = 2,        // fields of its own follow
};

bool SameRow(const tpPersData& a, const tpPersData& b)
{
    return a.FileName == b.FileName && a.LastName == b.LastName && a.FirstName == b.FirstName && a.DoB == b.DoB
           && a.DoI == b.DoI;
}

void WriteText(QDataStream& out, const QString& text) { out << text.toUtf8(); }

void ReadText(QDataStream& in, QString& text)
{
    QByteArray bytes;
    in >> bytes;
    text = QString::fromUtf8(bytes);
}

void WriteRow(QDataStream& out, const tpPersData& header)
{
    WriteText(out, header.LastName);
    WriteText(out, header.FirstName);
    out << header.DoB << header.DoI;
}

void ReadRow(QDataStream& in, tpPersData& header)
{
    ReadText(in, header.LastName);
    ReadText(in, header.FirstName);
    in >> header.DoB >> header.DoI;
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

template <std::size_t N>
void SetFlags(std::array<bool, N>& flags, quint32 bits)
{
    for (std::size_t n = 0; n < N; ++n)
        flags[n] = (bits >> n) & 1;
}

void WriteContent(QDataStream& out, const TCatalogueEntry& entry)
{
    const TCaseContent& content = *entry.Content;
    if (content.Header.FileName.isEmpty()) {
        out << quint8(ContentHeaderNone);
    } else if (SameRow(content.Header, entry.Header)) {
        out << quint8(ContentHeaderSameAsRow);
    } else {
        out << quint8(ContentHeaderOwn);
        WriteRow(out, content.Header);
    }
    out << quint8(content.AnswersComplete) << Bits(content.CriteriaPresent) << Bits(content.QuestionnairesValid);
    const std::vector<bool>& slots = content.FreeSlotsMissing;
    out << quint16(slots.size());
    for (std::size_t start = 0; start < slots.size(); start += 8) {
        quint8 byte = 0;
        for (std::size_t bit = 0; bit < 8 && start + bit < slots.size(); ++bit)
            if (slots[start + bit])
                byte |= quint8(1u << bit);
        out << byte;
    }
    out << quint32(content.Errors.size());
    for (const QString& error : content.Errors)
        WriteText(out, error);
}

bool ReadContent(QDataStream& in, TCatalogueEntry& entry)
{
    TCaseContent content;
    quint8 header = 0;
    in >> header;
    switch (header) {
    case ContentHeaderNone: break;
    case ContentHeaderSameAsRow: content.Header = entry.Header; break;
    case ContentHeaderOwn:
        content.Header.FileName = entry.Stamp.Name;
        ReadRow(in, content.Header);
        break;
    default: return false;
    }
    quint8 complete = 0;
    quint32 criteria = 0, questionnaires = 0;
    quint16 slotCount = 0;
    in >> complete >> criteria >> questionnaires >> slotCount;
    if (complete > 1 || (criteria & 1) != 0 || criteria >> content.CriteriaPresent.size() != 0
        || (questionnaires & 1) != 0 || questionnaires >> content.QuestionnairesValid.size() != 0
        || slotCount > MaxFreeSlots)
        return false;
    content.AnswersComplete = complete == 1;
    SetFlags(content.CriteriaPresent, criteria);
    SetFlags(content.QuestionnairesValid, questionnaires);
    content.FreeSlotsMissing.assign(slotCount, false);
    for (std::size_t start = 0; start < slotCount; start += 8) {
        quint8 byte = 0;
        in >> byte;
        for (std::size_t bit = 0; bit < 8 && start + bit < slotCount; ++bit)
            content.FreeSlotsMissing[start + bit] = (byte >> bit) & 1;
    }
    quint32 errorCount = 0;
    in >> errorCount;
    // Every text takes at least its length field.
    if (in.status() != QDataStream::Ok || errorCount > quint32(in.device()->bytesAvailable() / 4))
        return false;
    for (quint32 n = 0; n < errorCount; ++n) {
        QString error;
        ReadText(in, error);
        content.Errors.append(error);
    }
    entry.Content = std::move(content);
    return in.status() == QDataStream::Ok;
}

std::optional<TCatalogueEntry> ReadEntry(QDataStream& in)
{
    TCatalogueEntry entry;
    ReadText(in, entry.Stamp.Name);
    in >> entry.Stamp.Size >> entry.Stamp.ModifiedNs;
    entry.Header.FileName = entry.Stamp.Name;
    ReadRow(in, entry.Header);
    quint8 hasContent = 0;
    in >> hasContent;
    if (in.status() != QDataStream::Ok || entry.Stamp.Name.isEmpty() || entry.Stamp.Size < 0 || hasContent > 1)
        return std::nullopt;
    if (hasContent == 1 && !ReadContent(in, entry))
        return std::nullopt;
    return entry;
}

}  // namespace

tpPersData RowFields(const tpPersData& header)
{
    tpPersData row;
    row.FileName = header.FileName;
    row.LastName = header.LastName;
    row.FirstName = header.FirstName;
    row.DoB = header.DoB;
    row.DoI = header.DoI;
    return row;
}

QByteArray EncodeCatalogue(const TCatalogueData& catalogue)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(StreamVersion);
        out.writeRawData(Magic.constData(), int(Magic.size()));
        out << FormatVersion << ProgramVersion << catalogue.Fingerprint << quint32(catalogue.Entries.size());
        for (const TCatalogueEntry& entry : catalogue.Entries) {
            WriteText(out, entry.Stamp.Name);
            out << entry.Stamp.Size << entry.Stamp.ModifiedNs;
            WriteRow(out, entry.Header);
            out << quint8(entry.Content.has_value());
            if (entry.Content)
                WriteContent(out, entry);
        }
    }
    bytes += QCryptographicHash::hash(bytes, ChecksumMethod);
    return bytes;
}

std::optional<TCatalogueData> DecodeCatalogue(const QByteArray& bytes)
{
    if (bytes.size() < Magic.size() + ChecksumSize || !bytes.startsWith(Magic))
        return std::nullopt;
    const QByteArray body = bytes.chopped(ChecksumSize);
    if (QCryptographicHash::hash(body, ChecksumMethod) != bytes.right(ChecksumSize))
        return std::nullopt;

    QDataStream in(body);
    in.setVersion(StreamVersion);
    in.skipRawData(int(Magic.size()));
    quint32 format = 0;
    QByteArray program;
    TCatalogueData catalogue;
    quint32 count = 0;
    in >> format;
    if (in.status() != QDataStream::Ok || format != FormatVersion)
        return std::nullopt;
    in >> program >> catalogue.Fingerprint >> count;
    if (in.status() != QDataStream::Ok || program != ProgramVersion
        || count > quint64(in.device()->bytesAvailable()) / SmallestEntry)
        return std::nullopt;

    QSet<QString> names;
    catalogue.Entries.reserve(count);
    for (quint32 n = 0; n < count; ++n) {
        std::optional<TCatalogueEntry> entry = ReadEntry(in);
        if (!entry || names.contains(entry->Stamp.Name))
            return std::nullopt;
        names.insert(entry->Stamp.Name);
        catalogue.Entries.append(std::move(*entry));
    }
    if (!in.atEnd())
        return std::nullopt;
    return catalogue;
}
