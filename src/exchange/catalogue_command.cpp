/*
 * Runs the catalogue's import and export from the command line. Run turns the arguments into a
 * Request, hands it to Import or Export and returns the exit code; Wants tells beforehand whether
 * the arguments name a command at all. Both commands work through a Session, which holds the
 * settings folder's lock, the channels file and the catalogue in memory. That catalogue is empty
 * until LoadCatalogue has succeeded, so the call must come before the catalogue is used, and above
 * all before it is saved. Import refuses to work beside a running program, while Export goes on
 * with a warning.
 */
#include "exchange/catalogue_command.h"

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "core/config_location.h"
#include "core/file_read_error.h"
#include "core/file_write_error.h"
#include "core/instance_lock.h"
#include "core/notices.h"
#include "core/number_text.h"
#include "core/profile_file.h"
#include "core/receiver_settings.h"
#include "core/settings_store.h"
#include "exchange/catalogue_export.h"
#include "exchange/exchange_file.h"
#include "exchange/import_plan.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <limits>
#include <optional>

namespace {

const QString kImport = QStringLiteral("--import-catalogue");
const QString kExport = QStringLiteral("--export-catalogue");
const QString kReplace = QStringLiteral("--replace");
const QString kFormat = QStringLiteral("--format");

// Passed as the limit on listed lines: output to a stream need not fit a window, so no list is cut
// short.
constexpr int kEverything = std::numeric_limits<int>::max();

// What the channels file has to say (keys that are no frequencies) goes to
// standard error; nobody is there to answer a question.
class StreamNotices : public Notices {
 public:
  // Holds a reference, so the stream must outlive this object.
  explicit StreamNotices(QTextStream& err) : err_(err) {}
  void ShowNotice(int, const QString& text) override { err_ << text << '\n'; }
  void ShowStatusMessage(const QString&) override {}
  void SetPanelText(int, const QString&) override {}
  void MessageBeep(int) override {}
  // A question counts as declined, and the empty file names below as a cancelled dialog.
  bool Confirm(const QString&) override { return false; }
  QString AskOpenFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString AskSaveFileName(const QString&, const QString&, const QString&, const QString&) override {
    return {};
  }

 private:
  QTextStream& err_;
};

// What ParseArguments has gathered. An empty format means that --format was not given, which lets
// ParseArguments refuse the option for an import and lets Export fall back to CHIRP.
struct Request {
  enum class Command { kNone, kImport, kExport } command = Command::kNone;
  QString file;
  bool replace = false;
  std::optional<ExchangeFormat> format;
};

QString Usage() {
  return QStringLiteral(
      "Использование:\n"
      "  vexa --import-catalogue ФАЙЛ [--replace]\n"
      "      добавить в каталог частоты из списка CHIRP (CSV) или закладок gqrx;\n"
      "      с --replace записи каталога, расходящиеся со списком, заменяются\n"
      "  vexa --export-catalogue ФАЙЛ [--format chirp|gqrx]\n"
      "      выгрузить весь каталог в список CHIRP (по умолчанию) или закладки gqrx\n");
}

// The request, or the reason it is none.
std::optional<Request> ParseArguments(const QStringList& arguments, QString* wrong) {
  // With "vexa --export-catalogue=a.csv --format gqrx" the first pass splits argument 1 at its
  // equals sign, and the second takes argument 3 as the value of argument 2 and so moves i past
  // it.
  Request request;
  // Index 0 is the program's name.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    QString name = arguments.at(i);
    std::optional<QString> value;
    // The first equals sign divides name and value, so a file name may hold more of them:
    // --import-catalogue=a=b.csv names the file a=b.csv.
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    if (name.startsWith(QLatin1String("--")) && equals > 0) {
      value = name.mid(equals + 1);
      name = name.left(equals);
    }
    // Uses the value after the equals sign if there was one, else consumes the next argument by
    // advancing i. An empty value, as in "--format=", is refused and does not fall through to the
    // next argument.
    const auto take_value = [&]() -> bool {
      if (!value && i + 1 < arguments.size())
        value = arguments.at(++i);
      if (value && !value->isEmpty())
        return true;
      *wrong = QStringLiteral("у параметра %1 нет значения").arg(name);
      return false;
    };
    if (name == kImport || name == kExport) {
      // Catches the same command given twice as well as an import together with an export.
      if (request.command != Request::Command::kNone) {
        *wrong = QStringLiteral("указано больше одной команды");
        return std::nullopt;
      }
      if (!take_value())
        return std::nullopt;
      request.command = name == kImport ? Request::Command::kImport : Request::Command::kExport;
      request.file = *value;
    } else if (name == kReplace && !value) {
      request.replace = true;
    } else if (name == kFormat) {
      if (!take_value())
        return std::nullopt;
      if (*value == QLatin1String("chirp")) {
        request.format = ExchangeFormat::kChirp;
      } else if (*value == QLatin1String("gqrx")) {
        request.format = ExchangeFormat::kGqrx;
      } else {
        *wrong = QStringLiteral("формат «%1» неизвестен: возможны chirp и gqrx").arg(*value);
        return std::nullopt;
      }
    } else {
      *wrong = QStringLiteral("неизвестный параметр «%1»").arg(arguments.at(i));
      return std::nullopt;
    }
  }
  // These checks wait until the loop is over because the options may stand before the command as
  // well as after it.
  if (request.command == Request::Command::kNone) {
    *wrong = QStringLiteral("не указана команда");
    return std::nullopt;
  }
  if (request.replace && request.command != Request::Command::kImport) {
    *wrong = QStringLiteral("%1 бывает только при импорте").arg(kReplace);
    return std::nullopt;
  }
  if (request.format && request.command != Request::Command::kExport) {
    *wrong = QStringLiteral(
                 "%1 бывает только при экспорте: формат импортируемого файла "
                 "определяется по нему самому")
                 .arg(kFormat);
    return std::nullopt;
  }
  return request;
}

