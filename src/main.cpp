#include "ui/vexa_application.h"
#include "ui/vexa_main.h"

int main(int argc, char** argv) {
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
