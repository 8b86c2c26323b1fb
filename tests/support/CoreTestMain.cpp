// The main of the rule test programs: nothing of Qt Widgets. A QGuiApplication on the offscreen
// platform, because the report engine among the rules measures and draws text with fonts (the
// PDF, the page pictures); no window is ever made.
#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