// The program's settings folder and catalogue, as a command sees them.
class Session {
 public:
  // Members are built in the order of their declaration, not of this list: location_ must come
  // before lock_ and channels_, which take their paths from it, and channels_, notices_ and
  // separator_ before store_, which is given all three.
  explicit Session(QTextStream& err)
      : location_(ConfigLocation::ForApplication()),
        lock_(location_.Directory()),
        separator_(number_text::SystemSeparator()),
        channels_(location_.ChannelsPath()),
        notices_(err),
        store_(channels_, notices_, separator_),
        err_(err) {
    // Done in the body, when pid_ already has its initial 0; set from the initializer of lock_, it
    // would be overwritten afterwards. A lock that cannot be had is taken to mean a running
    // program.
    running_ = !lock_.TryLock(&pid_);
  }

  const ConfigLocation& Location() const { return location_; }
  QChar Separator() const { return separator_; }
  Catalogue& TheCatalogue() { return catalogue_; }
  CatalogueFile& Store() { return store_; }

  // A running program holds the catalogue of this folder; `consequence`
  // says what that means for the command.
  bool Running(const QString& consequence) {
    // Prints nothing and returns false when the lock was obtained. The process number is added
    // only if it is above 0.
    if (!running_)
      return false;
    err_ << QStringLiteral("Программа запущена с папкой настроек «%1»").arg(location_.Directory());
    if (pid_ > 0)
      err_ << QStringLiteral(" (процесс %1)").arg(pid_);
    err_ << ": " << consequence << '\n';
    return true;
  }

  // The catalogue as the channels file holds it. False (the reason told)
  // when the file is there but cannot be read: an import would otherwise
  // write a catalogue without its entries.
  bool LoadCatalogue() {
    const QString path = location_.ChannelsPath();
    // A missing file passes, so a first import can start from an empty catalogue. The trial
    // opening catches a file that exists but cannot be opened; its QFile is closed at the end of
    // the block, before store_ reads the same path.
    if (QFileInfo::exists(path)) {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) {
        err_ << FileReadError(path, file.errorString()).Message() << '\n';
        return false;
      }
    }
    // Reading can still fail after the trial opening, so this error is reported in the same way.
    try {
      store_.LoadCatalogue(catalogue_);
    } catch (const FileReadError& error) {
      err_ << error.Message() << '\n';
      return false;
    }
    return true;
  }

 private:
  ConfigLocation location_;
  InstanceLock lock_;
  bool running_ = false;
  qint64 pid_ = 0;
  QChar separator_;
  ProfileFile channels_;
  StreamNotices notices_;
  CatalogueFile store_;
  Catalogue catalogue_;
  QTextStream& err_;
};

