// The requests to end the program that come from outside the window reach
// it through the event loop, one report per request, whichever signal.

#include <gtest/gtest.h>

#include <signal.h>

#include <QTest>

#include "termination_signals.h"

namespace quillon::test {
namespace {

TEST(TerminationSignals, EachSignalIsReportedOnTheEventLoop) {
    TerminationSignals termination;
    int requests = 0;
    QObject::connect(&termination, &TerminationSignals::Requested, [&] { ++requests; });
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
        const int before = requests;
        ASSERT_EQ(::raise(number), 0) << number;
        EXPECT_EQ(requests, before) << "not inside the handler";
        EXPECT_TRUE(QTest::qWaitFor([&] { return requests == before + 1; }, 5000)) << number;
    }
}

TEST(TerminationSignals, HandlersAreGivenBackWhenItGoes) {
    struct sigaction before {};
    ::sigaction(SIGTERM, nullptr, &before);
    { const TerminationSignals termination; }
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
}  // namespace quillon::test
