// Every writer of case files made to fail in each way the machine allows:
// the failure must arrive as our German message, and the directory must look
// exactly as before, with no file changed and none left behind.

#include "case/CaseTestSupport.h"
#include "extra/ZAClass.h"
#include "support/FailingWrites.h"

#include <QDir>
#include <QRegularExpression>

#include <functional>

namespace {

const QString CaseName = QStringLiteral("007mpre.itm");
const QString ReceiverName = QStringLiteral("007mpost.itm");
// Smaller than any file the writers produce, so every new file hits it.
constexpr long long TinyFileSize = 16;

struct TFailureCase {
    const char* Writer;  // a name of FailingCaseWrites::Writers()
    TWriteFailure Failure;
};

}  // namespace

class FailingCaseWrites : public CaseTest, public ::testing::WithParamInterface<TFailureCase> {
public:
    TDataClass Data{Options};

    FailingCaseWrites()
    {
        Dir.Register();
        Options.AnonymDir = Dir.Path() + QStringLiteral("anonym") + QDir::separator();
        Options.RewriteDir = Dir.Path() + QStringLiteral("rewrite") + QDir::separator();
        Data.DataDirectory = Dir.Path();
        FillGoldenCase(Data);
    }

    TDataClass& Case() { return Data; }
    TOptionsClass& Settings() { return Options; }

    struct TCaseWriter {
        const char* Name;
        // Which directory the writer writes into, and which file there.
        std::function<QString(FailingCaseWrites&)> TargetDir;
        QString TargetName;
        // Writes the files the failed write must leave as they are.
        std::function<void(FailingCaseWrites&)> Prepare;
        // Runs the write; a failure it reports arrives as EMerlaError.
        std::function<void(FailingCaseWrites&)> Run;
    };
    static const std::vector<TCaseWriter>& Writers();
    // The writer of that name; fails the test for an unknown name.
    static const TCaseWriter& Writer(const char* name);
};

namespace {

// The saved case is changed afterwards, so a write that got through would
// show in the bytes.
void SaveThenChange(FailingCaseWrites& t)
{
    t.Case().SaveCase();
    t.Case().PersData.LastName = QStringLiteral("Neumann");
}

}  // namespace

const std::vector<FailingCaseWrites::TCaseWriter>& FailingCaseWrites::Writers()
{
    static const std::vector<TCaseWriter> writers = {
        {"SaveCase", [](FailingCaseWrites& t) { return t.Case().DataDirectory; }, CaseName, SaveThenChange,
         [](FailingCaseWrites& t) { t.Case().SaveCase(); }},
        {"AddQuestionnaire", [](FailingCaseWrites& t) { return t.Case().DataDirectory; }, CaseName,
         [](FailingCaseWrites& t) { t.Case().SaveCase(); },
         [](FailingCaseWrites& t) {
             std::unique_ptr<TZAClass> pssi = CreateZA(1, t.Settings());
             pssi->SetText(0, 0, QStringLiteral("3"));
             t.Case().AddQuestionnaire(*pssi);
         }},
        {"CopyBioDataToCases", [](FailingCaseWrites& t) { return t.Case().DataDirectory; }, ReceiverName,
         [](FailingCaseWrites& t) {
             TDataClass receiver(t.Settings());
             receiver.ClearCase();
             receiver.PersData = t.Case().PersData;
             receiver.PersData.FileName = ReceiverName;
             receiver.SaveCase();
             t.Case().SaveCase();
         },
         [](FailingCaseWrites& t) { t.Case().CopyBioDataToCases(QStringLiteral("007m"), false); }},
        {"AnonymiseCase", [](FailingCaseWrites& t) { return t.Settings().AnonymDir; }, CaseName,
         [](FailingCaseWrites& t) {
             t.Case().SaveCase();
             TErrorListClass errors;
             t.Case().AnonymiseCase(&errors);
             ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
             t.Case().PersData.DoI = DateToDays(QDate(2006, 1, 2));
             t.Case().SaveCase();
         },
         [](FailingCaseWrites& t) {
             // This writer reports into the error list; its one entry is
             // checked like the messages of the others.
             TErrorListClass errors;
             t.Case().AnonymiseCase(&errors);
             if (!errors.isEmpty())
                 throw EMerlaError(errors.join(u'\n'));
         }},
        {"SaveCaseToRewriteDir", [](FailingCaseWrites& t) { return t.Settings().RewriteDir; }, CaseName,
         [](FailingCaseWrites& t) {
             t.Case().SaveCaseToRewriteDir();
             t.Case().PersData.LastName = QStringLiteral("Neumann");
         },
         [](FailingCaseWrites& t) { t.Case().SaveCaseToRewriteDir(); }},
    };
    return writers;
}

const FailingCaseWrites::TCaseWriter& FailingCaseWrites::Writer(const char* name)
{
    for (const TCaseWriter& writer : Writers())
        if (std::string(writer.Name) == name)
            return writer;
    ADD_FAILURE() << "no writer " << name;
    return Writers().front();
}

TEST_P(FailingCaseWrites, FailureIsReportedAndChangesNothing)
{
    const TCaseWriter& writer = Writer(GetParam().Writer);
    writer.Prepare(*this);
    if (HasFatalFailure())
        return;
    const QString targetDir = writer.TargetDir(*this);
    TFailingWrite failing(GetParam().Failure, targetDir, writer.TargetName, TinyFileSize);
    if (!failing.Effective())
        GTEST_SKIP() << "neither permission bits nor the immutable attribute stop writes here";
    if (GetParam().Failure == TWriteFailure::ParentIsFile) {
        // The writer's directory itself is what cannot be made.
        const QString blocked = TFailingWrite::BlockedDirectory(Dir.Path());
        if (targetDir == Data.DataDirectory)
            Data.DataDirectory = blocked;
        else if (targetDir == Options.AnonymDir)
            Options.AnonymDir = blocked;
        else
            Options.RewriteDir = blocked;
    }

    const TDirSnapshot before = SnapshotDir(Dir.Path());
    const QString message = failing.Run([&] { writer.Run(*this); });

    static const QRegularExpression german(QStringLiteral("kann nicht (geschrieben|erstellt) werden"));
    EXPECT_TRUE(message.contains(german)) << message.toStdString();
    EXPECT_TRUE(message.contains(failing.FailingName())) << message.toStdString();
    // Same files with the same bytes: nothing half written, no temporary file.
    EXPECT_EQ(SnapshotDir(Dir.Path()), before);
}

namespace {

std::vector<TFailureCase> FailureCases()
{
    // Appending and handing on biographical data only touch files that
    // exist, so a directory in their place or a missing directory is a read
    // failure there, not a write failure.
    std::vector<TFailureCase> cases;
    for (const char* writer :
         {"SaveCase", "AddQuestionnaire", "CopyBioDataToCases", "AnonymiseCase", "SaveCaseToRewriteDir"}) {
        cases.push_back({writer, TWriteFailure::FileSizeLimit});
        cases.push_back({writer, TWriteFailure::ReadOnlyDirectory});
        if (std::string(writer) != "AddQuestionnaire" && std::string(writer) != "CopyBioDataToCases") {
            cases.push_back({writer, TWriteFailure::TargetIsDirectory});
            cases.push_back({writer, TWriteFailure::ParentIsFile});
        }
    }
    return cases;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(AllWriters, FailingCaseWrites, ::testing::ValuesIn(FailureCases()),
                         [](const ::testing::TestParamInfo<TFailureCase>& info) {
                             return std::string(info.param.Writer) + "_" + WriteFailureName(info.param.Failure);
                         });
