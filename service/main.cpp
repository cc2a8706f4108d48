// quillora-service: the invoicing service. Prints one line "Quillora service listening on
// http://HOST:PORT/" once it listens; SIGINT or SIGTERM stop it after running requests finish.

#include "QuilloraService.h"
#include "demo/DemoAccountCommand.h"
#include "documents/StatisticsCheckCommand.h"
#include "store/SqliteLibrary.h"

#include <QGuiApplication>

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <thread>

using quillora::service::DemoAccountCommand;
using quillora::service::ParsedServiceOptions;
using quillora::service::QuilloraService;
using quillora::service::ServiceOptions;
using quillora::service::SqliteLibrary;
using quillora::service::StatisticsCheckCommand;

int main(int argc, char* argv[])
{
    // Block the stop signals before any thread exists, so that every thread inherits the mask and
    // only the waiting thread below receives them, outside any signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    SqliteLibrary::configure(); // before any database connection
    // A GUI application for the fonts that documents are rendered with; the offscreen platform
    // needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLORA_VERSION));

    const ParsedServiceOptions parsed = ServiceOptions::parse(QCoreApplication::arguments());
    switch (parsed.outcome) {
    case ParsedServiceOptions::Outcome::Help:
    case ParsedServiceOptions::Outcome::Version:
        std::fputs(qPrintable(parsed.text + u'\n'), stdout);
        return 0;
    case ParsedServiceOptions::Outcome::Error:
        std::fprintf(stderr, "quillora-service: %s\nTry 'quillora-service --help'.\n", qPrintable(parsed.text));
        return 2;
    case ParsedServiceOptions::Outcome::Run:
        break;
    }
    if (parsed.options.createDemoAccount)
        return DemoAccountCommand::run(parsed.options, stdout, stderr);
    if (parsed.options.checkStatistics)
        return StatisticsCheckCommand::run(parsed.options, stdout, stderr);

    QuilloraService service(parsed.options);
    QString error;
    if (!service.start(&error)) {
        std::fprintf(stderr, "quillora-service: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("Quillora service listening on %s\n", qPrintable(service.url()));
    std::fflush(stdout);

    std::atomic<bool> serving { true };
    std::thread waiter([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        if (serving)
            std::fprintf(stderr, "quillora-service: stopping (signal %d)\n", signal);
        service.stop();
    });
    const bool ok = service.serve();
    serving = false;
    // Wakes the waiter when serving ended without a signal; harmless when it already woke.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    if (!ok) {
        std::fprintf(stderr, "quillora-service: serving stopped by an error\n");
        return 1;
    }
    return 0;
}
