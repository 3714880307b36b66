#include "support/test_registry.h"
#include "ui/vexa_application.h"

#include <QTest>

#include <cstdio>

int main(int argc, char** argv) {
  // A crash is reported without the debugger's stack dump: attaching it can
  // stall for minutes where tracing is restricted, and a failure is to show
  // within seconds.
  if (!qEnvironmentVariableIsSet("QTEST_DISABLE_STACK_DUMP"))
    qputenv("QTEST_DISABLE_STACK_DUMP", "1");
  VexaApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  // VEXA_TEST_CLASS=ControlPageTest runs that class alone (with the
  // functions named on the command line).
  const QByteArray only = qgetenv("VEXA_TEST_CLASS");
  int failures = 0;
  for (const TestRegistry::Factory& make : TestRegistry::Factories()) {
    const std::unique_ptr<QObject> test = make();
    if (!only.isEmpty() && only != test->metaObject()->className())
      continue;
    try {
      failures += QTest::qExec(test.get(), argc, argv);
    } catch (...) {
      // Qt Test has reported the exception that left a test function as a
      // failure and passes it on; the other classes still run.
      std::fprintf(stderr, "%s: an exception left a test function\n",
                   test->metaObject()->className());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
