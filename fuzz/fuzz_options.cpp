// The options file: read on top of either layout, then written and read back.

#include "FuzzSupport.h"

#include "settings/tools.h"

namespace {

// Every field of the layout, so that what the file leaves out stays as the
// layout has it.
TOptionsClass CopyOf(const TOptionsClass& layout)
{
    TOptionsClass options;
    options.CopyEverything(layout);
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    ForEachLayout([&](TFuzzLayout& layout) {
        TOptionsClass options = CopyOf(layout.Options);
        try {
            options.ReadOptionsFrom(bytes);
        } catch (const EMerlaError&) {
            return;
        }
        // What was read must be usable by a case and survive its own round trip.
        TDataClass caseData(options);
        caseData.ClearCase();
        (void)caseData.AnswerLines();
        TOptionsClass copy = CopyOf(layout.Options);
        try {
            copy.ReadOptionsFrom(JoinOemLines(options.OptionsText()));
        } catch (const EMerlaError& error) {
            qFatal("fuzz_options: written options do not read back: %s", error.what());
        }
    });
    return 0;
}
