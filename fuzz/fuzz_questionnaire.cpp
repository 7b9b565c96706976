// The questionnaire blocks of every kind, read directly from the lines, then
// validated, written and read back.

#include "FuzzSupport.h"

#include "extra/ZAClass.h"
#include "extra/ZAZusatzClass.h"
#include "settings/tools.h"

#include <memory>

namespace {

int ReadKind(TZAClass& table, const QStringList& lines, TErrorListClass& errors)
{
    // Kind 0 is read through the criteria reader of TZAZusatzClass; every other kind uses the
    // common line reader.
    if (table.Kind == 0)
        return static_cast<TZAZusatzClass&>(table).ReadCriteriaFromLines(lines, QStringLiteral("001mfuz.itm"), errors);
    return table.ReadFromLines(lines, QStringLiteral("001mfuz.itm"), errors);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList lines = SplitLines(FuzzBytes(data, size));
    ForEachLayout([&](TFuzzLayout& layout) {
        const TOptionsClass& options = layout.Options;
        // Each kind gets a fresh table built with the layout's options; an EMerlaError at any step
        // ends only that kind's round.
        for (int kind = 0; kind < ZAKindCount; ++kind) {
            const std::unique_ptr<TZAClass> table = CreateZA(kind, options);
            TErrorListClass errors;
            try {
                ReadKind(*table, lines, errors);
                table->Validate();
                const QString text = table->WriteText();
                (void)table->IsValid();

                // A written block reads back to the same block.
                const std::unique_ptr<TZAClass> again = CreateZA(kind, options);
                // The written text goes through AnsiToOem to bytes again, as the fuzz input did,
                // before it is split; errors gathers the messages of both reads.
                ReadKind(*again, SplitLines(AnsiToOem(text)), errors);
                again->Validate();
                // Only a difference in the rewritten text is fatal; an EMerlaError in the second
                // read or check is swallowed like one in the first.
                if (again->WriteText() != text)
                    qFatal("fuzz_questionnaire: kind %d does not read back what it wrote", kind);
            } catch (const EMerlaError&) {
            }
        }
    });
    return 0;
}
