// The catalogue file of a data directory: cut, damaged, of another version or
// made up. Whatever it holds, a listing must show what a listing without the
// catalogue shows; a file the reader accepts must write back to one that
// reads the same. With its checksum made to fit, the input also reaches the
// reader behind the checksum.

#include "FuzzSupport.h"

#include "case/CaseCatalogue.h"
#include "settings/tools.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QTimeZone>

namespace {

constexpr qsizetype ChecksumSize = 20;

// Small case files with fixed bytes and a fixed time, so that the seeds'
// entries fit them: a whole header, a case with read problems, no header.
void WriteCases()
{
    const QByteArray section = "\xF5";
    const QByteArray header =
        section + "1" + section + "001mfuz.itm" + section + "M\x81ller, J\x94rg" + section + "15.06.1980" + section
        + "14.06.2005" + section + "\r\n";
    const QList<QPair<QString, QByteArray>> cases = {
        {QStringLiteral("001mfuz.itm"), header + "Alter:  25; 0\r\n\r\n$$1 2\r\n"},
        {QStringLiteral("002wfuz.itm"), header + "Alter:  25; 0\r\n1" + section + "0 1 2 3" + section + "\r\n"},
        {QStringLiteral("003mfuz.itm"), "kein Kopf\r\n"},
    };
    const QDateTime time(QDate(2020, 1, 1), QTime(0, 0), QTimeZone::utc());
    for (const auto& [name, bytes] : cases) {
        WriteFuzzFile(name, bytes);
        QFile file(FuzzDataDir() + name);
        if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(time, QFileDevice::FileModificationTime))
            qFatal("fuzz_catalogue: cannot set the time of %s", qPrintable(name));
    }
}

void CheckRoundTrip(const QByteArray& bytes)
{
    const std::optional<TCatalogueData> read = DecodeCatalogue(bytes);
    if (!read)
        return;
    const QByteArray written = EncodeCatalogue(*read);
    const std::optional<TCatalogueData> again = DecodeCatalogue(written);
    if (!again || EncodeCatalogue(*again) != written)
        qFatal("fuzz_catalogue: an accepted catalogue does not read back the same");
}

QString Listing(TOptionsClass& options, bool useCatalogue, bool contentChecks)
{
    TDataClass data(options);
    data.UseCatalogue = useCatalogue;
    data.Filter->Active = contentChecks;
    data.Filter->CheckAnswers = contentChecks;
    data.Filter->CheckCriteria = contentChecks;
    data.Filter->CriteriaSelection[1] = true;
    TCaseListItems items;
    TErrorListClass errors;
    data.ListCases(items, errors);
    QString text;
    for (const TCaseListItem& item : items)
        text += item.Caption + QLatin1Char('|') + item.SubItems.join(QLatin1Char('|')) + QLatin1Char('\n');
    return text + errors.join(QLatin1Char('\n'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool written = (WriteCases(), true);
    Q_UNUSED(written);
    const QByteArray bytes = FuzzBytes(data, size);
    CheckRoundTrip(bytes);
    if (bytes.size() > ChecksumSize) {
        const QByteArray body = bytes.chopped(ChecksumSize);
        CheckRoundTrip(body + QCryptographicHash::hash(body, QCryptographicHash::Sha1));
    }
    // Only a forged checksum could make the catalogue lie about these files.
    ForEachLayout([&](TFuzzLayout& layout) {
        for (const bool contentChecks : {false, true}) {
            WriteFuzzFile(TCaseCatalogue::FileName, bytes);
            const QString cached = Listing(layout.Options, true, contentChecks);
            if (cached != Listing(layout.Options, false, contentChecks))
                qFatal("fuzz_catalogue: the catalogue changed a listing:\n%s", qPrintable(cached));
        }
    });
    return 0;
}
