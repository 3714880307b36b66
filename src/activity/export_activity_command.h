#pragma once

#include <QStringList>

class QTextStream;

// The activity log's command-line export, run without a window on the log of
// the settings folder the program itself uses:
//   vexa --export-activity FILE.csv
// FILE "-" is the standard output.
class ExportActivityCommand {
 public:
  enum ExitCode { kDone = 0, kFailed = 1, kWrongArguments = 2 };

  // The arguments (without the program's name) ask for the export.
  static bool Wants(const QStringList& arguments);

  // Runs the export (the program's name first in `arguments`, as
  // QCoreApplication::arguments gives them); reports go to `out`, failures
  // to `err`. Returns the exit code: 1 when the log cannot be read or the
  // file written, 2 for a wrong command line.
  static int Run(const QStringList& arguments, QTextStream& out, QTextStream& err);
};
