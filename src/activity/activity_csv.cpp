/*
 * Turns hit records into CSV and streams them to a device or a file. Export opens a QSaveFile and
 * hands it to Write, which counts the matching records, then collects the header and one row per
 * record in a buffer that goes to the device in blocks. The progress callback can stop the run at
 * several points, and the outcome travels back in Result, whose ok is set only at the very end of
 * Write.
 */
#include "activity/activity_csv.h"

#include "activity/hit_queries.h"
#include "activity/hit_record.h"
#include "activity/utc_text.h"

#include <QIODevice>
#include <QSaveFile>

namespace {

constexpr std::int64_t kProgressEvery = 2000;
constexpr qsizetype kBufferBytes = 1 << 16;

}  // namespace

QByteArray ActivityCsv::Header() {
  return QByteArrayLiteral(
      "started_utc,ended_utc,frequency_hz,level,outcome,comment,task,priority\r\n");
}

QByteArray ActivityCsv::Field(const QString& text) {
  QByteArray bytes = text.toUtf8();
  const bool quote =
      bytes.contains(',') || bytes.contains('"') || bytes.contains('\r') || bytes.contains('\n');
  if (!quote)
    return bytes;
  // Inner quotes are doubled before the outer pair is added, so a "b" becomes "a ""b""".
  bytes.replace('"', QByteArrayLiteral("\"\""));
  return '"' + bytes + '"';
}

QByteArray ActivityCsv::Line(const HitRecord& record) {
  QByteArray line;
  line.reserve(128);
  line += utc_text::Format(record.started_ms).toLatin1();
  line += ',';
  line += utc_text::Format(record.ended_ms).toLatin1();
  line += ',';
  line += QByteArray::number(record.frequency_hz);
  line += ',';
  // Tests for presence, not for zero: a level of 0 is written as 0, while a missing one leaves
  // nothing between the commas.
  if (record.level)
    line += QByteArray::number(*record.level);
  line += ',';
  line += Field(record.outcome);
  line += ',';
  line += Field(record.comment);
  line += ',';
  line += Field(record.task);
  line += record.priority ? ",1\r\n" : ",0\r\n";
  return line;
}

ActivityCsv::Result ActivityCsv::Write(const HitQueries& queries, const HitFilter& filter,
                                       QIODevice& device, const Progress& progress) {
  Result result;
  const std::int64_t total = queries.Count(filter);
  if (!queries.LastError().isEmpty()) {
    result.error = queries.LastError();
    return result;
  }
  // Asked before the header is buffered, so a cancel here leaves the device untouched.
  if (progress && !progress(0, total)) {
    result.cancelled = true;
    return result;
  }
  QByteArray buffer = Header();
  bool write_failed = false;
  const auto flush = [&] {
    // A short write counts as a failure too, and the flag stays set for the checks after the loop.
    if (device.write(buffer) != buffer.size())
      write_failed = true;
    buffer.clear();
    return !write_failed;
  };
  const bool completed =
      queries.ForEach(filter, HitOrder::kOldestFirst, [&](const HitRecord& record) {
        buffer += Line(record);
        // Counts rows buffered, which may be more than the device has received if the run stops
        // early.
        ++result.rows;
        if (buffer.size() >= kBufferBytes && !flush())
          return false;
        if (progress && result.rows % kProgressEvery == 0 && !progress(result.rows, total)) {
          result.cancelled = true;
          return false;
        }
        return true;
      });
  // Sends the last partial block; with no matching records this is the header alone.
  if (completed)
    flush();
  // ForEach also ends early when the callback returns false, so a write failure and a cancel are
  // ruled out before the query is blamed.
  if (write_failed) {
    result.error = device.errorString();
    return result;
  }
  if (result.cancelled)
    return result;
  if (!completed) {
    result.error = queries.LastError();
    return result;
  }
  // The last word comes before the file is put in place, so a cancel at the
  // very end still leaves the target as it was.
  if (progress && !progress(result.rows, std::max(total, result.rows))) {
    result.cancelled = true;
    return result;
  }
  result.ok = true;
  return result;
}

ActivityCsv::Result ActivityCsv::Export(const HitQueries& queries, const HitFilter& filter,
                                        const QString& path, const Progress& progress) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    Result result;
    result.error = file.errorString();
    return result;
  }
  Result result = Write(queries, filter, file, progress);
  if (!result.ok) {
    file.cancelWriting();
    return result;
  }
  if (!file.commit()) {
    // Write has already set ok, so a failed commit must take it back.
    result.ok = false;
    result.error = file.errorString();
  }
  return result;
}
