#pragma once

// Shared set-up of the fuzz targets: one application object, a private data
// directory and settings store, a silent message service, and the two
// questionnaire layouts every reader is run with.

#include "case/DataClass.h"
#include "settings/OptionsClass.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// The private data directory of this run, with a trailing separator.
const QString& FuzzDataDir();

// Writes bytes to a file of the data directory (replacing it).
void WriteFuzzFile(const QString& name, const QByteArray& bytes);
void RemoveFuzzFile(const QString& name);

// Settings of the data directory in one of the two layouts: the default
// counts, and a smaller one with Bipolar and free slots switched on, so that
// counts other than the defaults reach the readers as well.
void ApplyDefaultLayout(TOptionsClass& options);
void ApplyOtherLayout(TOptionsClass& options);

// One layout: its settings and two case objects made from them. They live for
// the whole run, as the program's own case object does, because building a
// case per input would cost far more than reading it.
struct TFuzzLayout {
    int Index = 0;
    TOptionsClass Options;
    std::unique_ptr<TDataClass> Case;
    std::unique_ptr<TDataClass> Other;
};

// Runs body once with each layout.
void ForEachLayout(const std::function<void(TFuzzLayout& layout)>& body);

inline QByteArray FuzzBytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}
