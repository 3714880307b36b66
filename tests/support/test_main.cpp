#include "support/test_registry.h"
#include "ui/vexa_application.h"

#include <QTest>

int main(int argc, char** argv) {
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
    failures += QTest::qExec(test.get(), argc, argv);
  }
  return failures == 0 ? 0 : 1;
}
