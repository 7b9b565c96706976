#include "case/PersDatIndex.h"

#include "settings/tools.h"

#include <QDir>

namespace {

thread_local const TPersDatIndexScope* ActivePersDatIndex = nullptr;

QString ComparableDirectory(const QString& directory) { return QDir::cleanPath(QDir::fromNativeSeparators(directory)); }

}  // namespace

TPersDatIndexScope::TPersDatIndexScope(const QString& directory)
    : Directory(ComparableDirectory(directory)), Names(ListFiles(directory, {QStringLiteral("*PERS.DAT")})),
      Outer(ActivePersDatIndex)
{
    ActivePersDatIndex = this;
}

TPersDatIndexScope::~TPersDatIndexScope() { ActivePersDatIndex = Outer; }

const TPersDatIndexScope* TPersDatIndexScope::Active(const QString& directory)
{
    const TPersDatIndexScope* index = ActivePersDatIndex;
    if (!index || index->Directory != ComparableDirectory(directory))
        return nullptr;
    return index;
}

QString TPersDatIndexScope::Find(const QString& name) const
{
    // The same first match as the scan: the names are sorted alike.
    for (const QString& candidate : Names)
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    return QString();
}
