#pragma once

#include <QStringList>

class QTextStream;

// The catalogue's command-line commands, run without a window on the
// settings folder and channels file the program itself uses:
//   vexa --import-catalogue FILE [--replace]
//   vexa --export-catalogue FILE [--format chirp|gqrx]
class CatalogueCommand {
 public:
  enum ExitCode { kDone = 0, kFailed = 1, kWrongArguments = 2 };

  // The arguments (without the program's name) ask for one of the commands.
  static bool Wants(const QStringList& arguments);

  // Runs the command the arguments name (the program's name first, as
  // QCoreApplication::arguments gives them); reports go to `out`, failures
  // to `err`. Returns the exit code.
  static int Run(const QStringList& arguments, QTextStream& out, QTextStream& err);
};
