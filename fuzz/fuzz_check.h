#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

// A property of the program that the input broke: say which, and stop, so that
// libFuzzer keeps the input as a finding.
[[noreturn]] inline void FuzzFailure(const char* property, const QString& detail) {
  std::fprintf(stderr, "Property broken: %s\n%s\n", property, detail.toUtf8().constData());
  std::abort();
}

inline void FuzzRequire(bool holds, const char* property, const QString& detail = QString()) {
  if (!holds)
    FuzzFailure(property, detail);
}

// Bytes and texts in failure messages, with everything unprintable escaped.
inline QString Shown(const QByteArray& bytes) {
  QString out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && b != '\\')
      out += QLatin1Char(c);
    else
      out += QStringLiteral("\\x%1").arg(b, 2, 16, QLatin1Char('0'));
  }
  return out;
}

inline QString Shown(const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (c.unicode() >= 0x20 && c.unicode() < 0x7F && c != QLatin1Char('\\'))
      out += c;
    else
      out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
  }
  return out;
}

// A fault found and reported whose fix is still to come: an input that shows
// it, and nothing else, is let pass, so that fuzzing goes on to look for new
// faults. Its input waits in open-findings/; replayed with
// VEXA_FUZZ_OPEN_FINDINGS=1 it fails.
inline bool OpenFault(bool shown) {
  static const bool checked = !qEnvironmentVariableIsEmpty("VEXA_FUZZ_OPEN_FINDINGS");
  return shown && !checked;
}
