#include "case/PersDatIndex.h"

#include "settings/tools.h"

#include <QDir>

#include <algorithm>

namespace {

thread_local const TPersDatIndexScope* ActivePersDatIndex = nullptr;

QString ComparableDirectory(const QString& directory) { return QDir::cleanPath(QDir::fromNativeSeparators(directory)); }

bool HasPatternCharacter(const QString& key)
{
    return std::any_of(key.begin(), key.end(), [](QChar c) {
        return c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') || c == QLatin1Char(']');
    });
}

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

bool TPersDatIndexScope::ConcernsCase(const QString& caseFileName) const
{
    if (Names.isEmpty())
        return false;
    // A key with a pattern character is looked up as a pattern outside a
    // listing; taken as a yes here, whatever it would match.
    for (const QString& key : {caseFileName.left(4), caseFileName.left(3)})
        if (HasPatternCharacter(key) || !Find(key + QStringLiteral("PERS.DAT")).isEmpty())
            return true;
    return false;
}
