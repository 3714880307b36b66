#include "ui/vexa_application.h"

#include "core/conversion_error.h"
#include "core/file_write_error.h"
#include "ui/svg_image.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

static void InitResources() {
  Q_INIT_RESOURCE(vexa);
}

VexaApplication::VexaApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // The pictures are in a static library: register them explicitly.
  InitResources();
  setApplicationName(QStringLiteral("vexa"));
  // No display name: the toolkit would append it to every window title
  // (" — Vexa"), and each title is to be exactly its caption.
  setApplicationVersion(QStringLiteral("0.1.0"));
  setDesktopFileName(AppId());
  setWindowIcon(ProgramIcon());
  setFont(ProgramFont());

  // Qt's own dialogs (message-box buttons, file dialogs) in Russian.
  auto* translator = new QTranslator(this);
  if (translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    installTranslator(translator);
  }
}

QFont VexaApplication::ProgramFont() {
  QFont::insertSubstitutions(
      QStringLiteral("MS Sans Serif"),
      {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  return font;
}

QIcon VexaApplication::ProgramIcon() {
  QIcon icon;
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString file =
        size <= 24 ? QStringLiteral(":/vexa_small.svg") : QStringLiteral(":/vexa.svg");
    icon.addPixmap(QPixmap::fromImage(svg_image::Render(file, size)));
  }
  return icon;
}

void VexaApplication::ReportError(const QString& message) {
  if (error_handler_) {
    error_handler_(message);
    return;
  }
  QMessageBox::critical(activeWindow(), QStringLiteral("Ошибка"), message);
}

bool VexaApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const ConversionError& error) {
    ReportError(error.Message());
  } catch (const FileWriteError& error) {
    ReportError(error.Message());
  } catch (const std::exception& error) {
    ReportError(QString::fromUtf8(error.what()));
  }
  return false;
}
