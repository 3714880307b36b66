#include "support/test_registry.h"
#include "ui/vexa_application.h"

#include <QTest>

int main(int argc, char** argv) {
  VexaApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  int failures = 0;
  for (const TestRegistry::Factory& make : TestRegistry::Factories()) {
    const std::unique_ptr<QObject> test = make();
    failures += QTest::qExec(test.get(), argc, argv);
  }
  return failures == 0 ? 0 : 1;
}
