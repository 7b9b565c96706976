#include "support/TestSupport.h"
#include "support/ui/WindowTestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// After the isolated environment: the core's messages reach the scripted
// dialog service like every other box of the windows.
class ScriptedDialogsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ScriptedDialogs();
        RouteCoreMessagesToDialogs();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    AddIsolatedEnvironment();
    ::testing::AddGlobalTestEnvironment(new ScriptedDialogsEnvironment);
    return RUN_ALL_TESTS();
}
