#pragma once

#include "activity/hit_filter.h"
#include "activity/hit_record.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <optional>

Q_DECLARE_METATYPE(HitFilter)

// A record of the log with every field filled, different for every `i`:
// commas, quotes, line breaks and Cyrillic in the texts, some levels empty.
inline HitRecord SampleRecord(int i) {
  HitRecord r;
  r.started_ms = 1714564800000 + std::int64_t(i) * 61000 + i % 7;
  r.ended_ms = r.started_ms + 3000 + (i % 5) * 1111;
  r.frequency_hz = 145000000u + std::uint32_t(i % 9) * 12500u;
  if (i % 3 != 0)
    r.level = i % 5;
  r.comment =
      i % 4 == 0 ? QString() : QStringLiteral("Канал %1, \"позывной\"\r\nвторая строка").arg(i);
  r.outcome = QStringLiteral("timeout");
  r.task = QStringLiteral("145 - 146 МГц (шаг 12,5 кГц)");
  r.priority = i % 4 == 1;
  return r;
}

// A connection of its own to a log file, as another program has it.
class OtherConnection {
 public:
  explicit OtherConnection(const QString& path) {
    static std::atomic<int> counter{0};
    name_ = QStringLiteral("other-%1").arg(++counter);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    db.open();
  }
  ~OtherConnection() {
    {
      QSqlDatabase db = QSqlDatabase::database(name_, false);
      db.close();
    }
    QSqlDatabase::removeDatabase(name_);
  }
  OtherConnection(const OtherConnection&) = delete;
  OtherConnection& operator=(const OtherConnection&) = delete;

  QSqlDatabase Db() const { return QSqlDatabase::database(name_, false); }
  bool Exec(const QString& sql) const {
    QSqlQuery query(Db());
    return query.exec(sql);
  }
  QVariant Value(const QString& sql) const {
    QSqlQuery query(Db());
    if (!query.exec(sql) || !query.next())
      return {};
    return query.value(0);
  }

 private:
  QString name_;
};

// Overwrites the first page of the records' table in a closed log with
// garbage: the file still opens (its first page is whole) but a record
// cannot be written. Returns the damaged bytes, empty when it could not.
inline QByteArray DamageRecordsTable(const QString& path, char fill) {
  int root = 0;
  {
    OtherConnection other(path);
    root =
        other.Value(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='hits'")).toInt();
  }
  QFile file(path);
  if (root <= 1 || QFile::exists(path + QStringLiteral("-wal")) ||
      !file.open(QIODevice::ReadOnly)) {
    return {};
  }
  QByteArray bytes = file.readAll();
  file.close();
  bytes.replace((root - 1) * 4096, 4096, QByteArray(4096, fill));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    return {};
  return bytes;
}

// The local time zone set to `zone` (a POSIX TZ text) while it lives.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const QByteArray& zone) : saved_(qgetenv("TZ")) {
    qputenv("TZ", zone);
    tzset();
  }
  ~ScopedTimeZone() {
    if (saved_.isNull())
      qunsetenv("TZ");
    else
      qputenv("TZ", saved_);
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  QByteArray saved_;
};

// A strict RFC 4180 reader for what the export wrote: CR LF between records,
// quoted fields with doubled quotes. Returns nothing for text that breaks
// the rules.
inline std::optional<QList<QStringList>> ReadCsv(const QByteArray& bytes) {
  const QString text = QString::fromUtf8(bytes);
  QList<QStringList> rows;
  QStringList row;
  QString field;
  bool quoted = false;
  bool after_quote = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == u'"') {
        if (i + 1 < text.size() && text[i + 1] == u'"') {
          field += u'"';
          ++i;
        } else {
          quoted = false;
          after_quote = true;
        }
      } else {
        field += c;
      }
      continue;
    }
    if (c == u'"') {
      if (!field.isEmpty() || after_quote)
        return std::nullopt;
      quoted = true;
    } else if (c == u',') {
      row << field;
      field.clear();
      after_quote = false;
    } else if (c == u'\r') {
      if (i + 1 >= text.size() || text[i + 1] != u'\n')
        return std::nullopt;
      ++i;
      row << field;
      rows << row;
      row.clear();
      field.clear();
      after_quote = false;
    } else if (c == u'\n') {
      return std::nullopt;  // a bare LF outside quotes
    } else {
      if (after_quote)
        return std::nullopt;
      field += c;
    }
  }
  if (quoted || !field.isEmpty() || !row.isEmpty())
    return std::nullopt;  // the last record must end with CR LF
  return rows;
}

// A small tmpfs of its own, for a disk that is full or read-only: only root
// can mount one, so tests that need it are skipped elsewhere (the fault seam
// covers them there).
class TmpfsMount {
 public:
  explicit TmpfsMount(int kilobytes) {
    if (geteuid() != 0 || !dir_.isValid())
      return;
    mounted_ =
        Mount({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
               QStringLiteral("size=%1k").arg(kilobytes), QStringLiteral("tmpfs"), dir_.path()});
  }
  ~TmpfsMount() {
    if (mounted_)
      Mount({QStringLiteral("-l"), dir_.path()}, QStringLiteral("umount"));
  }
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;

  bool Mounted() const { return mounted_; }
  QString Path() const { return dir_.path(); }
  bool MakeReadOnly() {
    return Mount({QStringLiteral("-o"), QStringLiteral("remount,ro"), dir_.path()});
  }

 private:
  static bool Mount(const QStringList& args, const QString& program = QStringLiteral("mount")) {
    QProcess process;
    process.start(program, args);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
  }

  QTemporaryDir dir_;
  bool mounted_ = false;
};