// Nothing is written until the list, the settings and the catalogue have been read and the plan
// applied in memory, so a failure on the way leaves the channels file as it was.
int Import(const Request& request, QTextStream& out, QTextStream& err) {
  Session session(err);
  // Must come first: the running program would later write its own catalogue over the imported
  // entries.
  if (session.Running(QStringLiteral("ее каталог в памяти перезапишет channels.ini при закрытии, "
                                     "и импорт пропал бы. Закройте программу или импортируйте на "
                                     "странице «Частоты».")))
    return CatalogueCommand::kFailed;
  std::optional<ExchangeList> list;
  try {
    list = ExchangeFile::Read(request.file);
  } catch (const FileReadError& error) {
    err << error.Message() << '\n';
    return CatalogueCommand::kFailed;
  }
  // The settings are needed here for the receiver's lowest and highest frequency, which the plan
  // is given.
  ProfileFile settings_file(session.Location().SettingsPath());
  ReceiverSettings settings;
  SettingsStore::Load(settings_file, settings);
  if (!session.LoadCatalogue())
    return CatalogueCommand::kFailed;

  const QChar separator = session.Separator();
  Catalogue& catalogue = session.TheCatalogue();
  // The plan takes over the list's contents; list must not be used after this.
  const ImportPlan plan(catalogue, std::move(*list), settings.MinFrequency(),
                        settings.MaxFrequency(), separator);
  out << QStringLiteral("Файл «%1»: %2, записей: %3\n")
             .arg(request.file, ExchangeFile::FormatName(plan.Format()))
             .arg(plan.Items().size());
  // Summary and details are printed before Apply, while the catalogue still holds the entries the
  // plan was compared with.
  for (const QString& line : plan.Summary(separator))
    out << line << '\n';
  for (const QString& line : plan.Details(catalogue, separator, kEverything))
    out << line << '\n';

  // Changes the catalogue in memory only; conflicting entries are replaced when --replace was
  // given.
  const ImportPlan::Result result = plan.Apply(catalogue, request.replace);
  // An import that adds and replaces nothing leaves the channels file unwritten, so repeating it
  // does not touch the file.
  if (result.added > 0 || result.replaced > 0) {
    try {
      session.Store().SaveCatalogue(catalogue, true);
    } catch (const FileWriteError& error) {
      err << error.Message() << QStringLiteral("\nКаталог не изменен.\n");
      return CatalogueCommand::kFailed;
    }
  }
  out << QStringLiteral("Каталог «%1»: добавлено %2, заменено %3.\n")
             .arg(session.Location().ChannelsPath())
             .arg(result.added)
             .arg(result.replaced);
  // Counted from the plan, not from the result: these are the conflicts found, and without
  // --replace they were left alone.
  const qsizetype conflicts = plan.Count(ImportPlan::Kind::kConflict);
  if (!request.replace && conflicts > 0) {
    out << QStringLiteral(
               "Расходящиеся записи каталога (%1) оставлены как были; чтобы заменить "
               "их записями файла, добавьте %2.\n")
               .arg(conflicts)
               .arg(kReplace);
  }
  return CatalogueCommand::kDone;
}

int Export(const Request& request, QTextStream& out, QTextStream& err) {
  Session session(err);
  // The result is ignored on purpose: exporting does not write the catalogue, so a running program
  // calls for no more than the warning that its unsaved changes are not included.
  session.Running(
      QStringLiteral("выгружается каталог, как он сохранен в channels.ini; "
                     "изменения, сделанные в программе, попадут туда при ее "
                     "закрытии."));
  if (!session.LoadCatalogue())
    return CatalogueCommand::kFailed;
  Catalogue& catalogue = session.TheCatalogue();
  // Sorted before the pointers are collected, so that the list goes out in the catalogue's order.
  // The sorting is not saved.
  catalogue.Sort();
  // Borrowed pointers into the session's catalogue. The result of Make holds some of them too, so
  // the catalogue must stay unchanged until the warnings are printed.
  QList<const FreqInfo*> chosen;
  chosen.reserve(catalogue.Size());
  for (qsizetype i = 0; i < catalogue.Size(); ++i)
    chosen.append(catalogue.At(i));
  const CatalogueExport::Result result = CatalogueExport::Make(chosen);
  const ExchangeFormat format = request.format.value_or(ExchangeFormat::kChirp);
  try {
    ExchangeFile::Write(request.file, format, result.entries);
  } catch (const FileWriteError& error) {
    err << error.Message() << '\n';
    return CatalogueCommand::kFailed;
  }
  out << QStringLiteral("Выгружено записей: %1 в файл «%2», формат %3.\n")
             .arg(result.entries.size())
             .arg(request.file, ExchangeFile::FormatName(format));
  // Rounded and left-out entries are reported on the error stream, yet the command still counts as
  // done.
  for (const QString& line : CatalogueExport::Warnings(result, session.Separator(), kEverything))
    err << line << '\n';
  return CatalogueCommand::kDone;
}

}  // namespace

// Matches the whole name or the name followed by an equals sign, so a longer option that merely
// begins alike is not taken for a command. The rest of the arguments is left for Run to check.
bool CatalogueCommand::Wants(const QStringList& arguments) {
  for (const QString& argument : arguments) {
    for (const QString& command : {kImport, kExport}) {
      if (argument == command || argument.startsWith(command + QLatin1Char('=')))
        return true;
    }
  }
  return false;
}

int CatalogueCommand::Run(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  QString wrong;
  const std::optional<Request> request = ParseArguments(arguments, &wrong);
  // Stands unless a command runs and gives its own code.
  int code = kWrongArguments;
  if (!request) {
    err << QStringLiteral("vexa: %1\n").arg(wrong) << Usage();
  } else if (request->command == Request::Command::kImport) {
    code = Import(*request, out, err);
  } else {
    code = Export(*request, out, err);
  }
  // Flushed here so that buffered text is out before the caller acts on the exit code.
  out.flush();
  err.flush();
  return code;
}
