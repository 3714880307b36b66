/*
 * Writes the whole activity log as CSV from the command line, to a file or to standard output.
 * Wants() spots the option among the arguments, and Run() then parses them strictly, opens the log
 * for reading, exports with an empty filter and returns an exit code. Messages go to err, apart
 * from the closing count.
 */
#include "activity/export_activity_command.h"

#include "activity/activity_csv.h"
#include "activity/activity_store.h"
#include "activity/hit_queries.h"
#include "core/config_location.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

const QString kOption = QStringLiteral("--export-activity");

}  // namespace

// Also true for a malformed use of the option, which Run() answers with the usage text.
bool ExportActivityCommand::Wants(const QStringList& arguments) {
  for (const QString& argument : arguments) {
    if (argument == kOption || argument.startsWith(kOption + QLatin1Char('=')))
      return true;
  }
  return false;
}

int ExportActivityCommand::Run(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  QString target;
  bool wrong = false;
  // Starts past the program name. The separate form takes the next argument whatever it looks
  // like, so "-" works. A repeated option, once a target is set, or an unknown argument counts as
  // wrong.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments.at(i);
    if (argument == kOption && i + 1 < arguments.size() && target.isEmpty()) {
      target = arguments.at(++i);
    } else if (argument.startsWith(kOption + QLatin1Char('=')) && target.isEmpty()) {
      target = argument.mid(kOption.size() + 1);
    } else {
      wrong = true;
    }
  }
  if (wrong || target.isEmpty()) {
    err << QStringLiteral(
        "Использование: vexa --export-activity ФАЙЛ.csv\n"
        "(ФАЙЛ «-» означает стандартный вывод)\n");
    return kWrongArguments;
  }

  const QString path =
      QDir(ConfigLocation::ForApplication().Directory()).filePath(ActivityStore::FileName());
  if (!QFile::exists(path)) {
    err << QStringLiteral("Журнал активности не найден: %1\n").arg(QDir::toNativeSeparators(path));
    return kFailed;
  }
  ActivityStore store(path);
  if (!store.Open(ActivityStore::Mode::kRead)) {
    err << QStringLiteral("Не удалось прочитать журнал активности %1:\n%2\n")
               .arg(QDir::toNativeSeparators(path), store.ErrorText());
    return kFailed;
  }
  // Declared after the store, so it is destroyed before the store it reads through.
  const HitQueries queries(store.Database());
  const bool to_stdout = target == QStringLiteral("-");
  ActivityCsv::Result result;
  if (to_stdout) {
    // The CSV goes through a second stream on the same output, so text still buffered in out has
    // to leave first to keep its place.
    out.flush();
    QFile stream;
    if (!stream.open(stdout, QIODevice::WriteOnly)) {
      err << QStringLiteral("Нет стандартного вывода: %1\n").arg(stream.errorString());
      return kFailed;
    }
    result = ActivityCsv::Write(queries, HitFilter{}, stream, {});
    stream.flush();
  } else {
    result = ActivityCsv::Export(queries, HitFilter{}, target, {});
  }
  if (!result.ok) {
    err << QStringLiteral("Журнал активности не выгружен в %1:\n%2\n")
               .arg(to_stdout ? QStringLiteral("стандартный вывод")
                              : QDir::toNativeSeparators(target),
                    result.error);
    return kFailed;
  }
  // With "-" the count is left out, as it would end up inside the CSV.
  if (!to_stdout) {
    out << QStringLiteral("Выгружено записей: %1 (%2)\n")
               .arg(result.rows)
               .arg(QDir::toNativeSeparators(target));
  }
  return kDone;
}
