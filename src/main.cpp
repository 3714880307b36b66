#include "exchange/catalogue_command.h"
#include "ui/vexa_application.h"
#include "ui/vexa_main.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i)
    arguments.append(QString::fromLocal8Bit(argv[i]));
  // The catalogue commands run without a window (and without a display).
  if (CatalogueCommand::Wants(arguments)) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return CatalogueCommand::Run(QCoreApplication::arguments(), out, err);
  }

  VexaApplication app(argc, argv);
  try {
    TForm1 form;
    form.show();
    app.exec();
  } catch (const std::exception& error) {
    app.ReportError(QString::fromUtf8(error.what()));
  }
  // The program ends with exit code 0, also after a failure it has shown.
  return 0;
}
