#include "activity/export_activity_command.h"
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
  // The command-line commands run without a window (and without a display).
  const bool export_activity = ExportActivityCommand::Wants(arguments);
  if (export_activity || CatalogueCommand::Wants(arguments)) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (export_activity)
      return ExportActivityCommand::Run(QCoreApplication::arguments(), out, err);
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
