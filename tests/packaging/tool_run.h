#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// One run of an outside tool, bounded in time: its exit code (-1 when it did
// not start or did not finish) and everything it wrote.
struct ToolRun {
  int code = -1;
  QString output;

  static ToolRun Of(const QString& program, const QStringList& arguments,
                    const QString& folder = QString(), int timeout_ms = 60000) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty())
      process.setWorkingDirectory(folder);
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForStarted(10000)) {
      run.output = program + QStringLiteral(" did not start: is it installed? (./dev installs it)");
      return run;
    }
    if (!process.waitForFinished(timeout_ms)) {
      process.kill();
      process.waitForFinished(5000);
      run.output = program + QStringLiteral(" did not finish in time");
      return run;
    }
    run.output = QString::fromUtf8(process.readAll());
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
  }
};
