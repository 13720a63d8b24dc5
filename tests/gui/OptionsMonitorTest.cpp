// The monitor list of the Full Screen page with two screens. The offscreen
// platform takes its screens from a configuration file when the application
// starts, so the check runs in a child process of this test program.

#include "OptionsTestSupport.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr const char* kChildVariable = "CX_OPTIONS_TWO_SCREENS";

TEST_F(TOptionsTest, TwoScreensChild)
{
    if (!qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "runs inside TwoScreens";
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    const struct
    {
        int x, y;
        const char* selected; // nullptr: none
    } cases[] = {
        {0, 0, "Left (Primary Display)"},
        {1279, 500, "Left (Primary Display)"},
        {1280, 0, "Right"},
        {2303, 767, "Right"},
        {2304, 700, nullptr},
        {1280, 1024, nullptr}, // right and bottom edges lie outside
        {-1, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        prefs.originX = c.x;
        prefs.originY = c.y;
        Open(P::kPageFullScreen);
        auto* box = Control<QComboBox>(P::kPageFullScreen, 1121);
        ASSERT_EQ(box->count(), 2);
        EXPECT_EQ(box->itemText(0), "Left (Primary Display)");
        EXPECT_EQ(box->itemText(1), "Right");
        EXPECT_EQ(box->currentText(), c.selected ? QString(c.selected) : QString());
        ASSERT_TRUE(PressOk());
        if (c.selected == QStringLiteral("Right")) {
            EXPECT_EQ(prefs.originX, 1280);
            EXPECT_EQ(prefs.originY, 0);
        } else {
            EXPECT_EQ(prefs.originX, 0);
            EXPECT_EQ(prefs.originY, 0);
        }
    }
    // Choosing the other monitor stores its work-area corner.
    prefs.originX = 0;
    prefs.originY = 0;
    Open(P::kPageFullScreen);
    Control<QComboBox>(P::kPageFullScreen, 1121)->setCurrentIndex(1);
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(prefs.originX, 1280);
    EXPECT_EQ(prefs.originY, 0);

    // The stage view's monitor: its own list, its own point.
    prefs.stageOriginX = 1300;
    prefs.stageOriginY = 10;
    Open(P::kPageFullScreen);
    auto* stage = Control<QComboBox>(P::kPageFullScreen, 1302);
    ASSERT_EQ(stage->count(), 2);
    EXPECT_EQ(stage->currentText(), "Right");
    stage->setCurrentIndex(0);
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(prefs.stageOriginX, 0);
    EXPECT_EQ(prefs.originX, 1280);
}

TEST(OptionsMonitors, TwoScreens)
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath("screens.json");
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Listed right first, so that the list's own sorting shows.
    file.write(R"({"screens": [
        {"name": "Right", "x": 1280, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "Left", "primary": true, "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
    ]})");
    file.close();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
    env.insert(kChildVariable, "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=TOptionsTest.TwoScreensChild"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[       OK ] TOptionsTest.TwoScreensChild")) << output.toStdString();
}

} // namespace
