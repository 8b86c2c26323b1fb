// The main of the screen test programs: a QApplication on the offscreen platform, so that
// screens are tested without a display; the scripted message double becomes the kit's
// messages object while it lives.
#include "support/ScriptedMessages.h"
#include "ui/WidgetMessages.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    prg::test::setMessagesInstaller(&prg::ui::installMessages);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
