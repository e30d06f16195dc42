// Shared main of every test binary: a headless application with its own temporary
// home, config, data and cache folders, so no test touches the user's files.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    qputenv("XDG_PICTURES_DIR", (home.path() + "/pictures").toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8()); // QTemporaryDir is already 0700
    // Defaults for what the environment doesn't say (CTest passes nothing).
    const auto setDefault = [](const char *name, const QByteArray &value) {
        if (qEnvironmentVariableIsEmpty(name))
            qputenv(name, value);
    };
    setDefault("QT_QPA_PLATFORM", "offscreen");
    setDefault("QTWEBENGINE_DISABLE_SANDBOX", "1");
    setDefault("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    setDefault("QUILLFEED_BUNDLE", QUILLFEED_SOURCE_DIR "/resources");
    setDefault("QUILLFEED_FIXTURES", QUILLFEED_SOURCE_DIR "/tests/fixtures");

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillfeed"));
    QApplication::setOrganizationName(QStringLiteral("Quillfeed"));

    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // A test ends without returning to the event loop; what it handed to deleteLater goes now,
    // as the running application's loop would have done.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
