// The subscription list's benchmarks run headless, in a home of their own.
#include "TimedApplication.h"

#include "application/GRiPadAppDelegate.h"
#include "reader/model/GRCoreData.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_PICTURES_DIR"})
        qputenv(variable, (home.path() + '/' + variable).toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    const auto setDefault = [](const char *name, const QByteArray &value) {
        if (qEnvironmentVariableIsEmpty(name))
            qputenv(name, value);
    };
    setDefault("QT_QPA_PLATFORM", "offscreen");
    setDefault("QTWEBENGINE_DISABLE_SANDBOX", "1");
    setDefault("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    setDefault("QUILLFEED_BUNDLE", QUILLFEED_SOURCE_DIR "/resources");

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TimedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillfeed"));
    QApplication::setOrganizationName(QStringLiteral("Quillfeed"));

    // The first delegate readies the process and opens the current account: done here, before any
    // account is configured, so that a benchmark's launch finds the account as it left it.
    GRiPadAppDelegate(nullptr);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GRCoreData::closeDataBase();
    return 0;
}
