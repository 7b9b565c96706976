#pragma once

// The window tests of the group evaluation work on a copy of the small
// data directory of the command-line tests: 007mpre.itm (with unanswered
// items), 007mpost.itm and 012wpre.itm, two situations, three dimensions.

#include "support/ui/WindowTestSupport.h"

#include <QDir>
#include <QFile>

class GroupWindowTest : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        for (const QString& name : {"007mpre.itm", "007mpost.itm", "012wpre.itm", "optio.dll"})
            CopyFixture(name, name);
    }

    void CopyFixture(const QString& name, const QString& as)
    {
        QFile fixture(FixturePath(QStringLiteral("cli/") + name));
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        DataDir.Write(as, fixture.readAll());
    }

    QStringList FilesLike(const QString& pattern) const
    {
        return QDir(DataDir.Path()).entryList({pattern}, QDir::Files, QDir::Name);
    }
};
